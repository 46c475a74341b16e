// The four most recently opened course-record files, read from the settings store at start and
// written back at exit, most recent first.
#pragma once

#include <QString>
#include <QStringList>

class RecentFileList {
public:
    static constexpr int kSize = 4;

    // The stored entries, as far as they fit.
    void Load(const QStringList& paths);
    // Puts `path` first; an entry naming the same file moves up instead of repeating.
    void Add(const QString& path);
    const QStringList& Paths() const { return m_paths; }

private:
    QStringList m_paths;
};
