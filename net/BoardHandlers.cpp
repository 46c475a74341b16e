// Handlers of the shared boards, the lesson and the board permissions.
#include <algorithm>
#include <functional>
#include <initializer_list>

#include "app/AppState.h"
#include "net/CLectornDoc.h"
#include "net/RoomPages.h"
#include "platform/GbkCodec.h"
#include "rooms/LessonFlow.h"

namespace {

const QString kSeparator = QStringLiteral(" - ");
const QString kLoadedText = QStringLiteral("调入%1手棋");
const QString kBlack = QStringLiteral("黑");
const QString kWhite = QStringLiteral("白");
const QString kBackText = QStringLiteral("回退");
const QString kForwardText = QStringLiteral("前进");
const QString kFirstText = QStringLiteral("回第一手");
const QString kLastText = QStringLiteral("到最后一手");
const QString kClearText = QStringLiteral("清空棋盘");
const QString kJumpHead = QStringLiteral("跳转到第");
const QString kJumpTail = QStringLiteral("手");
const QString kMarkText = QStringLiteral("标记 %1%2(%3)");
const QString kUnmarkText = QStringLiteral("取消标记 %1%2");
const QString kAllowedText = QStringLiteral(" 被允许使用棋盘。");
const QString kForbiddenText = QStringLiteral(" 被禁止使用棋盘。");
constexpr std::uint32_t kBoardActionRgb = 0xC000C0;
constexpr std::uint32_t kPermissionRgb = 0x7F0000;

// The sender's name, " - " and the action's pieces, the last ending the line; only with
// "ShowMoveInfo" on.
void ShowBoardAction(const AppState& app, CClassroomPage& page, const std::string& name,
                     std::initializer_list<QString> action) {
    if (!app.settings.showMoveInfo) return;
    page.AppendChatLine(GbkCodec::Decode(name), kBoardActionRgb, false, false, false);
    page.AppendChatLine(kSeparator, kBoardActionRgb, false, false, false);
    std::size_t i = 0;
    for (const QString& piece : action) {
        page.AppendChatLine(piece, kBoardActionRgb, false, false, ++i == action.size());
    }
}

// The row number people read from a row letter ("A" is row 1, at the bottom).
int RowNumberOf(char rowLetter) { return rowLetter - 'A' + 1; }

// A mark of the shared game's shown move is set and drawn at once; any other (another move, or
// analysis on) is kept in m_mainList for later.
void ApplyMark(BoardPanel& board, std::string_view record) {
    if (!board.m_analysis && TextToInt(record.substr(0, 3)) == board.m_mainList.m_current) {
        board.SetMark(record);
    } else {
        board.StoreMark(record);
    }
}

// The sound switch is off while a whole board is rebuilt; one move sound follows instead.
class SilentRebuild {
public:
    explicit SilentRebuild(BoardPanel& board) : m_board(board), m_soundOn(board.m_soundOn) {
        board.m_soundOn = false;
    }
    ~SilentRebuild() {
        m_board.m_soundOn = m_soundOn;
        m_board.PlayBoardSound(BoardSound::Move);
    }
    SilentRebuild(const SilentRebuild&) = delete;
    SilentRebuild& operator=(const SilentRebuild&) = delete;

private:
    BoardPanel& m_board;
    bool m_soundOn;
};

// The page and sender of a board message ([NNN]NN...{name}(x)); no page when either field is
// missing.
struct BoardSender {
    CClassroomPage* page = nullptr;
    std::string name;
};
BoardSender BoardStepPage(const CLectornDoc& doc, const ProtocolMessage& m) {
    CClassroomPage* page = RoomPageOf(doc, m);
    const auto brace = m.Brace();
    if (!page || !brace || !m.Paren()) return {};
    return {page, *brace};
}

// A navigation step of the shared game: `shown` on the board with analysis off; with analysis
// on, `unseen` changes the counters of m_mainList alone. Then the board-action line.
void StepSharedGame(const AppState& app, const BoardSender& sender,
                    const std::function<void(BoardPanel&)>& shown,
                    const std::function<void(MoveList&)>& unseen,
                    std::initializer_list<QString> action) {
    if (!sender.page) return;
    BoardPanel& board = sender.page->Board();
    if (board.m_analysis) {
        unseen(board.m_mainList);
    } else {
        shown(board);
    }
    ShowBoardAction(app, *sender.page, sender.name, action);
}

}  // namespace

void CLectornDoc::OnWholeBoard(const ProtocolMessage& m) {
    CClassroomPage* page = RoomPageOf(*this, m);
    if (!page) return;
    const std::string& text = m.Text();
    const int a = m.NumberAt(7, 3);
    const int b = m.NumberAt(10, 3);
    BoardPanel& board = page->Board();
    const SilentRebuild silent(board);
    // A whole board replaces the shown position; analysis ends first as the box would end it,
    // so the rebuild lands on the shared game and the box reads off.
    page->LeaveAnalysis();
    board.ClearBoard();
    for (int i = 0; i < a; ++i) {
        const std::size_t at = 13 + 3 * static_cast<std::size_t>(i);
        if (at >= text.size()) break;
        board.AddMove(std::string_view(text).substr(at, 3));
    }
    if (b != a) board.JumpTo(b);
    // The marks start after b moves' worth of bytes (the server pads to keep them aligned).
    // They are read once the shown move is reached: with all a stones on the board, a mark on a
    // point that a later stone covers would be refused and lost.
    const std::size_t marks = 13 + 3 * static_cast<std::size_t>(std::max(0, b));
    for (std::size_t at = marks; at + 6 <= text.size(); at += 6) {
        ApplyMark(board, std::string_view(text).substr(at, 6));
    }
}

void CLectornDoc::OnGameLoaded(const ProtocolMessage& m) {
    const BoardSender sender = BoardStepPage(*this, m);
    CClassroomPage* page = sender.page;
    if (!page) return;
    const std::string& text = m.Text();
    const std::size_t paren = FindDelimiter(text, ')');
    const std::string_view moves = std::string_view(text).substr(paren + 1);
    const int count = TextToInt(moves.substr(0, 3));
    BoardPanel& board = page->Board();
    {
        const SilentRebuild silent(board);
        if (board.m_analysis) {
            // The shared game restarts unseen; its marks stay for later.
            board.m_mainList.m_total = 0;
            board.m_mainList.m_current = 0;
        } else {
            board.ClearBoard();
        }
        for (int i = 0; i < count; ++i) {
            const std::size_t at = 3 + 3 * static_cast<std::size_t>(i);
            if (at >= moves.size()) break;
            const std::string_view code = moves.substr(at, 3);
            if (board.m_analysis) {
                board.AppendMainMove(code);
            } else {
                board.AddMove(code);
            }
        }
    }
    ShowBoardAction(m_app, *page, sender.name, {kLoadedText.arg(count)});
}

void CLectornDoc::OnMovePlayed(const ProtocolMessage& m) {
    const std::string& text = m.Text();
    if (text.size() < 10) return;
    const char colour = text[7];
    const char column = text[8];
    const char row = text[9];
    if ((colour != '0' && colour != '1') || !IsPointLetter(column) || !IsPointLetter(row)) return;
    const BoardSender sender = BoardStepPage(*this, m);
    CClassroomPage* page = sender.page;
    if (!page) return;
    BoardPanel& board = page->Board();
    const std::string_view code = std::string_view(text).substr(7, 3);
    if (board.m_analysis) {
        board.AppendMainMove(code, true);
    } else {
        board.AddMove(code);
    }
    ShowBoardAction(m_app, *page, sender.name,
                    {(colour == '0' ? kBlack : kWhite) + QLatin1Char(column) +
                     QString::number(RowNumberOf(row))});
}

void CLectornDoc::OnStepBack(const ProtocolMessage& m) {
    StepSharedGame(m_app, BoardStepPage(*this, m), &BoardPanel::GoBack,
                   [](MoveList& list) { list.m_current = std::max<int>(0, list.m_current - 1); },
                   {kBackText});
}

void CLectornDoc::OnStepForward(const ProtocolMessage& m) {
    StepSharedGame(
        m_app, BoardStepPage(*this, m), &BoardPanel::GoForward,
        [](MoveList& list) { list.m_current = std::min<int>(list.m_total, list.m_current + 1); },
        {kForwardText});
}

void CLectornDoc::OnGoToFirstMove(const ProtocolMessage& m) {
    StepSharedGame(m_app, BoardStepPage(*this, m), &BoardPanel::GoFirst,
                   [](MoveList& list) { list.m_current = std::min<int>(1, list.m_total); },
                   {kFirstText});
}

void CLectornDoc::OnGoToLastMove(const ProtocolMessage& m) {
    StepSharedGame(m_app, BoardStepPage(*this, m), &BoardPanel::GoLast,
                   [](MoveList& list) { list.m_current = list.m_total; }, {kLastText});
}

void CLectornDoc::OnBoardCleared(const ProtocolMessage& m) {
    StepSharedGame(m_app, BoardStepPage(*this, m), &BoardPanel::ClearBoard,
                   [](MoveList& list) { list.m_total = list.m_current = 0; }, {kClearText});
}

void CLectornDoc::OnJumpToMove(const ProtocolMessage& m) {
    const int number = m.NumberAt(7, 3);
    if (number < 0 || number > kMaxMoves) return;
    StepSharedGame(
        m_app, BoardStepPage(*this, m), [number](BoardPanel& board) { board.JumpTo(number); },
        [number](MoveList& list) { list.m_current = std::min<int>(number, list.m_total); },
        {kJumpHead, QString::number(number), kJumpTail});
}

void CLectornDoc::OnMarkSet(const ProtocolMessage& m) {
    const std::string& text = m.Text();
    if (text.size() < 13 || !IsMarkLetter(text[12])) return;
    const BoardSender sender = BoardStepPage(*this, m);
    CClassroomPage* page = sender.page;
    if (!page) return;
    const std::string_view record = std::string_view(text).substr(7, 6);
    ApplyMark(page->Board(), record);
    const QChar column = QLatin1Char(record[3]);
    const int row = RowNumberOf(record[4]);
    const char letter = record[5];
    ShowBoardAction(m_app, *page, sender.name,
                    {letter == ' ' ? kUnmarkText.arg(column).arg(row)
                                   : kMarkText.arg(column).arg(row).arg(QLatin1Char(letter))});
}

void CLectornDoc::OnAbsentTooLong(const ProtocolMessage& m) {
    CClassroomPage* page = RoomPage(*this, 0);
    const auto name = m.Brace();
    if (!page || !name || !m.Paren()) return;
    LessonFlow::AbsentTooLong(*this, *page, *name, *name == m_userName);
}

void CLectornDoc::OnRollCallAnswered(const ProtocolMessage& m) {
    CClassroomPage* page = RoomPage(*this, 0);
    const auto name = m.Brace();
    if (!page || !name || name->empty()) return;
    LessonFlow::RollCallAnswered(*this, *page, *name);
}

namespace {
// The name list of [300], [306] and [316]: their tail, used only when there is one.
std::string NameList(const ProtocolMessage& m) {
    return m.Text().size() > 5 ? m.TailAfterCode() : std::string();
}
}  // namespace

void CLectornDoc::OnLessonStarted(const ProtocolMessage& m) {
    LessonFlow::LessonStarted(*this, RoomPage(*this, 0), NameList(m));
}

void CLectornDoc::OnRollCallStarted(const ProtocolMessage&) {
    CClassroomPage* page = RoomPage(*this, 0);
    if (!page) return;
    LessonFlow::RollCallStarted(*this, *page);
}

void CLectornDoc::OnLessonEnded(const ProtocolMessage& m) {
    LessonFlow::LessonEnded(*this, RoomPage(*this, 0), NameList(m));
}

void CLectornDoc::OnLessonInProgress(const ProtocolMessage&) {
    if (m_level != 4) return;
    LessonFlow::LessonInProgress(*this, RoomPage(*this, 0));
}

void CLectornDoc::OnRollCallEnded(const ProtocolMessage& m) {
    LessonFlow::RollCallEnded(*this, RoomPage(*this, 0), NameList(m));
}

namespace {
// [301] and [302]: room 00 and a name, on the classroom page. The named user's own flag follows;
// everybody reads the line.
void AnnounceBoardUse(const CLectornDoc& doc, const ProtocolMessage& m, bool allowed) {
    const auto name = m.Brace();
    if (m.RoomNumber() != 0 || !name || name->empty()) return;
    CClassroomPage* page = RoomPage(doc, 0);
    if (!page) return;
    if (*name == doc.m_userName) page->SetMayUseBoard(allowed);
    page->AppendChatLine(GbkCodec::Decode(*name) + (allowed ? kAllowedText : kForbiddenText),
                         kPermissionRgb, false, false, true);
}
}  // namespace

void CLectornDoc::OnBoardUseAllowed(const ProtocolMessage& m) { AnnounceBoardUse(*this, m, true); }

void CLectornDoc::OnBoardUseForbidden(const ProtocolMessage& m) {
    AnnounceBoardUse(*this, m, false);
}

void CLectornDoc::OnBoardOpenToAll(const ProtocolMessage&) {
    if (m_level == 0) return;
    if (CClassroomPage* page = RoomPage(*this, 0)) page->SetMayUseBoard(true);
}

void CLectornDoc::OnBoardTeachersOnly(const ProtocolMessage&) {
    if (m_level == 4) return;
    if (CClassroomPage* page = RoomPage(*this, 0)) page->SetMayUseBoard(false);
}

void CLectornDoc::OnSeminarBoardAllowed(const ProtocolMessage& m) {
    CClassroomPage* page = RoomPageOf(*this, m);
    const auto name = m.Brace();
    if (!page || !name || *name != m_userName) return;
    page->SetMayUseBoard(true);
}
