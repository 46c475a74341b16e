// The per-user settings store, section "Settings".
#pragma once

#include <QString>
#include <QVariant>

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool Contains(const QString& key) const = 0;
    virtual QVariant Value(const QString& key, const QVariant& fallback) const = 0;
    virtual void SetValue(const QString& key, const QVariant& value) = 0;
    virtual void Sync() = 0;
};
