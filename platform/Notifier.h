// Drawing the user's attention from outside the window: the taskbar alert and the desktop's
// notifications, replaceable in tests.
#pragma once

#include <QString>

class QWidget;

class Notifier {
public:
    virtual ~Notifier() = default;
    // Asks the taskbar to mark `window` (a flash, a bounce) until the user comes to it.
    virtual void AlertWindow(QWidget* window) = 0;
    // A desktop notification; false where the desktop has no service for them.
    virtual bool Notify(const QString& title, const QString& text) = 0;
};
