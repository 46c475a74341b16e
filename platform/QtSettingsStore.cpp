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
const QString QtSettingsStore::kRecentFileSection = QStringLiteral("Recent File List");

namespace {

QString RecentFileKey(int index) { return QStringLiteral("File%1").arg(index + 1); }

// Runs `work` in the recent-file section and returns to "Settings", where every other call is.
template <typename Work>
void InRecentFileSection(QSettings& settings, Work work) {
    settings.endGroup();
    settings.beginGroup(QtSettingsStore::kRecentFileSection);
    work();
    settings.endGroup();
    settings.beginGroup(QtSettingsStore::kSection);
}

}  // namespace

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

QStringList QtSettingsStore::RecentFiles(int count) const {
    QStringList paths;
    InRecentFileSection(*m_settings, [&] {
        for (int i = 0; i < count; ++i) {
            const QString path = m_settings->value(RecentFileKey(i)).toString();
            if (!path.isEmpty()) paths.append(path);
        }
    });
    return paths;
}

void QtSettingsStore::SetRecentFiles(const QStringList& paths) {
    InRecentFileSection(*m_settings, [&] {
        // Entries beyond the new list would otherwise come back at the next start.
        m_settings->remove(QString());
        for (int i = 0; i < paths.size(); ++i) m_settings->setValue(RecentFileKey(i), paths[i]);
    });
}

QString QtSettingsStore::Location() const { return m_settings->fileName(); }
