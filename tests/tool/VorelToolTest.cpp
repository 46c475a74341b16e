// Golden transcripts of vorel-tool: each golden/*.txt holds one command line ("$ "), the expected
// standard output, standard error lines ("! ") and the exit status ("? "); @IN stands for the
// input folder. The tool runs as a separate process on the built binary.
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>

namespace {

// Checks the built tool from outside, by its output streams, exit status and the files it writes.
// For the golden suite, TranscriptNames lists the cases, ParseTranscript turns one into arguments
// and expectations, and RunTool supplies the actual result to compare. The other tests pass their
// arguments directly and work in a temporary folder of their own, because they must also examine
// what was, or was not, written there.
const QString kToolDir = QStringLiteral(VOREL_SOURCE_DIR "/tests/tool");
// Must stay below kToolDir: objects at namespace scope in one file are initialised in the order of
// their definitions.
const QString kInput = kToolDir + "/input";
const QString kTool = QStringLiteral(VOREL_BINARY_DIR "/tools/vorel-tool");

struct ToolRun {
    QByteArray out;
    QByteArray err;
    // Stays -1 when the tool does not start, times out or crashes; a normal exit on Unix gives 0
    // to 255, so the two cannot be confused.
    int status = -1;
};

// `limitBytes` > 0 caps the size of every file the tool writes, as a full disk would; the
// signal such a write raises is ignored so that the write fails instead.
ToolRun RunTool(const QStringList& args, rlim_t limitBytes = 0) {
    QProcess process;
    if (limitBytes > 0) {
        // The modifier runs in the child between fork and exec, so the limit binds the tool and
        // not the test process. Both the limit and the ignored signal survive exec.
        process.setChildProcessModifier([limitBytes] {
            const rlimit limit{limitBytes, limitBytes};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);
        });
    }
    process.start(kTool, args);
    ToolRun run;
    if (!process.waitForStarted(10000) || !process.waitForFinished(30000)) {
        // ASSERT macros need a function returning void, so the failure is recorded here and the
        // caller goes on with empty output and status -1.
        ADD_FAILURE() << "vorel-tool did not run: " << process.errorString().toStdString();
        process.kill();
        return run;
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty. Tests that must tell a missing file from an
    // empty one ask QFile::exists.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

struct Transcript {
    QString name;
    QStringList args;
    QByteArray out;
    QByteArray err;
    // A transcript without a "? " line expects success.
    int status = 0;
};

Transcript ParseTranscript(const QString& path) {
    Transcript t;
    t.name = QFileInfo(path).completeBaseName();
    QByteArray text = ReadAll(path);
    // Replaced before the text is split, so @IN works in the expected output and error lines as
    // well as in the command.
    text.replace("@IN", kInput.toUtf8());
    QList<QByteArray> lines = text.split('\n');
    // Text ending in a newline splits into one extra empty piece, which would otherwise count as
    // an expected blank line. Just one is dropped: "a\n\n" still expects "a" and a blank line.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    for (const QByteArray& line : lines) {
        if (line.startsWith("$ ")) {
            // There is no quoting: arguments end at spaces and runs of spaces count as one, so
            // "sgf  --tree f" gives three arguments.
            for (const QByteArray& arg : line.mid(2).split(' ')) {
                if (!arg.isEmpty()) t.args << QString::fromUtf8(arg);
            }
        } else if (line.startsWith("! ")) {
            // Error lines are gathered apart from the output, so where they stand among the output
            // lines is not checked.
            t.err += line.mid(2) + '\n';
        } else if (line.startsWith("? ")) {
            t.status = line.mid(2).toInt();
        } else {
            // Blank lines land here too. Each expected line gets its newline back, so the tool's
            // output must end in one to match.
            t.out += line + '\n';
        }
    }
    return t;
}

std::vector<std::string> TranscriptNames() {
    std::vector<std::string> names;
    const QStringList files =
        QDir(kToolDir + "/golden").entryList({"*.txt"}, QDir::Files, QDir::Name);
    // The "*.txt" filter leaves out lesson_end.sgf, which lives in the same folder but is compared
    // by its own test.
    for (const QString& file : files) names.push_back(file.toStdString());
    return names;
}

class ToolTranscript : public ::testing::TestWithParam<std::string> {};

TEST_P(ToolTranscript, MatchesGolden) {
    const Transcript t =
        ParseTranscript(kToolDir + "/golden/" + QString::fromStdString(GetParam()));
    const ToolRun run = RunTool(t.args);
    EXPECT_EQ(run.out.toStdString(), t.out.toStdString());
    EXPECT_EQ(run.err.toStdString(), t.err.toStdString());
    EXPECT_EQ(run.status, t.status);
}

INSTANTIATE_TEST_SUITE_P(Golden, ToolTranscript, ::testing::ValuesIn(TranscriptNames()),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // be unique: "a-b.txt" becomes "a_b", so a file "a_b.txt" beside it
                             // would clash.
                             std::string name = info.param.substr(0, info.param.find('.'));
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// A wrong folder or filter would shrink the golden suite without any comparison failing; this
// lower bound reports it.
TEST(ToolTranscripts, AllAreFound) { EXPECT_GE(TranscriptNames().size(), 20u); }

// "DT[2026年12月22日]" in GBK.
QByteArray DateLine(const QDate& date) {
    // Month and day are padded to two digits: 1 March 2024 is written with 03 and 01.
    return QByteArray("DT[") + QByteArray::number(date.year()) + "\xC4\xEA" +
           QByteArray::number(date.month()).rightJustified(2, '0') + "\xD4\xC2" +
           QByteArray::number(date.day()).rightJustified(2, '0') + "\xC8\xD5]";
}

TEST(ToolRecordToSgf, WritesTheEndPositionDatedToday) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("lesson.sgf");
    const QDate before = QDate::currentDate();
    const ToolRun run = RunTool({"record-to-sgf", kInput + "/lesson.lcr", out});
    const QDate after = QDate::currentDate();
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.isEmpty());

    QByteArray written = ReadAll(out);
    // The date is the local date of the run; midnight may fall in between.
    const QByteArray date = written.contains(DateLine(before)) ? DateLine(before) : DateLine(after);
    ASSERT_TRUE(written.contains(date)) << written.toStdString();
    // With the date replaced by a placeholder, the golden file matches on any day.
    written.replace(date, "DT[@DATE]");
    EXPECT_EQ(written.toStdString(), ReadAll(kToolDir + "/golden/lesson_end.sgf").toStdString());

    // The written file reads back as the record's moves.
    const ToolRun back = RunTool({"sgf", out});
    EXPECT_EQ(back.out.toStdString(), "0040HH1II0KK1LK\n");
}

TEST(ToolRecordToSgf, UnwritableTargetNamesIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder "missing" is never created, so the target cannot be opened for writing.
    const QString out = dir.filePath("missing/lesson.sgf");
    const ToolRun run = RunTool({"record-to-sgf", kInput + "/lesson.lcr", out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.toStdString(), "vorel-tool: cannot write: " + out.toStdString() + "\n");
    EXPECT_FALSE(QFile::exists(out));
}

TEST(ToolRecordToSgf, ReplacesAnEarlierFileWholeOrNotAtAll) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("lesson.sgf");
    const QByteArray earlier = "(;GM[5]FF[4];B[hh];)";
    // The ASSERT macros are allowed here because the lambda returns void; a failing one leaves the
    // lambda, not the test.
    auto writeEarlier = [&] {
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(earlier), earlier.size());
    };

    // A write that fails part-way (here the file-size limit stops it after 64 bytes).
    writeEarlier();
    // The limit applies to regular files and not to pipes, so the error message still arrives in
    // full.
    const ToolRun failed = RunTool({"record-to-sgf", kInput + "/lesson.lcr", out}, 64);
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err.toStdString(), "vorel-tool: cannot write: " + out.toStdString() + "\n");
    EXPECT_EQ(ReadAll(out), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"lesson.sgf"})
        << "no partial file is left behind";

    const ToolRun done = RunTool({"record-to-sgf", kInput + "/lesson.lcr", out});
    EXPECT_EQ(done.status, 0);
    // The earlier file began with "(;GM[5]", so this prefix shows that its content was replaced.
    EXPECT_TRUE(ReadAll(out).startsWith("(;\r\nGM[4]FF[4]CA[GB2312]")) << ReadAll(out).toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"lesson.sgf"});
}

TEST(ToolRecordToSgf, NotACourseRecordWritesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("x.sgf");
    const ToolRun run = RunTool({"record-to-sgf", kInput + "/snapshot_only.lcr", out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.toStdString(), "没有找到课程记录\n");
    EXPECT_FALSE(QFile::exists(out));
}

TEST(ToolSgfRewrite, WritesWhatItReadSoThatItReadsBackAsTheSameTree) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"lesson_tree.sgf", "game.sgf", "no_ff4.sgf"}) {
        const QString in = kInput + "/" + name;
        const QString out = dir.filePath(name);
        const ToolRun run = RunTool({"sgf", "--rewrite", in, out});
        EXPECT_EQ(run.status, 0) << name << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty() && run.err.isEmpty()) << name;
        // The trees are compared rather than the bytes, since a rewrite may change layout or
        // encoding without changing the game.
        EXPECT_EQ(RunTool({"sgf", "--tree", out}).out.toStdString(),
                  RunTool({"sgf", "--tree", in}).out.toStdString())
            << name;
        // Written again, the file stays as it is.
        const QString twice = dir.filePath(QStringLiteral("twice-") + name);
        EXPECT_EQ(RunTool({"sgf", "--rewrite", out, twice}).status, 0);
        EXPECT_EQ(ReadAll(twice), ReadAll(out)) << name;
    }
    EXPECT_TRUE(ReadAll(dir.filePath("lesson_tree.sgf")).contains("CA[UTF-8]"));
}

TEST(ToolSgfRewrite, ARefusedFileWritesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("go.sgf");
    const ToolRun run = RunTool({"sgf", "--rewrite", kInput + "/go19.sgf", out});
    EXPECT_EQ(run.status, 1);
    // Only the board size is required in the message; its other wording is left open.
    EXPECT_THAT(run.err.toStdString(), ::testing::HasSubstr("19 x 19"));
    EXPECT_FALSE(QFile::exists(out));
}

}  // namespace
