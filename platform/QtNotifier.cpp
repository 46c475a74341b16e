// Taskbar alert and desktop notification on Qt.
#include "platform/QtNotifier.h"

#include <QApplication>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QWidget>

#include "platform/ApplicationName.h"

QtNotifier::QtNotifier() = default;

// The tray icon has no parent, so it is freed here. It is also the context of the click
// connection, so no click can reach this object afterwards.
QtNotifier::~QtNotifier() { delete m_tray; }

void QtNotifier::AlertWindow(QWidget* window) {
    if (!window) return;
    // Kept for a later click on the notification; a null window leaves the earlier one in place.
    m_lastAlerted = window;
    // 0: until the window is activated, which is how taskbars show an unread message.
    QApplication::alert(window, 0);
}

bool QtNotifier::Notify(const QString& title, const QString& text) {
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages())
        return false;
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(QApplication::windowIcon());
        m_tray->setToolTip(kBoxCaption);
        // The window is looked up at the click: alert A, notify, alert B, then a click raises B.
        QObject::connect(m_tray, &QSystemTrayIcon::messageClicked, m_tray, [this] {
            if (!m_lastAlerted) return;
            m_lastAlerted->show();
            m_lastAlerted->raise();
            m_lastAlerted->activateWindow();
        });
    }
    // Qt shows a message only for a visible icon, so this comes before showMessage.
    m_tray->show();
    m_tray->showMessage(title, text, QSystemTrayIcon::Information);
    return true;
}
