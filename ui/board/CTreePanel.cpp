// Tree panel: the view and the comment follow the board; every edit goes through BoardPanel,
// which keeps the board, the referee and the undo in step.
#include "ui/board/CTreePanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/board/BoardPanel.h"
#include "ui/board/CGameTreeView.h"
#include "ui/board/GameTreeModel.h"

namespace {

// Links the tree view, the comment editor and the buttons to one BoardPanel, which holds the
// analysis tree and carries out the selections and edits. User actions travel from the widgets to
// the panel; the way back is Sync(), which reads the tree again and sets rows, comment text and
// button states. The panel's revision number tells Sync() whether the rows must be rebuilt. Typing
// in the comment takes a shorter path through CommentEdited(), which refreshes a single row.
const QString kHint = QStringLiteral("勾选“打谱分析”后，这里显示变化和注释。");
const QString kCommentPlaceholder = QStringLiteral("这一步的注释");
const QString kDelete = QStringLiteral("删除分支");
const QString kPromote = QStringLiteral("设为主线");
const QString kUndo = QStringLiteral("撤销");

QPushButton* SmallButton(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // Inside a QDialog a push button is auto-default unless told otherwise, and could then take
    // Enter presses.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

const QString CTreePanel::kTabCaption = QStringLiteral("变化");

CTreePanel::CTreePanel(BoardPanel& panel, QWidget* parent)
    : QWidget(parent),
      m_panel(panel),
      m_hint(new QLabel(kHint, this)),
      m_view(new CGameTreeView(this)),
      m_comment(new QPlainTextEdit(this)),
      m_delete(SmallButton(kDelete, this)),
      m_promote(SmallButton(kPromote, this)),
      m_undo(SmallButton(kUndo, this)) {
    setAutoFillBackground(true);
    m_hint->setWordWrap(true);
    m_comment->setPlaceholderText(kCommentPlaceholder);
    m_comment->setTabChangesFocus(true);
    // Two to four lines: the rows of the tree get the rest, even on the smallest page.
    const int line = m_comment->fontMetrics().lineSpacing();
    m_comment->setMinimumHeight(2 * line + 10);
    m_comment->setMaximumHeight(4 * line + 10);
    // The model keeps this address, so the tree object has to stay in place for as long as the
    // model uses it.
    m_view->TreeModel()->SetTree(&m_panel.AnalysisTree());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    layout->addWidget(m_hint);
    layout->addWidget(m_view, 3);
    layout->addWidget(m_comment, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(3);
    for (QPushButton* b : {m_delete, m_promote, m_undo}) buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(m_view, &CGameTreeView::NodeChosen, this,
            [this](TreeNodeId id) { m_panel.SelectTreeNode(id); });
    connect(m_view, &CGameTreeView::SiblingStep, this,
            [this](int step) { m_panel.SelectSiblingVariation(step); });
    connect(m_view, &CGameTreeView::LineStep, this, [this](int step) { StepAlongLine(step); });
    connect(m_view, &CGameTreeView::LineEnd, this, [this](int end) {
        const GameTree& tree = m_panel.AnalysisTree();
        m_panel.SelectTreeNode(end < 0 ? GameTree::kRoot : tree.Line().back());
    });
    connect(m_view, &CGameTreeView::DeletePressed, this,
            [this] { m_panel.DeleteTreeBranch(m_panel.AnalysisTree().Current()); });
    connect(m_delete, &QPushButton::clicked, this,
            [this] { m_panel.DeleteTreeBranch(m_panel.AnalysisTree().Current()); });
    connect(m_promote, &QPushButton::clicked, this,
            [this] { m_panel.PromoteTreeNode(m_panel.AnalysisTree().Current()); });
    connect(m_undo, &QPushButton::clicked, this, [this] { m_panel.UndoTreeEdit(); });
    connect(m_comment, &QPlainTextEdit::textChanged, this, [this] { CommentEdited(); });
    Sync();
}

// The position serves as an index into the line. With five nodes and position 4, a step of +1
// gives 5 and is ignored; at position 0 a step of -1 gives -1 and is ignored too.
void CTreePanel::StepAlongLine(int step) {
    const GameTree& tree = m_panel.AnalysisTree();
    const int to = tree.Position() + step;
    if (to >= 0 && to < static_cast<int>(tree.Line().size()))
        m_panel.SelectTreeNode(tree.Line()[static_cast<std::size_t>(to)]);
}

// Taking over the new revision here keeps the next Sync() from reloading the view for each typed
// character, which would open every branch again and could lose the scroll position.
void CTreePanel::CommentEdited() {
    const GameTree& tree = m_panel.AnalysisTree();
    const TreeNodeId id = tree.Current();
    m_panel.SetTreeComment(id, m_comment->toPlainText().toStdString());
    // Only this row changed: the view keeps its place.
    m_seenRevision = m_panel.AnalysisTreeRevision();
    m_view->TreeModel()->NodeChanged(id);
    m_undo->setEnabled(m_panel.CanUndoTreeEdit());
}

void CTreePanel::Sync() {
    const bool analysis = m_panel.Analysis();
    const GameTree& tree = m_panel.AnalysisTree();
    m_hint->setVisible(!analysis);
    m_view->setEnabled(analysis);
    m_comment->setEnabled(analysis);
    if (m_seenRevision != m_panel.AnalysisTreeRevision()) {
        m_seenRevision = m_panel.AnalysisTreeRevision();
        m_view->Reload();
        // No node has the id -1, so the comment is compared as for a new node and loaded again
        // below, even when the current id is the same as before.
        m_shownNode = -1;
    }
    const TreeNodeId current = tree.Current();
    m_view->ShowNode(current);
    const QString comment = QString::fromStdString(tree.Node(current).comment);
    // While the user types, node and text already match, so the editor is not refilled and the
    // cursor stays where it is. A comment changed by other means on the same node still gets in.
    if (current != m_shownNode || m_comment->toPlainText() != comment) {
        // Filling the editor emits textChanged, which would run CommentEdited() and store the
        // loaded text as if the user had edited it.
        const QSignalBlocker block(m_comment);
        m_comment->setPlainText(comment);
        m_shownNode = current;
    }
    m_delete->setEnabled(analysis && current != GameTree::kRoot);
    m_promote->setEnabled(analysis && !tree.OnMainLine(current));
    m_undo->setEnabled(m_panel.CanUndoTreeEdit());
}
