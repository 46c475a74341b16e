// SGF files: the writer's exact bytes, the scanner's handling of odd files, and round trips.
#include "board/Sgf.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "board/BoardPanel.h"
#include "records/HeadlessPage.h"

namespace {

// Checks WriteSgf's output byte for byte, ReadSgf's result for irregular input, and that a saved
// game read back lands unchanged on a BoardPanel. ListOf builds a MoveList from three-character
// move codes, which must be valid because the parse result is dereferenced unchecked. Its shown
// argument can set the current position below the stored count, and the writer stops there. Codes
// supplies long sequences for the line-break and round-trip tests.
MoveList ListOf(std::string_view codes, int shown = -1) {
    MoveList list;
    for (std::size_t i = 0; i + 3 <= codes.size(); i += 3) {
        list.AppendAtCurrent(*ParseMoveCode(codes.substr(i, 3)));
    }
    if (shown >= 0) list.m_current = shown;
    return list;
}

// Moves on distinct points, alternating colours.
std::string Codes(int count) {
    std::string codes;
    for (int i = 0; i < count; ++i) {
        const int point = (i * 97) % 225;  // 97 is coprime to 225: every point once
        codes += MoveCodeOf({point % 15 + 1, point / 15 + 1, i % 2});
    }
    return codes;
}

constexpr std::string_view kHeader =
    "(;\r\n"
    "GM[5]FF[4]AP[Tessary]\r\n"
    "US[\xB1\xA3\xB4\xE6\xD7\xD4Vorel\xB7\xFE\xCE\xF1\xC6\xF7]\r\n"
    "CP[\r\n";

// Column letters carry over, but rows are counted from the other side: code II is column 9, row 9,
// and 16 - 9 = 7 gives ig. Likewise GG becomes gi.
TEST(SgfWriter, GoldenBytesOfAThreeMoveGame) {
    // Black H8, white I9, black G7, and a fourth move stored beyond the shown position.
    const std::string file = WriteSgf(ListOf("0HH1II0GG0AA", 3), {2024, 3, 5});
    // The literals around the date digits are split because a hex escape takes in every hex digit
    // that follows it, so 03 directly after \xEA would become part of the escape.
    const std::string expected =
        std::string(kHeader) +
        "   \xB1\xBE\xC6\xE5\xC6\xD7\xD3\xC9Vorel\xB7\xFE\xCE\xF1\xCC\xE1\xB9\xA9\xA3\xAC\xD7\xAA"
        "\xD4\xD8\xCA\xB1\xC7\xEB\xB1\xA3\xC1\xF4\xB4\xCB\xC9\xF9\xC3\xF7\xA1\xA3]\r\n"
        "PC[Vorel]\r\n"
        "SZ[15]\r\n"
        "DT[2024\xC4\xEA" "03\xD4\xC2" "05\xC8\xD5]\r\n"
        ";B[hh];W[ig];B[gi]\r\n"
        ";)";
    EXPECT_EQ(file, expected);
}

TEST(SgfWriter, LineBreakAfterEveryTwelfthMove) {
    struct Case {
        int moves;
        std::string_view tail;  // what follows the date line's CR LF
    };
    const std::string codes = Codes(25);
    // After 12 or 24 moves the break that ends a full line is followed by the one before the
    // closing node, hence two in the tail. Case 13 leaves its tail empty because it is checked by
    // offsets.
    for (const Case& c : {Case{0, "\r\n;)"}, Case{11, "\r\n;)"}, Case{12, "\r\n\r\n;)"},
                          Case{13, ""}, Case{24, "\r\n\r\n;)"}}) {
        const std::string file = WriteSgf(ListOf(codes, c.moves), {2024, 12, 31});
        // The search text is five bytes long, so adding 5 lands on the first byte after the date
        // line.
        const std::size_t body = file.find("\xC8\xD5]\r\n") + 5;
        const std::string moves = file.substr(body);
        // The closing node has a semicolon too, hence the minus one.
        EXPECT_EQ(std::count(moves.begin(), moves.end(), ';') - 1, c.moves);
        const std::string_view tail = c.tail;
        if (c.moves == 13) {
            // The thirteenth node stands on a line of its own.
            EXPECT_EQ(moves.substr(12 * 6, 2), "\r\n");
            EXPECT_EQ(moves.substr(12 * 6 + 2 + 6), "\r\n;)");
        } else {
            EXPECT_EQ(moves.substr(moves.size() - tail.size()), tail) << c.moves;
            // A move node takes 6 bytes, each full line adds 2, and the ending takes 4: 24 moves
            // give 144 + 4 + 4 = 152.
            EXPECT_EQ(moves.size(), static_cast<std::size_t>(c.moves * 6 + (c.moves / 12) * 2 + 4));
        }
    }
}

TEST(SgfWriter, DateIsPaddedAndAZeroCoordinateIsAPass) {
    MoveList list = ListOf("0HH");
    // Clearing x alone is enough: y still holds 8, yet the move is written as tt.
    list.m_moves[0].x = 0;
    const std::string file = WriteSgf(list, {987, 1, 2});
    EXPECT_NE(file.find("DT[ 987\xC4\xEA" "01\xD4\xC2" "02\xC8\xD5]\r\n;B[tt]\r\n;)"),
              std::string::npos);
}

// The ending is matched without regard to case and must include the dot, so a file named just sgf
// still gets the extension.
TEST(SgfWriter, SaveNameGetsTheExtensionOnce) {
    EXPECT_EQ(WithSgfExtension("game.txt"), "game.txt.sgf");
    EXPECT_EQ(WithSgfExtension("GAME.SGF"), "GAME.SGF");
    EXPECT_EQ(WithSgfExtension("/home/a/b.Sgf"), "/home/a/b.Sgf");
    EXPECT_EQ(WithSgfExtension("sgf"), "sgf.sgf");
    EXPECT_EQ(WithSgfExtension(""), ".sgf");
}

struct ScanCase {
    const char* name;
    std::string_view file;
    std::string_view loadString;
};

class SgfScanner : public ::testing::TestWithParam<ScanCase> {};

TEST_P(SgfScanner, PicksOutTheMoves) {
    EXPECT_EQ(ReadSgf(GetParam().file), GetParam().loadString);
}

// Results are a three-digit count, then a colour digit (0 for black), column and row per move.
// W[hh];B[ii] gives 002, 1HH and 0IG, since 16 - 9 = 7 is G. Rows past 15 run below A in character
// order: s is 19, and 16 - 19 = -3 gives the equals sign. A value runs to the first closing
// bracket, so B[hh;W[ii] is one black move at hh.
INSTANTIATE_TEST_SUITE_P(
    OddFiles, SgfScanner,
    ::testing::Values(
        ScanCase{"ColoursKeepTheirOwnOrder", "(;FF[4];W[hh];B[ii])", "0021HH0IG"},
        ScanCase{"CornersAndCapitals", "(;FF[4];B[ao];W[AA];B[oa];W[OO])", "0040AA1AO0OO1OA"},
        ScanCase{"PassSkippedAfterTrimming", "(;FF[4];B[ tt ];W[ hh\t])", "0011HH"},
        ScanCase{"WithoutFormatFourNoMoves", "(;FF[3];B[hh];W[ii])", "000"},
        ScanCase{"FormatFourAnywhere", "(;B[hh]C[FF[4]])", "0010HH"},
        ScanCase{"EmptyFile", "", "000"},
        ScanCase{"ValueShorterThanTwoSkipped", "(;FF[4];B[h];W[];B[ i ];W[ii])", "0011IG"},
        ScanCase{"UnclosedValueEndsTheScan", "(;FF[4];B[hh];W[ii;B[jj", "0010HH"},
        ScanCase{"ValueRunsToTheNextBracket", "(;FF[4];B[hh;W[ii]];B[jj])", "0020HH0JF"},
        ScanCase{"NineteenBoardLettersCarried", "(;FF[4];B[ps];W[st];B[za])", "0010P="},
        ScanCase{"NonLettersSkipped", "(;FF[4];B[12];W[h h];B[#a];W[hh])", "0011HH"},
        ScanCase{"PropertyMustFollowASemicolon", "(;FF[4]B[hh] ; W[ii];AB[jj];B[kk])", "0010KE"},
        ScanCase{"OtherPropertiesIgnored", "(;FF[4]C[;x];B[hh]LB[aa:A](;W[ii])(;W[jj]))",
                 "0030HH1IG1JF"},
        ScanCase{"LineEndsJoined", "(;FF[4]\r\n;B[h\r\nh]\n;W[i\ni])\r\n", "0020HH1IG"},
        // 沒 is 9B 5D: its trail byte is not the value's end.
        ScanCase{"TrailByteIsNotABracket", "(;FF[4];B[\x9B];W[hh]];B[ii])", "0010IG"}),
    [](const auto& info) { return std::string(info.param.name); });

// The repeated point is not filtered out, so the limit alone decides the count.
TEST(SgfReader, TakesAtMost225Moves) {
    std::string file = "(;FF[4]";
    for (int i = 0; i < 230; ++i) file += ";B[hh]";
    const std::string load = ReadSgf(file);
    EXPECT_EQ(load.substr(0, 3), "225");
    EXPECT_EQ(load.size(), 3u + 225 * 3);
}

TEST(SgfRoundTrip, SavedPositionLoadsBackOntoTheBoard) {
    // 12 and 13 lie on either side of the writer's line break, and 225 fills the board.
    for (int count : {1, 3, 12, 13, 100, 225}) {
        const std::string codes = Codes(count);
        const MoveList saved = ListOf(codes);
        const std::string load = ReadSgf(WriteSgf(saved, {2024, 1, 1}));
        EXPECT_EQ(load, MakeLoadString(count, codes)) << count;

        HeadlessPage host;
        BoardPanel panel{host};
        panel.LoadGame(load);
        EXPECT_EQ(panel.m_mainList.m_total, count);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(panel.m_mainList.m_moves[i], saved.m_moves[i]) << count << " " << i;
        }
    }
}

}  // namespace
