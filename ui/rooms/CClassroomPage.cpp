// Room page: controls, layout, user list, chat display and the page's own commands.
#include "ui/rooms/CClassroomPage.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeView>
#include <algorithm>

#include "link/CLectornDoc.h"
#include "link/DocumentHost.h"
#include "link/PrivateChatHost.h"
#include "platform/AppState.h"
#include "platform/SoundTable.h"
#include "platform/io/GbkCodec.h"
#include "state/ClientState.h"
#include "ui/board/CTreePanel.h"
#include "ui/roompage/RoomPageKit.h"
#include "ui/rooms/CLessonPlanPanel.h"
#include "ui/rooms/COfflineBar.h"
#include "ui/rooms/ChatCommands.h"
#include "ui/rooms/ChatView.h"
#include "ui/rooms/LinkLines.h"
#include "ui/rooms/RoomMembersModel.h"
#include "ui/rooms/UserActions.h"

namespace {

// Joins one room's state, held by the document, with a board, a member list, a chat and the lesson
// buttons. Signals for login, lesson and board permission lead to RefreshControls, which decides
// what is enabled; ApplyLayout, driven by size, page level and the offline bar, decides where
// widgets lie and which lesson buttons show. User commands go out through m_target, ChatCommands,
// LessonFlow and UserActions, and the latter two also handle the lesson and user events that come
// in. The constructor opens the room at the document and the destructor closes it. CreateControls
// must come before refresh and layout, which use the widgets unchecked.
const QString kSendText = QStringLiteral("发送");
const QString kChatText = QStringLiteral("聊天");
const QString kLeaveText = QStringLiteral("离开");
const QString kStartText = QStringLiteral("开始");
const QString kRollCallText = QStringLiteral("点名");
// The end button's caption until ApplyLayout first shows the button and sets one of the next two.
const QString kEndText = QStringLiteral("结束");
const QString kEndTextTeacher = QStringLiteral("下课");
const QString kEndTextAdministrator = QStringLiteral("显示听课学分");
const QString kDownloadText = QStringLiteral("下载课程记录");
const QString kAnswerText = QStringLiteral("答到\n(剩余20秒)");
const QString kMembersTab = QStringLiteral("成员");

}  // namespace

using RoomPageKit::MakeButton;
using RoomPageKit::Place;

// The room is opened in the initialiser list and closed by the destructor. m_target gets callbacks
// instead of values, so the user name is looked up when it is needed and not frozen at
// construction. The signals are connected last, because their slots use widgets that
// CreateControls makes.
CClassroomPage::CClassroomPage(CLectornDoc& doc, AppState& app, int room, QWidget* parent)
    : CTabPage(room, parent),
      m_doc(doc),
      m_app(app),
      m_roomId(room),
      m_room(doc.OpenRoomPage(room)),
      m_board(*this),
      m_target(
          room, [this] { return m_doc.State().UserName(); },
          [this](std::string text) { m_doc.SendText(std::move(text)); }) {
    const AppSettings& s = m_app.settings;
    m_board.SetSwitches({PageSoundInitiallyOn(s), s.showNumber, s.showForbidden, s.bitmapBoard});
    CreateControls();
    RefreshControls();
    const ClientState& state = m_doc.State();
    // Taken before loginChanged is connected, so the first signal is compared with the true state
    // and a page opened while logged in logs no "back" line.
    m_wasLoggedIn = state.LoggedIn();
    connect(&state, &ClientState::loginChanged, this, [this] { OnLoginChanged(); });
    connect(&state, &ClientState::lessonChanged, this, [this] { RefreshControls(); });
    connect(&m_room, &RoomState::boardPermissionChanged, this, [this] { RefreshControls(); });
}

CClassroomPage::~CClassroomPage() {
    // The room's last signals must not reach a page that is going.
    m_room.disconnect(this);
    // Gives back what OpenRoomPage took. It stays after the disconnect, so nothing the room
    // signals while closing can run RefreshControls here.
    m_doc.CloseRoomPage(m_roomId);
}

// Builds the widgets and wires them once. The order matters in places: the canvas exists before
// the interaction attaches to it, the tabs before the panels go in, and the answer button is
// raised after the canvas was made.
void CClassroomPage::CreateControls() {
    m_canvas = new CBoardWidget(m_board, this);
    m_canvas->SetWatermark(BoardWatermark::ForRoom(m_roomId));
    SetCanvas(m_canvas);
    m_controls = BoardControls::Create(this, true);
    m_interaction = new BoardInteraction(
        m_board, BoardPageKind::Classroom, [this] { return Actor(); }, &m_target, this);
    m_interaction->SetDialogParent(this);
    m_interaction->SetFiles(m_app.platform.prompter, m_app.appFolder, m_app.platform.clock);
    if (m_app.runModal) m_interaction->SetModalRunner(m_app.runModal);
    m_interaction->Attach(m_canvas, m_controls);
    m_interaction->SetPrompter(m_app.platform.prompter);

    // The people present and the analysis copy's variations share the place above the chat.
    m_sideTabs = new QTabWidget(this);
    // Opaque like the chat view: a change of the list repaints the list, not the board canvas.
    m_sideTabs->setAutoFillBackground(true);
    // Made without a parent; adding it as a tab hands it to the tab widget. The same goes for the
    // tree panel.
    m_userList = new QTreeView;
    m_sideTabs->addTab(m_userList, kMembersTab);
    m_treePanel = new CTreePanel(m_board);
    m_sideTabs->addTab(m_treePanel, CTreePanel::kTabCaption);
    m_interaction->AttachTreePanel(m_treePanel);
    // The plan panel knows the room only through these four callbacks. Showing a game and saying a
    // text have separate conditions: the first asks the interaction, the second only needs a
    // login.
    CLessonPlanPanel::Room planRoom;
    planRoom.mayShow = [this] { return m_interaction->MayLoadSharedGame(); };
    planRoom.show = [this](const std::string& load) { m_target.LoadGame(load); };
    planRoom.maySay = [this] { return m_doc.State().LoggedIn(); };
    planRoom.say = [this](const QString& text) { ChatCommands::SendText(*this, m_doc, text); };
    m_planPanel = new CLessonPlanPanel(std::move(planRoom), m_app.platform.prompter,
                                       m_app.platform.settings, m_app.appFolder, this);
    // The panel is a child of the page but in a tab only for a teacher. Without this call it would
    // appear loose on the page as soon as the page is shown.
    m_planPanel->hide();
    connect(m_planPanel, &CLessonPlanPanel::TitleChanged, this, [this](const QString& title) {
        // The index is -1 while the tab is out. A title changed meanwhile is not lost, since
        // ShowPlanTab reads Title() when it adds the tab.
        if (const int at = m_sideTabs->indexOf(m_planPanel); at >= 0)
            m_sideTabs->setTabText(at, title);
    });
    m_sideTabs->setElideMode(Qt::ElideRight);
    ShowPlanTab();
    connect(m_interaction, &BoardInteraction::AnalysisToggled, this,
            [this](bool on) { ShowTreeTab(on); });
    m_userList->setAutoFillBackground(true);
    // Its columns follow its width, whenever the tabs give it one.
    m_userList->installEventFilter(this);
    m_userListModel = new RoomMembersModel(m_room, this);
    m_userList->setModel(m_userListModel);
    m_userList->setRootIsDecorated(false);
    m_userList->setUniformRowHeights(true);
    m_userList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_userList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_userList->setAllColumnsShowFocus(true);
    m_userList->header()->setStretchLastSection(false);
    m_userList->header()->setSectionsMovable(false);
    m_userList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_userList, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { OnUserDoubleClicked(index); });
    connect(m_userList, &QTreeView::customContextMenuRequested, this,
            [this](const QPoint& pos) { OnUserListMenu(pos); });
    // One connection each covers the items that SetupPopupMenus adds later.
    QMenu* userMenu = m_menus.UserListPopup();
    // Enabling is worked out each time the menu opens, so it fits the state and the selected
    // member at that moment. Each entry carries its command number as its data; separators are
    // skipped, as they stand for no command.
    connect(userMenu, &QMenu::aboutToShow, this, [this, userMenu] {
        for (QAction* a : userMenu->actions()) {
            if (a->isSeparator()) continue;
            a->setEnabled(UserActions::IsCommandEnabled(m_doc, *this, a->data().toInt()));
        }
    });
    connect(userMenu, &QMenu::triggered, this,
            [this](QAction* a) { UserActions::RunCommand(m_doc, *this, a->data().toInt()); });

    m_chatView = new ChatView(this);
    m_chatView->SetLineLimit(m_app.settings.chatLines);
    m_chatInput = new QPlainTextEdit(this);
    connect(m_chatInput, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_chatInput->toPlainText();
        if (text.size() <= ChatCommands::kTextLimit) return;
        // Setting the text would emit textChanged again and re-enter this handler. It also puts
        // the cursor at the start, hence the move to the end. Text that went over the limit loses
        // its tail, wherever the new characters were put in.
        const QSignalBlocker block(m_chatInput);
        m_chatInput->setPlainText(text.left(ChatCommands::kTextLimit));
        m_chatInput->moveCursor(QTextCursor::End);
    });
    // Enter sends; Shift+Enter still breaks the line of the multi-line input.
    m_chatInput->installEventFilter(this);
    m_sendButton = MakeButton(kSendText, this);
    m_sendButton->hide();
    connect(m_sendButton, &QPushButton::clicked, this, [this] { SendChatInput(); });
    // The search also reaches entries inside submenus. An entry that merely opens a submenu is
    // passed over, like a separator. The command number is read once, here, so changing an entry's
    // data later would not change what it runs.
    for (QAction* a : m_menus.PhrasePopup()->findChildren<QAction*>()) {
        if (a->menu() || a->isSeparator()) continue;
        const int command = a->data().toInt();
        connect(a, &QAction::triggered, this, [this, command] { RunPhraseCommand(command); });
    }
    m_chatButton = MakeButton(kChatText, this);
    connect(m_chatButton, &QPushButton::clicked, this,
            [this] { m_menus.PhrasePopup()->popup(QCursor::pos()); });
    m_leaveButton = MakeButton(kLeaveText, this);
    connect(m_leaveButton, &QPushButton::clicked, this, [this] { OnLeave(); });

    m_startButton = MakeButton(kStartText, this);
    m_rollCallButton = MakeButton(kRollCallText, this);
    m_endButton = MakeButton(kEndText, this);
    m_downloadButton = MakeButton(kDownloadText, this);
    m_offlineBar = new COfflineBar(m_doc, this);
    // The bar's state is an input of the layout, so the whole page is placed anew when it changes.
    connect(m_offlineBar, &COfflineBar::offlineChanged, this, [this] { ApplyLayout(); });
    m_answerButton = MakeButton(kAnswerText, this);
    m_answerButton->hide();
    for (QPushButton* b : {m_startButton, m_rollCallButton, m_endButton, m_downloadButton}) {
        // Hidden until ApplyLayout finds which of them the page's level and room call for.
        b->hide();
    }
    // Above the canvas, so it lies over the board.
    m_answerButton->raise();
    connect(m_startButton, &QPushButton::clicked, this,
            [this] { LessonFlow::StartPressed(m_doc, *this); });
    connect(m_rollCallButton, &QPushButton::clicked, this,
            [this] { LessonFlow::RollCallPressed(m_doc, *this); });
    connect(m_endButton, &QPushButton::clicked, this,
            [this] { LessonFlow::EndPressed(m_doc, *this); });
    connect(m_answerButton, &QPushButton::clicked, this,
            [this] { LessonFlow::AnswerPressed(m_doc, *this); });
    connect(m_downloadButton, &QPushButton::clicked, this,
            [this] { UserActions::RunCommand(m_doc, *this, MenuCommand::kCourseRecordDownload); });
}

// Collected afresh at each call, so the interaction judges by the present login, permission and
// level. The last value is the one the recording room fills with its recording state; a classroom
// never records.
BoardActor CClassroomPage::Actor() const {
    return {m_doc.State().LoggedIn(), MayUseBoard(), m_doc.State().Level(), false};
}

// The level is stored first because both calls read it. It governs layout and the plan tab, while
// RefreshControls enables buttons by the level in the client state.
void CClassroomPage::SetPageLevel(UserLevel level) {
    m_pageLevel = level;
    ShowPlanTab();
    ApplyLayout();
}

void CClassroomPage::ShowPlanTab() {
    // Lesson plans are a teacher's: nobody else sees the tab.
    const int at = m_sideTabs->indexOf(m_planPanel);
    // Testing the index as well makes repeated calls harmless: a tab that is in is not added
    // twice, and one that is out is not removed.
    if (m_pageLevel.IsTeacher() && at < 0) {
        m_sideTabs->addTab(m_planPanel, m_planPanel->Title());
    } else if (!m_pageLevel.IsTeacher() && at >= 0) {
        // Removing a tab does not delete its widget, so the same panel can be added again later.
        m_sideTabs->removeTab(at);
    }
}

void CClassroomPage::SetupPopupMenus(UserLevel level) {
    ChatCommands::CopyCustomPhrasesToMenu(*this, m_doc);
    m_menus.ExtendUserListPopup(level, m_roomId == 0);
}

void CClassroomPage::SendChatInput() { ChatCommands::SendInput(*this, m_doc); }

void CClassroomPage::RunPhraseCommand(int command) {
    ChatCommands::RunPhraseCommand(*this, m_doc, command);
}

void CClassroomPage::DefineCustomPhrase(int slot, bool send) {
    ChatCommands::DefineCustomPhrase(*this, m_doc, slot, send);
}

// A resize is used and then passed on, so the list still handles it. Enter without Shift or Ctrl
// sends the text and is swallowed; otherwise the edit would add a line break to it.
bool CClassroomPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_userList && event->type() == QEvent::Resize) ApplyUserListColumns();
    if (watched == m_chatInput && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
            SendChatInput();
            return true;
        }
    }
    return CTabPage::eventFilter(watched, event);
}

bool CClassroomPage::MayUseBoard() const { return m_room.MayUseBoard(); }

void CClassroomPage::resizeEvent(QResizeEvent* event) {
    CTabPage::resizeEvent(event);
    ApplyLayout();
}

// Computes one set of rectangles from size, page level, room and offline state, then applies it.
// Lesson buttons that are not shown are not placed either, so their rectangles are not relied on.
void CClassroomPage::ApplyLayout() {
    const ClassroomLayout l =
        ComputeClassroomLayout(width(), height(), m_pageLevel, m_roomId, m_offlineBar->Offline());
    Place(m_offlineBar, l.offlineBar);
    const BoardControls& c = m_controls;
    RoomPageKit::PlaceBoardSwitches(c, l.switches);
    Place(m_chatInput, l.chatInput);
    Place(m_sendButton, l.send);
    Place(m_chatButton, l.chatMenu);
    Place(m_leaveButton, l.leave);
    Place(m_answerButton, l.answer);

    m_startButton->setVisible(l.startShown);
    m_rollCallButton->setVisible(l.rollCallShown);
    m_endButton->setVisible(l.endShown);
    m_downloadButton->setVisible(l.downloadShown);
    if (l.startShown) Place(m_startButton, l.start);
    if (l.rollCallShown) Place(m_rollCallButton, l.rollCall);
    if (l.endShown) {
        Place(m_endButton, l.end);
        // Set on each pass, because the page's level can change after the button was made.
        m_endButton->setText(l.kind == ClassroomLayoutKind::Administrator ? kEndTextAdministrator
                                                                          : kEndTextTeacher);
    }
    if (l.downloadShown) Place(m_downloadButton, l.download);

    Place(m_sideTabs, l.userList);
    Place(m_chatView, l.chatView);
    // The list goes from two columns to three once, and nothing here takes the third away. The
    // model gets its column before the widths are set below, as the origin width is applied only
    // when m_listColumns is 3.
    if (HasOriginColumn(l.kind) && m_listColumns == 2) {
        m_userListModel->SetColumnCount(3);
        m_listColumns = 3;
    }
    // Needed besides the event filter: a new page level can change the widths while the list keeps
    // its size and so gets no resize event.
    ApplyUserListColumns();

    Place(c.first, l.first);
    Place(c.back, l.back);
    Place(c.forward, l.forward);
    Place(c.last, l.last);
    Place(c.jump, l.jump);
    Place(c.jumpField, l.jumpField);
    Place(c.refresh, l.refresh);
    Place(c.open, l.open);
    Place(c.save, l.save);
    Place(c.clear, l.clear);
}

void CClassroomPage::ApplyUserListColumns() {
    const ClassroomLayoutKind kind = ClassroomLayoutKindOf(m_pageLevel, m_roomId);
    // This width is the viewport's without regard to scroll bars now in view, so the columns do
    // not shift when the number of members makes one appear.
    const UserListColumnWidths cols =
        ComputeUserListColumns(kind, m_userList->maximumViewportSize().width());
    m_userList->setColumnWidth(0, cols.name);
    m_userList->setColumnWidth(1, cols.level);
    if (m_listColumns == 3) m_userList->setColumnWidth(2, cols.origin);
}

// Turning analysis on notes the current tab and shows the tree; turning it off goes back. From the
// members tab, index 0 is noted and restored. If the user has moved to another tab in between, the
// tree is no longer current and that choice is left alone.
void CClassroomPage::ShowTreeTab(bool analysis) {
    if (analysis) {
        m_tabBeforeAnalysis = m_sideTabs->currentIndex();
        m_sideTabs->setCurrentWidget(m_treePanel);
    } else if (m_sideTabs->currentWidget() == m_treePanel) {
        m_sideTabs->setCurrentIndex(m_tabBeforeAnalysis);
    }
}

// Gives null when no row is selected or when the row lies beyond the room's list. The pointer
// leads into that list, so use it at once and do not keep it over a change of members.
const RoomMember* CClassroomPage::SelectedMember() const {
    const QModelIndexList rows = m_userList->selectionModel()->selectedRows();
    if (rows.isEmpty()) return nullptr;
    const auto row = static_cast<std::size_t>(rows.front().row());
    return row < m_room.Members().Size() ? &m_room.Members().At(row) : nullptr;
}

void CClassroomPage::AppendChatLine(const QString& text, std::uint32_t rgb, bool bold, bool italic,
                                    bool endOfLine) {
    m_chatView->AppendChatLine(text, rgb, bold, italic, endOfLine);
}

void CClassroomPage::RefreshControls() {
    m_interaction->ApplyButtonStates();
    m_planPanel->Sync();
    // Everything below concerns the lesson, which exists only in room 0. Other rooms need just the
    // board buttons and the plan panel.
    if (m_roomId != 0) return;
    const ClientState& state = m_doc.State();
    // Every lesson control is a request: none works while the link is down.
    const bool in = state.LoggedIn();
    const UserLevel level = state.Level();
    const bool lesson = state.LessonActive();
    const bool rollCall = state.RollCallActive();
    // For a logged-in teacher: without a lesson only start works; during one, roll call and end
    // work; while a roll call runs, none of the three does.
    m_startButton->setEnabled(in && level.IsTeacher() && !lesson);
    m_rollCallButton->setEnabled(in && level.IsTeacher() && lesson && !rollCall);
    m_downloadButton->setEnabled(in && level.IsAdministrator());
    if (level.IsTeacher()) {
        m_endButton->setEnabled(in && lesson && !rollCall);
    } else if (level.IsAdministrator()) {
        // The opposite of the teacher's case: an administrator's button works only while no lesson
        // is on.
        m_endButton->setEnabled(in && !lesson);
    } else {
        // Shown only where the page was made for a teacher or an administrator.
        m_endButton->setEnabled(false);
    }
    const bool answer = in && level.AnswersRollCall() && rollCall;
    // This button's visibility follows the roll call and is set here; ApplyLayout merely gives it
    // its place.
    m_answerButton->setVisible(answer);
    m_answerButton->setEnabled(answer);
}

// Passes on what the page holds as copies. The move sound needs no call, as MoveSoundEnabled reads
// the setting whenever it is asked.
void CClassroomPage::SettingsChanged() {
    const AppSettings& s = m_app.settings;
    m_interaction->ApplyDisplaySettings(s.showNumber, s.showForbidden, s.bitmapBoard);
    m_chatView->SetLineLimit(s.chatLines);
}

void CClassroomPage::OnLoginChanged() {
    const bool in = m_doc.State().LoggedIn();
    // The log gets a line only when the state really flips. A signal without such a change still
    // refreshes the controls below.
    if (in != m_wasLoggedIn) {
        m_wasLoggedIn = in;
        AppendChatLine(in ? LinkLines::kBack : LinkLines::kLost,
                       in ? LinkLines::kBackRgb : LinkLines::kLostRgb, false, false, true);
    }
    RefreshControls();
}

void CClassroomPage::LeaveAnalysis() {
    if (!m_board.Analysis()) return;
    if (m_controls.analysis) {
        // The box is cleared silently, so analysis ends through the one direct call below and not
        // also through the box's own signal.
        const QSignalBlocker block(m_controls.analysis);
        m_controls.analysis->setChecked(false);
    }
    m_interaction->SetAnalysis(false);
}

void CClassroomPage::OnLeave() {
    // Sent even when logged out; the closed link drops it.
    m_doc.SendText(ToServer::LeaveRoom(m_roomId));
    // Comes after the message, since the request can lead to the page's end.
    RequestClose();
}

void CClassroomPage::OnUserDoubleClicked(const QModelIndex& index) {
    if (!index.isValid()) return;
    // The name is read as bytes through the model's own role, not from the text on display. These
    // bytes are compared with the user's own name, for which no chat opens, and then name the chat
    // partner.
    const std::string name =
        m_userListModel->data(index, RoomMembersModel::kNameRole).toByteArray().toStdString();
    if (m_doc.State().IsOwnName(name)) return;
    if (DocumentHost* host = m_doc.Host()) host->PrivateChats().Open(name);
}

void CClassroomPage::OnUserListMenu(const QPoint& pos) {
    // The list reports the position relative to its viewport. Mapping it from the list itself
    // would put the menu too high by the height of the header.
    m_menus.UserListPopup()->popup(m_userList->viewport()->mapToGlobal(pos));
}

bool CClassroomPage::MoveSoundEnabled() const { return m_app.settings.moveSound; }

void CClassroomPage::PlayBoardSound(BoardSound sound) {
    // BoardPanel has checked the page's box and the setting already.
    PlayPageSound(m_app, sound, true);
}

void CClassroomPage::AppendChatPiece(const ChatPiece& piece) { m_chatView->AppendChatPiece(piece); }

void CClassroomPage::ShowJumpNumber(int number) { m_interaction->ShowJumpNumber(number); }

// The lesson events are passed to LessonFlow, which also handles the presses of the lesson
// buttons, so both sides of a lesson step are found there. The page gives itself along for the
// parts that change it.
void CClassroomPage::LessonStarted(const std::string& names) {
    LessonFlow::LessonStarted(m_doc, *this, names);
}

void CClassroomPage::LessonInProgress() { LessonFlow::LessonInProgress(m_doc, *this); }

void CClassroomPage::RollCallStarted() { LessonFlow::RollCallStarted(m_doc, *this); }

void CClassroomPage::RollCallAnswered(const std::string& name) {
    LessonFlow::RollCallAnswered(m_doc, *this, name);
}

void CClassroomPage::RollCallEnded(const std::string& names) {
    LessonFlow::RollCallEnded(m_doc, *this, names);
}

void CClassroomPage::LessonEnded(const std::string& names) {
    LessonFlow::LessonEnded(m_doc, *this, names);
}

void CClassroomPage::AbsentTooLong(const std::string& name, bool own) {
    LessonFlow::AbsentTooLong(m_doc, *this, name, own);
}

// Goes to UserActions, which also runs the member menu's commands.
void CClassroomPage::UserRemoved(const std::string& name) {
    UserActions::UserRemoved(m_doc, *this, name);
}

void CClassroomPage::UserWarned(const std::string& name) {
    UserActions::UserWarned(m_doc, *this, name);
}
