// The per-user settings store, section "Settings".
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool Contains(const QString& key) const = 0;
    virtual QVariant Value(const QString& key, const QVariant& fallback) const = 0;
    virtual void SetValue(const QString& key, const QVariant& value) = 0;
    virtual void Sync() = 0;

    // The list of recently opened files, kept beside "Settings" in a section of its own
    // ("Recent File List", keys "File1" ... in order, most recent first). Empty entries are
    // skipped; at most `count` come back.
    virtual QStringList RecentFiles(int count) const = 0;
    // Replaces the whole list.
    virtual void SetRecentFiles(const QStringList& paths) = 0;
};
