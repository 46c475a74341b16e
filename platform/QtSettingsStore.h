// The per-user settings store on QSettings, section "Settings", native format.
#pragma once

#include <QString>
#include <memory>

#include "platform/SettingsStore.h"

class QSettings;

class QtSettingsStore : public SettingsStore {
public:
    // The user's own store: the registry branch on Windows, ~/.config/... elsewhere.
    QtSettingsStore();
    // The same layout below `folder` instead of the user's configuration folder (tests).
    explicit QtSettingsStore(const QString& folder);
    ~QtSettingsStore() override;

    bool Contains(const QString& key) const override;
    QVariant Value(const QString& key, const QVariant& fallback) const override;
    void SetValue(const QString& key, const QVariant& value) override;
    void Sync() override;
    QStringList RecentFiles(int count) const override;
    void SetRecentFiles(const QStringList& paths) override;

    // Where the values live: a file path, or the registry key on Windows.
    QString Location() const;

    static const QString kOrganisation;
    static const QString kApplication;
    static const QString kSection;
    static const QString kRecentFileSection;

private:
    std::unique_ptr<QSettings> m_settings;
};
