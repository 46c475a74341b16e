// The tree view of a game tree: rows of GameTreeModel, driven by the keyboard as the board is:
// Up and Down between the variations at a move, Left and Right along the line. The owner says
// what a key or a click does; keys the view takes never reach the page's board keys.
#pragma once

#include <QTreeView>

#include "core/board/GameTree.h"

class GameTreeModel;

class CGameTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit CGameTreeView(QWidget* parent = nullptr);

    GameTreeModel* TreeModel() const { return m_model; }
    // The rows read again (after a change of the tree), every branch open.
    void Reload();
    // Marks `id` as the current row and scrolls to it, without telling anyone.
    void ShowNode(TreeNodeId id);

signals:
    // A row was clicked, or Enter pressed on it.
    void NodeChosen(TreeNodeId id);
    // Up (-1) or Down (+1): the previous or next variation at the shown move.
    void SiblingStep(int step);
    // Left (-1) or Right (+1): one move back or forward along the line.
    void LineStep(int step);
    // Home (-1) or End (+1): the line's start or end.
    void LineEnd(int end);
    void DeletePressed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The shown node stays in sight when the page changes the view's size.
    void resizeEvent(QResizeEvent* event) override;

private:
    GameTreeModel* m_model;
};
