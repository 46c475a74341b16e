// The application object: start-up, settings load and write-back, application-wide values.
#pragma once

#include <QString>

class CLectornApp {
public:
    static inline const QString kTitle = QStringLiteral("Vorel");
};
