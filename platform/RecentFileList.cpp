// The recent-file list kept in the settings store.
#include "platform/RecentFileList.h"

#include <QDir>

namespace {

bool SameFile(const QString& a, const QString& b) {
    // Windows paths do not tell case apart.
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return QDir::cleanPath(QDir::fromNativeSeparators(a))
               .compare(QDir::cleanPath(QDir::fromNativeSeparators(b)), cs) == 0;
}

}  // namespace

void RecentFileList::Load(const QStringList& paths) {
    m_paths.clear();
    // Oldest first, so that each Add leaves the newer entries ahead of it.
    for (qsizetype i = paths.size() - 1; i >= 0; --i)
        if (!paths[i].isEmpty()) Add(paths[i]);
}

void RecentFileList::Add(const QString& path) {
    if (path.isEmpty()) return;
    m_paths.removeIf([&](const QString& p) { return SameFile(p, path); });
    m_paths.prepend(QDir::toNativeSeparators(path));
    while (m_paths.size() > kSize) m_paths.removeLast();
}
