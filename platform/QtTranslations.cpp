// Finds and installs qtbase_zh_CN.
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>

std::unique_ptr<QTranslator> InstallQtTranslations(const QString& executableFolder) {
    // Installed with Qt on Linux; beside the program where Qt is shipped with it.
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 executableFolder + QStringLiteral("/translations")};
    for (const QString& folder : folders) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) continue;
        QCoreApplication::installTranslator(translator.get());
        return translator;
    }
    return nullptr;
}
