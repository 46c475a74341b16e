// Clients that cost the others and a disk that fills: floods of chat and board requests against
// the budgets, password guessing, the course record's daily cap, and record lines that cannot
// be written.
#include <QDir>
#include <QFile>
#include <QTest>
#include <algorithm>

#include "ServerFixture.h"
#include "core/protocol/ProtocolMessage.h"

namespace {

long CountPrefix(const std::vector<std::string>& texts, const std::string& prefix) {
    return std::count_if(texts.begin(), texts.end(),
                         [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
}

class AbuseTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        m_options.now = [] { return QDateTime(QDate(2026, 3, 4), QTime(9, 0)); };
        AddAccount("Teach", 4, "pw");
        AddAccount("Ann", 1, "pw");
        AddAccount("Admin", 5, "pw");
    }

    QString DayPath() const { return m_dir.path() + "/records/20260304.lcr"; }

    std::unique_ptr<ServerTestClient> GuestInClassroom() {
        auto g = Connect();
        g->Send("[000]{Guest}<>021");
        EXPECT_TRUE(g->Expect("[006]{Guest1}(\xB9\xFD\xBF\xCD)<->0"));
        g->Send("[209]0");
        EXPECT_TRUE(g->WaitForPrefix("[200]00").has_value());
        return g;
    }

    QByteArray DayRecord() const {
        QFile f(DayPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(AbuseTest, AGuestsChatFloodIsCutWhileTheOthersGoOn) {
    UseDefaultBudgets();
    m_options.guestChatBurst = 5;
    m_options.floodDisconnectAfter = 20;
    StartServer();
    auto t = InClassroom("Teach");
    auto ann = InClassroom("Ann");
    auto g = GuestInClassroom();
    for (int i = 0; i < 300 && g->IsConnected(); ++i)
        g->Send("[100]00{Guest1}flood " + std::to_string(i));
    EXPECT_TRUE(g->WaitClosed());
    EXPECT_TRUE(ann->Expect("[009]{Guest1}(\xB9\xFD\xBF\xCD)"));
    t->Send("[100]00{Teach}still here");
    EXPECT_TRUE(ann->WaitForPrefix("[100]00{Teach}").has_value());

    // Its allowance went through, the rest did not; it was told once.
    EXPECT_EQ(CountPrefix(ann->Received(), "[100]00{Guest1}"), 5);
    EXPECT_EQ(CountPrefix(g->Received(), "[002]{"), 1);
    EXPECT_EQ(DayRecord().count("{Guest1}"), 5);
    EXPECT_TRUE(DayRecord().contains("still here"));
}

TEST_F(AbuseTest, BudgetsRefillWithTimeAndEachExcessIsToldOnce) {
    UseDefaultBudgets();
    m_options.chatBurst = 3;
    m_options.chatPerMinute = 60;
    StartServer();
    auto ann = InClassroom("Ann");
    m_clockMs += 10000;  // the round trip of the entry spent a line
    auto chat = [&](const std::string& text) { ann->Send("[100]00{Ann}" + text); };
    // Board requests have a budget of their own, so a refresh is answered after the chat spent
    // and shows what the room heard before it.
    auto heard = [&](const std::string& text) {
        ann->Send("[200]00");
        EXPECT_TRUE(ann->WaitForPrefix("[200]00").has_value());
        return std::count(ann->Received().begin(), ann->Received().end(),
                          "[100]00{Ann}(\xD1\xA7\xD4\xB1)<1>" + text);
    };
    auto told = [&] { return CountPrefix(ann->Received(), "[002]{"); };
    for (const char* line : {"a", "b", "c", "dropped"}) chat(line);
    EXPECT_EQ(heard("c"), 1);
    EXPECT_EQ(heard("dropped"), 0);
    EXPECT_EQ(told(), 1);

    m_clockMs += 1000;  // one more line's worth
    chat("d");
    chat("dropped again");
    EXPECT_EQ(heard("d"), 1);
    EXPECT_EQ(heard("dropped again"), 0);
    EXPECT_EQ(told(), 1) << "told once per excess";

    // Calm for long enough, the client starts afresh and a new excess is told again.
    m_clockMs += 10000;
    for (const char* line : {"e", "f", "g", "h"}) chat(line);
    EXPECT_EQ(heard("g"), 1);
    EXPECT_EQ(heard("h"), 0);
    EXPECT_EQ(told(), 2);
    EXPECT_TRUE(ann->IsConnected());
}

TEST_F(AbuseTest, PasswordGuessesWaitLongerAndTheRightOneWorksAfterTheWait) {
    m_options.loginDelayMs = 1000;
    m_options.loginDelayCapMs = 4000;
    m_options.sweepMs = 10;
    StartServer();
    LogCatcher log;
    // A try that has to wait is held, and says so in the log, before anything else happens to
    // it; only the clock lets it go on.
    auto attempt = [&](const std::string& name, const std::string& password, qint64 wait) {
        auto c = Connect();
        const std::string line = "is held for " + std::to_string(wait) + " ms";
        const long held = log.Count("is held for");
        const long heldAsLong = log.Count(line);
        c->Send(ToServer::Login(name, password, "021"));
        if (wait > 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return log.Count("is held for") > held; }, 5000));
            EXPECT_EQ(log.Count(line), heldAsLong + 1) << "waits " << wait;
            EXPECT_TRUE(c->Untaken().empty()) << "answered before the wait";
            m_clockMs += wait - 1;
            EXPECT_FALSE(c->WaitFor([](const std::string&) { return true; }, 50).has_value());
            m_clockMs += 1;
        }
        return c->WaitFor(
            [](const std::string& t) { return t.rfind("[005]", 0) == 0 || t.rfind("[4", 0) == 0; });
    };
    EXPECT_EQ(attempt("Ann", "guess1", 0), "[400]");
    EXPECT_EQ(attempt("Ann", "guess2", 1000), "[400]");
    EXPECT_EQ(attempt("Ann", "guess3", 2000), "[400]");
    EXPECT_EQ(attempt("Ann", "guess4", 4000), "[400]");
    // The address has failed as well: a name that does not exist waits its turn too.
    EXPECT_EQ(attempt("Nobody", "guess5", 4000), "[404]");
    EXPECT_EQ(attempt("Ann", "pw", 4000)->rfind("[005]{Ann}", 0), 0u);
    // The success cleared the count: the next failure starts from one second again.
    EXPECT_EQ(attempt("Ann", "guess6", 0), "[400]");
    EXPECT_EQ(attempt("Ann", "pw", 1000)->rfind("[005]{Ann}", 0), 0u);
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("guess"), std::string::npos);
}

TEST_F(AbuseTest, TheDaysRecordStopsAtItsCapAndTeachersAreToldOnce) {
    m_options.recordCapKb = 2;
    StartServer();
    auto t = InClassroom("Teach");
    auto admin = InClassroom("Admin");
    auto ann = InClassroom("Ann");
    LogCatcher log;
    for (int i = 0; i < 40; ++i)
        t->Send("[100]00{Teach}" + std::string(90, 'a') + std::to_string(i));
    // The room still hears every line.
    EXPECT_TRUE(
        ann->WaitForPrefix("[100]00{Teach}(\xBD\xCC\xCA\xA6)<4>" + std::string(90, 'a') + "39")
            .has_value());
    t->Sync("Teach");
    admin->Sync("Admin");
    ann->Sync("Ann");
    const QByteArray record = DayRecord();
    EXPECT_LE(record.size(), 2048);
    EXPECT_GT(record.size(), 2048 - 200) << "filled up to the cap";
    EXPECT_TRUE(record.startsWith("<09:00:00>[300]"));
    EXPECT_EQ(CountPrefix(t->Received(), "[002]{"), 1);
    EXPECT_EQ(CountPrefix(admin->Received(), "[002]{"), 1);
    EXPECT_EQ(CountPrefix(ann->Received(), "[002]{"), 0);
    EXPECT_EQ(log.Count("reached its cap"), 1);
}

struct Obstacle {
    const char* name;
    bool (*place)(const QString& path);  // stands where the day's record would be written
};
void PrintTo(const Obstacle& o, std::ostream* os) { *os << o.name; }

class RecordFailureTest : public AbuseTest, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(RecordFailureTest, LinesThatCannotBeWrittenAreLoggedAndTeachersToldOncePerLesson) {
    StartServer();
    ASSERT_TRUE(QDir().mkpath(m_dir.path() + "/records"));
    if (!GetParam().place(DayPath())) GTEST_SKIP() << "cannot set up " << GetParam().name;
    auto t = InClassroom("Teach");
    auto ann = InClassroom("Ann");
    LogCatcher log;
    auto lesson = [&] {
        t->Send("[300]");
        for (const char* line : {"one", "two", "three"})
            t->Send(std::string("[100]00{Teach}") + line);
        EXPECT_TRUE(ann->WaitForPrefix("[100]00{Teach}(\xBD\xCC\xCA\xA6)<4>three").has_value());
        t->Send("[306]");
        EXPECT_TRUE(ann->WaitForPrefix("[306]").has_value());
        t->Sync("Teach");
    };
    lesson();
    EXPECT_EQ(CountPrefix(t->Received(), "[002]{"), 1);
    lesson();
    EXPECT_EQ(CountPrefix(t->Received(), "[002]{"), 2) << "once more for the next lesson";
    EXPECT_EQ(CountPrefix(ann->Received(), "[002]{"), 0);
    EXPECT_EQ(log.Count("cannot write the course record"), 1);

    // Mended, the record starts with a snapshot and the loss is counted in the log.
    QFile::remove(DayPath());
    QDir(DayPath()).removeRecursively();
    t->Send("[100]00{Teach}back");
    EXPECT_TRUE(ann->WaitForPrefix("[100]00{Teach}(\xBD\xCC\xCA\xA6)<4>back").has_value());
    t->Sync("Teach");
    EXPECT_TRUE(DayRecord().startsWith("<09:00:00>[300]"));
    EXPECT_TRUE(DayRecord().contains("back"));
    EXPECT_EQ(log.Count("is written again"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, RecordFailureTest,
    ::testing::Values(
        // A full disk, even for root.
        Obstacle{"FullDisk",
                 [](const QString& path) {
                     return QFile::exists("/dev/full") && QFile::link("/dev/full", path);
                 }},
        Obstacle{"FolderInTheWay", [](const QString& path) { return QDir().mkpath(path); }}),
    [](const ::testing::TestParamInfo<Obstacle>& info) { return std::string(info.param.name); });

}  // namespace
