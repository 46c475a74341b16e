// Puts the client's state where a test needs it, through the operations the dispatcher uses.
#pragma once

#include "state/ClientState.h"

inline void SetLoggedIn(ClientState& s, bool loggedIn) {
    if (loggedIn) {
        s.ConfirmLogin(s.Level());
    } else {
        s.LogOut();
    }
}

// The level changes; whether anybody is logged in does not.
inline void SetLevel(ClientState& s, UserLevel level) {
    const bool loggedIn = s.LoggedIn();
    s.ConfirmLogin(level);
    if (!loggedIn) s.LogOut();
}
inline void SetLevel(ClientState& s, int digit) { SetLevel(s, UserLevel::FromDigit(digit)); }

inline void SetLesson(ClientState& s, bool lesson, bool rollCall) {
    if (lesson) {
        s.StartLesson();
    } else {
        s.EndLesson();
    }
    if (rollCall) {
        s.StartRollCall();
    } else {
        s.EndRollCall();
    }
}
inline void SetLessonActive(ClientState& s, bool lesson) {
    SetLesson(s, lesson, s.RollCallActive());
}
inline void SetRollCallActive(ClientState& s, bool rollCall) {
    SetLesson(s, s.LessonActive(), rollCall);
}
