// What applying one request or happening to the classroom asks of the shell, in the order it
// must happen: texts to members, lines for the course record, timers, reads of the store, closed
// connections and lines for the log. The shell carries them out one after the other, so each
// member hears its texts in the order the rules sent them.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/core/Member.h"
#include "server/core/RoomBoard.h"

struct Effects {
    // One text to each of `to` (members of this node only), or with `framed` the frames of
    // several texts at once, which a member entering a full room is sent as one piece.
    struct Text {
        std::vector<MemberKey> to;
        std::string text;
        bool framed = false;
    };
    // A line of the day's course record. `before` is the board before the event; without it the
    // classroom's board as it stands.
    struct RecordLine {
        std::string text;
        std::optional<RoomBoard> before;
    };
    enum class TimerKind { RollCall, Absence };
    // A time that runs out; when it does, the shell reports it back (RollCallTimeUp,
    // AbsenceTimeUp) with these values.
    struct Timer {
        TimerKind kind = TimerKind::RollCall;
        int serial = 0;
        std::string name;
        int level = 0;
        int id = 0;
    };
    // A text built from what the store holds, for a member of this node.
    enum class StoredText { SystemNotice, BlockLists };
    struct FromStore {
        StoredText what = StoredText::SystemNotice;
        MemberKey to;
    };
    // The member's connection ends: at once, or after the grace a told client gets to hang up
    // itself (`refused`: it was told why and may not log in on it again).
    struct Close {
        MemberKey who;
        bool afterGrace = false;
        bool refused = false;
    };
    struct LogLine {
        std::string text;  // GBK
    };
    // The board of `room` changed: a server that keeps the boards across a restart stores it.
    struct KeepBoard {
        int room = 0;
    };
    // Those present in `room` to a member entering it: "[211]NN" and each of the room's first
    // `count` members' presence tail (with addresses for `withOrigins`), one text each, as the
    // room stands once the change is applied (the entrant goes after them). A full classroom is
    // thousands of lines for each newcomer, so they are written straight from the members.
    struct Listing {
        MemberKey to;
        int room = 0;
        size_t count = 0;
        bool withOrigins = false;
    };
    using Effect =
        std::variant<Text, RecordLine, Timer, FromStore, Close, LogLine, KeepBoard, Listing>;

    std::vector<Effect> list;

    bool Empty() const { return list.empty(); }
    void Append(Effects&& more) {
        for (Effect& e : more.list) list.push_back(std::move(e));
    }
};
