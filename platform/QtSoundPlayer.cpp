// QSoundEffect behind the SoundPlayer seam.
#include "platform/QtSoundPlayer.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <utility>

QtSoundPlayer::QtSoundPlayer() {
    m_preloadTimer.setSingleShot(true);
    m_preloadTimer.setInterval(kPreloadDelayMs);
    QObject::connect(&m_preloadTimer, &QTimer::timeout, [this] { LoadPending(); });
}

QtSoundPlayer::~QtSoundPlayer() { qDeleteAll(m_effects); }

bool QtSoundPlayer::Silent() {
    if (!m_silent) m_silent = QMediaDevices::audioOutputs().isEmpty();
    return *m_silent;
}

void QtSoundPlayer::LoadPending() {
    m_preloadTimer.stop();
    const QStringList pending = std::exchange(m_pending, {});
    if (pending.isEmpty() || Silent()) return;
    for (const QString& path : pending) {
        if (QFileInfo::exists(path)) EffectFor(path);
    }
}

QSoundEffect* QtSoundPlayer::EffectFor(const QString& path) {
    // One effect per file however the path was spelt.
    const QString key = QFileInfo(path).absoluteFilePath();
    if (auto it = m_effects.find(key); it != m_effects.end()) return it.value();
    auto* effect = new QSoundEffect;
    effect->setSource(QUrl::fromLocalFile(key));
    m_effects.insert(key, effect);
    return effect;
}

void QtSoundPlayer::Preload(const QString& path) {
    m_pending.append(path);
    if (!m_preloadTimer.isActive()) m_preloadTimer.start();
}

void QtSoundPlayer::Play(const QString& path) {
    LoadPending();
    if (Silent()) return;
    if (!QFileInfo::exists(path)) {
        QApplication::beep();  // the system's default sound stands in for a missing file
        return;
    }
    QSoundEffect* effect = EffectFor(path);
    // A sound that starts while another still plays replaces it.
    for (QSoundEffect* other : std::as_const(m_effects)) {
        if (other != effect && other->isPlaying()) other->stop();
    }
    if (effect->status() == QSoundEffect::Ready) {
        effect->play();
        return;
    }
    if (effect->status() == QSoundEffect::Error) return;
    // First use of this file: play once loading has finished, never wait for it.
    auto conn = std::make_shared<QMetaObject::Connection>();
    *conn = QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect, conn] {
        if (effect->status() == QSoundEffect::Loading) return;
        QObject::disconnect(*conn);
        if (effect->status() == QSoundEffect::Ready) effect->play();
    });
}
