// The analysis copy's variations beside the chat: the tree view, the shown node's comment to read
// and edit, and the tree's edits (delete a branch, make one the main line, undo the last edit).
// With analysis off it says where the tree is, and offers nothing.
#pragma once

#include <QWidget>
#include <cstdint>

#include "core/board/GameTree.h"

class BoardPanel;
class CGameTreeView;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class CTreePanel : public QWidget {
    Q_OBJECT
public:
    // The caption of its tab on the room pages.
    static const QString kTabCaption;

    CTreePanel(BoardPanel& panel, QWidget* parent = nullptr);

    // Shows the board's tree as it is now; after every board change.
    void Sync();

    CGameTreeView* View() const { return m_view; }
    QPlainTextEdit* CommentEdit() const { return m_comment; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* PromoteButton() const { return m_promote; }
    QPushButton* UndoButton() const { return m_undo; }
    QLabel* Hint() const { return m_hint; }

private:
    void CommentEdited();
    void StepAlongLine(int step);

    BoardPanel& m_panel;
    QLabel* m_hint;
    CGameTreeView* m_view;
    QPlainTextEdit* m_comment;
    QPushButton* m_delete;
    QPushButton* m_promote;
    QPushButton* m_undo;
    std::uint64_t m_seenRevision = ~std::uint64_t{0};
    TreeNodeId m_shownNode = -1;
};
