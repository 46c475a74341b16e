// Qt's own texts (file dialogs, box buttons) in the program's language.
#pragma once

#include <QString>
#include <QTranslator>
#include <memory>

// Installs Qt's Chinese translations on the application; the translator stays installed while
// the returned object lives. Null when they are not found (Qt then speaks English).
std::unique_ptr<QTranslator> InstallQtTranslations(const QString& executableFolder);
