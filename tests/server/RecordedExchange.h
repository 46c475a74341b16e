// A teacher's two moves around a chat line from each of two students on other nodes: the
// events whose place in the day's record shows whether it was written once and in order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerTestClient.h"

namespace recorded_exchange {

inline const std::string kTeacher = "(\xBD\xCC\xCA\xA6)";
inline const std::string kStudent = "(\xD1\xA7\xD4\xB1)";

// Returns once the teacher has seen every event; fatal failures are the caller's to check.
inline void Play(ServerTestClient& teacher, ServerTestClient& ann, ServerTestClient& bob) {
    teacher.Send("[202]000HH{Teach}");
    ann.Send("[100]00{Ann}one");
    bob.Send("[100]00{Bob}two");
    teacher.Send("[202]000HI{Teach}");
    for (const char* line : {"<1>one", "<1>two"})
        ASSERT_TRUE(
            teacher.WaitFor([&](const std::string& x) { return x.find(line) != std::string::npos; })
                .has_value());
    ASSERT_TRUE(teacher.Expect("[202]000HI{Teach}" + kTeacher));
}

// The events as the record holds them, after its snapshot.
inline std::vector<std::string> Events() {
    return {"[202]000HH{Teach}" + kTeacher, "[100]00{Ann}" + kStudent + "<1>one",
            "[100]00{Bob}" + kStudent + "<1>two", "[202]000HI{Teach}" + kTeacher};
}

}  // namespace recorded_exchange
