// The game tree: nodes in a vector, ids their indices; a removed branch is compacted away.
#include "core/board/GameTree.h"

#include <algorithm>

#include "core/board/BoardSymmetry.h"

namespace {

// Keeps a game with its variations as nodes linked by ids, together with one followed line from
// the root and a position on it. A node's first child is its main continuation, which decides how
// a line is extended and what promoting a branch means. Play and Select change the line or the
// position, while DeleteBranch renumbers the nodes and must carry line and position over.
// FromMoveList, WriteLine and TakeMarks exchange moves and marks with a flat move list, where the
// root is depth 0 and move k is depth k.
bool IsMarkText(const std::string& text) {
    return text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z';
}

}  // namespace

// The root exists from the start and the line begins with it, so the line has at least one entry
// and SetPosition has a valid range.
GameTree::GameTree() : m_nodes(1), m_line{kRoot} {}

GameTree GameTree::FromMoveList(const MoveList& list) {
    GameTree tree;
    TreeNodeId at = kRoot;
    for (int i = 0; i < list.m_total; ++i) at = tree.AddChild(at, list.m_moves[i]);
    // The line must stand before the marks are read, since a mark finds its node by using its move
    // number as an index. Number 0 lands on the root.
    tree.m_line = tree.PathTo(at);
    for (std::size_t i = 0; i + 6 <= list.m_marks.size(); i += 6) {
        const std::optional<MarkRecord> mark =
            ParseMarkRecord(std::string_view(list.m_marks).substr(i, 6));
        // A mark numbered past the last move can never be shown: the move that reaches its
        // number deletes it first.
        if (!mark || mark->letter == ' ' || mark->number > list.m_total) continue;
        tree.AddLabel(tree.m_line[static_cast<std::size_t>(mark->number)],
                      {mark->x, mark->y, std::string(1, mark->letter)});
    }
    tree.SetPosition(list.m_current);
    return tree;
}

std::vector<TreeNodeId> GameTree::PathTo(TreeNodeId id) const {
    std::vector<TreeNodeId> path;
    for (TreeNodeId at = id; at >= 0; at = Node(at).parent) path.push_back(at);
    std::reverse(path.begin(), path.end());
    return path;
}

// Appends first children until a leaf. `id` must already be the last entry of m_line, otherwise
// the line would no longer be a connected path.
void GameTree::ExtendLineFrom(TreeNodeId id) {
    for (TreeNodeId at = id; !Node(at).children.empty();) {
        at = Node(at).children.front();
        m_line.push_back(at);
    }
}

void GameTree::SetPosition(int position) {
    m_position = std::clamp(position, 0, static_cast<int>(m_line.size()) - 1);
}

// A node already on the line only moves the position, so the moves after it stay available. With
// the line root, a, b, c, selecting a gives position 1 and keeps b and c. A node elsewhere
// replaces the line by its own path and main continuation.
void GameTree::Select(TreeNodeId id) {
    if (!Contains(id)) return;
    const auto on = std::find(m_line.begin(), m_line.end(), id);
    if (on != m_line.end()) {
        m_position = static_cast<int>(on - m_line.begin());
        return;
    }
    m_line = PathTo(id);
    // Taken before the line is extended, so that the position is the selected node and not the
    // leaf.
    m_position = static_cast<int>(m_line.size()) - 1;
    ExtendLineFrom(id);
}

std::vector<TreeNodeId> GameTree::MainLine() const {
    std::vector<TreeNodeId> line{kRoot};
    for (TreeNodeId at = kRoot; !Node(at).children.empty();) {
        at = Node(at).children.front();
        line.push_back(at);
    }
    return line;
}

// Climbs to the root and fails at the first ancestor step that is not a first child. The root
// itself counts as on the main line.
bool GameTree::OnMainLine(TreeNodeId id) const {
    if (!Contains(id)) return false;
    for (TreeNodeId at = id; Node(at).parent >= 0; at = Node(at).parent) {
        if (Node(Node(at).parent).children.front() != at) return false;
    }
    return true;
}

TreeNodeId GameTree::ChildWithMove(TreeNodeId id, const BoardMove& move) const {
    for (TreeNodeId child : Node(id).children) {
        if (Node(child).move == move) return child;
    }
    return -1;
}

// Does not wrap around: with three siblings and the last one shown, step +1 gives index 3 and
// returns false. The root has no siblings.
bool GameTree::SelectSibling(int step) {
    const TreeNodeId current = Current();
    const TreeNodeId parent = Node(current).parent;
    if (parent < 0) return false;
    const std::vector<TreeNodeId>& siblings = Node(parent).children;
    const auto at = std::find(siblings.begin(), siblings.end(), current) - siblings.begin();
    const auto to = at + step;
    if (to < 0 || to >= static_cast<std::ptrdiff_t>(siblings.size())) return false;
    Select(siblings[static_cast<std::size_t>(to)]);
    return true;
}

// Adds without looking for an equal move among the children; Play does that check first. Returns
// -1 when the parent is already at the depth limit.
TreeNodeId GameTree::AddChild(TreeNodeId parent, const BoardMove& move) {
    if (Depth(parent) >= kMaxMoves) return -1;
    TreeNode node;
    node.move = move;
    node.parent = parent;
    node.depth = Depth(parent) + 1;
    m_nodes.push_back(std::move(node));
    const TreeNodeId id = NodeCount() - 1;
    // The parent is looked up by index after the push_back, which may have moved the nodes in
    // memory.
    m_nodes[static_cast<std::size_t>(parent)].children.push_back(id);
    return id;
}

// A move already stored as a child is followed instead of added, so replaying a line creates no
// duplicate branch. False means the depth limit was reached and nothing changed.
bool GameTree::Play(const BoardMove& move) {
    const TreeNodeId current = Current();
    if (const TreeNodeId child = ChildWithMove(current, move); child >= 0) {
        Select(child);
        return true;
    }
    const TreeNodeId added = AddChild(current, move);
    if (added < 0) return false;
    Select(added);
    return true;
}

// Removes the node with all its descendants and closes the gaps, so ids held by a caller may name
// other nodes afterwards. The root cannot be removed.
bool GameTree::DeleteBranch(TreeNodeId id) {
    if (!Contains(id) || id == kRoot) return false;
    // Everything below `id`, found without recursion.
    std::vector<bool> gone(m_nodes.size(), false);
    std::vector<TreeNodeId> stack{id};
    while (!stack.empty()) {
        const TreeNodeId at = stack.back();
        stack.pop_back();
        gone[static_cast<std::size_t>(at)] = true;
        for (TreeNodeId child : Node(at).children) stack.push_back(child);
    }
    const TreeNodeId parent = Node(id).parent;
    std::vector<TreeNodeId>& siblings = m_nodes[static_cast<std::size_t>(parent)].children;
    // Unlinked before the renumbering, so no remaining child list refers to a removed node.
    siblings.erase(std::find(siblings.begin(), siblings.end(), id));

    // The shown node: itself if it stays, else the parent of the branch.
    const TreeNodeId shown = gone[static_cast<std::size_t>(Current())] ? parent : Current();
    // Maps old ids to new ones: if 2 and 3 of five nodes go, the map reads 0, 1, -1, -1, 2.
    std::vector<TreeNodeId> newId(m_nodes.size(), -1);
    std::vector<TreeNode> kept;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (gone[i]) continue;
        newId[i] = static_cast<TreeNodeId>(kept.size());
        kept.push_back(std::move(m_nodes[i]));
    }
    for (TreeNode& node : kept) {
        // The parent of a kept node is kept too, since a removed node takes its whole subtree
        // along.
        if (node.parent >= 0) node.parent = newId[static_cast<std::size_t>(node.parent)];
        for (TreeNodeId& child : node.children) child = newId[static_cast<std::size_t>(child)];
    }
    m_nodes = std::move(kept);
    // The line keeps what stays of it and continues on the main continuation.
    std::vector<TreeNodeId> line;
    for (TreeNodeId at : m_line) {
        // What follows a removed node on the line descends from it, so the copy can stop here. The
        // root stays, which keeps the new line from being empty.
        if (gone[static_cast<std::size_t>(at)]) break;
        line.push_back(newId[static_cast<std::size_t>(at)]);
    }
    m_line = std::move(line);
    ExtendLineFrom(m_line.back());
    // Until this call the position still belongs to the old line and may lie past the end of the
    // new one.
    Select(newId[static_cast<std::size_t>(shown)]);
    return true;
}

// Each ancestor step has to become a first child, not just the last one, or the main line would
// turn off before reaching `id`. Ids, the followed line and the position stay as they are.
bool GameTree::PromoteToMainLine(TreeNodeId id) {
    if (!Contains(id) || OnMainLine(id)) return false;
    bool changed = false;
    for (TreeNodeId at = id; Node(at).parent >= 0; at = Node(at).parent) {
        std::vector<TreeNodeId>& siblings =
            m_nodes[static_cast<std::size_t>(Node(at).parent)].children;
        const auto it = std::find(siblings.begin(), siblings.end(), at);
        if (it != siblings.begin()) {
            // Moves one child to the front and keeps the order of the others: a, b, c with c
            // promoted becomes c, a, b.
            std::rotate(siblings.begin(), it, it + 1);
            changed = true;
        }
    }
    return changed;
}

void GameTree::SetComment(TreeNodeId id, std::string comment) {
    if (Contains(id)) m_nodes[static_cast<std::size_t>(id)].comment = std::move(comment);
}

void GameTree::SetName(TreeNodeId id, std::string name) {
    if (Contains(id)) m_nodes[static_cast<std::size_t>(id)].name = std::move(name);
}

void GameTree::SetLabels(TreeNodeId id, std::vector<TreeLabel> labels) {
    if (Contains(id)) m_nodes[static_cast<std::size_t>(id)].labels = std::move(labels);
}

void GameTree::AddLabel(TreeNodeId id, TreeLabel label) {
    if (!Contains(id)) return;
    std::vector<TreeLabel>& labels = m_nodes[static_cast<std::size_t>(id)].labels;
    // One label a point: a later one replaces it, as a file's reader shows the last.
    for (TreeLabel& l : labels) {
        if (l.x == label.x && l.y == label.y) {
            l.text = std::move(label.text);
            return;
        }
    }
    labels.push_back(std::move(label));
}

void GameTree::Transform(const BoardSymmetry& symmetry) {
    for (TreeNode& node : m_nodes) {
        // The root holds no move, so only its labels are transformed.
        if (node.parent >= 0) node.move = symmetry.Apply(node.move);
        for (TreeLabel& l : node.labels) {
            const BoardMove p = symmetry.Apply({l.x, l.y, 0});
            l.x = p.x;
            l.y = p.y;
        }
    }
}

// Overwrites the list's moves, counters and marks with the followed line. Labels other than a
// single capital letter do not fit a mark record and remain in the tree only.
void GameTree::WriteLine(MoveList& list) const {
    list.m_total = static_cast<std::int32_t>(m_line.size()) - 1;
    list.m_current = m_position;
    list.m_marks.clear();
    for (std::size_t depth = 0; depth < m_line.size(); ++depth) {
        const TreeNode& node = Node(m_line[depth]);
        if (depth > 0) list.m_moves[depth - 1] = node.move;
        for (const TreeLabel& l : node.labels) {
            if (IsMarkText(l.text)) {
                list.m_marks += MarkRecordOf({static_cast<int>(depth), l.x, l.y, l.text[0]});
            }
        }
    }
}

// The way back from WriteLine for one depth of the line. The node's letter marks are replaced by
// those of the list, while labels the list cannot hold are collected first and survive.
void GameTree::TakeMarks(const MoveList& list, int depth) {
    if (depth < 0 || depth >= static_cast<int>(m_line.size())) return;
    const TreeNodeId id = m_line[static_cast<std::size_t>(depth)];
    std::vector<TreeLabel> labels;
    for (const TreeLabel& l : Node(id).labels) {
        if (!IsMarkText(l.text)) labels.push_back(l);
    }
    list.ForEachMarkOf(depth, [&](int x, int y, char letter) {
        labels.push_back({x, y, std::string(1, letter)});
    });
    SetLabels(id, std::move(labels));
}

// Counts the children beyond the first at each node, so a node with three continuations adds two.
int GameTree::VariationCount() const {
    int count = 0;
    for (const TreeNode& node : m_nodes) {
        if (!node.children.empty()) count += static_cast<int>(node.children.size()) - 1;
    }
    return count;
}

int GameTree::CommentCount() const {
    return static_cast<int>(std::count_if(m_nodes.begin(), m_nodes.end(),
                                          [](const TreeNode& n) { return !n.comment.empty(); }));
}

int GameTree::LabelCount() const {
    int count = 0;
    for (const TreeNode& node : m_nodes) count += static_cast<int>(node.labels.size());
    return count;
}

// True when a plain move list could hold the nodes without loss; the game information is not
// looked at.
bool GameTree::HasOnlyMoves() const {
    return std::all_of(m_nodes.begin(), m_nodes.end(), [](const TreeNode& n) {
        return n.children.size() <= 1 && n.comment.empty() && n.name.empty() && n.labels.empty();
    });
}

std::string GameTree::LoadStringTo(TreeNodeId id) const {
    std::string codes;
    const std::vector<TreeNodeId> path = PathTo(id);
    // Starts at 1 because path[0] is the root, which has no move code. The count passed below
    // leaves it out as well.
    for (std::size_t i = 1; i < path.size(); ++i) codes += MoveCodeOf(Node(path[i]).move);
    return MakeLoadString(static_cast<int>(path.size()) - 1, codes);
}

// Parents come before their children, and a whole branch before its next sibling. If the root has
// children a and b, and a has child c, the order is root, a, c, b.
std::vector<TreeNodeId> GameTree::FileOrder() const {
    std::vector<TreeNodeId> order;
    order.reserve(m_nodes.size());
    std::vector<TreeNodeId> stack{kRoot};
    while (!stack.empty()) {
        const TreeNodeId at = stack.back();
        stack.pop_back();
        order.push_back(at);
        const std::vector<TreeNodeId>& children = Node(at).children;
        // Pushed in reverse, so that the first child is popped first.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return order;
}

// Describes a node by the child index taken at each step from the root, which does not depend on
// ids. The second child of the first move gives 0, 1; the root gives an empty path.
std::vector<int> GameTree::PathOf(TreeNodeId id) const {
    std::vector<int> path;
    for (TreeNodeId at = id; Node(at).parent >= 0; at = Node(at).parent) {
        const std::vector<TreeNodeId>& siblings = Node(Node(at).parent).children;
        path.push_back(
            static_cast<int>(std::find(siblings.begin(), siblings.end(), at) - siblings.begin()));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// Stops at the deepest node the path still reaches when an index does not exist, so the result is
// a valid node.
TreeNodeId GameTree::NodeAtPath(const std::vector<int>& path) const {
    TreeNodeId at = kRoot;
    for (int index : path) {
        const std::vector<TreeNodeId>& children = Node(at).children;
        if (index < 0 || index >= static_cast<int>(children.size())) break;
        at = children[static_cast<std::size_t>(index)];
    }
    return at;
}

// Walks both trees in pairs and compares content, not ids, so trees whose nodes were added in
// another order can be equal. The order of variations counts; the followed line and position do
// not.
bool GameTree::SameGame(const GameTree& other) const {
    if (m_info != other.m_info || NodeCount() != other.NodeCount()) return false;
    std::vector<std::pair<TreeNodeId, TreeNodeId>> stack{{kRoot, kRoot}};
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        const TreeNode& x = Node(a);
        const TreeNode& y = other.Node(b);
        // The equal child counts checked here let the loop below index both child lists together.
        if (x.move != y.move || x.comment != y.comment || x.name != y.name ||
            x.labels != y.labels || x.children.size() != y.children.size()) {
            return false;
        }
        for (std::size_t i = 0; i < x.children.size(); ++i) {
            stack.emplace_back(x.children[i], y.children[i]);
        }
    }
    return true;
}

// Writes the filled game fields, then one line a node in file order, indented two spaces per
// depth.
std::string DescribeTree(const GameTree& tree) {
    std::string out;
    const GameInfo& info = tree.Info();
    const std::pair<const char*, const std::string*> fields[] = {
        {"PB", &info.black}, {"PW", &info.white},  {"GN", &info.gameName},
        {"DT", &info.date},  {"RE", &info.result}, {"EV", &info.event}};
    for (const auto& [key, value] : fields) {
        if (!value->empty()) out += std::string(key) + "=" + *value + "\n";
    }
    for (TreeNodeId id : tree.FileOrder()) {
        const TreeNode& node = tree.Node(id);
        out.append(static_cast<std::size_t>(2 * node.depth), ' ');
        if (id == GameTree::kRoot) {
            out += "root";
        } else {
            out += node.move.colour == 1 ? "W " : "B ";
            out += ColumnLetter(node.move.x);
            out += std::to_string(RowNumber(node.move.y));
        }
        if (!node.comment.empty()) {
            out += ' ';
            for (char c : node.comment) {
                // Line breaks are escaped so that a comment stays on its node's line, and
                // backslashes are doubled so that a typed \n differs from a real break.
                if (c == '\n') {
                    out += "\\n";
                } else if (c == '\\') {
                    out += "\\\\";
                } else {
                    out += c;
                }
            }
        }
        out += '\n';
    }
    return out;
}
