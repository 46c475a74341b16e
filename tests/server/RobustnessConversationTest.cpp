// Clients that break the rules: oversized, empty-count and cut-off frames, too many connections
// from one address, silence, and clients that fall behind or stop reading.
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "ServerFixture.h"
#include "core/protocol/ProtocolMessage.h"

namespace {

// Puts clients that misbehave against a real server and checks what becomes of them and of the
// teacher beside them. The tests adjust m_options first, because StartServer() builds the server
// from them, then bring clients in and watch the effect from the teacher's side as well as the
// offender's. Broken frames go out through SendRaw() behind a header made here: four bytes of
// count, lowest first, and a fifth byte of zero, so 1025 becomes 01 04 00 00 00. The later tests
// cover connection limits, silence and unread data.
QByteArray Header(quint32 count) {
    QByteArray h(5, '\0');
    for (int i = 0; i < 4; ++i) h[i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    return h;
}

class RobustnessTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        AddAccount("Teach", 4, "pw");
        AddAccount("Ann", 1, "pw");
    }
};

TEST_F(RobustnessTest, BrokenFramesCloseOnlyThatConnection) {
    StartServer();
    auto t = InClassroom("Teach");
    // A count just over the limit, an empty one, and 4294967295, which a signed 32-bit reading
    // would turn into -1.
    const QByteArray bad[] = {Header(1025) + QByteArray(1024, 'x'), Header(0), Header(0xFFFFFFFF)};
    for (const QByteArray& bytes : bad) {
        auto c = InClassroom("Ann");
        c->SendRaw(bytes);
        EXPECT_TRUE(c->WaitClosed());
        EXPECT_TRUE(t->Expect("[009]{Ann}(\xD1\xA7\xD4\xB1)"));
    }
    // The largest frame allowed still works.
    auto c = InClassroom("Ann");
    // The prefix takes 12 characters, so 1011 more bring the text to 1023.
    c->Send("[100]00{Ann}" + std::string(1023 - 12, 'y'));
    EXPECT_TRUE(t->WaitForPrefix("[100]00{Ann}").has_value());
    EXPECT_TRUE(t->IsConnected());
}

TEST_F(RobustnessTest, TextsThatAreNoMessagesAreIgnored) {
    StartServer();
    auto t = InClassroom("Teach");
    for (const char* junk : {"", "hello", "[5]", "[0a0]{Teach}", "[05]x", "[999]00{Teach}",
                             "[100]0", "[100]00", "[202]00", "[209]"})
        t->Send(junk);
    // Nothing may come back for the junk, neither an answer nor a relay; the valid move after it
    // shows that the connection still works.
    EXPECT_EQ(t->Sync("Teach"), std::vector<std::string>{});
    t->Send("[202]000HH{Teach}");
    EXPECT_TRUE(t->WaitForPrefix("[202]000HH").has_value());
}

TEST_F(RobustnessTest, AClientVanishingMidFrameIsDropped) {
    StartServer();
    auto t = InClassroom("Teach");
    auto c = InClassroom("Ann");
    const std::string frame = EncodeFrame("[100]00{Ann}never finished");
    // The text alone has 26 characters, so nine bytes can never be a complete frame.
    c->SendRaw(QByteArray(frame.data(), 9));
    c->Disconnect();
    EXPECT_TRUE(t->Expect("[009]{Ann}(\xD1\xA7\xD4\xB1)"));
    EXPECT_TRUE(t->Expect("[210]00{Ann}(\xD1\xA7\xD4\xB1)"));
    // The unfinished line must not reach the room, not even as a fragment.
    const auto seen = t->Sync("Teach");
    EXPECT_TRUE(std::none_of(seen.begin(), seen.end(),
                             [](const std::string& s) { return s.rfind("[100]", 0) == 0; }));
}

TEST_F(RobustnessTest, FramesSplitAnywhereAreAssembled) {
    StartServer();
    auto t = InClassroom("Teach");
    const std::string both = EncodeFrame("[202]000HH{Teach}") + EncodeFrame("[202]001II{Teach}");
    // One byte per write puts a break at every position, inside the headers and between the two
    // frames, so the server has to keep partial input from one read to the next.
    for (char byte : both) t->SendRaw(QByteArray(1, byte));
    EXPECT_TRUE(t->WaitForPrefix("[202]000HH").has_value());
    EXPECT_TRUE(t->WaitForPrefix("[202]001II").has_value());
}

TEST_F(RobustnessTest, ConnectionsPerAddressAreLimited) {
    m_options.maxPerAddress = 2;
    StartServer();
    auto a = Connect();
    auto b = Connect();
    // Both connections must be counted before the third is made, or it would not be certain which
    // one exceeds the limit of 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server->SessionCount() == 2; }, 5000));
    auto c = Connect();
    EXPECT_TRUE(c->WaitClosed());
    EXPECT_TRUE(a->IsConnected());
}

TEST_F(RobustnessTest, SilentClientsAreProbedThenDropped) {
    m_options.sweepMs = 50;
    // Wide enough that two logins fit before anyone counts as silent on a loaded machine.
    m_options.probeAfterMs = 300;
    // Leaves 1200 ms between the probe and the drop, time enough for a client to answer.
    m_options.dropAfterMs = 1500;
    StartServer();
    auto t = InClassroom("Teach");
    auto c = InClassroom("Ann");
    EXPECT_TRUE(c->Expect("[003]"));
    // Answering keeps the link; the teacher keeps talking too.
    c->Send("[003]");
    // From here Ann says nothing more. The teacher speaks once again below, so Ann's silence
    // reaches 1500 ms first and only she is dropped.
    t->Send("[003]");
    EXPECT_TRUE(c->Expect("[003]"));
    t->Send("[003]");
    EXPECT_TRUE(c->WaitClosed());
    EXPECT_TRUE(t->Expect("[009]{Ann}(\xD1\xA7\xD4\xB1)"));
}

TEST_F(RobustnessTest, AClientsKeepAliveIsAnsweredAndTheAnswerToTheAnswerIsNot) {
    StartServer();
    auto t = InClassroom("Teach");
    t->Send("[003]");
    EXPECT_TRUE(t->Expect("[003]"));
    // The client answers every "[003]"; that answer ends the exchange.
    t->Send("[003]");
    // Sync() hands back what arrived in the meantime, where a reply to the second "[003]" would
    // show up.
    const auto taken = t->Sync("Teach");
    EXPECT_EQ(std::count(taken.begin(), taken.end(), std::string("[003]")), 0);
    // The next keep-alive is answered again.
    t->Send("[003]");
    EXPECT_TRUE(t->Expect("[003]"));
}

TEST_F(RobustnessTest, AConnectionThatNeverLogsInIsClosed) {
    m_options.sweepMs = 50;
    m_options.loginTimeoutMs = 200;
    StartServer();
    auto c = Connect();
    EXPECT_TRUE(c->WaitClosed());
    // Talking without logging in does not put the deadline off.
    auto chatty = Connect();
    // Declared after chatty, so it is destroyed first and cannot fire into a client that is gone.
    // At 20 ms it speaks several times within the 200 ms allowed for login.
    QTimer keepTalking;
    QObject::connect(&keepTalking, &QTimer::timeout, [&] { chatty->Send("[003]"); });
    keepTalking.start(20);
    EXPECT_TRUE(chatty->WaitClosed());
}

TEST_F(RobustnessTest, AClientThatFallsBehindGetsEverythingInOrderOnceItReads) {
    StartServer();
    auto t = InClassroom("Teach");
    auto slow = InClassroom("Ann");
    slow->StopReading();
    // Far more than a small window takes, well under the bound on what is held back.
    constexpr int kLines = 150;
    // About 137 kB in all, each line starting with its number so that the reader can check the
    // order.
    for (int i = 0; i < kLines; ++i)
        t->Send("[100]00{Teach}" + std::to_string(i) + " " + std::string(900, 'z'));
    t->Sync("Teach");
    slow->ResumeReading();
    for (int i = 0; i < kLines; ++i) {
        const auto got = slow->WaitForPrefix("[100]00{Teach}");
        ASSERT_TRUE(got.has_value()) << i;
        // The relay puts the sender's details before the text and closes them with '>'. From
        // "...>7 zzz" this takes "7", the part between that bracket and the next space.
        const size_t tail = got->find('>') + 1;
        EXPECT_EQ(got->substr(tail, got->find(' ', tail) - tail), std::to_string(i));
    }
    EXPECT_TRUE(slow->IsConnected());
}

TEST_F(RobustnessTest, AClientThatStopsReadingIsCutOffAndTheOthersGoOn) {
    m_options.maxUnsentBytes = 64 * 1024;
    StartServer();
    auto t = InClassroom("Teach");
    auto slow = InClassroom("Ann");
    slow->StopReading();
    const std::string text(900, 'z');
    int sent = 0;
    // The cap ends the loop even if the server never cuts the slow client; the check on sent below
    // then fails.
    while (m_server->SessionCount() == 2 && sent < 20000) {
        t->Send("[100]00{Teach}" + text);
        ++sent;
        // Keeps the sender from running far ahead of what the server has handled, so that the
        // session count is up to date.
        if (sent % 50 == 0) t->Sync("Teach");
    }
    EXPECT_EQ(m_server->SessionCount(), 1);
    EXPECT_LT(sent, 20000);
    EXPECT_TRUE(t->IsConnected());
}

TEST_F(RobustnessTest, AStalledReaderInACrowdIsCutOffWhileTheOthersGetEveryLineInOrder) {
    // Enough readers that a relay is written as one batch.
    constexpr int kGuests = 10;
    m_options.maxUnsentBytes = 64 * 1024;
    // All clients share the loopback address: ten guests, the teacher and Ann make 12, within the
    // 15 allowed.
    m_options.maxPerAddress = kGuests + 5;
    StartServer();
    auto t = InClassroom("Teach");
    std::vector<std::unique_ptr<ServerTestClient>> guests;
    for (int i = 0; i < kGuests; ++i) {
        guests.push_back(Connect());
        ASSERT_TRUE(guests.back()->LogIn("Guest", "")) << i;
        guests.back()->Send("[209]0");
        ASSERT_TRUE(guests.back()->WaitForPrefix("[200]00").has_value()) << i;
    }
    auto slow = InClassroom("Ann");
    slow->StopReading();
    const int everyone = kGuests + 2;
    ASSERT_EQ(m_server->SessionCount(), everyone);
    int sent = 0;
    const auto body = [](int i) { return std::to_string(i) + std::string(900, 'z'); };
    while (m_server->SessionCount() == everyone && sent < 20000) {
        // The number in the text is the count before the increment, so the lines run from 0 to
        // sent - 1 without a gap, also across the cut.
        t->Send("[100]00{Teach}" + body(sent++));
        if (sent % 50 == 0) t->Sync("Teach");
    }
    ASSERT_EQ(m_server->SessionCount(), everyone - 1);
    // The crowd goes on after the cut.
    for (int i = 0; i < 20; ++i) t->Send("[100]00{Teach}" + body(sent++));
    t->Sync("Teach");
    for (int g = 0; g < kGuests; ++g)
        for (int i = 0; i < sent; ++i) {
            const auto got = guests[g]->WaitForPrefix("[100]00{Teach}");
            ASSERT_TRUE(got.has_value()) << g << " " << i;
            // The whole text is compared, so a lost, repeated, reordered or damaged line fails at
            // the first guest it touches.
            ASSERT_EQ(got->substr(got->find('>') + 1), body(i)) << g;
        }
}

}  // namespace
