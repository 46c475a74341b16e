// User-level file-type registration: HKCU\Software\Classes on Windows, a .desktop entry and a MIME
// package under the XDG data home elsewhere.
#include "app/ShellIntegration.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/ApplicationName.h"
#include "platform/Shell.h"
#include "platform/io/SaveFile.h"

#ifdef Q_OS_WIN
#include <shlobj.h>

#include <QSettings>
#pragma comment(lib, "shell32.lib")
#endif

namespace ShellIntegration {

#ifdef Q_OS_WIN

// Neither the folder nor the shell is used here, since the registry entries written below carry
// only the executable's path.
bool RegisterCourseRecordType(const QString& executable, const QString& workingFolder,
                              Shell& shell) {
    (void)workingFolder;
    (void)shell;
    const QString exe = QDir::toNativeSeparators(executable);
    QSettings classes(QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes"),
                      QSettings::NativeFormat);
    bool changed = false;
    // Writes only when the stored value differs, so a repeated run with the same path leaves
    // `changed` false. In native format a key ending in "/Default" addresses the registry key's
    // default value. The open command is filled by one two-argument arg() call, which doesn't
    // rescan inserted text, so the literal "%1" survives for the shell to replace with the file.
    auto set = [&](const QString& key, const QString& value) {
        if (classes.value(key).toString() == value) return;
        classes.setValue(key, value);
        changed = true;
    };
    set(kExtension + QStringLiteral("/Default"), kFileTypeId);
    set(kFileTypeId + QStringLiteral("/Default"), kFileTypeName);
    set(kFileTypeId + QStringLiteral("/DefaultIcon/Default"), QStringLiteral("\"%1\",0").arg(exe));
    set(kFileTypeId + QStringLiteral("/shell/open/command/Default"),
        QStringLiteral("\"%1\" \"%2\"").arg(exe, QStringLiteral("%1")));
    // Flushes the values before the notification, so that Explorer reads the new ones, and brings
    // status() up to date for the return value.
    classes.sync();
    if (changed) SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return classes.status() == QSettings::NoError;
}

#else

namespace {

// One argument of an Exec line: quoted, with the characters that quoting reserves escaped, and
// then escaped once more for the desktop file's own string rules; '%' doubled as field codes ask.
QString ExecArgument(const QString& arg) {
    QString quoted;
    // A `$` becomes `\$` in this loop and `\\$` after the doubling below; a single backslash ends
    // up as four.
    for (QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Must follow the loop, because the backslashes added there need doubling too.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A desktop-file value may not hold line breaks.
QString PlainValue(QString value) {
    // Backslashes go first; otherwise those introduced by the line-break escapes would be doubled
    // as well.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return value;
}

// Unchanged counts as success but, unlike Written, starts no cache tool.
enum class WriteResult { Unchanged, Written, Failed };

WriteResult WriteIfDifferent(const QString& path, const QByteArray& content) {
    QFile existing(path);
    // A missing or unreadable file falls through to the write, just like one with other content.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return WriteResult::Unchanged;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return WriteResult::Failed;
    // QSaveFile collects the content in a temporary file, so an existing entry stays whole until
    // the commit.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return WriteResult::Failed;
    out.write(content);
    return CommitWhole(out) ? WriteResult::Written : WriteResult::Failed;
}

void RunCacheTool(Shell& shell, const QString& tool, const QString& folder) {
    const QString program = QStandardPaths::findExecutable(tool);
    // A missing tool is not an error: the entry files are already in place and the registration
    // result doesn't depend on this step.
    if (program.isEmpty()) return;
    shell.StartProgram(program, {folder}, {});
}

}  // namespace

QString DataHome() {
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative path is ignored as if the variable were unset.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString DesktopEntry(const QString& executable, const QString& workingFolder) {
    // All three values go in through one arg() call, so a percent sign inside the path is not
    // taken for a placeholder. "%f" has no digit, so it stays for the desktop to replace with the
    // opened file.
    QString entry = QStringLiteral(
                        "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=%1\n"
                        "Comment=%2\n"
                        "Exec=%3 %f\n")
                        .arg(kApplicationName, kFileTypeName, ExecArgument(executable));
    // Without a folder the Path line is left out entirely rather than written empty.
    if (!workingFolder.isEmpty()) {
        QString folder = QDir::cleanPath(workingFolder);
        entry += QStringLiteral("Path=") + PlainValue(folder) + QLatin1Char('\n');
    }
    // This type must match the one MimePackage() declares, as it links the file pattern to this
    // application. NoDisplay keeps the entry out of menus while it still serves to open files.
    entry += QStringLiteral("MimeType=") + kMimeType +
             QStringLiteral(
                 ";\n"
                 "NoDisplay=true\n"
                 "Terminal=false\n");
    return entry;
}

QString MimePackage() {
    // The pattern becomes "*.lcr". Values are inserted without XML escaping, so the constants must
    // not contain characters such as `&` or `<`.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <comment>%2</comment>\n"
               "    <glob pattern=\"*%3\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(kMimeType, kFileTypeName, kExtension);
}

bool RegisterCourseRecordType(const QString& executable, const QString& workingFolder,
                              Shell& shell) {
    const QString home = DataHome();
    const QString mimeFolder = home + QStringLiteral("/mime");
    const QString appsFolder = home + QStringLiteral("/applications");

    // Both files are attempted before either result is examined, so a failure of one doesn't
    // prevent the other.
    const WriteResult mime = WriteIfDifferent(
        mimeFolder + QStringLiteral("/packages/") + kMimePackageName, MimePackage().toUtf8());
    const WriteResult desktop = WriteIfDifferent(appsFolder + QLatin1Char('/') + kDesktopFileName,
                                                 DesktopEntry(executable, workingFolder).toUtf8());
    // The tool takes the mime folder itself, not the "packages" folder below it where the file was
    // written.
    if (mime == WriteResult::Written)
        RunCacheTool(shell, QStringLiteral("update-mime-database"), mimeFolder);
    if (desktop == WriteResult::Written)
        RunCacheTool(shell, QStringLiteral("update-desktop-database"), appsFolder);
    return mime != WriteResult::Failed && desktop != WriteResult::Failed;
}

#endif

}  // namespace ShellIntegration
