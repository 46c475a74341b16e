// Registers the course-record type ".lcr" with the desktop for the current user, so that opening
// such a file starts this client with it. Quiet: failures only show in the return value.
#pragma once

#include <QString>

class Shell;

namespace ShellIntegration {

// The file type's names, shared by every platform branch.
inline const QString kExtension = QStringLiteral(".lcr");
inline const QString kFileTypeId = QStringLiteral("Lectorn.Document");
inline const QString kFileTypeName = QStringLiteral("Vorel课程文件");
inline const QString kMimeType = QStringLiteral("application/x-lectorn-document");
inline const QString kDesktopFileName = QStringLiteral("vorel-lectorn.desktop");
inline const QString kMimePackageName = QStringLiteral("vorel-lectorn.xml");

// Entries that make `executable` (an absolute path) open ".lcr" files, started in
// `workingFolder` so that it finds its sound and data files there. Writes only what differs from
// what is already registered and, on Linux, then runs the desktop's cache tools through `shell`
// when they are installed. False when an entry could not be written.
bool RegisterCourseRecordType(const QString& executable, const QString& workingFolder,
                              Shell& shell);

#ifndef Q_OS_WIN
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
QString DataHome();
// The entries' texts, exposed for tests.
QString DesktopEntry(const QString& executable, const QString& workingFolder);
QString MimePackage();
#endif

}  // namespace ShellIntegration
