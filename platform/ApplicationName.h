// The application title: names the settings key and the credential service, and captions the boxes.
#pragma once

#include <QString>

inline const QString kApplicationName = QStringLiteral("Vorel客户端");
