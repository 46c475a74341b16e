// The document's server link against a real TCP peer on 127.0.0.1: frames out and in, the three
// prompts, teardown and reconnect.
#include <gmock/gmock.h>

#include <QEventLoop>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <memory>

#include "link/CLectornDoc.h"
#include "link/DocumentHost.h"
#include "platform/AppState.h"
#include "platform/ApplicationName.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/StateSetters.h"
#include "tests/support/TestPlatform.h"

using testing::ElementsAre;
using State = ServerLink::State;

namespace {

// Records what reaches the dispatcher; `onText` lets a test act like a handler.
class RecordingDoc : public CLectornDoc {
    Q_OBJECT
public:
    using CLectornDoc::CLectornDoc;
    void HandleServerMessage(const std::string& text) override {
        texts.push_back(text);
        if (onText) onText(text);
        CLectornDoc::HandleServerMessage(text);
        emit dispatched();
    }
    std::vector<std::string> texts;
    std::function<void(const std::string&)> onText;

signals:
    void dispatched();
};

// Spins the event loop until `done` holds; the timer is a safety net, not the wait.
bool SpinUntil(const std::function<bool()>& done, QObject* source, const char* signal,
               int timeoutMs = 5000) {
    if (done()) return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QMetaObject::Connection c = QObject::connect(source, signal, &loop, SLOT(quit()));
    timeout.start(timeoutMs);
    while (!done() && timeout.isActive()) loop.exec();
    QObject::disconnect(c);
    return done();
}

quint16 ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// A host without windows whose login command the test supplies.
class LoginHost : public DocumentHost {
public:
    std::function<void()> startLogin;
    QWidget* Window() override { return nullptr; }
    RoomHost* FindRoom(int) override { return nullptr; }
    PrivateChatHost& PrivateChats() override { std::abort(); }
    bool EnterClassroom() override { return false; }
    bool LeaveClassroom() override { return false; }
    void StartLogin(LoginStart) override {
        if (startLogin) startLogin();
    }
    bool IsCommandEnabled(int) const override { return false; }
    void RunCommand(int) override {}
};

class ServerLinkTest : public testing::Test {
protected:
    ServerLinkTest() {
        app.platform = platform.Get();
        doc = std::make_unique<RecordingDoc>(app);
    }

    FakePrompter& Prompter() { return platform.prompter; }

    // Starts a connect and waits for its continuation; nullopt if it never came.
    std::optional<bool> Connect(const QString& host, quint16 port) {
        auto pending = std::make_shared<Pending>();
        doc->ConnectToServer(host, port, Into(pending));
        pending->Wait();
        return pending->result;
    }

    void ConnectAndLogIn() {
        ASSERT_EQ(Connect(server.Host(), server.Port()), true);
        ASSERT_TRUE(server.WaitForConnections(1));
        doc->State().SetUserName("\xCE\xE5\xD7\xD3");  // 五子
        SetLoggedIn(doc->State(), true);
        app.titleText = QStringLiteral("Vorel - 五子 在线");
    }

    bool WaitForDispatched(std::size_t count) {
        return SpinUntil([&] { return doc->texts.size() >= count; }, doc.get(),
                         SIGNAL(dispatched()));
    }
    // Quits when the count-th box has been shown; the code after the box still runs first,
    // because the loop only ends when the event that showed it returns.
    bool WaitForPrompts(int count) {
        if (Prompter().Count() >= count) return true;
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        auto userHook = Prompter().onPrompt;
        Prompter().onPrompt = [&](const FakePrompter::Record& r) {
            if (userHook) userHook(r);
            if (Prompter().Count() >= count) loop.quit();
        };
        loop.exec();
        Prompter().onPrompt = userHook;
        return Prompter().Count() >= count;
    }

    // A continuation for ConnectToServer and a way to wait for it.
    struct Pending {
        std::optional<bool> result;
        QEventLoop loop;
        bool Wait() {
            if (!result) {
                QTimer::singleShot(5000, &loop, &QEventLoop::quit);
                loop.exec();
            }
            return result.has_value();
        }
    };
    static std::function<void(bool)> Into(const std::shared_ptr<Pending>& p) {
        return [p](bool ok) {
            p->result = ok;
            p->loop.quit();
        };
    }

    TestPlatform platform;
    AppState app;
    ScriptedServer server;
    std::unique_ptr<RecordingDoc> doc;
};

TEST_F(ServerLinkTest, SendTextWritesTheFrameBytesAndCutsTheCallersText) {
    ConnectAndLogIn();
    doc->SendText(std::string("[003]"));
    std::string empty;
    doc->SendText(empty);
    std::string whole(1000, 'a');
    doc->SendText(whole);
    std::string longer = std::string(999, 'b') + "\xCE\xE5";  // the last character straddles 1000
    doc->SendText(longer);
    ASSERT_TRUE(server.WaitForFrames(4));

    const QByteArray golden("\x06\x00\x00\x00\x00[003]\x01\x00\x00\x00\x00", 15);
    EXPECT_EQ(server.RawFrom(0).left(15), golden);
    EXPECT_EQ(server.Texts()[2], std::string(1000, 'a'));
    EXPECT_EQ(server.Texts()[3], std::string(999, 'b'));
    EXPECT_EQ(whole.size(), 1000u);
    EXPECT_EQ(longer, std::string(999, 'b'));
    EXPECT_EQ(server.RawFrom(0).size(), 10 + 5 + 1005 + 1004);
    EXPECT_EQ(Prompter().Count(), 0);
}

TEST_F(ServerLinkTest, FramesThatArriveTogetherAreDispatchedInOrderInOneTurn) {
    ConnectAndLogIn();
    // A call that the first handler queues runs on the next turn of the loop.
    std::vector<std::string> order;
    doc->onText = [&](const std::string& text) {
        order.push_back(text);
        if (order.size() == 1)
            QMetaObject::invokeMethod(
                doc.get(), [&] { order.push_back("next turn"); }, Qt::QueuedConnection);
    };
    server.SendRaw(ScriptedServer::FrameOf("[002]{a}") + ScriptedServer::FrameOf("[010]{b}") +
                   ScriptedServer::FrameOf("[010]{c}"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() >= 4; }, 5000));
    EXPECT_THAT(order, ElementsAre("[002]{a}", "[010]{b}", "[010]{c}", "next turn"));
}

TEST_F(ServerLinkTest, ABoxOpenedByAHandlerHoldsNoLaterFrameBack) {
    ConnectAndLogIn();
    // A handler that opens a box runs a nested loop; the frames after it arrive inside it.
    std::vector<std::string> order;
    doc->onText = [&](const std::string& text) {
        order.push_back("start " + text);
        if (text == "[002]{a}") {
            SpinUntil([&] { return doc->texts.size() >= 3; }, doc.get(), SIGNAL(dispatched()));
            order.push_back("end " + text);
        }
    };
    server.SendRaw(ScriptedServer::FrameOf("[002]{a}") + ScriptedServer::FrameOf("") +
                   ScriptedServer::FrameOf("[010]{b}"));
    ASSERT_TRUE(WaitForDispatched(3));
    EXPECT_THAT(doc->texts, ElementsAre("[002]{a}", "", "[010]{b}"));
    EXPECT_THAT(order, ElementsAre("start [002]{a}", "start ", "start [010]{b}", "end [002]{a}"));
}

TEST_F(ServerLinkTest, AFrameArrivingInPiecesIsDispatchedOnceWhole) {
    ConnectAndLogIn();
    auto* socket = doc->Link().findChild<QTcpSocket*>();
    ASSERT_NE(socket, nullptr);
    QSignalSpy reads(socket, &QTcpSocket::readyRead);
    const QByteArray frame = ScriptedServer::FrameOf("[002]{\xCE\xE5\xD7\xD3}hello");
    // Header in two and three bytes, the text in two pieces, the last with a whole frame after it.
    const QByteArray pieces[] = {frame.left(2), frame.mid(2, 3), frame.mid(5, 4),
                                 frame.mid(9) + ScriptedServer::FrameOf("[003]")};
    for (const QByteArray& piece : pieces) {
        EXPECT_TRUE(doc->texts.empty());
        const auto before = reads.count();
        server.SendRaw(piece);
        // Once the socket has reported the piece, the link has taken it in.
        ASSERT_TRUE(reads.wait(5000) || reads.count() > before);
    }
    ASSERT_TRUE(WaitForDispatched(2));
    EXPECT_THAT(doc->texts, ElementsAre("[002]{\xCE\xE5\xD7\xD3}hello", "[003]"));
    EXPECT_EQ(Prompter().Count(), 0);
}

TEST_F(ServerLinkTest, NothingIsSentWhileDownConnectingOrBroken) {
    // Down.
    doc->SendText(std::string("[003]"));
    EXPECT_EQ(doc->Link().GetState(), State::Down);

    // Connecting: dropped, not queued; the first text on a new connection is the one sent
    // after the continuation.
    auto result = std::make_shared<std::optional<bool>>();
    doc->ConnectToServer(server.Host(), server.Port(), [this, result](bool ok) {
        *result = ok;
        if (ok) doc->SendText(ToServer::Login("a", "", "021"));
    });
    EXPECT_NE(doc->Link().GetState(), State::Down);
    doc->SendText(std::string("[003]"));
    ASSERT_TRUE(server.WaitForFrames(1));
    EXPECT_EQ(*result, true);

    // Broken: while the prompt about the closed link is open, a send goes nowhere.
    std::optional<State> stateDuringPrompt;
    Prompter().onPrompt = [&](const FakePrompter::Record&) {
        stateDuringPrompt = doc->Link().GetState();
        doc->SendText(std::string("[100]00{a}hi"));
    };
    server.CloseClient();
    ASSERT_TRUE(WaitForPrompts(1));
    EXPECT_EQ(stateDuringPrompt, State::Broken);
    EXPECT_EQ(Prompter().Count(), 1);
    EXPECT_THAT(server.Texts(), ElementsAre("[000]{a}<>021"));
    EXPECT_EQ(doc->Link().GetState(), State::Down);
}

TEST_F(ServerLinkTest, DestroyingTheDocumentLogsOutOnlyWhenLoggedIn) {
    for (bool loggedIn : {true, false}) {
        SCOPED_TRACE(loggedIn);
        ScriptedServer peer;
        doc = std::make_unique<RecordingDoc>(app);
        ASSERT_EQ(Connect(peer.Host(), peer.Port()), true);
        ASSERT_TRUE(peer.WaitForConnections(1));
        doc->State().SetUserName("ab");
        SetLoggedIn(doc->State(), loggedIn);
        doc.reset();
        ASSERT_TRUE(peer.WaitForClosed(1));
        if (loggedIn) {
            EXPECT_THAT(peer.Texts(), ElementsAre("[001]{ab}"));
        } else {
            EXPECT_TRUE(peer.Texts().empty());
        }
    }
    EXPECT_EQ(Prompter().Count(), 0);
}

TEST_F(ServerLinkTest, DisconnectSendsLogoutClosesAndResetsTheTitle) {
    ConnectAndLogIn();
    doc->Disconnect();
    ASSERT_TRUE(server.WaitForClosed(1));
    EXPECT_THAT(server.Texts(), ElementsAre("[001]{\xCE\xE5\xD7\xD3}"));
    EXPECT_FALSE(doc->State().LoggedIn());
    EXPECT_EQ(app.titleText, kProductTitle);
    EXPECT_EQ(doc->Link().GetState(), State::Down);
}

TEST_F(ServerLinkTest, HostNamesAreResolved) {
    EXPECT_EQ(Connect(QStringLiteral("localhost"), server.Port()), true);
    EXPECT_TRUE(server.WaitForConnections(1));
    EXPECT_EQ(Prompter().Count(), 0);
}

TEST_F(ServerLinkTest, ConnectRetryLoopsWithTheSameHostAndPortUntilNo) {
    const quint16 port = ClosedPort();
    Prompter().QueueAnswer(PromptAnswer::Yes);
    Prompter().QueueAnswer(PromptAnswer::Yes);
    Prompter().QueueAnswer(PromptAnswer::No);
    EXPECT_EQ(Connect(ScriptedServer::Host(), port), false);
    ASSERT_EQ(Prompter().Count(), 3);
    for (const auto& r : Prompter().Messages()) {
        EXPECT_EQ(r.text, ServerLink::kConnectFailedText + QStringLiteral("\n\n服务器地址：") +
                              ScriptedServer::Host() + QLatin1Char(':') + QString::number(port));
        EXPECT_EQ(r.caption, kBoxCaption);
        EXPECT_EQ(r.icon, PromptIcon::Warning);
        EXPECT_EQ(r.buttons, PromptButtons::YesNo);
    }
    EXPECT_EQ(doc->Link().GetState(), State::Down);
    EXPECT_FALSE(doc->Link().HasSocket());
}

TEST_F(ServerLinkTest, AConnectStartedWhileTheRetryBoxIsOpenGetsItsOwnAnswer) {
    const quint16 port = ClosedPort();
    auto first = std::make_shared<Pending>();
    auto second = std::make_shared<Pending>();
    Prompter().onPrompt = [&](const FakePrompter::Record&) {
        if (Prompter().Count() > 1) return;
        // A user command run by the first box's loop connects again, and fails too.
        doc->ConnectToServer(ScriptedServer::Host(), port, Into(second));
        EXPECT_TRUE(QTest::qWaitFor([&] { return second->result.has_value(); }, 5000));
    };
    doc->ConnectToServer(ScriptedServer::Host(), port, Into(first));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->result.has_value(); }, 5000));
    EXPECT_EQ(second->result, false);
    EXPECT_EQ(Prompter().Count(), 2);
    // The first connect was replaced: its box's "No" ends nothing and reports nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(first->result.has_value());
    EXPECT_EQ(doc->Link().GetState(), State::Down);
    EXPECT_FALSE(doc->Link().HasSocket());
}

TEST_F(ServerLinkTest, ConnectRetrySucceedsOnceTheServerListens) {
    const quint16 port = ClosedPort();
    std::unique_ptr<ScriptedServer> late;
    Prompter().QueueAnswer(PromptAnswer::Yes);
    Prompter().onPrompt = [&](const FakePrompter::Record&) {
        late = std::make_unique<ScriptedServer>(port);
    };
    EXPECT_EQ(Connect(ScriptedServer::Host(), port), true);
    ASSERT_TRUE(late && late->IsListening());
    EXPECT_TRUE(late->WaitForConnections(1));
    EXPECT_EQ(Prompter().Count(), 1);
    EXPECT_EQ(doc->Link().GetState(), State::Up);
}

TEST_F(ServerLinkTest, ServerCloseIsPromptedOnceAndTheReconnectIsKept) {
    ConnectAndLogIn();
    LoginHost host;
    doc->SetHost(&host);
    int logins = 0;
    host.startLogin = [&] {
        ++logins;
        doc->ConnectToServer(server.Host(), server.Port(), [this](bool ok) {
            if (ok) doc->SendText(ToServer::Login("ab", "", "021"));
        });
    };
    // What the lobby refreshes on.
    int refreshes = 0;
    QObject::connect(&doc->State(), &ClientState::loginChanged, [&] { ++refreshes; });
    Prompter().QueueAnswer(PromptAnswer::Yes);
    server.SendFrame("[002]{last}");
    server.CloseClient();
    ASSERT_TRUE(server.WaitForFrames(1));
    // The frame sent before the close was still dispatched, before the prompt.
    EXPECT_THAT(doc->texts, ElementsAre("[002]{last}"));
    ASSERT_EQ(Prompter().Count(), 1);
    EXPECT_EQ(Prompter().Messages()[0].text, ServerLink::kLinkBrokenText);
    EXPECT_EQ(Prompter().Messages()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(doc->State().LoggedIn());
    EXPECT_EQ(app.titleText, kProductTitle);
    // No logout could reach the closed peer; the new connection got the login and stays.
    ASSERT_EQ(server.Received().size(), 1u);
    EXPECT_EQ(server.Received()[0].connection, 1);
    EXPECT_EQ(server.Received()[0].text, "[000]{ab}<>021");
    EXPECT_EQ(doc->Link().GetState(), State::Up);
    EXPECT_EQ(server.ClosedCount(), 1);
}

TEST_F(ServerLinkTest, ResetStartedInsideAResetKeepsItsReconnect) {
    ConnectAndLogIn();
    LoginHost host;
    doc->SetHost(&host);
    int logins = 0;
    host.startLogin = [&] {
        ++logins;
        doc->ConnectToServer(server.Host(), server.Port(), [](bool) {});
    };
    // An observer of the logout (the lobby's refresh, say) starts a reset of its own.
    bool nested = false;
    QObject::connect(&doc->State(), &ClientState::loginChanged, [&] {
        if (nested) return;
        nested = true;
        doc->ResetConnection(true);
    });
    doc->ResetConnection(true);
    ASSERT_TRUE(server.WaitForConnections(2));
    EXPECT_EQ(logins, 1);
    EXPECT_NE(doc->Link().GetState(), State::Down);
    EXPECT_THAT(server.Texts(), ElementsAre("[001]{\xCE\xE5\xD7\xD3}"));
}

class BrokenStreamTest : public ServerLinkTest, public testing::WithParamInterface<quint32> {};

TEST_P(BrokenStreamTest, BadCountPromptsThenResetsWithLogout) {
    ConnectAndLogIn();
    QByteArray bad = ScriptedServer::FrameOf("").left(5);
    const quint32 count = GetParam();
    for (int i = 0; i < 4; ++i) bad[i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    server.SendRaw(ScriptedServer::FrameOf("[002]{before}") + bad + QByteArray(2000, 'x') +
                   ScriptedServer::FrameOf("[002]{after}"));
    ASSERT_TRUE(server.WaitForClosed(1));
    EXPECT_THAT(doc->texts, ElementsAre("[002]{before}"));
    ASSERT_EQ(Prompter().Count(), 1);
    EXPECT_EQ(Prompter().Messages()[0].text, ServerLink::kLinkBrokenText);
    // The socket itself was fine, so the logout went out before the teardown.
    EXPECT_THAT(server.Texts(), ElementsAre("[001]{\xCE\xE5\xD7\xD3}"));
    EXPECT_EQ(doc->Link().GetState(), State::Down);
}

INSTANTIATE_TEST_SUITE_P(Counts, BrokenStreamTest, testing::Values(0u, 1025u, 5000u));

TEST_F(ServerLinkTest, EmptyFrameIsDispatchedAndIgnored) {
    ConnectAndLogIn();
    server.SendRaw(QByteArray("\x01\x00\x00\x00\x00", 5) + ScriptedServer::FrameOf("[003]"));
    ASSERT_TRUE(WaitForDispatched(2));
    EXPECT_THAT(doc->texts, ElementsAre("", "[003]"));
    EXPECT_EQ(Prompter().Count(), 0);
    EXPECT_EQ(doc->Link().GetState(), State::Up);
}

TEST_F(ServerLinkTest, BrokenSocketIsReleasedWhenANewConnectStartsDuringItsPrompt) {
    ConnectAndLogIn();
    auto second = std::make_shared<Pending>();
    Prompter().onPrompt = [&](const FakePrompter::Record&) {
        // A user command running while the box is open connects again.
        doc->ConnectToServer(server.Host(), server.Port(), Into(second));
    };
    Prompter().QueueAnswer(PromptAnswer::No);
    server.CloseClient();
    ASSERT_TRUE(WaitForPrompts(1));
    ASSERT_TRUE(second->Wait());
    // The "No" belonged to the old link; the new one is not torn down by it.
    EXPECT_EQ(second->result, true);
    EXPECT_EQ(doc->Link().GetState(), State::Up);
    ASSERT_TRUE(server.WaitForConnections(2));
    EXPECT_EQ(server.ClosedCount(), 1);
    EXPECT_EQ(Prompter().Count(), 1);
}

}  // namespace

#include "ServerLinkTest.moc"
