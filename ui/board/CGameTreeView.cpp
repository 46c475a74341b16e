// Tree view keys: the view's own meaning of the arrows replaces the list's.
#include "ui/board/CGameTreeView.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "ui/board/GameTreeModel.h"

namespace {

// Turns clicks and unmodified keys on the tree rows into signals and leaves the moving itself to
// whoever is connected. A key first arrives as a shortcut override, which event() accepts so that
// it comes back as an ordinary key press, and keyPressEvent() then emits the matching signal. The
// shown row is set through ShowNode(), and Reload() has to come first when the tree's structure
// has changed. The keys listed here must match the cases of keyPressEvent().
bool IsTreeKey(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Delete:
            return true;
        default:
            return false;
    }
}

}  // namespace

CGameTreeView::CGameTreeView(QWidget* parent)
    : QTreeView(parent), m_model(new GameTreeModel(this)) {
    setModel(m_model);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIndentation(14);
    setExpandsOnDoubleClick(false);
    // Opaque: a change of the tree repaints the tree, not the board canvas beneath.
    setAutoFillBackground(true);
    // The clicked signal comes from the mouse, so setting the current row in ShowNode() does not
    // emit NodeChosen and cannot loop back to the owner.
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) emit NodeChosen(GameTreeModel::NodeOf(index));
    });
}

void CGameTreeView::Reload() {
    m_model->Reset();
    // A model reset makes the view forget which rows were open.
    expandAll();
}

void CGameTreeView::ShowNode(TreeNodeId id) {
    const QModelIndex at = m_model->IndexOf(id);
    if (!at.isValid()) return;
    for (QModelIndex up = at.parent(); up.isValid(); up = up.parent()) expand(up);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    scrollTo(at);
}

void CGameTreeView::resizeEvent(QResizeEvent* event) {
    // The base class goes first so that scrollTo() works with the new size.
    QTreeView::resizeEvent(event);
    if (currentIndex().isValid()) scrollTo(currentIndex());
}

bool CGameTreeView::event(QEvent* event) {
    // The page's board keys are shortcuts: the view keeps its own keys from them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && IsTreeKey(key->key())) {
            event->accept();
            return true;
        }
    }
    return QTreeView::event(event);
}

void CGameTreeView::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() != Qt::NoModifier) return QTreeView::keyPressEvent(event);
    // Keys handled here skip the base class, whose own arrow handling would move the current row
    // before the owner has decided where to go.
    switch (event->key()) {
        case Qt::Key_Up:
            emit SiblingStep(-1);
            break;
        case Qt::Key_Down:
            emit SiblingStep(+1);
            break;
        case Qt::Key_Left:
            emit LineStep(-1);
            break;
        case Qt::Key_Right:
            emit LineStep(+1);
            break;
        case Qt::Key_Home:
            emit LineEnd(-1);
            break;
        case Qt::Key_End:
            emit LineEnd(+1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (currentIndex().isValid()) emit NodeChosen(GameTreeModel::NodeOf(currentIndex()));
            break;
        case Qt::Key_Delete:
            emit DeletePressed();
            break;
        default:
            return QTreeView::keyPressEvent(event);
    }
    event->accept();
}
