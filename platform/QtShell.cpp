// The Shell seam on QDesktopServices and QProcess.
#include "platform/QtShell.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>

bool QtShell::OpenUrl(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.scheme().isEmpty()) return false;
    return QDesktopServices::openUrl(u);
}

bool QtShell::StartProgram(const QString& program, const QStringList& arguments,
                           const QString& workingFolder) {
    // A bare name would be looked up on the search path, where anything may sit first.
    if (!QDir::isAbsolutePath(program)) return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}
