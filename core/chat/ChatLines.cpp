// The public chat line and the lesson's lines.
#include "core/chat/ChatLines.h"

#include <string>

#include "LessonTextsGbk.h"
#include "core/protocol/UserLevel.h"

namespace {

// Red is the high byte and blue the low one: 0x0000FF is the blue of the name's frame.
constexpr std::uint32_t kHeadingRgb = 0xC00000;
constexpr std::uint32_t kNamesRgb = 0x00007F;
constexpr std::uint32_t kChatFrameRgb = 0x0000FF;
constexpr std::uint32_t kAnswerRgb = 0x007F00;
constexpr std::uint32_t kAbsentRgb = 0x7F0000;
constexpr std::uint32_t kTeacherTextRgb = 0x7F00FF;
constexpr std::uint32_t kAdministratorTextRgb = 0xA52A2A;
constexpr std::uint32_t kPlainTextRgb = 0x000000;

// A heading, or the longer heading followed by the names on the same line.
void HeadingWithNames(ChatSink& chat, std::string_view alone, std::string_view withList,
                      std::string_view names) {
    // The last flag of a piece ends the chat line. It is therefore true for a heading that stands
    // alone, but false for one that names follow, where the names end the line.
    if (names.empty()) {
        chat.AppendChatPiece({std::string(alone), kHeadingRgb, true, false, true});
        return;
    }
    chat.AppendChatPiece({std::string(withList), kHeadingRgb, true, false, false});
    chat.AppendChatPiece({std::string(names), kNamesRgb, false, false, true});
}

}  // namespace

void ShowPublicChat(ChatSink& chat, std::string_view name, int level, std::string_view text) {
    const UserLevel sender = UserLevel::FromDigit(level);
    // Teacher is tested first and wins if both tests hold; any other level gets black. Only the
    // message takes this colour, the frame and name stay blue.
    const std::uint32_t rgb = sender.IsTeacher()         ? kTeacherTextRgb
                              : sender.IsAdministrator() ? kAdministratorTextRgb
                                                         : kPlainTextRgb;
    // Split into pieces because the name differs from its brackets in one flag and the text in
    // colour; only the final piece ends the line.
    chat.AppendChatPiece({"<", kChatFrameRgb, false, false, false});
    chat.AppendChatPiece({std::string(name), kChatFrameRgb, true, false, false});
    chat.AppendChatPiece({"> ", kChatFrameRgb, false, false, false});
    chat.AppendChatPiece({std::string(text), rgb, false, false, true});
}

void ShowLessonStarted(ChatSink& chat, std::string_view names) {
    HeadingWithNames(chat, LessonTexts::kLessonStarted, LessonTexts::kLessonStartedList, names);
}

void ShowLessonInProgress(ChatSink& chat) {
    chat.AppendChatPiece(
        {std::string(LessonTexts::kLessonInProgress), kHeadingRgb, true, false, true});
}

void ShowRollCallStarted(ChatSink& chat) {
    chat.AppendChatPiece(
        {std::string(LessonTexts::kRollCallStarted), kHeadingRgb, true, false, true});
}

void ShowRollCallAnswer(ChatSink& chat, std::string_view name) {
    // Brackets and name share one style here, unlike in public chat, so one piece is enough before
    // the answer in its own colour.
    chat.AppendChatPiece({"<" + std::string(name) + "> ", kChatFrameRgb, false, false, false});
    chat.AppendChatPiece({std::string(LessonTexts::kAnswerHere), kAnswerRgb, false, false, true});
}

void ShowAbsentTooLong(ChatSink& chat, std::string_view name) {
    // Name and text are joined with no separator, so any space between them has to come from the
    // table's text.
    chat.AppendChatPiece({std::string(name) + std::string(LessonTexts::kAbsentTooLong), kAbsentRgb,
                          false, false, true});
}

void ShowLessonEnded(ChatSink& chat, std::string_view names) {
    // With no names the line says that nobody earned the credit, instead of showing an empty list.
    HeadingWithNames(chat, LessonTexts::kNoCredit, LessonTexts::kCreditList, names);
}

void ShowRollCallEnded(ChatSink& chat, std::string_view names) {
    if (!names.empty()) {
        // The heading for an empty list can be blank, since names is known to hold something here.
        HeadingWithNames(chat, {}, LessonTexts::kRollCallList, names);
        return;
    }
    // The empty case does not go through HeadingWithNames, which would write one piece in one
    // colour; this line needs a heading and then a remark in the names' colour.
    chat.AppendChatPiece({std::string(LessonTexts::kRollCallEnded), kHeadingRgb, true, false, false});
    chat.AppendChatPiece({std::string(LessonTexts::kNobodyAnswered), kNamesRgb, false, false, true});
}
