// Test double of Clock: a fixed local time that the test sets and advances.
#pragma once

#include <QDateTime>

#include "platform/Clock.h"

class FakeClock : public Clock {
public:
    QDateTime Now() const override { return now; }
    void Advance(qint64 ms) { now = now.addMSecs(ms); }

    QDateTime now{QDate(2024, 3, 1), QTime(9, 30, 0)};
};
