// A teacher and two students on three real clients against the real server: all three log in
// through the dialog, see each other in the classroom, follow the teacher's board, and see a
// student who leaves go from the list.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "app/AppState.h"
#include "app/CLectornView.h"
#include "app/CLobbyPage.h"
#include "app/CMainFrame.h"
#include "net/CLectornDoc.h"
#include "net/CLoginDlg.h"
#include "net/ProtocolMessage.h"
#include "rooms/CClassroomPage.h"
#include "server/AccountStore.h"
#include "server/ClassroomServer.h"
#include "tests/support/TestPlatform.h"

namespace {

struct Client {
    QTemporaryDir folder;
    TestPlatform platform;
    AppState app;
    std::unique_ptr<CLectornDoc> doc;
    std::unique_ptr<CMainFrame> frame;

    CClassroomPage* Classroom() const { return frame->View().FindRoomPage(0); }
};

class ClassroomEndToEndThreeClients : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_data.isValid());
        {
            AccountStore store;
            QString error;
            ASSERT_TRUE(store.Open(m_data.path() + QStringLiteral("/vorel.db"), &error));
            ASSERT_TRUE(store.Add("Teacher", 4, "t"));
            ASSERT_TRUE(store.Add("Ann", 1, "a"));
            ASSERT_TRUE(store.Add("Bob", 1, "b"));
        }
        ServerOptions options;
        options.port = 0;
        options.dataDir = m_data.path();
        m_server = std::make_unique<ClassroomServer>(options);
        QString error;
        ASSERT_TRUE(m_server->Start(&error)) << error.toStdString();
    }
    void TearDown() override {
        for (auto& c : m_clients) {
            c->app.runModal = nullptr;
            c->frame.reset();
            c->doc.reset();
        }
        m_server.reset();
    }

    // A client logged in through its login dialog, with its classroom open and listed.
    Client& LogIn(const QString& name, const QString& password) {
        auto c = std::make_unique<Client>();
        const QString server = QStringLiteral("127.0.0.1:") + QString::number(m_server->Port());
        c->app.platform = c->platform.Get();
        c->app.appFolder = c->folder.path() + QLatin1Char('/');
        c->app.credentialStoreAvailable = true;
        c->app.settings.server = server;
        c->app.runModal = [=](QDialog& d) {
            auto* dlg = qobject_cast<CLoginDlg*>(&d);
            if (!dlg) return int(QDialog::Rejected);
            dlg->ServerBox()->setEditText(server);
            dlg->UserNameEdit()->setText(name);
            dlg->PasswordEdit()->setText(password);
            dlg->LoginButton()->click();
            return dlg->result();
        };
        c->doc = std::make_unique<CLectornDoc>(c->app);
        c->frame = std::make_unique<CMainFrame>(*c->doc, c->app);
        c->frame->show();
        QTest::mouseClick(c->frame->View().FindLobbyPage()->LoginButton(), Qt::LeftButton);
        Client* raw = c.get();
        EXPECT_TRUE(
            QTest::qWaitFor([raw] { return raw->doc->m_loggedIn && raw->Classroom(); }, 10000))
            << name.toStdString();
        m_clients.push_back(std::move(c));
        return *raw;
    }

    QTemporaryDir m_data;
    std::unique_ptr<ClassroomServer> m_server;
    std::vector<std::unique_ptr<Client>> m_clients;
};

TEST_F(ClassroomEndToEndThreeClients, TeacherAndTwoStudentsShareTheClassroom) {
    Client& teacher = LogIn(QStringLiteral("Teacher"), QStringLiteral("t"));
    Client& ann = LogIn(QStringLiteral("Ann"), QStringLiteral("a"));
    Client& bob = LogIn(QStringLiteral("Bob"), QStringLiteral("b"));
    for (Client* c : {&teacher, &ann, &bob}) {
        CClassroomPage* page = c->Classroom();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return page->UserList()->topLevelItemCount() == 3; }, 10000));
    }
    // Students may use the classroom board outside a lesson; the server says so.
    EXPECT_TRUE(ann.Classroom()->MayUseBoard());

    teacher.doc->SendText(ToServer::PlayMove(0, "0HH", "Teacher"));
    ann.doc->SendText(ToServer::PlayMove(0, "1II", "Ann"));
    for (Client* c : {&teacher, &ann, &bob}) {
        const MoveList& game = c->Classroom()->Board().m_mainList;
        ASSERT_TRUE(QTest::qWaitFor([&] { return game.m_total == 2; }, 10000));
        EXPECT_EQ(game.m_moves[1].x, 9);
        EXPECT_EQ(game.m_moves[1].colour, 1);
    }

    QTest::mouseClick(bob.Classroom()->LeaveButton(), Qt::LeftButton);
    CClassroomPage* teacherPage = teacher.Classroom();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return teacherPage->UserList()->topLevelItemCount() == 2; }, 10000));
    EXPECT_EQ(ann.Classroom()->UserList()->topLevelItemCount(), 2);
}

}  // namespace
