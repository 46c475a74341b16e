// The dispatcher's entry on a whole client window: texts that are not messages and codes outside
// the server's catalogue change nothing; every catalogue code survives malformed payloads.
#include <gmock/gmock.h>

#include <QDialog>
#include <QTest>
#include <set>

#include "tests/support/ClientWindowFixture.h"
#include "tests/support/StateSetters.h"

namespace {

// The server-to-client catalogue.
const std::set<int> kServerCodes = {
    2,   3,   5,   6,   7,   8,   9,   10,  11,  100, 101, 104, 105, 106, 200, 201, 202, 203,
    204, 205, 206, 207, 208, 209, 210, 211, 212, 300, 301, 302, 303, 304, 305, 306, 307, 308,
    309, 312, 313, 316, 317, 318, 319, 320, 400, 401, 402, 403, 404, 405, 407, 500};

std::string Code(int code) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "[%03d]", code);
    return buf;
}

// Payloads a careless or hostile server might send after any code.
const std::vector<std::string> kJunk = {
    "",
    "00",
    "99",
    "-1",
    "1",
    "2",
    "3",
    "00{",
    "00}{",
    "00{a}",
    "00)(}{><",
    "00{a}(b)<c>",
    "00{a}(b)<c>9",
    "03{\xCE\xE5\xD7\xD3}(x)<127.0.0.1>4",
    "10{\x82}(\x82)<\x82>\x82",
    "00\xFF\xFF",
    "000HH{a}(b)",
    "00999{a}(b)",
    "00999" + std::string(3 * 999, 'Z'),
    "00255ZZZ{a}(b)",
    std::string(1018, '9'),
    "{" + std::string(1000, '\x82') + "}",
    "{a|b|c}<d|e>",
    "2" + std::string(3, ' '),
};

class DispatcherTest : public ClientWindowFixture {
protected:
    void SetUp() override {
        ClientWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        // No dialog of ours may open a nested loop here.
        m_app.runModal = [](QDialog&) { return int(QDialog::Rejected); };
        bool connected = false;
        m_doc->ConnectToServer(ScriptedServer::Host(), m_server.Port(),
                               [&](bool ok) { connected = ok; });
        ASSERT_TRUE(m_server.WaitForConnections(1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return connected; }));
    }

    void LogIn(int level) {
        SetLoggedIn(m_doc->State(), true);
        m_doc->State().SetUserName("\xCE\xE5\xD7\xD3");  // 五子
        SetLevel(m_doc->State(), level);
        for (int room : {0, 3})
            if (!View().FindRoomPage(room))
                Tabs().AddRoomPage(room, UserLevel::FromDigit(level), false);
    }
};

TEST_F(DispatcherTest, TextsThatAreNotMessagesAndUnknownCodesChangeNothing) {
    LogIn(5);
    std::vector<std::string> texts = {
        "",       "[00",   "[05]x",    "[0a5]...", "[5]{a}",  " [005]{a}(x)<y>1",
        "{005]x", "[005}", "[-05]{a}", "[+05]{a}", "[ 05]{a}"};
    for (int code = 0; code <= 999; ++code) {
        if (kServerCodes.count(code)) continue;
        texts.push_back(Code(code));
        texts.push_back(Code(code) + "00{\xCE\xE5\xD7\xD3}(x)<127.0.0.1>4hi");
    }
    const int tabs = Tabs().Count();
    for (const std::string& text : texts) m_doc->HandleServerMessage(text);

    EXPECT_EQ(m_platform.prompter.Count(), 0);
    EXPECT_EQ(Tabs().Count(), tabs);
    EXPECT_TRUE(m_doc->State().LoggedIn());
    EXPECT_EQ(m_doc->State().Level().Digit(), 5);
    EXPECT_EQ(m_doc->Link().GetState(), ServerLink::State::Up);
    EXPECT_TRUE(m_platform.sound.played.isEmpty());
    // Nothing went to the server before the marker sent last.
    m_doc->SendText(std::string("[105]"));
    ASSERT_TRUE(m_server.WaitForFrames(1));
    EXPECT_THAT(m_server.Texts(), testing::ElementsAre("[105]"));
}

TEST_F(DispatcherTest, EveryCatalogueCodeSurvivesMalformedPayloads) {
    for (int level : {0, 4, 5}) {
        SCOPED_TRACE(level);
        for (int code : kServerCodes) {
            for (const std::string& junk : kJunk) {
                // A refusal or a removal may have ended the session; each text meets a live one.
                LogIn(level);
                m_doc->HandleServerMessage(Code(code) + junk);
            }
        }
    }
    // Still a working window with its lobby first.
    ASSERT_GE(Tabs().Count(), 1);
    EXPECT_NE(View().FindLobbyPage(), nullptr);
}

}  // namespace
