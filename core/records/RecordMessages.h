// The messages of course-record events read into plain structs with the record's own checks, so
// the interpreter and the silent replay never read an event by offset.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/protocol/FromServer.h"
#include "core/records/CourseRecord.h"

// [100]RR{name}(role)<level>text: the level between the first "<" and ">" after the room.
struct RecordChat {
    std::string name;
    int level = 0;
    std::string text;
};
// [306] and [316]: everything after the code.
struct RecordLessonEnded {
    std::string names;
};
struct RecordRollCallEnded {
    std::string names;
};

using RecordMessage = std::variant<RecordSnapshot, RecordChat, RecordLessonEnded,
                                   RecordRollCallEnded, FromServer::BoardEvent>;

// Nothing for a code playback does not know or an event that fails its checks: a move's letters,
// a jump of three digits up to 225, a whole mark record, a load string's digits and all its
// moves, a snapshot's counts.
std::optional<RecordMessage> DecodeRecordEvent(std::string_view event);
