// QSettings behind the SettingsStore seam.
#include "platform/QtSettingsStore.h"

#include <QDir>
#include <QSettings>

#include "platform/ApplicationName.h"

#ifdef Q_OS_WIN
// The registry keeps the company key as two levels.
const QString QtSettingsStore::kOrganisation = QStringLiteral("Tessary\\Lectorn");
#else
// A backslash would become part of a folder name here.
const QString QtSettingsStore::kOrganisation = QStringLiteral("Tessary/Lectorn");
#endif
const QString QtSettingsStore::kApplication = kApplicationName;
const QString QtSettingsStore::kSection = QStringLiteral("Settings");

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             kOrganisation, kApplication)) {
    m_settings->beginGroup(kSection);
}

QtSettingsStore::QtSettingsStore(const QString& folder) {
    // On Unix the native format is this same file format; on Windows a folder cannot hold the
    // registry, so the file stands in for it.
    const QString file = QDir(folder).filePath(QStringLiteral("Tessary/Lectorn/") + kApplication +
                                               QStringLiteral(".conf"));
    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    m_settings->beginGroup(kSection);
}

QtSettingsStore::~QtSettingsStore() {
    if (m_settings) m_settings->sync();
}

bool QtSettingsStore::Contains(const QString& key) const { return m_settings->contains(key); }

QVariant QtSettingsStore::Value(const QString& key, const QVariant& fallback) const {
    return m_settings->value(key, fallback);
}

void QtSettingsStore::SetValue(const QString& key, const QVariant& value) {
    m_settings->setValue(key, value);
}

void QtSettingsStore::Sync() { m_settings->sync(); }

QString QtSettingsStore::Location() const { return m_settings->fileName(); }
