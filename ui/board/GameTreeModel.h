// A game tree as rows of a tree view, compact: the main line is the top level, the variations
// that could replace a move hang under that move's row, and a variation's own continuation under
// its first row. So a long game without branches stays one flat list.
#pragma once

#include <QAbstractItemModel>

#include "core/board/GameTree.h"

class GameTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit GameTreeModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}

    // The tree to show, or null; the model keeps the pointer. Resets the rows.
    void SetTree(const GameTree* tree);
    const GameTree* Tree() const { return m_tree; }
    // The tree's nodes changed: every row is read again.
    void Reset();
    // One node's texts changed.
    void NodeChanged(TreeNodeId id);

    QModelIndex IndexOf(TreeNodeId id) const;
    static TreeNodeId NodeOf(const QModelIndex& index) {
        return index.isValid() ? static_cast<TreeNodeId>(index.internalId()) : -1;
    }
    // "12 黑 H8" and the first line of the comment; the root is "开始".
    static QString Caption(const GameTree& tree, TreeNodeId id);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    // The row's parent node, -1 for the top level.
    TreeNodeId ParentRowOf(TreeNodeId id) const;
    int RowOf(TreeNodeId id) const;
    // The first row of the line `id` belongs to: the root, or a variation's first node.
    TreeNodeId HeadOf(TreeNodeId id) const;
    bool IsFirstChild(TreeNodeId id) const;

    const GameTree* m_tree = nullptr;
};
