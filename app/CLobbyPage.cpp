/*
 * Runs the lobby tab, where the user logs in, enters rooms, plays or records courses, opens web
 * pages and leaves again. The constructor makes and wires the buttons; after that, signals about
 * login, reconnecting and open rooms lead to UpdateButtons, which decides what can be clicked.
 * Pages are found and opened through the host and its tab control, while messages to the server go
 * through the document. EnterRoom and LeaveClassroom depend on the order of their steps.
 */
#include "app/CLobbyPage.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QUrl>

#include "app/CAboutDlg.h"
#include "app/CLobbyPicture.h"
#include "app/CPersonalSettingsDlg.h"
#include "app/CRoomTabCtrl.h"
#include "app/LobbyHost.h"
#include "core/app/LobbyLayout.h"
#include "link/CLectornDoc.h"
#include "link/LoginCommand.h"
#include "platform/AppState.h"
#include "platform/ApplicationName.h"
#include "platform/Prompter.h"
#include "platform/RunModal.h"
#include "platform/Shell.h"
#include "state/ClientState.h"
#include "ui/records/CPlaybackPage.h"
#include "ui/rooms/CClassroomPage.h"
#include "ui/rooms/PrivateChatWindows.h"

const QString CLobbyPage::kLoginText = QStringLiteral("登录教室");
const QString CLobbyPage::kLeaveText = QStringLiteral("离开教室");
const QString CLobbyPage::kPlaybackText = QStringLiteral("课程回放");
const QString CLobbyPage::kRecordingText = QStringLiteral("课程录制");
const QString CLobbyPage::kSettingsText = QStringLiteral("个人设置");
const QString CLobbyPage::kProgramText = QStringLiteral("程序说明");
const QString CLobbyPage::kServerManagementText = QStringLiteral("服务器管理");
const QString CLobbyPage::kEnterClassroomText = QStringLiteral("进入教室");
const QString CLobbyPage::kSeminarLabelText = QStringLiteral("进入研讨室");
const QString CLobbyPage::kPlaybackFilter = QStringLiteral("Vorel课程记录文件 (*.lcr)");
const QString CLobbyPage::kPlaybackName = QStringLiteral("*.lcr");
const QString CLobbyPage::kNoWebSiteText = QStringLiteral(
    "无法打开网页：服务器地址中没有可用的主机名。\n请在登录对话框中填写正确的服务器地址。");
const QString CLobbyPage::kWebPageFailedText =
    QStringLiteral("无法打开网页：本机没有可用的浏览器。\n请在浏览器中打开这个地址：\n%1");

namespace {

// One index ties things together: kWebLinks[i], m_links[i] and the layout's links[i] are the same
// button, so an entry moves with both its caption and its page.
struct WebLink {
    const char16_t* caption;
    const char* page;
};
// Left column, top to bottom.
constexpr WebLink kWebLinks[6] = {
    {u"教室主页", "index.asp"},    {u"学员注册", "register.asp"},  {u"学员列表", "studentlist.asp"},
    {u"课堂作业", "exercise.asp"}, {u"老师介绍", "introduce.asp"}, {u"资料下载", "download.asp"},
};

// The id is a LobbyHost command number. It serves twice, to run the command and, kept as the
// action's data, to ask whether it is enabled.
struct ServerMenuEntry {
    int id;
    const char16_t* text;
};
constexpr ServerMenuEntry kServerCommands[4] = {
    {LobbyHost::kStudentIpManagement, u"学生IP管理..."},
    {LobbyHost::kCourseRecordDownload, u"下载课程记录..."},
    {LobbyHost::kServerSettings, u"服务器设置..."},
    {LobbyHost::kUserDatabaseRefresh, u"更新用户数据库"},
};

void Place(QWidget* w, const LayoutRect& r) {
    if (w) w->setGeometry(r.x, r.y, r.width, r.height);
}

}  // namespace

CLobbyPage::CLobbyPage(CLectornDoc& doc, AppState& app, LobbyHost& host, QWidget* parent)
    : CTabPage(PageKeys::kLobby, parent), m_doc(doc), m_app(app), m_host(host) {
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        m_links[i] = MakeButton(QString::fromUtf16(kWebLinks[i].caption));
        connect(m_links[i], &QPushButton::clicked, this, [this, i] { OnLinkButton(int(i)); });
    }
    m_login = MakeButton(kLoginText);
    m_leave = MakeButton(kLeaveText);
    m_playback = MakeButton(kPlaybackText);
    m_recording = MakeButton(kRecordingText);
    m_settings = MakeButton(kSettingsText);
    m_program = MakeButton(kProgramText);
    m_enterClassroom = MakeButton(kEnterClassroomText);
    // Room n is kept at m_seminars[n - 1], room 1 at index 0 and room 10 at index 9, while
    // kRoomNumerals is indexed by the room number itself.
    for (int n = 1; n <= 10; ++n) {
        QPushButton* b = MakeButton(CRoomTabCtrl::kRoomNumerals[static_cast<std::size_t>(n)]);
        m_seminars[static_cast<std::size_t>(n - 1)] = b;
        connect(b, &QPushButton::clicked, this, [this, n] { EnterRoom(n); });
    }
    // The page begins in the logged-out state without a call to UpdateButtons; the signals
    // connected below take over from here.
    m_leave->setEnabled(false);
    m_enterClassroom->setEnabled(false);
    for (QPushButton* b : m_seminars) b->setEnabled(false);

    m_seminarLabel = new QLabel(kSeminarLabelText, this);
    m_seminarLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_caption = new QLabel(CAboutDlg::kProductText, this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_picture = new CLobbyPicture(this);

    // The lambda drops the bool that clicked carries, so that OnLogin runs with its default start.
    connect(m_login, &QPushButton::clicked, this, [this] { OnLogin(); });
    connect(m_leave, &QPushButton::clicked, this, &CLobbyPage::LeaveClassroom);
    connect(m_playback, &QPushButton::clicked, this, &CLobbyPage::OnPlayback);
    connect(m_recording, &QPushButton::clicked, this, &CLobbyPage::OnRecording);
    connect(m_settings, &QPushButton::clicked, this, &CLobbyPage::OnPersonalSettings);
    connect(m_program, &QPushButton::clicked, this, &CLobbyPage::OnProgramButton);
    connect(m_enterClassroom, &QPushButton::clicked, this, [this] { EnterRoom(0); });

    m_serverMenu = new QMenu(kServerManagementText, this);
    for (const ServerMenuEntry& c : kServerCommands) {
        QAction* action = m_serverMenu->addAction(QString::fromUtf16(c.text));
        action->setData(c.id);
        const int id = c.id;
        connect(action, &QAction::triggered, this, [this, id] { m_host.RunCommand(id); });
    }
    // The entries are checked each time the menu opens, so a level that changed since the last
    // time needs no signal of its own.
    connect(m_serverMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* action : m_serverMenu->actions())
            action->setEnabled(m_host.IsCommandEnabled(action->data().toInt()));
    });

    const ClientState& state = m_doc.State();
    connect(&state, &ClientState::loginChanged, this, &CLobbyPage::UpdateButtons);
    connect(&m_doc.Keeper(), &SessionKeeper::Changed, this, &CLobbyPage::UpdateButtons);
    connect(&state, &ClientState::roomOpenStatesChanged, this, &CLobbyPage::UpdateButtons);

    m_keepAlive.setInterval(kKeepAlivePeriodMs);
    connect(&m_keepAlive, &QTimer::timeout, this, &CLobbyPage::OnKeepAliveTimer);
    // The timer runs as long as the page does, logged in or not, and is not restarted by a login.
    // The first keep-alive of a login can therefore come at any moment within one period.
    m_keepAlive.start();
    Layout();
}

CLobbyPage::~CLobbyPage() = default;

QPushButton* CLobbyPage::MakeButton(const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setAutoDefault(false);
    return b;
}

void CLobbyPage::UpdateButtons() {
    const ClientState& state = m_doc.State();
    const bool in = state.LoggedIn();
    // While the client logs in again by itself, a second login would race it; leaving stops it.
    const bool coming = m_doc.Keeper().Reconnecting();
    m_login->setEnabled(!in && !coming);
    m_leave->setEnabled(in || coming);
    m_enterClassroom->setEnabled(in);
    // A seminar room can be entered when it is open or when the user is registered. With only room
    // 3 open, an unregistered user gets button 3 alone, a registered one all ten.
    for (int n = 1; n <= 10; ++n)
        SeminarButton(n)->setEnabled(in && (state.RoomOpen(n) || state.Level().IsRegistered()));
    // One button has two uses. OnProgramButton tests the same condition, and the two must stay in
    // step or the caption would promise the wrong action.
    m_program->setText(in && state.Level().IsAdministrator() ? kServerManagementText
                                                             : kProgramText);
}

void CLobbyPage::OnKeepAliveTimer() {
    if (!m_doc.State().LoggedIn()) return;
    // The keeper is told before the message is sent, so that a time it takes here is not later
    // than the sending.
    m_doc.Keeper().KeepAliveSent();
    m_doc.SendText(ToServer::KeepAlive());
}

void CLobbyPage::OnLogin(LoginStart start) { RunLoginCommand(m_doc, this, m_login, start); }

// Room 0 is the classroom, 1 to 10 the seminar rooms. A room whose page is already open is only
// brought to the front, and the server is not asked again.
void CLobbyPage::EnterRoom(int room) {
    if (room < 0 || room > 10) return;
    const ClientState& state = m_doc.State();
    CClassroomPage* page = m_host.FindRoomPage(room);
    if (page) {
        m_host.TabCtrl().ActivatePage(page->TabIndex());
    } else {
        // Refused only with 20 tabs, which the client's pages never reach; nothing is asked of
        // the server for a page that could not be made.
        if (!m_host.TabCtrl().AddRoomPage(room, state.Level(), true)) return;
        // The page is there before the request goes out, so the server's answer finds a page to
        // fill.
        m_doc.SendText(ToServer::EnterRoom(room));
        page = m_host.FindRoomPage(room);
        if (!page) return;
    }
    // Done for a page that was already open as well, so that its menus follow the present level.
    page->SetupPopupMenus(state.Level());
    m_doc.RoomPageEntered(room);
}

// Also runs without a login, because the leave button is enabled while the client is reconnecting;
// then only the keeper is told and the pages are closed.
void CLobbyPage::LeaveClassroom() {
    // Comes before Disconnect(), so that the keeper already knows of the user's own logout when
    // the link goes down and does not take it for a lost connection.
    m_doc.Keeper().SessionEnded(SessionEnd::OwnLogout);
    if (m_doc.State().LoggedIn()) {
        m_doc.Disconnect();
        UpdateButtons();
        m_host.PrivateWindows().CloseAll();
        // The student IP dialog has closed with the link (CLectornDoc::LinkClosed).
    }
    // Each page is looked up by its room number just before it is removed. Tab indexes collected
    // beforehand would be wrong after the first removal, as the later tabs move up.
    for (int room = 0; room <= 10; ++room)
        if (CClassroomPage* page = m_host.FindRoomPage(room))
            m_host.TabCtrl().RemovePage(page->TabIndex(), true);
    m_host.TabCtrl().ActivatePage(0);
    m_host.Repaint();
}

// Gives the address that OnLinkButton extends, without a slash at its end, or an empty string when
// there is no usable one. A web site in the settings wins over the login server.
QString CLobbyPage::WebSiteBase() const {
    const QString& site = m_app.settings.webSite;
    if (!site.trimmed().isEmpty()) {
        // Only a web address with a host; anything else opens nothing.
        QUrl url(site.trimmed(), QUrl::StrictMode);
        // A web site that is set but unusable ends here with an empty result; it does not fall
        // back to the server's host.
        if (!url.isValid() || url.host().isEmpty() ||
            (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
            return {};
        // Query and fragment would end up in the middle of the extended address, and a slash at
        // the end would be doubled. A path "/school//" becomes "/school".
        QString base = url.toString(QUrl::FullyEncoded | QUrl::RemoveQuery | QUrl::RemoveFragment);
        while (base.endsWith(QLatin1Char('/'))) base.chop(1);
        return base;
    }
    const QString& server = m_app.settings.server;
    // The server is "host:port", and its port is not the web server's. "school:5000" gives
    // "school", a text without a colon is taken whole, and ":5000" leaves nothing.
    const int colon = server.indexOf(QLatin1Char(':'));
    const QString host = (colon < 0 ? server : server.left(colon)).trimmed();
    if (host.isEmpty()) return {};
    // The host comes from what the user typed: it must stay a host and not become a path.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    // Strict mode refuses characters a host cannot have: "school/x" leaves the host empty, and the
    // check below returns nothing.
    url.setHost(host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    return url.toString(QUrl::FullyEncoded);
}

void CLobbyPage::OnLinkButton(int index) {
    // Without a shell the click is ignored and no message appears.
    if (index < 0 || index >= int(m_links.size()) || !m_app.platform.shell) return;
    const QString base = WebSiteBase();
    // A click that opens nothing says why, and where the page is when no browser takes it.
    QString failure;
    if (base.isEmpty()) {
        failure = kNoWebSiteText;
    } else {
        // Index 1, for example, adds "/vorelclass/register.asp" to the base.
        const QString url =
            base + QStringLiteral("/vorelclass/") + QString::fromLatin1(kWebLinks[index].page);
        if (!m_app.platform.shell->OpenUrl(url)) failure = kWebPageFailedText.arg(url);
    }
    if (!failure.isEmpty() && m_app.platform.prompter)
        m_app.platform.prompter->ShowMessage(this, failure, kBoxCaption, PromptIcon::Warning,
                                             PromptButtons::Ok);
}

void CLobbyPage::OnPlayback() {
    if (!m_app.platform.prompter) return;
    // appFolder is empty or ends in a separator, so the name pattern can be appended directly.
    const QString path = m_app.platform.prompter->GetOpenFileName(
        this, QString(), m_app.appFolder + kPlaybackName, kPlaybackFilter);
    // A cancelled dialog leaves the earlier playbackPath and the study room as they were.
    if (path.isEmpty()) return;
    // Set before the page is looked for: AddStudyRoomPage is given no path, whereas an open page
    // is handed it directly.
    m_app.playbackPath = path;
    if (CPlaybackPage* study = m_host.FindStudyRoomPage()) {
        study->LoadCourseRecord(path);
        m_host.TabCtrl().ActivatePage(study->TabIndex());
    } else {
        m_host.TabCtrl().AddStudyRoomPage(true);
    }
}

// A negative index means there is no such tab yet. A second click therefore returns to the open
// recording room instead of adding another.
void CLobbyPage::OnRecording() {
    const int index = m_host.TabCtrl().FindKey(PageKeys::kRecordingRoom);
    if (index >= 0)
        m_host.TabCtrl().ActivatePage(index);
    else
        m_host.TabCtrl().AddRecordingRoomPage(true);
}

void CLobbyPage::OnPersonalSettings() {
    // The pages already open show the new settings too, not only the pages opened later.
    if (CPersonalSettingsDlg::Run(m_app, window())) m_host.TabCtrl().SettingsChanged();
}

void CLobbyPage::OnProgramButton() {
    if (m_doc.State().LoggedIn() && m_doc.State().Level().IsAdministrator()) {
        // popup() returns at once; the chosen command arrives later through the action's triggered
        // signal.
        m_serverMenu->popup(QCursor::pos());
        return;
    }
    CAboutDlg about(window());
    RunModal(m_app, about);
}

void CLobbyPage::resizeEvent(QResizeEvent* event) {
    CTabPage::resizeEvent(event);
    Layout();
}

// Places every widget by hand from the rectangles computed for the current size. It runs at the
// end of the constructor and on each resize, since no Qt layout does this work.
void CLobbyPage::Layout() {
    const LobbyRects r = LobbyLayout(width(), height());
    Place(m_picture, r.picture);
    Place(m_caption, r.caption);
    for (std::size_t i = 0; i < m_links.size(); ++i) Place(m_links[i], r.links[i]);
    // The order must match the layout's commands array, where position alone says which button a
    // rectangle is for.
    QPushButton* commands[6] = {m_login, m_leave, m_playback, m_recording, m_settings, m_program};
    for (std::size_t i = 0; i < 6; ++i) Place(commands[i], r.commands[i]);
    Place(m_enterClassroom, r.enterClassroom);
    Place(m_seminarLabel, r.seminarLabel);
    for (std::size_t i = 0; i < m_seminars.size(); ++i) Place(m_seminars[i], r.seminarRooms[i]);
}
