// vorel-tool: the referee, the SGF reader and course-record playback on the command line, for
// users and scripts. File bytes pass through untouched (GBK in, GBK out); a game tree's texts
// are printed in UTF-8, as the tree holds them.
#include <QFile>
#include <QSaveFile>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/board/BoardPanel.h"
#include "core/board/MoveCode.h"
#include "core/board/RenjuJudge.h"
#include "core/board/Sgf.h"
#include "core/board/SgfTree.h"
#include "core/board/VcfSolver.h"
#include "core/records/CourseRecord.h"
#include "core/records/HeadlessPage.h"
#include "core/records/RecordPlayer.h"
#include "platform/io/GbkCodec.h"
#include "platform/io/SaveFile.h"

namespace {

// Turns one command line into one exit status: main picks the command by its first argument,
// checks the number of arguments and returns what the command's function returns. Results go to
// standard output and reasons for failure to standard error. judge and vcf replay move codes on a
// RenjuJudge; the sgf commands read a file's bytes into a load string or a tree; the record
// commands load a Playback, step or seek it, then print or save its board. Loading helpers return
// an empty optional on success and otherwise the status to exit with.
constexpr int kOk = 0;
constexpr int kFileError = 1;
constexpr int kUsageError = 2;

// The defaults quoted here live elsewhere: 10000 ms is set in Vcf, while the 20 fours come from
// VcfLimits itself. A change to either has to be repeated in this text.
constexpr const char* kUsage =
    "Usage: vorel-tool COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  judge CODE...               place move codes (such as 0HH) in order on an empty board;\n"
    "                              print the result of each and the forbidden points after\n"
    "                              the last\n"
    "  vcf [--side black|white] [--fours N] [--time MS] CODE...\n"
    "                              place the codes as judge does and print the shortest win by\n"
    "                              continuous fours for the side to move (by default the colour\n"
    "                              opposite the last move's, black on an empty board): the moves\n"
    "                              of both sides in order, ending with the five, or none when\n"
    "                              there is none within N fours (default 20) and MS milliseconds\n"
    "                              (default 10000)\n"
    "  sgf FILE                    print the load string of the main line of FILE as the\n"
    "                              client reads it, or why the client refuses it\n"
    "  sgf --tree FILE             print the game tree of FILE: the game information as\n"
    "                              KEY=value lines, then one node a line, indented two blanks\n"
    "                              a move, the move (B H8) and the node's comment (line breaks\n"
    "                              as \\n)\n"
    "  sgf --rewrite IN OUT        write the game tree of IN to OUT as the client saves it\n"
    "  record FILE [--seek LINE]   play a course record from its start, or seek from line 0\n"
    "                              to LINE as the progress slider does; print events, total,\n"
    "                              current, moves and marks\n"
    "  record-to-sgf FILE OUT      write the position at the end of a course record as SGF\n"
    "  --help                      show this text\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written, is not a course record or is\n"
    "an SGF game the client refuses (the reason on standard error), 2 wrong arguments or an\n"
    "invalid move code.\n";

// The study room's words for a file that is not a course record; the tool's own messages are
// for a terminal and so in UTF-8.
constexpr const char* kNotACourseRecord = "没有找到课程记录";

// Prints and returns the status, so a caller can report and leave in one return statement.
int UsageError(const std::string& message) {
    std::cerr << "vorel-tool: " << message << " (see vorel-tool --help)\n";
    return kUsageError;
}

int FileError(const std::string& message, const std::string& path) {
    std::cerr << "vorel-tool: " << message << ": " << path << "\n";
    return kFileError;
}

// The order of the members matters: they are built from top to bottom, board from page and player
// from both, and destroyed in reverse.
struct Playback {
    HeadlessPage page;
    BoardPanel board{page};
    RecordPlayer player{board, page};
};

// Loads a course record as the study room does; an exit status when that fails.
std::optional<int> LoadRecord(Playback& playback, const std::string& path) {
    const std::optional<CourseRecord> record = CourseRecord::ReadFile(path);
    if (!record) return FileError("cannot read", path);
    // The file was readable but is not a course record. It gets the study room's words without a
    // path, yet the same status as an unreadable file.
    if (!playback.player.Load(*record)) {
        std::cerr << kNotACourseRecord << "\n";
        return kFileError;
    }
    return std::nullopt;
}

// The step is taken in the condition, so the body is empty; the first true from StepForward ends
// the loop.
void PlayToEnd(RecordPlayer& player) {
    while (!player.StepForward()) {
    }
}

// A RenjuPoint counts from 0, the naming functions from 1. This undoes the subtraction made when a
// move is placed: a move at x 8, y 8 goes to the judge as 7, 7 and is named from 8 and 8 again.
std::string PointName(RenjuPoint p) {
    return std::string(1, ColumnLetter(p.x + 1)) + std::to_string(RowNumber(p.y + 1));
}

int Judge(const std::vector<std::string>& codes) {
    std::vector<BoardMove> moves;
    // All codes are parsed before the first is placed, so an invalid one ends the command with
    // nothing on standard output.
    for (const std::string& code : codes) {
        const std::optional<BoardMove> move = ParseMoveCode(code);
        if (!move) {
            std::cerr << "vorel-tool: invalid move code: " << code << "\n";
            return kUsageError;
        }
        moves.push_back(*move);
    }
    RenjuJudge judge;
    std::string results = "results:";
    for (const BoardMove& m : moves) {
        const JudgeResult result =
            judge.Place(m.x - 1, m.y - 1, m.colour == 1 ? RenjuJudge::kWhite : RenjuJudge::kBlack);
        // Printed as the enumerator's number, so renumbering JudgeResult would change the output
        // that scripts read.
        results += " " + std::to_string(static_cast<int>(result));
    }
    std::string forbidden = "forbidden:";
    // Asked once, after the last move, so the points belong to the final position only.
    for (const RenjuPoint& p : judge.Forbidden()) forbidden += " " + PointName(p);
    std::cout << results << "\n" << forbidden << "\n";
    return kOk;
}

// Accepts plain digits only, so an empty text, a sign or a blank gives nothing. With `most` 225,
// "225" builds up as 2, 22, 225 and is accepted, while "226" is refused.
std::optional<int> ParseCount(const std::string& text, int most) {
    // Six digits reach at most 999999, so the sum below can't overflow an int.
    if (text.empty() || text.size() > 6) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > most) return std::nullopt;
    return value;
}

// Options and codes may be mixed in any order, and a repeated option takes its last value. An
// argument that is none of the three options is kept as a code, so a misspelt option is left to
// ParseMoveCode.
int Vcf(const std::vector<std::string>& args) {
    std::optional<int> side;
    VcfLimits limits;
    limits.timeLimit = std::chrono::milliseconds(10000);
    // Always the shortest line, so that a script gets the same answer on every machine.
    limits.shortestWithin = std::chrono::milliseconds::max();
    std::vector<std::string> codes;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--side") {
            // hasValue is tested first, which keeps args[i + 1] from reading past the end when the
            // option comes last.
            if (!hasValue || (args[i + 1] != "black" && args[i + 1] != "white"))
                return UsageError("--side takes black or white");
            // 0 is black and 1 white, the numbering of a move's colour. The increment also steps
            // over the value, so it isn't taken for a move code.
            side = args[++i] == "black" ? 0 : 1;
        } else if (a == "--fours") {
            const std::optional<int> n = hasValue ? ParseCount(args[i + 1], 225) : std::nullopt;
            if (!n) return UsageError("--fours takes a number up to 225");
            limits.maxFours = *n;
            ++i;
        } else if (a == "--time") {
            const std::optional<int> ms = hasValue ? ParseCount(args[i + 1], 999999) : std::nullopt;
            if (!ms) return UsageError("--time takes milliseconds");
            limits.timeLimit = std::chrono::milliseconds(*ms);
            ++i;
        } else {
            codes.push_back(a);
        }
    }
    RenjuJudge judge;
    // Black moves first on an empty board; with codes given, the loop overwrites this after each
    // move.
    int next = 0;
    for (const std::string& code : codes) {
        const std::optional<BoardMove> m = ParseMoveCode(code);
        if (!m) {
            std::cerr << "vorel-tool: invalid move code: " << code << "\n";
            return kUsageError;
        }
        judge.Place(m->x - 1, m->y - 1, m->colour == 1 ? RenjuJudge::kWhite : RenjuJudge::kBlack);
        // Swaps 0 and 1: after a black move (0) white is next (1), and the other way round. The
        // last code decides.
        next = 1 - m->colour;
    }
    // An explicit --side wins over the side worked out from the codes.
    const VcfResult result = SolveVcf(judge, side.value_or(next), limits);
    std::string line = "vcf:";
    // Any outcome but Found prints "none" and still exits with 0, since finding no win is an
    // answer and not an error.
    if (result.outcome != VcfOutcome::Found) line += " none";
    for (const VcfMove& m : result.moves) line += " " + PointName(m.point);
    std::cout << line << "\n";
    return kOk;
}

int Refused(const std::string& path, const SgfGame& game) {
    std::cerr << "vorel-tool: " << path << ": " << SgfRefusalText(game) << "\n";
    return kFileError;
}

int Sgf(const std::string& path) {
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) return FileError("cannot read", path);
    const SgfGame game = ReadSgf(*bytes);
    // The bytes were read but the game was refused: the reason goes to standard error and nothing
    // to standard output.
    if (!game.IsRead()) return Refused(path, game);
    std::cout << game.loadString << "\n";
    return kOk;
}

// The tree of `path` as the client reads it; an exit status when that fails.
std::optional<int> ReadTree(const std::string& path, SgfTreeRead& read) {
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) return FileError("cannot read", path);
    // The decoder is handed in so that the tree's texts come out in UTF-8, whatever the command
    // then does with them.
    read = ReadSgfTree(*bytes, GbkCodec::DecodeToUtf8);
    if (!read.game.IsRead()) return Refused(path, read.game);
    return std::nullopt;
}

int SgfTree(const std::string& path) {
    SgfTreeRead read;
    // The status holds a value only on failure, so the branch is taken just when there is
    // something to exit with.
    if (const auto status = ReadTree(path, read)) return *status;
    std::cout << DescribeTree(read.tree);
    return kOk;
}

int Record(const std::string& path, std::optional<std::size_t> seek) {
    Playback playback;
    if (const auto status = LoadRecord(playback, path)) return *status;
    // Seeking replaces playing: SeekTo starts on the freshly loaded record, not after a run to its
    // end.
    if (seek) {
        playback.player.SeekTo(*seek);
    } else {
        PlayToEnd(playback.player);
    }
    const MoveList& list = playback.board.MainList();
    std::string moves;
    // Goes up to m_total and not m_current, so moves listed beyond the current one are printed
    // too.
    for (int i = 0; i < list.m_total; ++i) moves += MoveCodeOf(list.m_moves[i]);
    std::cout << "events: " << playback.player.Record().EventCount() << "\n"
              << "total: " << list.m_total << "\n"
              << "current: " << list.m_current << "\n"
              << "moves: " << moves << "\n"
              << "marks: " << list.m_marks << "\n";
    return kOk;
}

SgfDate Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The Windows function takes its arguments in the opposite order; both fill the caller's
    // struct.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // std::tm counts years from 1900 and months from 0, so tm_year 100 with tm_mon 0 becomes year
    // 2000, month 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Written beside `path` and renamed over it only when every byte is out, so a failed write (a
// full disk, a size limit) leaves an earlier file as it was.
bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    // decodeName turns the path's bytes into a QString by the platform's file name encoding.
    QSaveFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly)) return false;
    const auto size = static_cast<qint64>(bytes.size());
    // A short count and the -1 of an error both differ from the size, so one test covers them.
    if (file.write(bytes.data(), size) != size) {
        file.cancelWriting();
        return false;
    }
    return CommitWhole(file);
}

// The input is read completely before the output is opened, so IN and OUT may name the same file.
int SgfRewrite(const std::string& path, const std::string& out) {
    SgfTreeRead read;
    if (const auto status = ReadTree(path, read)) return *status;
    // No date is added: what was read is written, and reads back as the same tree.
    if (!WriteFileAtomically(out, WriteSgfTree(read.tree, std::nullopt))) {
        return FileError("cannot write", out);
    }
    return kOk;
}

int RecordToSgf(const std::string& path, const std::string& out) {
    Playback playback;
    if (const auto status = LoadRecord(playback, path)) return *status;
    PlayToEnd(playback.player);
    // Unlike the rewrite, this makes a new game file, so it carries today's date. The record has
    // to be played to its end first, because the board's main list is filled by playing.
    if (!WriteFileAtomically(out, WriteSgf(playback.board.MainList(), Today()))) {
        return FileError("cannot write", out);
    }
    return kOk;
}

// Nine digits stay below 2^32, so the value fits even a 32-bit size_t. Whether the record has such
// a line is left to SeekTo.
std::optional<std::size_t> ParseLine(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return UsageError("no command");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        std::cout << kUsage;
        return kOk;
    }
    // With no codes the list is empty and the command still runs, on an empty board.
    if (command == "judge") return Judge({args.begin() + 1, args.end()});
    if (command == "vcf") return Vcf({args.begin() + 1, args.end()});
    if (command == "sgf") {
        if (args.size() == 3 && args[1] == "--tree") return SgfTree(args[2]);
        if (args.size() == 4 && args[1] == "--rewrite") return SgfRewrite(args[2], args[3]);
        // A lone argument starting with "--" is refused, so "sgf --tree" without a file gives the
        // usage error instead of looking for a file named --tree.
        if (args.size() != 2 || args[1].starts_with("--"))
            return UsageError("sgf takes FILE, --tree FILE or --rewrite IN OUT");
        return Sgf(args[1]);
    }
    if (command == "record") {
        if (args.size() == 2) return Record(args[1], std::nullopt);
        if (args.size() == 4 && args[2] == "--seek") {
            const std::optional<std::size_t> line = ParseLine(args[3]);
            if (!line) return UsageError("--seek needs a line number, not " + args[3]);
            return Record(args[1], line);
        }
        return UsageError("record takes FILE [--seek LINE]");
    }
    if (command == "record-to-sgf") {
        if (args.size() != 3) return UsageError("record-to-sgf takes FILE OUT");
        return RecordToSgf(args[1], args[2]);
    }
    return UsageError("unknown command " + command);
}
