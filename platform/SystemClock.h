// The machine's local wall-clock time.
#pragma once

#include "platform/Clock.h"

class SystemClock : public Clock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};
