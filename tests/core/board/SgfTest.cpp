// SGF files: the writer's exact bytes, the reader on the files other programs write, round trips.
#include <gmock/gmock.h>

#include <algorithm>

#include "core/board/BoardPanel.h"
#include "core/board/Sgf.h"
#include "core/records/HeadlessPage.h"

namespace {

// Checks both directions between a move list and an SGF file. The writer tests build a MoveList
// from three-character move codes with ListOf, often on the points Codes hands out, and compare
// the bytes WriteSgf gives. The reader tests pass whole files to ReadSgf and compare the load
// string or the refusal with its details, mostly through one table. The round trip joins the two:
// what WriteSgf saves must come back from ReadSgf as the same load string and fill a BoardPanel
// with the same moves.
MoveList ListOf(std::string_view codes, int shown = -1) {
    MoveList list;
    for (std::size_t i = 0; i + 3 <= codes.size(); i += 3) {
        list.AppendAtCurrent(*ParseMoveCode(codes.substr(i, 3)));
    }
    // Set after the last append, as each append works at the current position; a smaller value
    // leaves the later moves stored but beyond the shown position.
    if (shown >= 0) list.m_current = shown;
    return list;
}

// Moves on distinct points, alternating colours.
std::string Codes(int count) {
    std::string codes;
    for (int i = 0; i < count; ++i) {
        const int point = (i * 97) % 225;  // 97 is coprime to 225: every point once
        // Move 0 is {1, 1, 0}; move 1 has point 97, and 97 % 15 = 7 and 97 / 15 = 6 give {8, 7,
        // 1}. Up to 225 moves no point comes twice, and a shorter list is the start of a longer
        // one.
        codes += MoveCodeOf({point % 15 + 1, point / 15 + 1, i % 2});
    }
    return codes;
}

// Ends inside the CP value, which the golden test completes and closes. The bytes are escaped
// because the written file is GB2312, as its CA property says.
constexpr std::string_view kHeader =
    "(;\r\n"
    "GM[4]FF[4]CA[GB2312]AP[Tessary]\r\n"
    "US[\xB1\xA3\xB4\xE6\xD7\xD4Vorel\xB7\xFE\xCE\xF1\xC6\xF7]\r\n"
    "CP[\r\n";

// SGF counts rows from the other end of the board, so row 9 becomes letter 16 - 9 = 7, g: white I9
// is written W[ig] and black G7 B[gi].
TEST(SgfWriter, GoldenBytesOfAThreeMoveGame) {
    // Black H8, white I9, black G7, and a fourth move stored beyond the shown position.
    const std::string file = WriteSgf(ListOf("0HH1II0GG0AA", 3), {2024, 3, 5});
    // The date is cut into several literals because a hex escape takes in every hex digit after
    // it: \xEA followed directly by 03 would be read as one escape.
    const std::string expected =
        std::string(kHeader) +
        "   \xB1\xBE\xC6\xE5\xC6\xD7\xD3\xC9Vorel\xB7\xFE\xCE\xF1\xCC\xE1\xB9\xA9\xA3\xAC\xD7\xAA"
        "\xD4\xD8\xCA\xB1\xC7\xEB\xB1\xA3\xC1\xF4\xB4\xCB\xC9\xF9\xC3\xF7\xA1\xA3]\r\n"
        "PC[Vorel]\r\n"
        "SZ[15]\r\n"
        "DT[2024\xC4\xEA"
        "03\xD4\xC2"
        "05\xC8\xD5]\r\n"
        ";B[hh];W[ig];B[gi]\r\n"
        ";)";
    EXPECT_EQ(file, expected);
}

TEST(SgfWriter, LineBreakAfterEveryTwelfthMove) {
    struct Case {
        int moves;
        std::string_view tail;  // what follows the date line's CR LF
    };
    // All 25 moves are stored each time and only the shown count differs, so moves beyond it must
    // not reach the file.
    const std::string codes = Codes(25);
    // The closing part starts with a line break of its own, so after exactly 12 or 24 moves two
    // breaks stand in a row.
    for (const Case& c : {Case{0, "\r\n;)"}, Case{11, "\r\n;)"}, Case{12, "\r\n\r\n;)"},
                          Case{13, ""}, Case{24, "\r\n\r\n;)"}}) {
        const std::string file = WriteSgf(ListOf(codes, c.moves), {2024, 12, 31});
        // The five bytes searched for end the date line, so body is the first byte after its line
        // break.
        const std::size_t body = file.find("\xC8\xD5]\r\n") + 5;
        const std::string moves = file.substr(body);
        // One semicolon belongs to the closing part and is no move.
        EXPECT_EQ(std::count(moves.begin(), moves.end(), ';') - 1, c.moves);
        const std::string_view tail = c.tail;
        if (c.moves == 13) {
            // The thirteenth node stands on a line of its own.
            EXPECT_EQ(moves.substr(12 * 6, 2), "\r\n");
            // Twelve moves of six characters, one break of two and the thirteenth move come to 80;
            // only the closing part may follow.
            EXPECT_EQ(moves.substr(12 * 6 + 2 + 6), "\r\n;)");
        } else {
            EXPECT_EQ(moves.substr(moves.size() - tail.size()), tail) << c.moves;
            // Six characters a move, two for each full dozen and four to close: 24 moves give 144
            // + 4 + 4 = 152. An extra or lost break changes the sum.
            EXPECT_EQ(moves.size(), static_cast<std::size_t>(c.moves * 6 + (c.moves / 12) * 2 + 4));
        }
    }
}

// The year is filled up to four places with a blank, month and day to two with zeros.
TEST(SgfWriter, DateIsPaddedAndAZeroCoordinateIsAPass) {
    MoveList list = ListOf("0HH");
    // One zero coordinate is enough: y still holds row 8, and the move is written as tt all the
    // same.
    list.m_moves[0].x = 0;
    const std::string file = WriteSgf(list, {987, 1, 2});
    EXPECT_NE(file.find("DT[ 987\xC4\xEA"
                        "01\xD4\xC2"
                        "02\xC8\xD5]\r\n;B[tt]\r\n;)"),
              std::string::npos);
}

// Capitals in an existing extension count and are kept. A name that is just sgf has no dot, so it
// still gets the extension, as does the empty name.
TEST(SgfWriter, SaveNameGetsTheExtensionOnce) {
    EXPECT_EQ(WithSgfExtension("game.txt"), "game.txt.sgf");
    EXPECT_EQ(WithSgfExtension("GAME.SGF"), "GAME.SGF");
    EXPECT_EQ(WithSgfExtension("/home/a/b.Sgf"), "/home/a/b.Sgf");
    EXPECT_EQ(WithSgfExtension("sgf"), "sgf.sgf");
    EXPECT_EQ(WithSgfExtension(""), ".sgf");
}

// UTF-16 bytes of `text`, with or without the byte-order mark.
std::string Utf16(std::u16string_view text, bool bigEndian, bool mark) {
    std::string out;
    // Appends one 16-bit unit as two bytes in the chosen order.
    auto unit = [&](char16_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    // Written through the same helper, so the mark itself shows the byte order: FE FF for
    // big-endian, FF FE for little-endian.
    if (mark) unit(0xFEFF);
    for (char16_t u : text) unit(u);
    return out;
}

// One row of the reader table. The defaults are expected values too: a file that is read must
// report no refusal, no move number and no size.
struct ReadCase {
    const char* name;
    std::string file;
    std::string loadString;  // empty when refused
    SgfRefusal refusal = SgfRefusal::None;
    // Counts main-line moves from 1; 0 where the refusal is about no single move.
    int moveNumber = 0;
    // Filled when the size property could be read; a size guessed from a move beyond the board
    // leaves both 0.
    int columns = 0, rows = 0;
};

ReadCase Reads(const char* name, std::string file, std::string load) {
    return {name, std::move(file), std::move(load)};
}
ReadCase Refuses(const char* name, std::string file, SgfRefusal refusal, int moveNumber = 0,
                 int columns = 0, int rows = 0) {
    return {name, std::move(file), {}, refusal, moveNumber, columns, rows};
}

// 中 is E4 B8 AD in UTF-8: read as GBK its last byte would swallow the "]" after it.
const std::string kUtf8Comment = "(;FF[4]C[\xE4\xB8\xAD]B[hh];W[ig])";

// A load string is a three-digit move count and then one code a move: 0030HH1II0GG holds 003, 0HH,
// 1II and 0GG. Its rows run opposite to the SGF letters, so B[ao] becomes 0AA.
std::vector<ReadCase> ReadCases() {
    using R = SgfRefusal;
    // Similar rows differ on purpose. A move past the fifteenth letter is OffBoard with its number
    // when the file states size 15, but BoardSize when it states none. An unclosed game keeps its
    // moves, while an unclosed value loses the move it belongs to. Setup stones and repeated
    // points refuse a file only on the main line, which follows the first variation at every
    // branch.
    return {
        // Files of other programs.
        Reads("FormatThree", "(;GM[4]FF[3]SZ[15];B[hh];W[ig];B[gi])", "0030HH1II0GG"),
        Reads("NoFormatAtAll", "(;SZ[15];B[hh];W[ii])", "0020HH1IG"),
        Reads("MovesInOneNode", "(;FF[4]B[hh]W[ig];B[gi]W[jj])", "0040HH1II0GG1JF"),
        Reads("SmallLetterNames", "(;sz[15];b[hh];w[ig])", "0020HH1II"),
        Reads("LongNamesOfOldFormats", "(;GaMe[4]SiZe[15];Black[hh];White[ig])", "0020HH1II"),
        Reads("BlanksAndLineBreaksBetween", "(\r\n; SZ [15]\n;B\r\n[hh]  ;W\t[ig]\r\n)",
              "0020HH1II"),
        Reads("EscapedBracketInAComment", "(;C[see \\] ;B[aa] here]B[hh];W[ig])", "0020HH1II"),
        Reads("EscapedBackslashEndsTheValue", "(;C[dir\\\\]B[hh])", "0010HH"),
        Reads("CommentThatLooksLikeMoves", "(;FF[4]GC[;B[aa\\];W[bb\\]];B[hh])", "0010HH"),
        Reads("MainLineOfVariations", "(;SZ[15];B[hh](;W[ig];B[gi])(;W[jj];B[kk]))",
              "0030HH1II0GG"),
        Reads("FirstVariationAtEveryBranch", "(;B[hh](;W[ig](;B[gi])(;B[aa]))(;W[jj]))",
              "0030HH1II0GG"),
        Reads("OnlyTheFirstGame", "(;B[hh];W[ig])(;B[aa];W[bb])", "0020HH1II"),
        Reads("StrayCloseBeforeTheGame", ")(;B[hh])", "0010HH"),
        Reads("UnclosedGameKeepsItsMoves", "(;B[hh];W[ig]", "0020HH1II"),
        Reads("UnclosedValueEndsTheMoves", "(;B[hh];W[ig", "0010HH"),
        Reads("EmptySetupIsNoSetup", "(;AB[]SZ[15:15];B[hh])", "0010HH"),
        Reads("OtherPropertiesIgnored", "(;PB[a]BR[3d]WL[30]LB[aa:A]TR[bb];B[hh]MN[1])", "0010HH"),
        // Conventions the client's own files and the old reader relied on.
        Reads("ColoursKeepTheirOwnOrder", "(;FF[4];W[hh];B[ii])", "0021HH0IG"),
        Reads("CornersAndCapitals", "(;FF[4];B[ao];W[AA];B[oa];W[OO])", "0040AA1AO0OO1OA"),
        Reads("BlanksAndBreaksInsideAValue", "(;FF[4];B[ hh\t];W[i\r\ng])", "0020HH1II"),
        Reads("ThreeLettersTakeTheFirstTwo", "(;B[hhx])", "0010HH"),
        // No Renju game plays a point twice; the server drops such a load, so it is refused
        // with the move named (off the main line that branch is left out).
        Refuses("SamePointTwice", "(;B[hh];W[ig];B[hh])", R::RepeatedPoint, 3),
        Reads("SamePointTwiceOffTheMainLine", "(;B[hh](;W[ig])(;W[hh]))", "0020HH1II"),
        // Encodings.
        Reads("Utf8WithMark", "\xEF\xBB\xBF" + kUtf8Comment, "0020HH1II"),
        Reads("Utf8WithoutMark", kUtf8Comment, "0020HH1II"),
        // 沒 is 9B 5D in GBK: its trail byte is no "]".
        Reads("GbkTrailByteIsNoBracket", "(;PB[\x9B]]C[\xB0\x5C];B[hh])", "0010HH"),
        // 黑棋 in GB2312.
        Reads("Gb2312Names", "(;PB[\xBA\xDA\xC6\xE5]B[hh];W[ig])", "0020HH1II"),
        Reads("Utf16LittleEndian", Utf16(u"(;PB[\u4E2D]B[hh];W[ig])", false, true), "0020HH1II"),
        Reads("Utf16BigEndian", Utf16(u"(;PB[\u4E2D]B[hh];W[ig])", true, true), "0020HH1II"),
        Reads("Utf16WithoutMark", Utf16(u"(;B[hh];W[ig])", false, false), "0020HH1II"),
        // Refusals.
        Refuses("EmptyFile", "", R::NoMoves),
        Refuses("NotSgf", "hello, world", R::NoMoves),
        Refuses("HeaderOnly", "(;FF[4]GM[4]SZ[15])", R::NoMoves),
        Refuses("GoBoard", "(;GM[1]FF[4]SZ[19];B[pd];W[dp])", R::BoardSize, 0, 19, 19),
        Refuses("SmallGoBoard", "(;SZ[9];B[ee])", R::BoardSize, 0, 9, 9),
        Refuses("OblongBoard", "(;SZ[15:19];B[hh])", R::BoardSize, 0, 15, 19),
        Refuses("UnreadableSize", "(;SZ[big];B[hh])", R::BoardSize),
        Refuses("NoSizeButBeyondTheBoard", "(;B[hh];W[pd])", R::BoardSize),
        Refuses("SizeFifteenButBeyondIt", "(;SZ[15];B[hh];W[hp])", R::OffBoard, 2),
        Refuses("SetupBlack", "(;SZ[15]AB[hh][ig];W[gi])", R::SetupStones),
        Refuses("SetupWhiteLater", "(;B[hh];AW[ig];B[gi])", R::SetupStones),
        Reads("SetupOffTheMainLineIsFine", "(;B[hh](;W[ig])(;AW[aa]))", "0020HH1II"),
        Refuses("EmptyPass", "(;B[hh];W[];B[gi])", R::Pass, 2),
        Refuses("OldPass", "(;B[hh];W[ TT ])", R::Pass, 2),
        Refuses("ShortValue", "(;B[h])", R::UnreadableMove, 1),
        Refuses("Digits", "(;B[hh];W[12])", R::UnreadableMove, 2),
    };
}

// gtest finds this overload by the argument's type and names the row in messages instead of
// dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SgfReaderTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SgfReaderTable, ReadsTheMainLineOrSaysWhyNot) {
    const ReadCase& c = GetParam();
    const SgfGame game = ReadSgf(c.file);
    EXPECT_EQ(game.loadString, c.loadString);
    EXPECT_EQ(game.refusal, c.refusal);
    EXPECT_EQ(game.moveNumber, c.moveNumber);
    EXPECT_EQ(game.columns, c.columns);
    EXPECT_EQ(game.rows, c.rows);
    // The text and the state must agree: a game that was read has no refusal text, and a refused
    // one has some.
    EXPECT_EQ(game.IsRead(), SgfRefusalText(game).empty());
}

// The row names become test names, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, SgfReaderTable, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SgfReader, MoreMovesThanTheBoardHoldsAreRefused) {
    std::string file = "(;SZ[15]";
    for (int i = 0; i < 225; ++i) {
        const int point = (i * 97) % 225;  // every point once
        // Every move is black, which the reader accepts, since it keeps the colours as they come.
        file += ";B[";
        file += static_cast<char>('a' + point % 15);
        file += static_cast<char>('a' + point / 15);
        file += "]";
    }
    // The closing bracket is added only here, so that the next check can put one more move before
    // it. A full board of 225 is still accepted.
    EXPECT_EQ(ReadSgf(file + ")").loadString.substr(0, 3), "225");
    // With every point taken, the extra move also repeats one; the count has to be the reason
    // given.
    const SgfGame game = ReadSgf(file + ";W[ig])");
    EXPECT_EQ(game.refusal, SgfRefusal::TooManyMoves);
    EXPECT_EQ(game.loadString, "");
}

TEST(SgfReader, DeepNestingNeitherRecursesNorLosesTheMainLine) {
    // A reader that called itself for each bracket would need 200000 nested calls here, enough to
    // exhaust a usual call stack.
    const std::string file = std::string(200000, '(') + ";B[hh];W[ig]" + std::string(200000, ')');
    EXPECT_EQ(ReadSgf(file).loadString, "0020HH1II");
}

// The first text carries the columns and rows, the other two the number of the offending move,
// which is 2 in both files.
TEST(SgfReader, RefusalsNameTheSizeAndTheMove) {
    EXPECT_EQ(SgfRefusalText(ReadSgf("(;SZ[19];B[aa])")),
              "这是 19 x 19 路棋盘的棋谱，只能打开 15 x 15 路棋盘的棋谱");
    EXPECT_EQ(SgfRefusalText(ReadSgf("(;B[hh];W[])")),
              "第 2 手是弃权 (pass)，棋盘上无法摆出这样的对局");
    EXPECT_EQ(SgfRefusalText(ReadSgf("(;B[hh];W[hh])")),
              "第 2 手落在前面已有棋子的点上，这不是一盘连珠对局");
}

TEST(SgfRoundTrip, SavedPositionLoadsBackOntoTheBoard) {
    // 12 and 13 lie on either side of the writer's line break, and 225 fills the board.
    for (int count : {1, 3, 12, 13, 100, 225}) {
        const std::string codes = Codes(count);
        const MoveList saved = ListOf(codes);
        const std::string load = ReadSgf(WriteSgf(saved, {2024, 1, 1})).loadString;
        EXPECT_EQ(load, MakeLoadString(count, codes)) << count;

        // Declared before the panel built on it, so it is destroyed after it.
        HeadlessPage host;
        BoardPanel panel{host};
        panel.LoadGame(load);
        EXPECT_EQ(panel.MainList().m_total, count);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(panel.MainList().m_moves[i], saved.m_moves[i]) << count << " " << i;
        }
    }
}

}  // namespace
