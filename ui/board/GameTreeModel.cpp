// The compact rows of a game tree. A node's row parent: for a first child, the first node of its
// line (none on the main line); for any other child, its parent's first child, the move it could
// replace.
#include "ui/board/GameTreeModel.h"

#include <QFont>
#include <algorithm>

namespace {

// Maps the nodes of a GameTree to rows without storing any row data of its own. Each index carries
// its node id, and positions are worked out from the tree on demand: index() goes from row to
// node, RowOf() and ParentRowOf() from node to row. Both directions and rowCount() must agree, or
// the view shows wrong rows. After a change in the tree's structure Reset() must run before the
// view uses its old indexes again.
const QString kRootCaption = QStringLiteral("开始");
const QString kBlack = QStringLiteral("黑");
const QString kWhite = QStringLiteral("白");

}  // namespace

void GameTreeModel::SetTree(const GameTree* tree) {
    beginResetModel();
    m_tree = tree;
    endResetModel();
}

void GameTreeModel::Reset() {
    beginResetModel();
    endResetModel();
}

void GameTreeModel::NodeChanged(TreeNodeId id) {
    const QModelIndex at = IndexOf(id);
    if (at.isValid()) emit dataChanged(at, at);
}

QString GameTreeModel::Caption(const GameTree& tree, TreeNodeId id) {
    const TreeNode& node = tree.Node(id);
    QString text = kRootCaption;
    if (id != GameTree::kRoot) {
        text = QStringLiteral("%1 %2 %3%4")
                   .arg(node.depth)
                   .arg(node.move.colour == 1 ? kWhite : kBlack)
                   .arg(QChar(ColumnLetter(node.move.x)))
                   .arg(RowNumber(node.move.y));
    }
    if (!node.name.empty()) text += QStringLiteral("  ") + QString::fromStdString(node.name);
    if (!node.comment.empty()) {
        const QString comment = QString::fromStdString(node.comment);
        text += QStringLiteral("  — ") + comment.section(QLatin1Char('\n'), 0, 0);
    }
    return text;
}

// The root has no parent and counts as a first child, so callers must rule it out before looking
// up its siblings.
bool GameTreeModel::IsFirstChild(TreeNodeId id) const {
    const TreeNode& node = m_tree->Node(id);
    return node.parent < 0 || m_tree->Node(node.parent).children.front() == id;
}

// Climbs for as long as the node is its parent's first child. It ends at the root for a main line
// node, otherwise at the node where the line branched off.
TreeNodeId GameTreeModel::HeadOf(TreeNodeId id) const {
    TreeNodeId at = id;
    while (at != GameTree::kRoot && IsFirstChild(at)) at = m_tree->Node(at).parent;
    return at;
}

TreeNodeId GameTreeModel::ParentRowOf(TreeNodeId id) const {
    if (id == GameTree::kRoot) return -1;
    if (!IsFirstChild(id)) return m_tree->Node(m_tree->Node(id).parent).children.front();
    const TreeNodeId head = HeadOf(id);
    return head == GameTree::kRoot ? -1 : head;
}

// The first sibling has no row in the group of alternatives, so the third child, at position 2,
// gets row 1. Other nodes count by depth: in a variation whose head is at depth 5, the node at
// depth 7 gets 7 - 5 - 1 = 1, while on the main line, with the root at depth 0, it gets row 7.
int GameTreeModel::RowOf(TreeNodeId id) const {
    if (id == GameTree::kRoot) return 0;
    const TreeNode& node = m_tree->Node(id);
    if (!IsFirstChild(id)) {
        const std::vector<TreeNodeId>& siblings = m_tree->Node(node.parent).children;
        return static_cast<int>(std::find(siblings.begin(), siblings.end(), id) -
                                siblings.begin()) -
               1;
    }
    const TreeNodeId head = HeadOf(id);
    // The main line's rows start with the root; a variation's after its first node.
    return node.depth - m_tree->Depth(head) - (head == GameTree::kRoot ? 0 : 1);
}

QModelIndex GameTreeModel::IndexOf(TreeNodeId id) const {
    if (!m_tree || !m_tree->Contains(id)) return {};
    return createIndex(RowOf(id), 0, static_cast<quintptr>(id));
}

QModelIndex GameTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (!m_tree || column != 0 || row < 0 || row >= rowCount(parent)) return {};
    TreeNodeId id = -1;
    if (!parent.isValid()) {
        id = m_tree->MainLine()[static_cast<std::size_t>(row)];
    } else {
        const TreeNodeId p = NodeOf(parent);
        if (IsFirstChild(p) && p != GameTree::kRoot) {
            // The rows here are p's siblings, and p itself is the first of them: row 0 is
            // therefore the second child.
            id = m_tree->Node(m_tree->Node(p).parent).children[static_cast<std::size_t>(row) + 1];
        } else {
            id = p;
            // Row 0 is already one step below p, so the loop takes row + 1 steps; the rowCount()
            // check above ensures that those nodes exist.
            for (int i = 0; i <= row; ++i) id = m_tree->Node(id).children.front();
        }
    }
    return createIndex(row, 0, static_cast<quintptr>(id));
}

QModelIndex GameTreeModel::parent(const QModelIndex& child) const {
    if (!m_tree || !child.isValid()) return {};
    const TreeNodeId p = ParentRowOf(NodeOf(child));
    return p < 0 ? QModelIndex() : IndexOf(p);
}

int GameTreeModel::rowCount(const QModelIndex& parent) const {
    if (!m_tree || parent.column() > 0) return 0;
    if (!parent.isValid()) return static_cast<int>(m_tree->MainLine().size());
    const TreeNodeId p = NodeOf(parent);
    // Must come before the next test, which the root would pass although it has no parent to look
    // up. Alternatives to the first move hang under that move's row, not under the root.
    if (p == GameTree::kRoot) return 0;
    if (IsFirstChild(p)) {
        // The other moves that could stand here.
        return static_cast<int>(m_tree->Node(m_tree->Node(p).parent).children.size()) - 1;
    }
    // The variation's continuation.
    int count = 0;
    for (TreeNodeId at = p; !m_tree->Node(at).children.empty();
         at = m_tree->Node(at).children.front())
        ++count;
    return count;
}

QVariant GameTreeModel::data(const QModelIndex& index, int role) const {
    if (!m_tree || !index.isValid()) return {};
    const TreeNodeId id = NodeOf(index);
    if (role == Qt::DisplayRole) return Caption(*m_tree, id);
    if (role == Qt::FontRole && !m_tree->Node(id).comment.empty()) {
        // A node with something to say stands out.
        QFont font;
        font.setBold(true);
        return font;
    }
    return {};
}
