// A full lesson over loopback: start with the students present, roll call, absence, credits,
// and the course record of the day with its download.
#include <QDate>
#include <QFile>
#include <algorithm>

#include "ServerFixture.h"
#include "core/protocol/ProtocolMessage.h"

namespace {

// Holds conversations between several clients and a running server, then compares what each member
// hears with what the server writes to disk. SetUp stores the accounts and shortens the timers;
// each test starts the server itself, after any further change to the options. Requests and
// answers begin with a number in brackets, and the tests wait for an answer before the step that
// depends on it. The record tests open the file under records/ directly and set it against the
// download an administrator gets with [309]. The constant is the text the server puts after a
// teacher's name, written as bytes.
const std::string kTeacher = "(\xBD\xCC\xCA\xA6)";

class LessonTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        AddAccount("Teach", 4, "pw");
        AddAccount("Teach2", 4, "pw");
        AddAccount("Ann", 1, "pw");
        AddAccount("Bob", 2, "pw");
        AddAccount("Cat", 3, "pw");
        AddAccount("Admin", 5, "pw");
        // Both waits run out in real time, so they are kept short enough for a test to sit
        // through.
        m_options.rollCallMs = 300;
        m_options.absenceMs = 300;
    }
    // A day's record is named by its date: 2 January 2024 is 20240102, to which the callers add
    // ".lcr".
    static std::string Today() {
        return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    }
};

TEST_F(LessonTest, LessonWithRollCallAbsenceAndCredits) {
    StartServer();
    auto t = InClassroom("Teach");
    auto ann = InClassroom("Ann");
    auto bob = InClassroom("Bob");
    t->Send("[300]");
    EXPECT_TRUE(ann->Expect("[300]Ann Bob"));
    EXPECT_TRUE(ann->Expect("[304]"));
    // A teacher arriving now learns that a lesson runs; a late student is not on time.
    auto t2 = InClassroom("Teach2");
    // Searched among all texts received, since entering the classroom may already have taken this
    // one.
    EXPECT_TRUE(std::find(t2->Received().begin(), t2->Received().end(), "[313]") !=
                t2->Received().end());
    auto cat = InClassroom("Cat");

    // Bob leaves and stays away: he loses the credit, and the classroom is told.
    bob->Send("[210]0");
    EXPECT_TRUE(t->Expect("[008]{Bob}(\xBB\xE1\xD4\xB1)"));
    EXPECT_TRUE(bob->Expect("[008]{Bob}(\xBB\xE1\xD4\xB1)"));

    t->Send("[305]");
    EXPECT_TRUE(cat->Expect("[305]"));
    cat->Send("[105]");
    cat->Send("[105]");  // one answer counts once
    EXPECT_TRUE(t->Expect("[105]{Cat}"));
    // The roll call has closed with Cat as the one who answered. Waiting for this keeps the end of
    // the lesson from overtaking it.
    EXPECT_TRUE(t->Expect("[316]Cat"));
    t->Send("[306]");
    // Ann counts from the start, Bob was struck off for his absence, and Cat came late but
    // answered the roll call.
    EXPECT_TRUE(ann->Expect("[306]Ann Cat"));
    EXPECT_TRUE(ann->Expect("[303]"));
    const auto seen = t->Sync("Teach");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "[105]{Cat}"), 0) << "relayed twice";

    // Afterwards an administrator may see the last list again.
    auto admin = Connect();
    ASSERT_TRUE(admin->LogIn("Admin", "pw"));
    admin->Send("[306]");
    EXPECT_TRUE(admin->Expect("[306]Ann Cat"));
}

TEST_F(LessonTest, TheDaysRecordStartsWithASnapshotAndDownloads) {
    StartServer();
    auto t = InClassroom("Teach");
    t->Send("[202]000HH{Teach}");
    t->Send("[100]00{Teach}look here");
    t->Send("[300]");
    t->Send("[306]");
    ASSERT_TRUE(t->Expect("[306]"));
    auto admin = Connect();
    ASSERT_TRUE(admin->LogIn("Admin", "pw"));
    admin->Send("[309]" + Today() + ".lcr");
    // After "[309]2" come six digits with the number of lines, here 4: the snapshot, the [202],
    // the chat and the end. The teacher's own [300] adds no line.
    EXPECT_TRUE(admin->Expect("[309]2000004"));
    const std::string lines[] = {"[300]000000", "[202]000HH{Teach}" + kTeacher,
                                 "[100]00{Teach}" + kTeacher + "<4>look here", "[306]"};
    for (const auto& line : lines) {
        const auto got = admin->WaitForPrefix("[309]3");
        ASSERT_TRUE(got.has_value()) << line;
        // "[309]3", a time stamp, then the event.
        EXPECT_EQ(got->substr(6, 1), "<");
        // "[309]3" takes 6 characters and a stamp such as "<10:00:01>" 10 more, so the event
        // starts at 16.
        EXPECT_EQ(got->substr(16), line);
    }
    // The file itself ends every line with CR LF.
    QFile f(m_dir.path() + "/records/" + QString::fromStdString(Today()) + ".lcr");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("\r\n"), 4);
}

TEST_F(LessonTest, ALongChatLineDownloadsAsTheFileHoldsIt) {
    StartServer();
    auto t = InClassroom("Teach");
    t->Send("[100]00{Teach}" + std::string(1000, 'w'));
    ASSERT_TRUE(t->WaitForPrefix("[100]00{Teach}").has_value());
    QFile f(m_dir.path() + "/records/" + QString::fromStdString(Today()) + ".lcr");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> stored = f.readAll().split('\n');
    ASSERT_GE(stored.size(), 2);
    const std::string chatLine = stored[1].chopped(1).toStdString();  // without its CR
    auto admin = Connect();
    ASSERT_TRUE(admin->LogIn("Admin", "pw"));
    admin->Send("[309]" + Today() + ".lcr");
    ASSERT_TRUE(admin->Expect("[309]2000002"));
    // The first piece is the snapshot; the chat line is the second.
    ASSERT_TRUE(admin->WaitForPrefix("[309]3").has_value());
    const auto piece = admin->WaitForPrefix("[309]3");
    ASSERT_TRUE(piece.has_value());
    EXPECT_EQ(piece->substr(6), chatLine);
    EXPECT_EQ(chatLine.find("[100]00{Teach}"), 10u);
}

TEST_F(LessonTest, RecordNamesOtherThanADateAreNotFound) {
    StartServer();
    auto admin = Connect();
    ASSERT_TRUE(admin->LogIn("Admin", "pw"));
    // The first name is well formed but has no file; the others break the form of eight digits and
    // ".lcr". All get the same answer, so a client cannot tell the two apart.
    for (const char* name : {"19990101.lcr", "../vorel.db", "2024010.lcr", "20240101.lcrx",
                             "2024010a.lcr", "/etc/passwd"}) {
        admin->Send(std::string("[309]") + name);
        EXPECT_TRUE(admin->Expect("[309]1")) << name;
    }
    auto t = Connect();
    ASSERT_TRUE(t->LogIn("Teach", "pw"));
    // Takes what the login brought, so that the empty Sync below speaks for the [309] alone.
    t->Sync("Teach");
    t->Send("[309]" + Today() + ".lcr");
    EXPECT_EQ(t->Sync("Teach"), std::vector<std::string>{}) << "administrators only";
}

TEST_F(LessonTest, ALongRecordIsSentWholeAtTheSocketsPace) {
    // Each chat line below is 932 bytes with its CR LF, so 300 of them make about 280 KB, some 34
    // times this bound. The record can only arrive if the server waits for the socket to drain
    // between pieces.
    m_options.maxUnsentBytes = 8 * 1024;
    StartServer();
    QFile f(m_dir.path() + "/records/20240102.lcr");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<10:00:00>[300]000000\r\n");
    const QByteArray line = "<10:00:01>[100]00{Teach}(x)<4>" + QByteArray(900, 'x') + "\r\n";
    for (int i = 0; i < 300; ++i) f.write(line);
    f.close();
    auto admin = Connect();
    ASSERT_TRUE(admin->LogIn("Admin", "pw"));
    admin->Send("[309]20240102.lcr");
    ASSERT_TRUE(admin->Expect("[309]2000301"));
    for (int i = 0; i < 301; ++i) ASSERT_TRUE(admin->WaitForPrefix("[309]3").has_value()) << i;
    EXPECT_TRUE(admin->IsConnected());
}

}  // namespace
