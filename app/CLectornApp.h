// The application object: start-up, settings load and write-back, application-wide values.
#pragma once

#include <QString>

class CLectornApp {
public:
    static inline const QString kTitle = QStringLiteral("Vorel");
    // Caption of every message box unless a box names another.
    static inline const QString kBoxCaption = QStringLiteral("Vorel客户端");
};
