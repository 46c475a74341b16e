// A game with its variations: every node one move (the root the empty board), with a comment, a
// name and letter labels, and the game's information. The board follows one line of it, root to
// a leaf, at one position; a move that differs from the next stored one starts a branch instead
// of dropping the rest. Texts are UTF-8.
#pragma once

#include <string>
#include <vector>

#include "core/board/MoveCode.h"
#include "core/board/MoveList.h"

class BoardSymmetry;

// One label of a node (SGF LB): a point and its text. Only one capital letter is shown on the
// board as a mark; other texts are kept.
struct TreeLabel {
    int x = 0, y = 0;  // 1..15
    std::string text;
    bool operator==(const TreeLabel&) const = default;
};

// The game's information (SGF PB, PW, GN, DT, RE, EV).
struct GameInfo {
    std::string black, white, gameName, date, result, event;
    bool Empty() const { return *this == GameInfo(); }
    bool operator==(const GameInfo&) const = default;
};

using TreeNodeId = int;

struct TreeNode {
    BoardMove move;  // the root's is {0, 0, 0}
    std::string comment;
    std::string name;
    std::vector<TreeLabel> labels;
    TreeNodeId parent = -1;
    std::vector<TreeNodeId> children;  // the first is the main continuation
    int depth = 0;                     // moves from the root
};

class GameTree {
public:
    GameTree();
    // The moves of `list` as one line, its marks as labels of the nodes they are numbered for,
    // at the list's shown position.
    static GameTree FromMoveList(const MoveList& list);

    static constexpr TreeNodeId kRoot = 0;
    const TreeNode& Node(TreeNodeId id) const { return m_nodes[static_cast<std::size_t>(id)]; }
    int NodeCount() const { return static_cast<int>(m_nodes.size()); }
    bool Contains(TreeNodeId id) const { return id >= 0 && id < NodeCount(); }
    // Moves from the root to `id`: the root is 0.
    int Depth(TreeNodeId id) const { return Node(id).depth; }
    const GameInfo& Info() const { return m_info; }
    void SetInfo(GameInfo info) { m_info = std::move(info); }

    // The line the board follows, root first, and the shown node's index on it.
    const std::vector<TreeNodeId>& Line() const { return m_line; }
    int Position() const { return m_position; }
    TreeNodeId Current() const { return m_line[static_cast<std::size_t>(m_position)]; }
    // Clamped to the line.
    void SetPosition(int position);
    // Shows `id`: the line stays when it passes through `id`, else it becomes the path to `id`
    // and the main continuation after it.
    void Select(TreeNodeId id);
    // The main line: the first child at every node, from the root.
    std::vector<TreeNodeId> MainLine() const;
    // True when `id` is the first child at every node from the root to it.
    bool OnMainLine(TreeNodeId id) const;
    // The child of `id` that holds `move`, or -1.
    TreeNodeId ChildWithMove(TreeNodeId id, const BoardMove& move) const;
    // The shown node's previous or next sibling (-1 or +1); false when there is none.
    bool SelectSibling(int step);

    // Plays `move` after the shown node: onto the child that holds the same move (the line
    // stays when it is the next node on it), or as a new child, which starts a branch when the
    // node had children. False (nothing changes) when the line is already 225 moves deep here.
    bool Play(const BoardMove& move);
    // Adds a child without changing the line; the reader builds trees with it. -1 past 225.
    TreeNodeId AddChild(TreeNodeId parent, const BoardMove& move);
    // Removes `id` and everything after it; not the root. The shown node moves up to the
    // parent when it was inside the branch. Ids above the branch's change.
    bool DeleteBranch(TreeNodeId id);
    // Makes `id` the first child at every node from the root to it. False when it already is.
    bool PromoteToMainLine(TreeNodeId id);
    void SetComment(TreeNodeId id, std::string comment);
    void SetName(TreeNodeId id, std::string name);
    void SetLabels(TreeNodeId id, std::vector<TreeLabel> labels);
    void AddLabel(TreeNodeId id, TreeLabel label);
    // Turns or reflects every move and label.
    void Transform(const BoardSymmetry& symmetry);

    // The line as a move list: its moves, the shown position and the marks of every node on it
    // (numbered by depth; labels of one capital letter only).
    void WriteLine(MoveList& list) const;
    // The marks of `list` numbered `depth` become the letter labels of the node at that depth
    // on the line; its other labels stay.
    void TakeMarks(const MoveList& list, int depth);

    // What a board that holds only the main line's moves leaves out.
    int VariationCount() const;  // nodes that are not their parent's first child
    int CommentCount() const;    // nodes with a comment
    int LabelCount() const;      // labels on all nodes
    // One line of moves and nothing else: no branch, comment, name or label.
    bool HasOnlyMoves() const;
    // And no information either.
    bool IsPlainLine() const { return m_info.Empty() && HasOnlyMoves(); }
    // "%03d" count + move codes of the root-to-`id` moves.
    std::string LoadStringTo(TreeNodeId id) const;
    // Every node in the order a file lists them: a node, then its children's branches in order.
    std::vector<TreeNodeId> FileOrder() const;
    // Where a node stands as the child numbers from the root ({} for the root), and back: the
    // deepest node the numbers still lead to, so a place kept for a file that changed since
    // falls back to what is left of it.
    std::vector<int> PathOf(TreeNodeId id) const;
    TreeNodeId NodeAtPath(const std::vector<int>& path) const;

    // Same moves, texts, labels, branches in the same order, and information; ids, the line
    // and the position are not compared.
    bool SameGame(const GameTree& other) const;

private:
    std::vector<TreeNodeId> PathTo(TreeNodeId id) const;
    void ExtendLineFrom(TreeNodeId id);

    std::vector<TreeNode> m_nodes;
    GameInfo m_info;
    std::vector<TreeNodeId> m_line;
    int m_position = 0;
};

// The tree as text: the information first as KEY=value lines (PB, PW, GN, DT, RE, EV), then one
// node a line in the order of a file: two blanks for each move of depth, the move ("B H8"; the
// root "root"), and its comment after a blank, line breaks written "\n" and "\" as "\\".
std::string DescribeTree(const GameTree& tree);
