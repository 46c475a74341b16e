// The board of one page: the shared game and the private analysis copy, marks, display switches,
// the move control and the referee, with every operation that changes them. Pure C++; the page
// is reached only through BoardHost.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/board/BoardHost.h"
#include "core/board/BoardSymmetry.h"
#include "core/board/GameTree.h"
#include "core/board/MoveList.h"
#include "core/board/RenjuJudge.h"

// Colour of the next stone a click places.
enum MoveControl : std::int32_t {
    kAlternateBlack = 0,  // alternate, black to move
    kAlternateWhite = 1,  // alternate, white to move
    kBlackOnly = 2,
    kWhiteOnly = 3,
};

// The page's display and sound boxes.
struct BoardSwitches {
    bool soundOn = false;
    bool showNumbers = false;
    bool showForbidden = false;
    bool bitmapBoard = false;
};

struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

class BoardPanel {
public:
    explicit BoardPanel(BoardHost& host) : m_host(host) {}
    BoardPanel(const BoardPanel&) = delete;
    BoardPanel& operator=(const BoardPanel&) = delete;

    // The switches of the page's check boxes.
    bool Analysis() const { return m_analysis; }
    BoardSwitches Switches() const {
        return {m_soundOn, m_showNumbers, m_showForbidden, m_bitmapBoard};
    }
    bool SoundOn() const { return m_soundOn; }
    bool ShowNumbers() const { return m_showNumbers; }
    bool ShowForbidden() const { return m_showForbidden; }
    bool BitmapBoard() const { return m_bitmapBoard; }
    // The boxes as read; analysis changes only through ToggleAnalysis.
    void SetSwitches(const BoardSwitches& switches);
    void SetSoundOn(bool on) { m_soundOn = on; }
    void SetShowNumbers(bool on) { m_showNumbers = on; }
    void SetShowForbidden(bool on) { m_showForbidden = on; }
    void SetBitmapBoard(bool on) { m_bitmapBoard = on; }

    // The jump field, 0..225.
    int JumpField() const { return m_jumpTo; }
    void SetJumpField(int number) { m_jumpTo = number; }

    // Geometry, set by the page on every resize.
    int CellSize() const { return m_cellSize; }
    int BoardLeft() const { return m_boardLeft; }
    int BoardTop() const { return m_boardTop; }
    void SetGeometry(int cellSize, int left, int top) {
        m_cellSize = cellSize;
        m_boardLeft = left;
        m_boardTop = top;
    }

    std::int32_t MoveControlState() const { return m_moveControl; }
    // Sets the move control and repaints its indicator when it changed.
    void SetMoveControl(std::int32_t value);

    const MoveList& MainList() const { return m_mainList; }          // the shared game
    const MoveList& AnalysisList() const { return m_analysisList; }  // the private copy
    // The private copy with its variations: the analysis list is always the line it follows.
    const GameTree& AnalysisTree() const { return m_analysisTree; }
    // Counts the changes of the tree's nodes and texts (not of the position it shows), so that
    // a view knows when to read it again.
    std::uint64_t AnalysisTreeRevision() const { return m_treeRevision; }
    const MoveList& ActiveList() const { return m_analysis ? m_analysisList : m_mainList; }
    // Holds exactly the first m_current moves of the active list.
    const RenjuJudge& Judge() const { return m_judge; }

    void ClearBoard();
    // Appends a move code ("0HH") to the active list at its shown position, judges it and
    // announces a decided result. An invalid code, or a move beyond the board's 225 points,
    // changes nothing. On the analysis copy a move like the next stored one keeps what follows
    // it, and another starts a variation: nothing is dropped.
    void AddMove(std::string_view code);
    // Follows the shared game in m_mainList only: no judging, drawing or jump field. The classroom
    // plays the move sound, the study room does not. With analysis off the shown list changes
    // under the referee: the caller ends with RebuildJudge and RedrawBoard.
    void AppendMainMove(std::string_view code, bool withSound = false);
    // Sets, changes or (blank letter) removes a mark record ("005HHA") of the active list.
    void SetMark(std::string_view record);
    // Adds or (blank letter) removes a mark record of m_mainList without drawing; an existing
    // mark of the same move and point is never replaced.
    void StoreMark(std::string_view record);
    void GoFirst();
    void GoLast();
    void GoBack();
    void GoForward();
    void JumpTo(int number);
    // The analysis box was clicked and now reads `on`.
    void ToggleAnalysis(bool on);
    void CycleMoveControl();
    void RedrawBoard();
    // Clears the board and adds every code of a load string ("002" + codes) in order.
    void LoadGame(std::string_view loadString);

    // The analysis copy's tree, analysis only; each edit can be undone, once. The moves of
    // `tree`'s main line are played as LoadGame plays them, then the tree takes their place at
    // the end of its main line.
    void LoadTree(const GameTree& tree);
    // Shows a node: the line through it, the position at it (the root is the empty board).
    void SelectTreeNode(TreeNodeId id);
    // The shown node's previous or next variation (-1 or +1).
    void SelectSiblingVariation(int step);
    void DeleteTreeBranch(TreeNodeId id);
    void PromoteTreeNode(TreeNodeId id);
    // A comment's edits in a row count as one edit for undo.
    void SetTreeComment(TreeNodeId id, const std::string& comment);
    bool CanUndoTreeEdit() const { return m_analysis && m_undoTree.has_value(); }
    void UndoTreeEdit();
    // Resets the referee to the shown position of the active list, after the shared game was
    // changed unseen or silently.
    void RebuildJudge();

    // While analysing, the shared game follows the room without being drawn: it restarts empty
    // (its marks kept), or shows another move, clamped to 0..its total.
    void RestartSharedGameUnseen();
    void ShowSharedMoveUnseen(int number);
    // Runs `steps` with the sound switch off, then restores it and plays one move sound: a board
    // rebuilt move by move sounds once.
    template <class Steps>
    void RebuildQuietly(Steps&& steps) {
        const bool soundOn = m_soundOn;
        m_soundOn = false;
        steps();
        m_soundOn = soundOn;
        PlayBoardSound(BoardSound::Move);
    }
    // Adds loaded marks to the active list without sound or drawing; a mark already there for
    // the same move and point stays.
    void LoadMarks(const std::vector<std::string>& records);
    // Lets a replay rewrite the shared game without sound or drawing; the caller then shows the
    // result (RebuildJudge, ShowJumpNumber, RedrawBoard).
    template <class Edit>
    void EditSharedGameSilently(Edit&& edit) {
        edit(m_mainList);
    }
    // Turns or reflects the analysis copy (moves and marks; the referee follows) and redraws.
    // The shared game never changes: nothing happens with analysis off.
    void TransformAnalysis(const BoardSymmetry& symmetry);
    // An alternating move control follows the last shown move of the active list (black when
    // none is shown); for callers that set a position directly.
    void FollowLastShown();

    // Plays a board sound when the page's sound box and the "MoveSound" setting are on.
    void PlayBoardSound(BoardSound sound);
    void ShowJumpNumber();

    PixelRect CellRect(int x, int y) const {
        return {m_boardLeft + (x - 1) * m_cellSize, m_boardTop + (y - 1) * m_cellSize, m_cellSize,
                m_cellSize};
    }
    PixelRect BoardSquare() const {
        return {m_boardLeft, m_boardTop, 15 * m_cellSize, 15 * m_cellSize};
    }

private:
    using CellSet = std::bitset<kMaxMoves>;

    MoveList& ActiveListToChange() { return m_analysis ? m_analysisList : m_mainList; }
    // Before the tree changes: what undo brings back. `comment` names the node whose comment
    // is edited, so that keystrokes in a row are one edit.
    void RememberTree(TreeNodeId comment = -1);
    // The tree changed whole: the list follows it, the referee and the board show it.
    void ShowAnalysisTree();
    // The list's position changed by navigation: the tree shows the same node.
    void FollowListPosition();

    // Places move `number` of the active list on the referee and remembers whether it decided.
    JudgeResult PlaceOnJudge(const BoardMove& move, int number);
    void ShowPosition(MoveList& list, int number);
    void Announce(JudgeResult result);
    CellSet ForbiddenCells() const;
    void MarkCell(int x, int y);
    void MarkMarksOf(const MoveList& list, int number);
    void FlushCells();

    bool m_analysis = false;
    bool m_showForbidden = false;
    bool m_showNumbers = false;
    bool m_soundOn = false;
    bool m_bitmapBoard = false;
    std::int32_t m_jumpTo = 0;
    std::int32_t m_cellSize = 0;
    std::int32_t m_boardLeft = 0;
    std::int32_t m_boardTop = 0;
    std::int32_t m_moveControl = kAlternateBlack;
    MoveList m_mainList;
    MoveList m_analysisList;
    GameTree m_analysisTree;
    std::optional<GameTree> m_undoTree;
    TreeNodeId m_undoComment = -1;  // the node whose comment the last edit changed
    bool m_groupingEdits = false;   // one undo for an operation made of several edits
    std::uint64_t m_treeRevision = 0;
    RenjuJudge m_judge;

    BoardHost& m_host;
    CellSet m_dirty;  // cells to repaint at the end of the running operation
    // Bit k - 1: move k on the referee ended the game (five or forbidden). A decided position
    // shows no forbidden points, however it was reached.
    CellSet m_decided;
};
