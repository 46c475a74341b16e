// The real client, offscreen, against the real vorel-server on 127.0.0.1: a guest logs in through
// the login dialog, lands in the classroom, and a teacher's move appears on its board.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "app/CLectornView.h"
#include "app/CLobbyPage.h"
#include "app/CMainFrame.h"
#include "core/protocol/Frame.h"
#include "link/CLectornDoc.h"
#include "link/CLoginDlg.h"
#include "platform/AppState.h"
#include "server/AccountStore.h"
#include "server/ClassroomServer.h"
#include "tests/support/TestPlatform.h"
#include "ui/rooms/CClassroomPage.h"

namespace {

// Runs one server and one offscreen client in the same process, with the second participant
// reduced to a bare socket. Set-up seeds an account, starts the server, then builds document and
// frame around a shared application state whose server address points back at that server. The
// test drives the client through a modal hook and widget clicks, and polls its state with
// qWaitFor, which keeps the event loop turning while replies travel.
class ClientServerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_data.isValid());
        ASSERT_TRUE(m_folder.isValid());
        {
            // The block ends the store's lifetime before the server starts on the same data
            // directory.
            AccountStore store;
            QString error;
            ASSERT_TRUE(store.Open(m_data.path() + QStringLiteral("/vorel.db"), &error));
            ASSERT_TRUE(store.Add("Teacher", 4, "lesson"));
        }
        ServerOptions options;
        // With port 0 the system picks a free port, so the address is known only after Start() and
        // ServerText() must not be called earlier.
        options.port = 0;
        options.dataDir = m_data.path();
        m_server = std::make_unique<ClassroomServer>(options);
        QString error;
        ASSERT_TRUE(m_server->Start(&error)) << error.toStdString();

        m_app.platform = m_platform.Get();
        m_app.appFolder = m_folder.path() + QLatin1Char('/');
        m_app.credentialStoreAvailable = true;
        m_app.settings.server = ServerText();
        m_doc = std::make_unique<CLectornDoc>(m_app);
        m_frame = std::make_unique<CMainFrame>(*m_doc, m_app);
        m_frame->show();
    }
    void TearDown() override {
        // The hook captures the fixture, so it goes first; the frame was built on the document and
        // is destroyed before it, and the server outlives both.
        m_app.runModal = nullptr;
        m_frame.reset();
        m_doc.reset();
        m_server.reset();
    }

    QString ServerText() const {
        return QStringLiteral("127.0.0.1:") + QString::number(m_server->Port());
    }

    // The teacher is a second client speaking frames directly.
    void TeacherSends(const std::string& text) {
        const std::string f = EncodeFrame(text);
        m_teacher.write(f.data(), static_cast<qint64>(f.size()));
        m_teacher.flush();
    }

    QTemporaryDir m_data;
    QTemporaryDir m_folder;
    std::unique_ptr<ClassroomServer> m_server;
    TestPlatform m_platform;
    AppState m_app;
    std::unique_ptr<CLectornDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    QTcpSocket m_teacher;
};

TEST_F(ClientServerEndToEnd, AGuestSeesTheTeachersMove) {
    // The guest logs in through the dialog with "过客登录" checked.
    m_app.runModal = [this](QDialog& d) {
        auto* dlg = qobject_cast<CLoginDlg*>(&d);
        if (!dlg) return int(QDialog::Rejected);
        dlg->ServerBox()->setEditText(ServerText());
        // A click toggles the box, so one that is already checked must be left alone.
        if (!dlg->GuestBox()->isChecked()) QTest::mouseClick(dlg->GuestBox(), Qt::LeftButton);
        dlg->LoginButton()->click();
        return dlg->result();
    };
    CLobbyPage& lobby = *m_frame->View().FindLobbyPage();
    QTest::mouseClick(lobby.LoginButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_doc->State().LoggedIn(); }, 10000));
    EXPECT_EQ(m_doc->State().UserName(), "Guest1");
    EXPECT_EQ(m_doc->State().Level().Digit(), 0);

    // The confirmation opens the classroom; the server's list shows the guest there.
    CClassroomPage* page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            page = m_frame->View().FindRoomPage(0);
            return page && page->UserList()->model()->rowCount() == 1;
        },
        10000));

    m_teacher.connectToHost(QStringLiteral("127.0.0.1"), m_server->Port());
    ASSERT_TRUE(m_teacher.waitForConnected(5000));
    TeacherSends("[000]{Teacher}<lesson>021");
    TeacherSends("[209]0");
    // The trailing 0HH is the move: colour 0, and H, the eighth letter, for both coordinates,
    // hence the 8, 8 expected below.
    TeacherSends("[202]000HH{Teacher}");

    const MoveList& game = page->Board().MainList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return game.m_total == 1; }, 10000));
    EXPECT_EQ(game.m_current, 1);
    EXPECT_EQ(game.m_moves[0].x, 8);
    EXPECT_EQ(game.m_moves[0].y, 8);
    EXPECT_EQ(game.m_moves[0].colour, 0);
    // No second wait: the teacher's earlier frames went out ahead of the move on the same socket,
    // so the list should already have grown from 1 to 2.
    EXPECT_EQ(page->UserList()->model()->rowCount(), 2);
}

}  // namespace
