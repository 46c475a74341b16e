// Board operations: list changes, referee updates, and exactly the repaints, sounds and
// announcements each one causes.
#include "core/board/BoardPanel.h"

#include <algorithm>

#include "BoardTextsGbk.h"

namespace {

// Keeps the active move list, the referee m_judge, the analysis tree and the page behind m_host in
// step. In analysis a new move goes to the tree, which writes its line back into the list. Single
// steps feed the referee one stone and collect changed cells in m_dirty for FlushCells; jumps and
// tree reloads replay the list through RebuildJudge and repaint the whole board. The Unseen
// methods and AppendMainMove change the shared list alone, so referee and screen lag behind it
// until a rebuild.
constexpr std::uint32_t kAnnounceRed = 0xFF0000;

bool OnBoard(const BoardMove& m) {
    return m.x >= 1 && m.x <= kBoardSize && m.y >= 1 && m.y <= kBoardSize;
}

}  // namespace

// Feeds one stone to the referee, turning 1-based points into its 0-based ones, and records in
// m_decided whether this move ended the game. `number` must be at least 1, since it indexes
// m_decided at number - 1.
JudgeResult BoardPanel::PlaceOnJudge(const BoardMove& move, int number) {
    // Lists may be filled from outside; the referee never sees a point off the board.
    const JudgeResult result =
        OnBoard(move) ? m_judge.Place(move.x - 1, move.y - 1,
                                      move.colour == 1 ? RenjuJudge::kWhite : RenjuJudge::kBlack)
                      : JudgeResult::Continue;
    m_decided.set(number - 1, result != JudgeResult::Continue);
    return result;
}

// Replays moves 1 to m_current from an empty referee, which also refreshes m_decided for those
// moves. Needed whenever the position changes by more than one stone; the list has to be up to
// date before the call.
void BoardPanel::RebuildJudge() {
    const MoveList& list = ActiveListToChange();
    m_judge.Reset();
    for (int i = 0; i < list.m_current; ++i) PlaceOnJudge(list.m_moves[i], i + 1);
}

void BoardPanel::TransformAnalysis(const BoardSymmetry& symmetry) {
    if (!m_analysis) return;
    RememberTree();
    m_analysisTree.Transform(symmetry);
    m_analysisTree.WriteLine(m_analysisList);
    RebuildJudge();
    RedrawBoard();
}

void BoardPanel::ShowPosition(MoveList& list, int number) {
    list.m_current = number;
    FollowListPosition();
    RebuildJudge();
}

// Must run before the tree is changed, because it copies the tree as it stands. There is one undo
// level: a new copy replaces the last. The revision rises even when no copy is taken, since the
// tree is about to change all the same.
void BoardPanel::RememberTree(TreeNodeId comment) {
    ++m_treeRevision;
    if (m_groupingEdits) return;
    // Keystrokes in one comment, one after the other, are one edit.
    if (comment >= 0 && comment == m_undoComment && m_undoTree) return;
    m_undoTree = m_analysisTree;
    m_undoComment = comment;
}

void BoardPanel::ShowAnalysisTree() {
    m_analysisTree.WriteLine(m_analysisList);
    RebuildJudge();
    ShowJumpNumber();
    RedrawBoard();
    FollowLastShown();
}

// Steps along the list change only m_current; the tree has to be told, because AddMove plays from
// the tree's own current node.
void BoardPanel::FollowListPosition() {
    if (m_analysis) m_analysisTree.SetPosition(m_analysisList.m_current);
}

void BoardPanel::PlayBoardSound(BoardSound sound) {
    if (m_soundOn && m_host.MoveSoundEnabled()) m_host.PlayBoardSound(sound);
}

void BoardPanel::ShowJumpNumber() {
    m_jumpTo = ActiveListToChange().m_current;
    m_host.ShowJumpNumber(m_jumpTo);
}

void BoardPanel::RedrawBoard() {
    m_host.InvalidateBoard();
    m_host.RefreshControls();
}

void BoardPanel::SetMoveControl(std::int32_t value) {
    if (m_moveControl == value) return;
    m_moveControl = value;
    m_host.InvalidateIndicator();
}

void BoardPanel::SetSwitches(const BoardSwitches& switches) {
    m_soundOn = switches.soundOn;
    m_showNumbers = switches.showNumbers;
    m_showForbidden = switches.showForbidden;
    m_bitmapBoard = switches.bitmapBoard;
}

// Leaves referee, tree and page untouched, so a study in progress is not disturbed.
void BoardPanel::RestartSharedGameUnseen() { m_mainList.m_total = m_mainList.m_current = 0; }

void BoardPanel::ShowSharedMoveUnseen(int number) {
    m_mainList.m_current = std::clamp<int>(number, 0, m_mainList.m_total);
}

void BoardPanel::LoadMarks(const std::vector<std::string>& records) {
    if (m_analysis && !records.empty()) RememberTree();
    for (const std::string& record : records) {
        ActiveListToChange().StoreMark(record);
        const std::optional<MarkRecord> mark = ParseMarkRecord(record);
        if (m_analysis && mark) m_analysisTree.TakeMarks(m_analysisList, mark->number);
    }
}

// Sets the turn from the last shown stone: colour 0 (black) gives 1, colour 1 (white) gives 0, and
// no stone gives black. Modes from kBlackOnly up are not alternating and stay as they are.
void BoardPanel::FollowLastShown() {
    if (m_moveControl >= kBlackOnly) return;
    const BoardMove* last = ActiveListToChange().LastShown();
    SetMoveControl(last ? 1 - last->colour : kAlternateBlack);
}

void BoardPanel::CycleMoveControl() {
    m_moveControl = (m_moveControl + 1) % 4;
    m_host.InvalidateIndicator();
}

void BoardPanel::Announce(JudgeResult result) {
    std::string_view text;
    switch (result) {
        case JudgeResult::BlackFive:
            text = BoardTexts::kBlackFive;
            break;
        case JudgeResult::WhiteFive:
            text = BoardTexts::kWhiteFive;
            break;
        case JudgeResult::BlackForbidden:
            text = BoardTexts::kBlackForbidden;
            break;
        case JudgeResult::Continue:
            return;
    }
    m_host.AppendChatPiece({std::string(text), kAnnounceRed, true, false, true});
}

BoardPanel::CellSet BoardPanel::ForbiddenCells() const {
    CellSet cells;
    // Referee points are 0-based, so this index equals MarkCell's (x - 1) * kBoardSize + (y - 1)
    // and the two sets can be combined.
    for (const RenjuPoint& p : m_judge.Forbidden()) cells.set(p.x * kBoardSize + p.y);
    return cells;
}

void BoardPanel::MarkCell(int x, int y) {
    if (x >= 1 && x <= kBoardSize && y >= 1 && y <= kBoardSize) {
        m_dirty.set((x - 1) * kBoardSize + (y - 1));
    }
}

void BoardPanel::MarkMarksOf(const MoveList& list, int number) {
    list.ForEachMarkOf(number, [this](int x, int y, char) { MarkCell(x, y); });
}

void BoardPanel::FlushCells() {
    // kMaxMoves doubles as the number of cells. On the 15-wide board index 17 is x = 17 / 15 + 1 =
    // 2 and y = 17 % 15 + 1 = 3. A cell marked several times is repainted once.
    for (int i = 0; i < kMaxMoves; ++i) {
        if (m_dirty.test(i)) m_host.InvalidateCell(i / kBoardSize + 1, i % kBoardSize + 1);
    }
    m_dirty.reset();
}

void BoardPanel::ClearBoard() {
    MoveList& list = ActiveListToChange();
    if (m_analysis) {
        RememberTree();
        m_analysisTree = GameTree();
    }
    list.m_total = 0;
    list.m_current = 0;
    list.m_marks.clear();
    m_judge.Reset();
    ShowJumpNumber();
    RedrawBoard();
    PlayBoardSound(BoardSound::Back);
    if (m_moveControl < kBlackOnly) SetMoveControl(kAlternateBlack);
}

void BoardPanel::AddMove(std::string_view code) {
    const std::optional<BoardMove> move = ParseMoveCode(code);
    MoveList& list = ActiveListToChange();
    if (!move || list.m_current >= kMaxMoves) return;
    PlayBoardSound(BoardSound::Move);
    if (m_analysis) {
        // Onto a stored node (its marks come with it) or a new one that starts a variation.
        if (m_analysisTree.ChildWithMove(m_analysisTree.Current(), *move) < 0) RememberTree();
        m_analysisTree.Play(*move);
        m_analysisTree.WriteLine(list);
        MarkMarksOf(list, list.m_current);
    } else {
        list.AppendAtCurrent(*move);
        // Marks of an abandoned continuation must not reappear on the new move.
        list.RemoveMarksOf(list.m_current);
    }
    MarkCell(move->x, move->y);
    if (list.m_current >= 2) {
        const BoardMove& previous = list.m_moves[list.m_current - 2];
        MarkCell(previous.x, previous.y);
    }
    MarkMarksOf(list, list.m_current - 1);  // number 000 too: those were shown on the empty board
    // The forbidden points are taken before and after the move, and the exclusive or keeps those
    // that differ: if {A, B} becomes {B, C}, A and C are repainted for it and B is not.
    const CellSet before = ForbiddenCells();
    const JudgeResult result = PlaceOnJudge(*move, list.m_current);
    Announce(result);
    m_dirty |= before ^ ForbiddenCells();
    FlushCells();
    ShowJumpNumber();
    m_host.RefreshControls();
    if (m_moveControl < kBlackOnly) SetMoveControl(1 - m_moveControl);
}

void BoardPanel::AppendMainMove(std::string_view code, bool withSound) {
    const std::optional<BoardMove> move = ParseMoveCode(code);
    if (!move || m_mainList.m_current >= kMaxMoves) return;
    if (withSound) PlayBoardSound(BoardSound::Move);
    m_mainList.AppendAtCurrent(*move);
}

void BoardPanel::SetMark(std::string_view record) {
    const std::optional<MarkRecord> mark = ParseMarkRecord(record);
    if (!mark) return;
    PlayBoardSound(BoardSound::Move);
    MoveList& list = ActiveListToChange();
    // When the list refuses the mark, tree and undo copy stay as they are. Copying after this call
    // is early enough, because the tree takes the mark only in TakeMarks.
    if (!list.SetMark(record)) return;
    if (m_analysis) {
        RememberTree();
        m_analysisTree.TakeMarks(list, mark->number);
    }
    // A mark of another move number is not on screen.
    if (mark->number == list.m_current) {
        MarkCell(mark->x, mark->y);
        FlushCells();
    }
}

void BoardPanel::StoreMark(std::string_view record) {
    if (!ParseMarkRecord(record)) return;
    PlayBoardSound(BoardSound::Move);
    m_mainList.StoreMark(record);
}

void BoardPanel::GoFirst() {
    MoveList& list = ActiveListToChange();
    if (list.m_total == 0 || list.m_current == 1) return;
    ShowPosition(list, 1);
    PlayBoardSound(BoardSound::Back);
    ShowJumpNumber();
    RedrawBoard();
    if (m_moveControl < kBlackOnly) SetMoveControl(kAlternateWhite);
}

void BoardPanel::GoLast() {
    MoveList& list = ActiveListToChange();
    if (list.m_total == 0 || list.m_total == list.m_current) return;
    ShowPosition(list, list.m_total);
    PlayBoardSound(BoardSound::Next);
    ShowJumpNumber();
    RedrawBoard();
    FollowLastShown();
}

void BoardPanel::GoBack() {
    MoveList& list = ActiveListToChange();
    if (list.m_current < 2) return;
    const BoardMove removed = list.m_moves[list.m_current - 1];
    MarkCell(removed.x, removed.y);
    MarkMarksOf(list, list.m_current);
    list.m_current -= 1;
    FollowListPosition();
    const BoardMove& last = list.m_moves[list.m_current - 1];
    MarkCell(last.x, last.y);
    MarkMarksOf(list, list.m_current);
    const CellSet before = ForbiddenCells();
    // An off-board move never reached the referee, so there is no point to empty.
    if (list.IsShownStone(removed.x, removed.y) || !OnBoard(removed)) {
        // The removed stone had been played onto an earlier one: emptying the point would lose
        // the stone that is still shown there.
        RebuildJudge();
    } else {
        m_judge.Place(removed.x - 1, removed.y - 1, RenjuJudge::kEmpty);
        // Back onto a win or a loss: no crosses, as when the position is rebuilt or first shown.
        if (m_decided.test(list.m_current - 1)) m_judge.m_forbiddenCount = 0;
    }
    m_dirty |= before ^ ForbiddenCells();
    FlushCells();
    PlayBoardSound(BoardSound::Back);
    ShowJumpNumber();
    m_host.RefreshControls();
    if (m_moveControl < kBlackOnly) SetMoveControl(1 - m_moveControl);
}

void BoardPanel::GoForward() {
    MoveList& list = ActiveListToChange();
    if (list.m_current >= list.m_total) return;
    list.m_current += 1;
    FollowListPosition();
    const BoardMove& move = list.m_moves[list.m_current - 1];
    MarkCell(move.x, move.y);
    MarkMarksOf(list, list.m_current);
    if (list.m_current > 1) {
        const BoardMove& previous = list.m_moves[list.m_current - 2];
        MarkCell(previous.x, previous.y);
    }
    MarkMarksOf(list, list.m_current - 1);
    const CellSet before = ForbiddenCells();
    // The result is not announced: stepping over a finished game only updates the referee and
    // m_decided.
    PlaceOnJudge(move, list.m_current);
    m_dirty |= before ^ ForbiddenCells();
    FlushCells();
    PlayBoardSound(BoardSound::Back);
    ShowJumpNumber();
    m_host.RefreshControls();
    if (m_moveControl < kBlackOnly) SetMoveControl(1 - m_moveControl);
}

void BoardPanel::JumpTo(int number) {
    MoveList& list = ActiveListToChange();
    // With 40 moves, 99 goes to 40 and -3 to 1. An empty list gives 1 or 0, and the m_total test
    // below stops both.
    const int target = number <= 1 ? 1 : std::min(number, static_cast<int>(list.m_total));
    // A jump that cannot move (empty list, or already there) is silent like the other steps.
    if (list.m_total > 0 && target != list.m_current) {
        ShowPosition(list, target);
        PlayBoardSound(number <= 1 ? BoardSound::Back : BoardSound::Next);
        ShowJumpNumber();
        RedrawBoard();
    } else {
        ShowJumpNumber();
        m_host.RefreshControls();
    }
    FollowLastShown();
}

// Turning analysis off keeps the tree, so that turning it on again can compare it with the shared
// game and save it for undo if they differ.
void BoardPanel::ToggleAnalysis(bool on) {
    m_analysis = on;
    if (on) {
        // The copy starts from the shared game again; what was studied before comes back with
        // undo.
        GameTree copy = GameTree::FromMoveList(m_mainList);
        const bool studied = !m_analysisTree.SameGame(GameTree());
        if (studied && !copy.SameGame(m_analysisTree)) RememberTree();
        ++m_treeRevision;
        m_analysisTree = std::move(copy);
        m_analysisList = m_mainList;
        m_analysisTree.WriteLine(m_analysisList);
    }
    RebuildJudge();
    ShowJumpNumber();
    RedrawBoard();
    FollowLastShown();
}

void BoardPanel::LoadGame(std::string_view loadString) {
    if (m_analysis) RememberTree();
    const bool outer = m_groupingEdits;
    // With grouping on, ClearBoard and AddMove take no undo copies, so one undo brings back the
    // tree from before the whole load. The earlier value is restored rather than false, since
    // LoadTree calls this with grouping already on.
    m_groupingEdits = true;
    ClearBoard();
    // The first three characters, the count, are skipped unread. A string of 9 gives codes at 3
    // and 6; one or two leftover characters are ignored.
    for (std::size_t i = 3; i + 3 <= loadString.size(); i += 3) AddMove(loadString.substr(i, 3));
    m_groupingEdits = outer;
}

// Plays the main line through LoadGame, so sounds and announcements come as in a plain load, then
// puts the given tree in place of the one just built. `tree` must not be m_analysisTree itself,
// which ClearBoard empties on the way.
void BoardPanel::LoadTree(const GameTree& tree) {
    if (!m_analysis) return;
    RememberTree();
    const bool outer = m_groupingEdits;
    m_groupingEdits = true;
    const std::vector<TreeNodeId> main = tree.MainLine();
    LoadGame(tree.LoadStringTo(main.back()));
    m_groupingEdits = outer;
    m_analysisTree = tree;
    // Views read the moves of the line as it was built; the tree's texts and variations are new.
    ++m_treeRevision;
    m_analysisTree.Select(main.back());
    ShowAnalysisTree();
}

void BoardPanel::SelectTreeNode(TreeNodeId id) {
    if (!m_analysis || !m_analysisTree.Contains(id) || id == m_analysisTree.Current()) return;
    // Selecting is not an edit: no undo copy is taken and m_treeRevision stays.
    m_analysisTree.Select(id);
    PlayBoardSound(BoardSound::Next);
    ShowAnalysisTree();
}

void BoardPanel::SelectSiblingVariation(int step) {
    if (!m_analysis || !m_analysisTree.SelectSibling(step)) return;
    PlayBoardSound(BoardSound::Next);
    ShowAnalysisTree();
}

void BoardPanel::DeleteTreeBranch(TreeNodeId id) {
    if (!m_analysis || !m_analysisTree.Contains(id) || id == GameTree::kRoot) return;
    RememberTree();
    m_analysisTree.DeleteBranch(id);
    ShowAnalysisTree();
}

void BoardPanel::PromoteTreeNode(TreeNodeId id) {
    if (!m_analysis || !m_analysisTree.Contains(id) || m_analysisTree.OnMainLine(id)) return;
    RememberTree();
    m_analysisTree.PromoteToMainLine(id);
    // The board shows the same position; only the order of the variations changed.
    m_host.RefreshControls();
}

void BoardPanel::SetTreeComment(TreeNodeId id, const std::string& comment) {
    if (!m_analysis || !m_analysisTree.Contains(id) || m_analysisTree.Node(id).comment == comment)
        return;
    // Passing id lets a run of changes to one node's comment share an undo copy; a comment on
    // another node in between starts a new one.
    RememberTree(id);
    m_analysisTree.SetComment(id, comment);
}

void BoardPanel::UndoTreeEdit() {
    if (!CanUndoTreeEdit()) return;
    // The copy is moved out and dropped, so there is no redo and nothing more to undo until
    // another edit saves a tree.
    m_analysisTree = std::move(*m_undoTree);
    m_undoTree.reset();
    m_undoComment = -1;
    ++m_treeRevision;
    ShowAnalysisTree();
}
