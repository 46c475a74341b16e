// Lesson plan panel: the plan is the panel's own tree; the shared board only ever gets the
// position of the chosen node, as the load request the board already knows.
#include "ui/rooms/CLessonPlanPanel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/SettingsStore.h"
#include "ui/board/CGameTreeView.h"
#include "ui/board/GameTreeModel.h"
#include "ui/board/SgfFiles.h"

namespace {

const QString kOpen = QStringLiteral("打开…");
const QString kTitle = QStringLiteral("%1：%2");
const QString kPrevious = QStringLiteral("上一个");
const QString kNext = QStringLiteral("下一个");
const QString kSend = QStringLiteral("发送注释");
const QString kNoPlan =
    QStringLiteral("打开一份准备好的 SGF 棋谱作为教案：选中一步，教室的棋盘就摆出这个局面。");
const QString kNotOnTheBoard = QStringLiteral("现在不能使用棋盘：选中的局面只在这里显示。");
const QString kCommentPlaceholder = QStringLiteral("这一步没有注释");

// With auto-default off, Enter cannot press one of these buttons by focus alone when the panel
// sits inside a dialog.
QPushButton* Button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

// Child numbers joined by dots: {0, 1, 0} becomes "0.1.0", and an empty path becomes an empty
// string.
QString PathText(const std::vector<int>& path) {
    QStringList parts;
    for (int index : path) parts << QString::number(index);
    return parts.join(QLatin1Char('.'));
}

// Reverse of PathText for text read back from the settings. Reading stops at the first part that
// is not a non-negative number and keeps what came before, so "0.1.x.2" gives {0, 1}.
std::vector<int> PathOfText(const QString& text) {
    std::vector<int> path;
    for (const QString& part : text.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int index = part.toInt(&ok);
        if (!ok || index < 0) break;
        path.push_back(index);
    }
    return path;
}

}  // namespace

const QString CLessonPlanPanel::kTabCaption = QStringLiteral("教案");
const QString CLessonPlanPanel::kPlacesKey = QStringLiteral("LessonPlanPlaces");

// Builds the controls and routes each way of picking a node (click, arrow steps, buttons) into
// Choose, so that selection, display, kept place and shared board stay in step. The closing Sync
// sets the state for a panel without a plan.
CLessonPlanPanel::CLessonPlanPanel(Room room, Prompter* prompter, SettingsStore* settings,
                                   QString folder, QWidget* parent)
    : QWidget(parent),
      m_room(std::move(room)),
      m_prompter(prompter),
      m_settings(settings),
      m_folder(std::move(folder)),
      m_open(Button(kOpen, this)),
      m_note(new QLabel(kNoPlan, this)),
      m_view(new CGameTreeView(this)),
      m_comment(new QPlainTextEdit(this)),
      m_previous(Button(kPrevious, this)),
      m_next(Button(kNext, this)),
      m_send(Button(kSend, this)) {
    setAutoFillBackground(true);
    m_note->setWordWrap(true);
    m_comment->setReadOnly(true);
    m_comment->setPlaceholderText(kCommentPlaceholder);
    // Between two and four lines of text are visible, plus 10 pixels: a line spacing of 16 gives
    // heights from 42 to 74.
    const int line = m_comment->fontMetrics().lineSpacing();
    m_comment->setMinimumHeight(2 * line + 10);
    m_comment->setMaximumHeight(4 * line + 10);
    // The model is given the address of m_plan, so Open has to assign into this same object and
    // then call Reload on the view.
    m_view->TreeModel()->SetTree(&m_plan);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    layout->addWidget(m_note);
    layout->addWidget(m_view, 3);
    layout->addWidget(m_comment, 1);
    auto* walk = new QHBoxLayout;
    walk->setSpacing(3);
    for (QPushButton* b : {m_open, m_previous, m_next, m_send}) walk->addWidget(b);
    layout->addLayout(walk);

    connect(m_open, &QPushButton::clicked, this, [this] { Open(); });
    connect(m_previous, &QPushButton::clicked, this, [this] { Previous(); });
    connect(m_next, &QPushButton::clicked, this, [this] { Next(); });
    connect(m_send, &QPushButton::clicked, this, [this] { SendComment(); });
    connect(m_view, &CGameTreeView::NodeChosen, this, [this](TreeNodeId id) { Choose(id); });
    // The step is tried on a copy because SelectSibling moves the selection of the tree it is
    // called on. m_plan itself changes in Choose, which also updates the panel and the board.
    connect(m_view, &CGameTreeView::SiblingStep, this, [this](int step) {
        GameTree moved = m_plan;
        if (moved.SelectSibling(step)) Choose(moved.Current());
    });
    // Position() is used as an index into Line(). Steps past either end are dropped: from position
    // 0, a step of -1 gives -1 and nothing happens.
    connect(m_view, &CGameTreeView::LineStep, this, [this](int step) {
        const int to = m_plan.Position() + step;
        if (to >= 0 && to < static_cast<int>(m_plan.Line().size()))
            Choose(m_plan.Line()[static_cast<std::size_t>(to)]);
    });
    // A negative end jumps to the root, any other value to the last node of the current line.
    connect(m_view, &CGameTreeView::LineEnd, this,
            [this](int end) { Choose(end < 0 ? GameTree::kRoot : m_plan.Line().back()); });
    Sync();
}

// Replaces the plan only after a file was read; when OpenTree returns nothing, the current plan,
// its path and its place stay as they are.
void CLessonPlanPanel::Open() {
    if (!m_prompter) return;
    QString path;
    std::optional<SgfTreeRead> read = SgfFiles::OpenTree(*m_prompter, this, m_folder, &path);
    if (!read) return;
    m_plan = std::move(read->tree);
    // The path must be set before the title and the kept place are asked for: HasPlan() tests it,
    // and it is the key under which the place is stored. Making it absolute gives a file the same
    // key whatever the working directory.
    m_path = QFileInfo(path).absoluteFilePath();
    emit TitleChanged(Title());
    // KeptPlace resolves the stored path in m_plan, so the new tree has to be in place by now.
    m_plan.Select(KeptPlace());
    m_view->Reload();
    // Opening shows the plan to the teacher only; the board changes when a node is chosen.
    ShowCurrent();
}

QString CLessonPlanPanel::Title() const {
    // completeBaseName drops just the last suffix, so "joseki.part1.sgf" shows as "joseki.part1".
    return HasPlan() ? kTitle.arg(kTabCaption, QFileInfo(m_path).completeBaseName()) : kTabCaption;
}

// Next and Previous hand over Neighbour's -1 at the ends of the plan, so the Contains test is what
// turns those calls into nothing.
void CLessonPlanPanel::Choose(TreeNodeId id) {
    if (!HasPlan() || !m_plan.Contains(id)) return;
    m_plan.Select(id);
    ShowCurrent();
    KeepPlace();
    // The place is already kept by now, so the teacher can walk the plan while the board is
    // unavailable. A Room that sets mayShow must set show as well, since show is called without a
    // test of its own.
    if (m_room.mayShow && m_room.mayShow()) m_room.show(m_plan.LoadStringTo(id));
}

// Looks up the current node in the file order and moves by `step`. With five nodes and the last
// one current (index 4), +1 gives 5, which is outside, so the result is -1.
TreeNodeId CLessonPlanPanel::Neighbour(int step) const {
    if (!HasPlan()) return -1;
    const std::vector<TreeNodeId> order = m_plan.FileOrder();
    const auto at = std::find(order.begin(), order.end(), m_plan.Current()) - order.begin();
    const auto to = at + step;
    if (to < 0 || to >= static_cast<std::ptrdiff_t>(order.size())) return -1;
    return order[static_cast<std::size_t>(to)];
}

void CLessonPlanPanel::Next() { Choose(Neighbour(+1)); }

void CLessonPlanPanel::Previous() { Choose(Neighbour(-1)); }

// Sends the current node's comment, and nothing when it is empty. Whether the chat can send is
// decided in Sync, through the button's enabled state.
void CLessonPlanPanel::SendComment() {
    if (!HasPlan() || !m_room.say) return;
    const std::string& comment = m_plan.Node(m_plan.Current()).comment;
    if (!comment.empty()) m_room.say(QString::fromStdString(comment));
}

// Sync comes last because the buttons depend on the node now selected: its neighbours and whether
// it has a comment.
void CLessonPlanPanel::ShowCurrent() {
    m_view->ShowNode(m_plan.Current());
    m_comment->setPlainText(QString::fromStdString(m_plan.Node(m_plan.Current()).comment));
    Sync();
}

// Recomputes everything from the plan and the Room callbacks, so it can be called at any time and
// repeatedly. A callback that is not set counts as a no.
void CLessonPlanPanel::Sync() {
    const bool plan = HasPlan();
    const bool mayShow = m_room.mayShow && m_room.mayShow();
    m_note->setText(plan ? kNotOnTheBoard : kNoPlan);
    // Without a plan the note invites the user to open one; with a plan it appears only while the
    // board takes no load.
    m_note->setVisible(!plan || !mayShow);
    m_view->setEnabled(plan);
    m_previous->setEnabled(Neighbour(-1) >= 0);
    m_next->setEnabled(Neighbour(+1) >= 0);
    m_send->setEnabled(plan && !m_plan.Node(m_plan.Current()).comment.empty() && m_room.maySay &&
                       m_room.maySay());
}

// Moves this plan's entry to the front instead of adding a second one, then drops the oldest
// beyond kPlacesKept. Opening a 21st plan and choosing a node in it therefore forgets the plan
// used longest ago.
void CLessonPlanPanel::KeepPlace() {
    if (!m_settings) return;
    QStringList places = m_settings->Value(kPlacesKey, QStringList()).toStringList();
    // The tab marks where the path ends, so a file whose name merely begins with this path does
    // not match.
    const QString prefix = m_path + QLatin1Char('\t');
    places.erase(std::remove_if(places.begin(), places.end(),
                                [&](const QString& p) { return p.startsWith(prefix); }),
                 places.end());
    places.prepend(prefix + PathText(m_plan.PathOf(m_plan.Current())));
    while (places.size() > kPlacesKept) places.removeLast();
    m_settings->SetValue(kPlacesKey, places);
}

// The root is the answer when there is no settings store or no entry for this file. KeepPlace
// leaves one entry per path, so the first match is enough.
TreeNodeId CLessonPlanPanel::KeptPlace() const {
    if (!m_settings) return GameTree::kRoot;
    const QString prefix = m_path + QLatin1Char('\t');
    for (const QString& place : m_settings->Value(kPlacesKey, QStringList()).toStringList()) {
        if (place.startsWith(prefix))
            return m_plan.NodeAtPath(PathOfText(place.mid(prefix.size())));
    }
    return GameTree::kRoot;
}
