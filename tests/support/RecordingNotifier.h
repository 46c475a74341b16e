// Test double of Notifier: records each taskbar alert and each notification.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

#include "platform/Notifier.h"

class RecordingNotifier : public Notifier {
public:
    void AlertWindow(QWidget* window) override { alerted.push_back(window); }
    bool Notify(const QString& title, const QString& text) override {
        notified.emplace_back(title, text);
        return notificationsAvailable;
    }

    std::vector<QPointer<QWidget>> alerted;
    std::vector<std::pair<QString, QString>> notified;  // title, text
    bool notificationsAvailable = true;
};
