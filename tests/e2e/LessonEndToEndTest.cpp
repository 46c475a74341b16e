// A teacher and two students on three real clients hold a lesson against the real server through
// the classroom's own buttons: start, roll call, the students' answers, the end and the credits.
#include <gmock/gmock.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <memory>

#include "app/AppState.h"
#include "app/CLectornView.h"
#include "app/CLobbyPage.h"
#include "app/CMainFrame.h"
#include "net/CLectornDoc.h"
#include "net/CLoginDlg.h"
#include "rooms/CClassroomPage.h"
#include "rooms/ChatView.h"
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
    QString ChatText() const {
        CClassroomPage* page = Classroom();
        return page ? page->Chat()->toPlainText() : QString();
    }
    QString LastLine() const {
        return ChatText().section(QLatin1Char('\n'), -1, -1, QString::SectionSkipEmpty);
    }
    // The lesson sounds heard, by file name; the board's own sounds left out.
    QStringList LessonSounds() const {
        QStringList names;
        for (const QString& path : platform.sound.played) {
            const QString name = path.section(QLatin1Char('/'), -1);
            if (name != QLatin1String("Move.wav")) names.append(name);
        }
        return names;
    }
    void Click(QPushButton* button) const {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

class LessonEndToEnd : public ::testing::Test {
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
        // Long enough for both students to answer, short enough for the test.
        options.rollCallMs = 1500;
        options.absenceMs = 300;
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

    // A client logged in through its login dialog, with its classroom open.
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

    // Teacher, Ann and Bob, each seeing all three in the classroom.
    void AllThreeIn() {
        m_teacher = &LogIn(QStringLiteral("Teacher"), QStringLiteral("t"));
        m_ann = &LogIn(QStringLiteral("Ann"), QStringLiteral("a"));
        m_bob = &LogIn(QStringLiteral("Bob"), QStringLiteral("b"));
        for (Client* c : {m_teacher, m_ann, m_bob}) {
            ASSERT_TRUE(c->Classroom());
            QTreeWidget* list = c->Classroom()->UserList();
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->topLevelItemCount() == 3; }, 10000));
        }
    }

    // The teacher presses "开始"; both students hear of it.
    void StartLesson() {
        CClassroomPage* page = m_teacher->Classroom();
        m_teacher->Click(page->StartButton());
        // Disabled before the server has answered.
        EXPECT_FALSE(page->StartButton()->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_ann->doc->m_lessonActive && m_bob->doc->m_lessonActive; }, 10000));
        EXPECT_EQ(m_ann->LastLine(), QStringLiteral("现在开始上课。按时到课学生名单如下：Ann Bob"));
        EXPECT_TRUE(page->RollCallButton()->isEnabled());
    }

    // The teacher presses "点名" and waits for the roll call to end, then presses "下课".
    void EndLessonAfterRollCall() {
        CClassroomPage* page = m_teacher->Classroom();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->EndButton()->isEnabled(); }, 10000));
        EXPECT_FALSE(m_teacher->doc->m_rollCallActive);
        m_teacher->Click(page->EndButton());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !m_ann->doc->m_lessonActive && !m_teacher->doc->m_lessonActive; }, 10000));
        EXPECT_TRUE(page->StartButton()->isEnabled());
    }

    QTemporaryDir m_data;
    std::unique_ptr<ClassroomServer> m_server;
    std::vector<std::unique_ptr<Client>> m_clients;
    Client* m_teacher = nullptr;
    Client* m_ann = nullptr;
    Client* m_bob = nullptr;
};

TEST_F(LessonEndToEnd, BothStudentsAnswerTheRollCallAndEarnTheCredit) {
    AllThreeIn();
    StartLesson();

    m_teacher->Click(m_teacher->Classroom()->RollCallButton());
    for (Client* s : {m_ann, m_bob}) {
        QPushButton* answer = s->Classroom()->AnswerButton();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer->isVisible(); }, 10000));
        EXPECT_EQ(answer->text(), QStringLiteral("答到\n(剩余20秒)"));
        s->Click(answer);
        EXPECT_FALSE(answer->isVisible());
        EXPECT_FALSE(s->Classroom()->Countdown().Running());
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QString chat = m_teacher->ChatText();
            return chat.contains(QStringLiteral("<Ann> 到！")) &&
                   chat.contains(QStringLiteral("<Bob> 到！"));
        },
        10000));
    // While the roll is called the teacher can neither call again nor end the lesson.
    EXPECT_FALSE(m_teacher->Classroom()->RollCallButton()->isEnabled());
    EXPECT_FALSE(m_teacher->Classroom()->EndButton()->isEnabled());

    EndLessonAfterRollCall();
    EXPECT_TRUE(m_teacher->ChatText().contains(QStringLiteral("点名结束，以下学生答到：Ann Bob")));
    for (Client* s : {m_ann, m_bob}) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s->doc->m_lessonActive; }, 10000));
        EXPECT_EQ(s->LastLine(), QStringLiteral("获得本次课程学分的学生名单如下：Ann Bob"));
        EXPECT_THAT(s->LessonSounds(),
                    ::testing::ElementsAre("Start.wav", "Attention.wav", "System.wav", "End.wav"));
        EXPECT_THAT(s->platform.prompter.Messages(), ::testing::IsEmpty());
    }
}

TEST_F(LessonEndToEnd, AStudentWhoLeavesForGoodLosesTheCredit) {
    AllThreeIn();
    StartLesson();

    // Bob leaves the classroom and does not come back in time.
    m_bob->Click(m_bob->Classroom()->LeaveButton());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_teacher->LastLine() == QStringLiteral("Bob断线超过5分钟。"); }, 10000));
    EXPECT_EQ(m_teacher->Classroom()->UserList()->topLevelItemCount(), 2);

    m_teacher->Click(m_teacher->Classroom()->RollCallButton());
    QPushButton* answer = m_ann->Classroom()->AnswerButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer->isVisible(); }, 10000));
    m_ann->Click(answer);
    EndLessonAfterRollCall();
    EXPECT_TRUE(m_teacher->ChatText().contains(QStringLiteral("点名结束，以下学生答到：Ann")));
    EXPECT_EQ(m_ann->LastLine(), QStringLiteral("获得本次课程学分的学生名单如下：Ann"));
    EXPECT_EQ(m_teacher->LastLine(), QStringLiteral("获得本次课程学分的学生名单如下：Ann"));
}

}  // namespace
