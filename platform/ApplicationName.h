// The application title: names the settings key and the credential service, and captions the boxes.
#pragma once

#include <QString>

inline const QString kApplicationName = QStringLiteral("Vorel客户端");
// The main window's caption while nobody is logged in.
inline const QString kProductTitle = QStringLiteral("Vorel");
// Caption of every message box unless a page names another.
inline const QString kBoxCaption = kApplicationName;
