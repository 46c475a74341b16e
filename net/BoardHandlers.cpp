// Handlers of the shared boards, the lesson and the board permissions.
#include <algorithm>
#include <functional>
#include <initializer_list>

#include "net/CLectornDoc.h"
#include "net/RoomPages.h"
#include "platform/AppState.h"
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

// A navigation step of the shared game: `shown` on the board with analysis off; with analysis
// on, `unseen` changes the counters of m_mainList alone. Then the board-action line.
void StepSharedGame(const AppState& app, CClassroomPage& page, const std::string& sender,
                    const std::function<void(BoardPanel&)>& shown,
                    const std::function<void(MoveList&)>& unseen,
                    std::initializer_list<QString> action) {
    BoardPanel& board = page.Board();
    if (board.m_analysis) {
        unseen(board.m_mainList);
    } else {
        shown(board);
    }
    ShowBoardAction(app, page, sender, action);
}

}  // namespace

void CLectornDoc::OnWholeBoard(const FromServer::WholeBoard& m) {
    CClassroomPage* page = RoomPage(*this, m.room);
    if (!page) return;
    BoardPanel& board = page->Board();
    const SilentRebuild silent(board);
    // A whole board replaces the shown position; analysis ends first as the box would end it,
    // so the rebuild lands on the shared game and the box reads off.
    page->LeaveAnalysis();
    board.ClearBoard();
    for (const std::string& code : m.moves) board.AddMove(code);
    if (m.shown != m.total) board.JumpTo(m.shown);
    // The marks are read once the shown move is reached: with all stones on the board, a mark on
    // a point that a later stone covers would be refused and lost.
    for (const std::string& mark : m.marks) ApplyMark(board, mark);
}

void CLectornDoc::OnGameLoaded(const FromServer::GameLoaded& m) {
    CClassroomPage* page = RoomPage(*this, m.room);
    if (!page) return;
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
        for (const std::string& code : m.moves) {
            if (board.m_analysis) {
                board.AppendMainMove(code);
            } else {
                board.AddMove(code);
            }
        }
    }
    ShowBoardAction(m_app, *page, m.name, {kLoadedText.arg(m.count)});
}

void CLectornDoc::OnMovePlayed(const FromServer::MovePlayed& m) {
    CClassroomPage* page = RoomPage(*this, m.room);
    if (!page) return;
    BoardPanel& board = page->Board();
    if (board.m_analysis) {
        board.AppendMainMove(m.move, true);
    } else {
        board.AddMove(m.move);
    }
    ShowBoardAction(m_app, *page, m.name,
                    {(m.move[0] == '0' ? kBlack : kWhite) + QLatin1Char(m.move[1]) +
                     QString::number(RowNumberOf(m.move[2]))});
}

void CLectornDoc::OnBoardStep(const FromServer::BoardStep& m) {
    CClassroomPage* page = RoomPage(*this, m.room);
    if (!page) return;
    switch (m.code) {
        case MessageCode::StepBack:
            StepSharedGame(
                m_app, *page, m.name, &BoardPanel::GoBack,
                [](MoveList& list) { list.m_current = std::max<int>(0, list.m_current - 1); },
                {kBackText});
            break;
        case MessageCode::StepForward:
            StepSharedGame(m_app, *page, m.name, &BoardPanel::GoForward,
                           [](MoveList& list) {
                               list.m_current = std::min<int>(list.m_total, list.m_current + 1);
                           },
                           {kForwardText});
            break;
        case MessageCode::GoToFirstMove:
            StepSharedGame(m_app, *page, m.name, &BoardPanel::GoFirst,
                           [](MoveList& list) { list.m_current = std::min<int>(1, list.m_total); },
                           {kFirstText});
            break;
        case MessageCode::GoToLastMove:
            StepSharedGame(m_app, *page, m.name, &BoardPanel::GoLast,
                           [](MoveList& list) { list.m_current = list.m_total; }, {kLastText});
            break;
        case MessageCode::ClearBoard:
            StepSharedGame(m_app, *page, m.name, &BoardPanel::ClearBoard,
                           [](MoveList& list) { list.m_total = list.m_current = 0; }, {kClearText});
            break;
        default:
            break;
    }
}

void CLectornDoc::OnJumpToMove(const FromServer::JumpedTo& m) {
    CClassroomPage* page = RoomPage(*this, m.room);
    if (!page) return;
    const int number = m.number;
    StepSharedGame(
        m_app, *page, m.name, [number](BoardPanel& board) { board.JumpTo(number); },
        [number](MoveList& list) { list.m_current = std::min<int>(number, list.m_total); },
        {kJumpHead, QString::number(number), kJumpTail});
}

void CLectornDoc::OnMarkSet(const FromServer::MarkSet& m) {
    CClassroomPage* page = RoomPage(*this, m.room);
    if (!page) return;
    const std::string& record = m.mark;
    ApplyMark(page->Board(), record);
    const QChar column = QLatin1Char(record[3]);
    const int row = RowNumberOf(record[4]);
    const char letter = record[5];
    ShowBoardAction(m_app, *page, m.name,
                    {letter == ' ' ? kUnmarkText.arg(column).arg(row)
                                   : kMarkText.arg(column).arg(row).arg(QLatin1Char(letter))});
}

void CLectornDoc::OnAbsentTooLong(const FromServer::NamedUser& m) {
    CClassroomPage* page = RoomPage(*this, 0);
    if (!page) return;
    LessonFlow::AbsentTooLong(*this, *page, m.name, m.name == m_userName);
}

void CLectornDoc::OnRollCallAnswered(const FromServer::NamedUser& m) {
    CClassroomPage* page = RoomPage(*this, 0);
    if (!page) return;
    LessonFlow::RollCallAnswered(*this, *page, m.name);
}

void CLectornDoc::OnLessonStarted(const FromServer::NameList& m) {
    LessonFlow::LessonStarted(*this, RoomPage(*this, 0), m.names);
}

void CLectornDoc::OnRollCallStarted() {
    CClassroomPage* page = RoomPage(*this, 0);
    if (!page) return;
    LessonFlow::RollCallStarted(*this, *page);
}

void CLectornDoc::OnLessonEnded(const FromServer::NameList& m) {
    LessonFlow::LessonEnded(*this, RoomPage(*this, 0), m.names);
}

void CLectornDoc::OnLessonInProgress() {
    if (m_level != 4) return;
    LessonFlow::LessonInProgress(*this, RoomPage(*this, 0));
}

void CLectornDoc::OnRollCallEnded(const FromServer::NameList& m) {
    LessonFlow::RollCallEnded(*this, RoomPage(*this, 0), m.names);
}

namespace {
// [301] and [302] on the classroom page. The named user's own flag follows; everybody reads the
// line.
void AnnounceBoardUse(const CLectornDoc& doc, const std::string& name, bool allowed) {
    CClassroomPage* page = RoomPage(doc, 0);
    if (!page) return;
    if (name == doc.m_userName) page->SetMayUseBoard(allowed);
    page->AppendChatLine(GbkCodec::Decode(name) + (allowed ? kAllowedText : kForbiddenText),
                         kPermissionRgb, false, false, true);
}
}  // namespace

void CLectornDoc::OnBoardUseAllowed(const FromServer::NamedUser& m) {
    AnnounceBoardUse(*this, m.name, true);
}

void CLectornDoc::OnBoardUseForbidden(const FromServer::NamedUser& m) {
    AnnounceBoardUse(*this, m.name, false);
}

void CLectornDoc::OnBoardOpenToAll() {
    if (m_level == 0) return;
    if (CClassroomPage* page = RoomPage(*this, 0)) page->SetMayUseBoard(true);
}

void CLectornDoc::OnBoardTeachersOnly() {
    if (m_level == 4) return;
    if (CClassroomPage* page = RoomPage(*this, 0)) page->SetMayUseBoard(false);
}

void CLectornDoc::OnSeminarBoardAllowed(const FromServer::RoomUser& m) {
    CClassroomPage* page = RoomPage(*this, m.room);
    if (!page || m.name != m_userName) return;
    page->SetMayUseBoard(true);
}
