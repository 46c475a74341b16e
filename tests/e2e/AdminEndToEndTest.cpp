// An administrator's and a teacher's tools on real clients against the real server: the day's
// record downloaded and played, a temporary address block, a seminar room opened to guests, the
// system message, the teacher password and the user-database refresh after `user add`.
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>
#include <cstdio>
#include <functional>

#include "app/CRoomTabCtrl.h"
#include "core/protocol/ProtocolMessage.h"
#include "server/ServerMain.h"
#include "tests/e2e/ThreeClientsFixture.h"
#include "ui/admin/CIpBlockDlg.h"
#include "ui/admin/CRecordDownloadDlg.h"
#include "ui/admin/CServerSettingsDlg.h"
#include "ui/records/CPlaybackPage.h"
#include "ui/rooms/ClassroomMenus.h"
#include "ui/rooms/RoomMembersModel.h"
#include "ui/rooms/UserActions.h"

namespace {

using Client = E2eClient;

// The day of the server's clock and of the clients' date pickers (FakeClock's date).
const QDate kDay(2024, 3, 1);

// Adds to the three-client fixture an administrator account, a fixed clock and helpers that work
// the server menu and its settings dialog. The waiting helpers return false after ten seconds, so
// the calling test decides whether that is fatal.
class AdminEndToEnd : public ThreeClientsFixture {
protected:
    void Configure(ServerOptions& options) override {
        // Boss is written straight into the account database under the server's data folder; the
        // local store is gone again when this method returns.
        AccountStore store;
        QString error;
        ASSERT_TRUE(store.Open(m_data.path() + QStringLiteral("/vorel.db"), &error));
        ASSERT_TRUE(store.Add("Boss", 5, "x"));
        // A fixed clock makes the name of the day's record predictable: 1 March 2024 gives
        // records/20240301.lcr.
        options.now = [] { return QDateTime(kDay, QTime(10, 0)); };
    }

    // Chooses `command` in the administrator's lobby menu "服务器管理".
    static void ServerMenu(Client& c, int command) {
        QMenu* menu = c.frame->View().FindLobbyPage()->ServerMenu();
        // The menu is not popped up on screen, so the signal is emitted by hand to let the items
        // be brought up to date before isEnabled() is read.
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            if (a->data().toInt() != command) continue;
            ASSERT_TRUE(a->isEnabled()) << a->text().toStdString();
            a->trigger();
            return;
        }
        // Reached only when no item carries the command, since a match returns above.
        FAIL() << "no command " << command;
    }
    // Runs the settings dialog with `fill`, then OK.
    static void Settings(Client& c, std::function<void(CServerSettingsDlg&)> fill) {
        // Takes the place of the modal loop: the dialog is shown, filled and confirmed in one go,
        // and its result is returned as exec() would. It must be installed before the menu command
        // that opens the dialog. `fill` is captured by value because the handler outlives this
        // call, and a dialog of another type is rejected.
        c.app.runModal = [fill](QDialog& d) {
            auto* dlg = qobject_cast<CServerSettingsDlg*>(&d);
            if (!dlg) return int(QDialog::Rejected);
            dlg->show();
            fill(*dlg);
            QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
            return dlg->result();
        };
        ServerMenu(c, CLectornView::kServerSettings);
    }
    static bool WaitForLine(const Client& c, const QString& text) {
        // qWaitFor keeps the event loop turning, so network messages are still handled while the
        // text is awaited. The search covers the whole chat, not only its last line.
        return QTest::qWaitFor([&] { return c.ChatText().contains(text); }, 10000);
    }
    static bool WaitForBoxes(const Client& c, std::size_t count) {
        // `count` is the total the prompter holds, not the number of new boxes, so a test
        // expecting a second box has to ask for 2.
        return QTest::qWaitFor([&] { return c.platform.prompter.Messages().size() >= count; },
                               10000);
    }
    // A login that the server refuses: the client says so and stays logged out.
    void ExpectRefused(const QString& name, const QString& password,
                       const QString& localAddress = QString()) {
        Client& c = StartLogIn(name, password, localAddress);
        // The box must come first: a client whose answer is still on its way is logged out as
        // well, and the checks below would pass too early.
        EXPECT_TRUE(WaitForBoxes(c, 1)) << name.toStdString();
        EXPECT_FALSE(c.doc->State().LoggedIn());
        EXPECT_EQ(c.Classroom(), nullptr);
    }
};

TEST_F(AdminEndToEnd, TheDaysRecordDownloadsByteForByteAndPlaysInTheStudyRoom) {
    Client& teacher = LogIn(QStringLiteral("Teacher"), QStringLiteral("t"));
    // Two moves and a chat line give the record something to hold; the counts at the end of the
    // test rely on them.
    teacher.doc->SendText(ToServer::PlayMove(0, "0HH", "Teacher"));
    teacher.doc->SendText(ToServer::PlayMove(0, "1II", "Teacher"));
    teacher.doc->SendText(ToServer::PublicChat(0, "Teacher", "hello"));
    // The chat line was sent last on this connection, so once it is back the server has already
    // received both moves.
    ASSERT_TRUE(WaitForLine(teacher, QStringLiteral("hello")));

    Client& boss = LogIn(QStringLiteral("Boss"), QStringLiteral("x"));
    ServerMenu(boss, CLectornView::kCourseRecordDownload);
    CRecordDownloadDlg* dlg = boss.doc->m_downloadDialog;
    ASSERT_NE(dlg, nullptr);
    const QString target = boss.folder.filePath(QStringLiteral("lesson.lcr"));
    // The answer to the file question is queued before the click, because the download asks for
    // its target as soon as it starts.
    boss.platform.prompter.QueueFileName(target);
    QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
    // The box announces the end of the download; reading the target file earlier could find it
    // incomplete.
    ASSERT_TRUE(WaitForBoxes(boss, 1));
    EXPECT_EQ(boss.platform.prompter.Messages()[0].text,
              QStringLiteral("文件下载完毕。\n课程记录保存到") + target + QStringLiteral("。"));

    QFile served(m_data.filePath(QStringLiteral("records/20240301.lcr")));
    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    QFile got(target);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    const QByteArray bytes = got.readAll();
    EXPECT_EQ(bytes, served.readAll());
    // Two empty files would also compare equal, so this shows that the lesson's content is really
    // there.
    EXPECT_TRUE(bytes.contains("hello"));

    // The playback command asks for a file as well, and gets the one just downloaded.
    boss.platform.prompter.QueueFileName(target);
    boss.frame->View().FindLobbyPage()->OnPlayback();
    CPlaybackPage* study = boss.frame->View().FindStudyRoomPage();
    ASSERT_NE(study, nullptr);
    EXPECT_EQ(study->LoadedPath(), target);
    study->ProgressSlider()->setValue(study->ProgressSlider()->maximum());
    study->SeekTo();
    // The last event plays on the next tick.
    study->Play();
    // Five ticks are the limit, so a player that does not advance ends in a failed check and not
    // in an endless loop.
    for (int i = 0; i < 5 && study->Player().Cursor() < study->Player().LineCount(); ++i)
        study->OnTimerTick();
    const MoveList& game = study->Board().MainList();
    // The two moves are the teacher's 0HH and 1II; the chat line does not count as a move.
    EXPECT_EQ(game.m_total, 2);
    EXPECT_TRUE(study->Chat()->toPlainText().contains(QStringLiteral("hello")));
}

TEST_F(AdminEndToEnd, ATemporaryBlockRefusesThatStudentsNextLogin) {
    Client& teacher = LogIn(QStringLiteral("Teacher"), QStringLiteral("t"));
    Client& ann = LogIn(QStringLiteral("Ann"), QStringLiteral("a"), QStringLiteral("127.0.0.2"));

    // The teacher's user-list item "学生IP管理" asks for the lists; the dialog comes with them.
    UserActions::RunCommand(*teacher.doc, *teacher.Classroom(), MenuCommand::kStudentIpManagement);
    // The dialog pointer stays null until the lists have arrived, so it may only be read after
    // this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return teacher.doc->m_ipDialog != nullptr; }, 10000));
    CIpBlockDlg* dlg = teacher.doc->m_ipDialog;
    QTest::keyClicks(dlg->AddressEdit(CIpBlockDlg::kTemporary), "127.0.0.2");
    QTest::mouseClick(dlg->BlockButton(CIpBlockDlg::kTemporary), Qt::LeftButton);
    QListWidget* list = dlg->List(CIpBlockDlg::kTemporary);
    // Ann may not try again before the address is in the list, or her login could overtake the
    // block.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list->count() == 1 && list->item(0)->text() == "127.0.0.2"; }, 10000));

    // Ann was already in when her address was blocked; she leaves so that a new login can be
    // tested.
    ann.frame->View().FindLobbyPage()->LeaveClassroom();
    ExpectRefused(QStringLiteral("Ann"), QStringLiteral("a"), QStringLiteral("127.0.0.2"));
    // The block is the address's: Bob from another one still comes in, and so would Ann.
    LogIn(QStringLiteral("Bob"), QStringLiteral("b"), QStringLiteral("127.0.0.3"));
    // The name and password are the ones just refused, which shows that only the address made the
    // difference.
    LogIn(QStringLiteral("Ann"), QStringLiteral("a"), QStringLiteral("127.0.0.4"));
}

TEST_F(AdminEndToEnd, SeminarRoomThreeOpenedToThePublicLetsAGuestIn) {
    Client& boss = LogIn(QStringLiteral("Boss"), QStringLiteral("x"));
    // An empty name and password log this client in as a guest.
    Client& guest = LogIn(QString(), QString(), QStringLiteral("127.0.0.2"));
    CLobbyPage* lobby = guest.frame->View().FindLobbyPage();
    // The room has to start closed, or the later check that it is open would prove nothing.
    ASSERT_FALSE(lobby->SeminarButton(3)->isEnabled());

    Settings(boss, [](CServerSettingsDlg& dlg) {
        // Rows count from 0, so item 2 is seminar room 3. Item rectangles are in viewport
        // coordinates, which is why the click goes to the viewport and not to the tree itself.
        QTreeWidget* rooms = dlg.RoomList();
        QTest::mouseClick(rooms->viewport(), Qt::LeftButton, {},
                          rooms->visualItemRect(rooms->topLevelItem(2)).center());
        QTest::mouseClick(dlg.ChoiceButton(1), Qt::LeftButton);
    });
    EXPECT_TRUE(WaitForLine(boss, QStringLiteral("研讨室开放状态已经更新！")));
    // The guest's button changes without a new login, so the server's news must reach clients that
    // are already connected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lobby->SeminarButton(3)->isEnabled(); }, 10000));
    // The neighbouring room stays closed: the change applied to the selected row alone, and the
    // row was not off by one.
    EXPECT_FALSE(lobby->SeminarButton(4)->isEnabled());

    // The guest's login led into the classroom, so the lobby is brought to the front before its
    // button is clicked.
    guest.frame->View().TabCtrl().ActivatePage(0);
    guest.Click(lobby->SeminarButton(3));
    CClassroomPage* room = guest.frame->View().FindRoomPage(3);
    ASSERT_NE(room, nullptr);
    // One row means that the guest is the only member; the name is then compared with the one the
    // client holds for itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return room->UserList()->model()->rowCount() == 1; }, 10000));
    EXPECT_EQ(room->UserList()
                  ->model()
                  ->index(0, 0)
                  .data(RoomMembersModel::kNameRole)
                  .toByteArray()
                  .toStdString(),
              guest.doc->State().UserName());
}

TEST_F(AdminEndToEnd, ANewSystemMessageIsShownOnTheNextClassroomEntry) {
    Client& boss = LogIn(QStringLiteral("Boss"), QStringLiteral("x"));
    Settings(boss, [](CServerSettingsDlg& dlg) {
        dlg.MessageEdit()->setPlainText(QStringLiteral("今天下午三点上课"));
    });
    EXPECT_TRUE(WaitForLine(boss, QStringLiteral("系统消息已经更新！")));
    // Ann logs in only after Boss has seen the confirmation, so her entry cannot still get the
    // earlier message.
    Client& ann = LogIn(QStringLiteral("Ann"), QStringLiteral("a"));
    EXPECT_TRUE(WaitForLine(ann, QStringLiteral("今天下午三点上课")));
}

TEST_F(AdminEndToEnd, AChangedTeacherPasswordIsTheOneThatLogsATeacherIn) {
    Client& boss = LogIn(QStringLiteral("Boss"), QStringLiteral("x"));
    Settings(boss, [](CServerSettingsDlg& dlg) {
        // The new password goes into both the field and its repetition, which have to agree.
        dlg.PasswordEdit()->setText(QStringLiteral("newpw"));
        dlg.PasswordCheckEdit()->setText(QStringLiteral("newpw"));
    });
    EXPECT_TRUE(WaitForLine(boss, QStringLiteral("五子教师密码已经更改！")));
    // The old password is tried first, on a fresh client, so the test shows both that it stopped
    // working and that the new one replaced it.
    ExpectRefused(QStringLiteral("Teacher"), QStringLiteral("t"));
    LogIn(QStringLiteral("Teacher"), QStringLiteral("newpw"));
}

TEST_F(AdminEndToEnd, TheRefreshCountsAnAccountAddedFromTheCommandLine) {
    Client& boss = LogIn(QStringLiteral("Boss"), QStringLiteral("x"));
    // The command runs inside this process but on the server's own data folder, so the account is
    // added behind the back of the running server.
    const CommandLine cl =
        ParseCommandLine({QStringLiteral("vorel-server"), QStringLiteral("--data"), m_data.path(),
                          QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("Carl"),
                          QStringLiteral("--level"), QStringLiteral("1")});
    ASSERT_TRUE(cl.error.isEmpty()) << cl.error.toStdString();
    char password[] = "carl-pw\n";
    // Stands in for standard input. The length leaves out the terminating zero: the array has 9
    // bytes, the stream 8, ending with the newline.
    FILE* in = fmemopen(password, sizeof password - 1, "r");
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    ASSERT_EQ(RunUserCommand(cl, in, out, err), 0);
    for (FILE* f : {in, out, err}) std::fclose(f);

    ServerMenu(boss, CLectornView::kUserDatabaseRefresh);
    ASSERT_TRUE(WaitForBoxes(boss, 1));
    // The five registered users include Boss from Configure() and Carl; without the refresh of the
    // stored accounts Carl would be missing from the count.
    EXPECT_EQ(boss.platform.prompter.Messages()[0].text,
              QStringLiteral("服务器用户数据已刷新。共5位注册用户和0位其他俱乐部用户。"));
}

}  // namespace
