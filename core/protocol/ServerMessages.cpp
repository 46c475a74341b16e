// Builders of the server-to-client messages.
#include "core/protocol/ServerMessages.h"

#include <cstdio>
#include <cstdlib>

#include "core/protocol/ProtocolMessage.h"

namespace ServerMessages {
namespace {

std::string LevelDigit(int level) {
    // Anything outside 0 to 5 is sent as '0', so the result is one byte at all times. The reader
    // takes the level from the last byte of the message, and a second digit would be misread.
    return std::string(1, static_cast<char>('0' + (level >= 0 && level <= 5 ? level : 0)));
}

// "{name}(role)" as every relayed room message carries it.
std::string Sender(std::string_view name, int level) {
    std::string s = "{";
    s += name;
    s += "}(";
    s += RoleText(level);
    s += ")";
    return s;
}

// Appends `tail` to `head`, cut so that the whole stays within kMaxText.
std::string WithTail(std::string head, std::string_view tail) {
    // Without this return the unsigned subtraction below would wrap to a huge limit and the tail
    // would be added uncut. A head that is too long itself is returned as it is.
    if (head.size() >= kMaxText) return head;
    head += CutAtCharacter(tail, kMaxText - head.size());
    return head;
}

}  // namespace

std::string_view RoleText(int level) { return LevelName(level); }

std::string Notice(std::string_view text) {
    // The seven bytes are "[002]{" and the closing brace. Cutting the text to 1016 bytes
    // beforehand leaves room for that brace, without which the reader finds no field; WithTail
    // then has nothing left to cut.
    std::string s = WithTail("[002]{", CutAtCharacter(text, kMaxText - 7));
    return s + "}";
}
std::string KeepAlive() { return "[003]"; }

// Shared by [005] and [006], which differ only in their code. The level goes out twice, as the
// role word in parentheses and as the final digit: code 5, name "ann", origin "x" and level 4 give
// "[005]{ann}(role)<x>4", with the role word in place of "role".
static std::string Presence(int code, std::string_view name, int level, std::string_view origin) {
    std::string s = CodeText(code) + Sender(name, level) + "<";
    s += origin;
    return s + ">" + LevelDigit(level);
}
std::string UserOnline(std::string_view name, int level, std::string_view origin) {
    return Presence(5, name, level, origin);
}
std::string LoggedInAs(std::string_view name, int level, std::string_view origin) {
    return Presence(6, name, level, origin);
}
std::string LoggedInElsewhere() { return "[007]"; }
std::string LostCredit(std::string_view name, int level) { return "[008]" + Sender(name, level); }
std::string ConnectionDropped(std::string_view name, int level) {
    return "[009]" + Sender(name, level);
}
std::string UserLeft(std::string_view name) {
    std::string s = "[010]{";
    s += name;
    return s + "}";
}
std::string OpenRooms(int mask) { return "[011]" + std::to_string(mask); }

std::string PublicChat(int room, std::string_view name, int level, std::string_view text) {
    // The text comes last, so it is the only part that gets cut, and a ">" inside it does no harm
    // because the reader splits at the first one.
    return WithTail(
        RoomCodeText(100, room) + Sender(name, level) + "<" + std::to_string(level) + ">", text);
}

// The braces hold the addressee and the angle brackets the other party, for all three private
// codes.
static std::string Private(int code, std::string_view to, std::string_view from,
                           std::string_view text) {
    std::string s = CodeText(code) + "{";
    s += to;
    s += "}<";
    s += from;
    s += ">";
    return WithTail(std::move(s), text);
}
std::string PrivateChat(std::string_view to, std::string_view from, std::string_view text) {
    return Private(101, to, from, text);
}
std::string PrivateRefused(std::string_view sender, std::string_view refuser) {
    // The refused sender takes the addressee's place in the braces. With no text the message ends
    // at ">".
    return Private(104, sender, refuser, "");
}
std::string RollCallAnswer(std::string_view name) {
    std::string s = "[105]{";
    s += name;
    return s + "}";
}
std::string PrivateUndelivered(std::string_view to, std::string_view from, std::string_view text) {
    return Private(106, to, from, text);
}

std::string BoardBody(std::string_view moves, int current, const std::vector<std::string>& marks,
                      size_t room) {
    // Each move is three bytes. An incomplete code at the end is not counted, and the substr below
    // drops its bytes too, so that the count and the moves agree.
    const int total = static_cast<int>(moves.size() / 3);
    std::string s = ZeroPadded(total, 3) + ZeroPadded(current, 3);
    // Example for the filler: 5 moves with move 2 shown start with "005002" and 15 bytes of moves.
    // A reader that starts after 2 moves has 9 bytes before the marks, which is no multiple of
    // six; "000" makes it 12, so the marks begin at its third step.
    s += moves.substr(0, static_cast<size_t>(total) * 3);
    // "000" can never be read as a mark: its last byte is no mark letter.
    if ((total - current) % 2 != 0) s += "000";
    // Marks of the position shown first, so they survive when not all fit.
    auto add = [&](bool shown) {
        for (const auto& m : marks) {
            // The first three bytes of a mark are its move number. Records that are not six bytes
            // long are skipped in both passes, since one of them would shift all marks after it.
            const bool isShown = m.size() == 6 && std::atoi(m.substr(0, 3).c_str()) == current;
            if (isShown != shown || m.size() != 6) continue;
            // All marks have the same size, so once one does not fit no later one can. The return
            // leaves only this pass, and the second pass then stops in the same way.
            if (s.size() + 6 > room) return;
            s += m;
        }
    };
    add(true);
    add(false);
    return s;
}

std::string WholeBoard(int room, std::string_view moves, int current,
                       const std::vector<std::string>& marks) {
    // The seven bytes are the code and the two-digit room in front of the body.
    return RoomCodeText(200, room) + BoardBody(moves, current, marks, kMaxText - 7);
}

std::string GameLoaded(int room, std::string_view name, int level, std::string_view moves) {
    std::string s = RoomCodeText(201, room) + Sender(name, level) +
                    ZeroPadded(static_cast<int>(moves.size() / 3), 3);
    s += moves;
    return s;
}
std::string MovePlayed(int room, std::string_view move, std::string_view name, int level) {
    std::string s = RoomCodeText(202, room);
    s += move;
    return s + Sender(name, level);
}
std::string BoardStep(int code, int room, std::string_view name, int level) {
    return RoomCodeText(code, room) + Sender(name, level);
}
std::string JumpedTo(int room, int number, std::string_view name, int level) {
    // The number stands before the sender, at a fixed place: room 3 and move 15 give
    // "[208]03015{".
    return RoomCodeText(208, room) + ZeroPadded(number, 3) + Sender(name, level);
}
std::string EnteredRoom(int room, std::string_view name, int level, std::string_view origin) {
    std::string s = RoomCodeText(209, room) + Sender(name, level) + "<";
    s += origin;
    return s + ">" + LevelDigit(level);
}
std::string LeftRoom(int room, std::string_view name, int level) {
    return RoomCodeText(210, room) + Sender(name, level);
}
// Same layout as EnteredRoom under another code; a change to one layout usually concerns the
// other.
std::string PresentInRoom(int room, std::string_view name, int level, std::string_view origin) {
    std::string s = RoomCodeText(211, room) + Sender(name, level) + "<";
    s += origin;
    return s + ">" + LevelDigit(level);
}
std::string MarkSet(int room, std::string_view mark, std::string_view name, int level) {
    std::string s = RoomCodeText(212, room);
    s += mark;
    return s + Sender(name, level);
}

// Sets no length limit, unlike WithNames, so a caller that puts the result in a message has to
// watch kMaxText.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) {
        if (!s.empty()) s += ' ';
        s += n;
    }
    return s;
}
// A list that does not fit ends with the last whole name: a cut one could read as someone else.
static std::string WithNames(std::string head, const std::vector<std::string>& names) {
    bool first = true;
    for (const auto& n : names) {
        // The separating space counts towards the size. A flag tells the first name, because the
        // head already holds the code and is never empty for the callers here.
        const size_t needed = n.size() + (first ? 0 : 1);
        // Ends the list instead of trying shorter names further on, so what is sent is an unbroken
        // beginning of the list.
        if (head.size() + needed > kMaxText) break;
        if (!first) head += ' ';
        head += n;
        first = false;
    }
    return head;
}
std::string LessonStarted(const std::vector<std::string>& names) {
    return WithNames("[300]", names);
}
static std::string Named(int code, int room, std::string_view name) {
    std::string s = RoomCodeText(code, room) + "{";
    s += name;
    return s + "}";
}
// Room 0 is the classroom, so the result reads "[301]00{name}".
std::string BoardAllowed(std::string_view name) { return Named(301, 0, name); }
std::string BoardForbidden(std::string_view name) { return Named(302, 0, name); }
std::string BoardFree() { return "[303]"; }
std::string BoardTeachersOnly() { return "[304]"; }
std::string RollCallStarted() { return "[305]"; }
std::string LessonEnded(const std::vector<std::string>& names) { return WithNames("[306]", names); }
std::string Removed(int room, std::string_view name) { return Named(307, room, name); }
std::string Warned(int room, std::string_view name) { return Named(308, room, name); }
// The digit after the code tells the three record answers apart: 1 for not found, 2 for the line
// count, 3 for a line.
std::string RecordNotFound() { return "[309]1"; }
// The count is padded to six digits, so 120 lines give "[309]2000120".
std::string RecordLineCount(int lines) { return "[309]2" + ZeroPadded(lines, 6); }
std::string RecordLine(std::string_view line) { return WithTail("[309]3", line); }
std::string SeminarBoardAllowed(int room, std::string_view name) { return Named(312, room, name); }
std::string LessonInProgress() { return "[313]"; }
std::string RollCallEnded(const std::vector<std::string>& names) {
    return WithNames("[316]", names);
}
std::string AccountsReloaded(int registered, int others) {
    // Both numbers must keep exactly five digits, because nothing separates them. The remainder
    // drops higher digits: 123456 is sent as 23456.
    return "[317]" + ZeroPadded(registered % 100000, 5) + ZeroPadded(others % 100000, 5);
}
std::string Confirmed(int code) { return CodeText(code); }
std::string LoginRefused(int code) { return CodeText(code); }
std::string VersionTooOld(std::string_view updaterText, int version) {
    std::string s = "[405]{";
    // The code with its brace, the closing brace and three version digits take ten bytes; with
    // eleven set aside the message reaches 1022 at most.
    s += CutAtCharacter(updaterText, kMaxText - 11);
    return s + "}" + ZeroPadded(version % 1000, 3);
}
std::string BlockLists(const std::vector<std::string>& temporary,
                       const std::vector<std::string>& permanent) {
    // Entries that would not fit are left out whole, never cut.
    std::string t, p;
    // The nine bytes are the fixed parts "[500]{", "}<" and ">".
    size_t used = 9;
    for (const auto& a : temporary) {
        // The added 1 is the "|" that ends each entry. Both loops share the running size, so
        // temporary entries are placed first and permanent ones get the space that remains.
        if (used + a.size() + 1 > kMaxText) break;
        t += a + "|";
        used += a.size() + 1;
    }
    for (const auto& a : permanent) {
        if (used + a.size() + 1 > kMaxText) break;
        p += a + "|";
        used += a.size() + 1;
    }
    return "[500]{" + t + "}<" + p + ">";
}

}  // namespace ServerMessages
