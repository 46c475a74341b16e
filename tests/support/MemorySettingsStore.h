// Test double of SettingsStore: values in memory, with the order of every write kept.
#pragma once

#include <QMap>
#include <QStringList>
#include <QVariant>

#include "platform/SettingsStore.h"

class MemorySettingsStore : public SettingsStore {
public:
    bool Contains(const QString& key) const override { return values.contains(key); }
    QVariant Value(const QString& key, const QVariant& fallback) const override {
        return values.value(key, fallback);
    }
    void SetValue(const QString& key, const QVariant& value) override {
        values.insert(key, value);
        writes.append(key);
    }
    void Sync() override { ++syncs; }
    QStringList RecentFiles(int count) const override { return recentFiles.mid(0, count); }
    void SetRecentFiles(const QStringList& paths) override {
        recentFiles = paths;
        ++recentFileWrites;
    }

    QMap<QString, QVariant> values;
    QStringList recentFiles;  // the recent-file section, most recent first
    int recentFileWrites = 0;
    QStringList writes;  // keys in the order SetValue saw them
    int syncs = 0;
};
