// The taskbar alert through QApplication::alert; notifications through a tray icon where the
// desktop offers a tray with messages.
#pragma once

#include <QPointer>

#include "platform/Notifier.h"

class QSystemTrayIcon;

class QtNotifier : public Notifier {
public:
    QtNotifier();
    ~QtNotifier() override;

    void AlertWindow(QWidget* window) override;
    bool Notify(const QString& title, const QString& text) override;

private:
    QSystemTrayIcon* m_tray = nullptr;  // made at the first notification
    QPointer<QWidget> m_lastAlerted;    // a click on the notification brings it forward
};
