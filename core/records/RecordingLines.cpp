// Record lines of the recording room.
#include "core/records/RecordingLines.h"

#include <cstdio>

#include "core/protocol/ProtocolMessage.h"
#include "core/records/CourseRecord.h"

namespace RecordingLines {
namespace {

constexpr int kChatLevel = 4;

std::string Head(MessageCode code) { return RoomCodeText(code, 0); }

std::string Signature(std::string_view creator) {
    std::string s = "{";
    s += creator;
    s += "}(";
    s += LevelName(UserLevel::Teacher);
    s += ")";
    return s;
}

}  // namespace

std::string EmptySnapshot() { return "[300]000000"; }

std::string Action(MessageCode code, std::string_view fields, std::string_view creator) {
    return Head(code) + std::string(fields) + Signature(creator);
}

std::string Load(std::string_view loadString, std::string_view creator) {
    return Head(MessageCode::LoadGame) + Signature(creator) + std::string(loadString);
}

std::string Chat(std::string_view text, std::string_view creator) {
    std::string out =
        Head(MessageCode::PublicChat) + Signature(creator) + "<" + std::to_string(kChatLevel) + ">";
    bool first = true;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        if (first || !piece.empty()) {
            if (!first) {
                out += "\r\n";
                // A line that reads as a time stamp would start an event of its own.
                if (IsEventLine(piece)) out += ' ';
            }
            out += piece;
            first = false;
        }
        if (end == text.size()) break;
        // CR LF is one break; a lone CR or LF is one too.
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return out;
}

}  // namespace RecordingLines
