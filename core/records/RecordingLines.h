// The messages the recording room writes: room 00, the creator in braces, the role "教师" in
// parentheses. GBK bytes in, GBK bytes out; the time stamp is the caller's.
#pragma once

#include <string>
#include <string_view>

#include "core/protocol/MessageCode.h"

namespace RecordingLines {

// "[300]000000": every recording starts from an empty board.
std::string EmptySnapshot();
// "[CCC]00" + fields + "{creator}(教师)": stones (202), marks (212), navigation (203..208).
std::string Action(MessageCode code, std::string_view fields, std::string_view creator);
// "[201]00{creator}(教师)" + load string ("%03d" count and the move codes).
std::string Load(std::string_view loadString, std::string_view creator);
// "[100]00{creator}(教师)<4>" + text; the text's line breaks become CR LF, and its empty lines
// are left out, since a reader skips them and playback would not show them; a following line
// that would read as an event line gets one leading blank, so it stays part of the chat.
std::string Chat(std::string_view text, std::string_view creator);

}  // namespace RecordingLines
