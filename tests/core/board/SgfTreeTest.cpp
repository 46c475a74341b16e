// SGF files as trees: files in the shapes other programs write (variations three deep, comments
// with escapes, labels, game information, every encoding), what a board cannot hold left out of
// side variations, the writer, and the round trip of every file.
#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <sstream>

#include "core/board/SgfTree.h"

namespace {

// The few GBK characters these files use; the client passes its codec.
std::string TestGbkToUtf8(std::string_view gbk) {
    // One key ends in byte 5D, the code of a closing bracket, so it tests that both bytes of a
    // pair are kept together. The last three entries serve the date line that WriteSgf writes.
    static const std::map<std::string, std::string> kTable = {
        {"\xCE\xE5", "五"}, {"\xD7\xD3", "子"}, {"\xBD\xCC", "教"}, {"\xCA\xD2", "室"},
        {"\x9B\x5D", "沒"}, {"\xBA\xDA", "黑"}, {"\xC6\xE5", "棋"}, {"\xC4\xEA", "年"},
        {"\xD4\xC2", "月"}, {"\xC8\xD5", "日"}};
    std::string out;
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        // ASCII passes unchanged, and so does a lone last byte, which has no partner to look up.
        if (static_cast<unsigned char>(gbk[i]) < 0x80 || i + 1 == gbk.size()) {
            out += gbk[i];
            continue;
        }
        const auto it = kTable.find(std::string(gbk.substr(i, 2)));
        // A pair not in the table becomes U+FFFD, so a gap in the table shows up in the compared
        // text.
        out += it == kTable.end() ? "\xEF\xBF\xBD" : it->second;
        // Together with the loop's own step this passes over the second byte, which would
        // otherwise be read as the start of another character.
        ++i;
    }
    return out;
}

// The tests below read through this, so all of them use the small decoder above.
SgfTreeRead Read(std::string_view file) { return ReadSgfTree(file, TestGbkToUtf8); }

std::string Utf16Le(std::u16string_view text) {
    std::string out = "\xFF\xFE";
    // Works unit by unit, so a character beyond U+FFFF goes out as its two surrogates: U+1F600 is
    // D83D DE00 and gives the bytes 3D D8 00 DE.
    for (char16_t u : text) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

// One row of the tree table: a file, the tree it must give and how much had to be left out.
struct TreeCase {
    const char* name;
    std::string file;
    std::string tree;  // DescribeTree of what was read
    // Side variations cut off at something a board cannot hold; 0 for files kept whole.
    int cutBranches = 0;
};

// The expected text lists the game information, then the root and one line a move, two blanks
// deeper for each level. Points read as column and row, so hh is H8 and jj is J6 (16 - 10). A line
// break in a comment is shown as \n and a backslash as two.
std::vector<TreeCase> TreeCases() {
    // The four cuts in the fifth row are the empty move, the setup stone, qq beyond the board and
    // the tt pass. A branch is cut where the trouble starts, so W[jj] before B[qq] stays. In the
    // escape row, a backslash before a line break joins the two lines, which turns c and d into
    // cd.
    return {
        {"VariationsThreeDeepWithInformation",
         "(;FF[4]GM[4]SZ[15]GN[Lesson one]PB[Black]PW[White]DT[2024-05-01]RE[B+R]EV[Spring]"
         "C[Welcome]\n;B[hh]C[The centre]\n"
         "(;W[ig]\n  (;B[gi]\n    (;W[jj]C[deepest])\n    (;W[kk]))\n  (;B[ii]))\n"
         "(;W[jg]N[Another answer]))",
         "PB=Black\nPW=White\nGN=Lesson one\nDT=2024-05-01\nRE=B+R\nEV=Spring\n"
         "root Welcome\n"
         "  B H8 The centre\n"
         "    W I9\n"
         "      B G7\n"
         "        W J6 deepest\n"
         "        W K5\n"
         "      B I7\n"
         "    W J9\n"},
        {"CommentsWithEscapesAndLineBreaks",
         "(;B[hh]C[a \\] b \\\\ c\\\nd\r\nsecond\tline\rthird];W[ig]C[:colon: \\:kept])",
         "root\n"
         "  B H8 a ] b \\\\ cd\\nsecond line\\nthird\n"
         "    W I9 :colon: :kept\n"},
        {"NodesWithoutAMoveJoinTheNodeBefore",
         "(;C[intro];C[more];B[hh];C[after]N[first];N[second](;W[ig])(;C[same place]))",
         "root intro\\nmore\n"
         "  B H8 after\\nsame place\n"
         "    W I9\n"},
        {"TwoMovesInOneNodeShareItsComment", "(;B[hh]W[ig]C[both];B[gi][jj])",
         "root\n  B H8\n    W I9 both\n      B G7\n        B J6\n"},
        {"WhatABoardCannotHoldIsLeftOutOfSideVariations",
         "(;B[hh](;W[ig])(;W[])(;AW[aa];B[bb])(;W[jj];B[qq];W[kk])(;W[tt]C[pass]))",
         "root\n  B H8\n    W I9\n    W J6\n", 4},
        {"GbkTextsThroughTheDecoder",
         "(;PB[\x9B]]C[\xCE\xE5\xD7\xD3\xBD\xCC\xCA\xD2];B[hh]C[\xBA\xDA\xC6\xE5\\]])",
         "PB=沒\nroot 五子教室\n  B H8 黑棋]\n"},
        {"Utf8WithItsMark", "\xEF\xBB\xBF(;C[中文];B[hh])", "root 中文\n  B H8\n"},
        {"Utf16", Utf16Le(u"(;C[\u4E2D\u6587 \U0001F600];B[hh])"), "root 中文 😀\n  B H8\n"},
    };
}

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

// Empty: it only ties the table's row type to the test below.
class SgfTreeFiles : public ::testing::TestWithParam<TreeCase> {};

TEST_P(SgfTreeFiles, ReadAsTheTreeAndWrittenBackToTheSameTree) {
    const TreeCase& c = GetParam();
    const SgfTreeRead read = Read(c.file);
    // A refused file leaves an empty tree, so nothing after this would mean anything.
    ASSERT_TRUE(read.game.IsRead()) << SgfRefusalText(read.game);
    EXPECT_EQ(DescribeTree(read.tree), c.tree);
    EXPECT_EQ(read.cutBranches, c.cutBranches);
    // The shared board still gets the main line, as the main-line reader gives it.
    EXPECT_EQ(read.game.loadString, ReadSgf(c.file).loadString);

    // No date is given, so a DT line can come only from the tree's own information.
    const std::string written = WriteSgfTree(read.tree, std::nullopt);
    const SgfTreeRead again = Read(written);
    ASSERT_TRUE(again.game.IsRead()) << written;
    EXPECT_TRUE(again.tree.SameGame(read.tree)) << written;
    // Whatever was cut the first time is not in the tree, so the written file has nothing left to
    // cut.
    EXPECT_EQ(again.cutBranches, 0);
    // Writing the tree read back must give the same bytes, so repeated saving does not change a
    // file.
    EXPECT_EQ(WriteSgfTree(again.tree, std::nullopt), written);
}

INSTANTIATE_TEST_SUITE_P(OtherPrograms, SgfTreeFiles, ::testing::ValuesIn(TreeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows labels from the file into the tree, then into the marks of a move list and back through
// the writer.
TEST(SgfTreeReader, LabelsOfEveryKindAreKeptAndTheLettersShownAsMarks) {
    // Only the first colon parts point and text, so the escaped one in a\:b stays in the text. The
    // property name counts in small letters too.
    const SgfTreeRead read =
        Read("(;LB[aa:A][oo:12];B[hh]LB[ii:a\\:b][gg:B][gg:C][tt:X][jj:]lb[kk:D])");
    ASSERT_TRUE(read.game.IsRead());
    const GameTree& tree = read.tree;
    // Label rows keep the SGF direction, so aa is 1, 1 and oo is 15, 15.
    EXPECT_THAT(tree.Node(GameTree::kRoot).labels,
                ::testing::ElementsAre(TreeLabel{1, 1, "A"}, TreeLabel{15, 15, "12"}));
    // A later label on the same point replaces it; a pass or an empty text is no label.
    EXPECT_THAT(tree.Node(tree.Current()).labels,
                ::testing::ElementsAre(TreeLabel{9, 9, "a:b"}, TreeLabel{7, 7, "C"},
                                       TreeLabel{11, 11, "D"}));
    MoveList list;
    tree.WriteLine(list);
    // Each mark has six characters: the move number, the point and the letter, with the row turned
    // round, so 001GIC is C at gg after move 1. The texts 12 and a:b are longer than one letter
    // and give no mark.
    EXPECT_EQ(list.m_marks, "000AOA001GIC001KED");
    const SgfTreeRead again = Read(WriteSgfTree(tree, std::nullopt));
    EXPECT_TRUE(again.tree.SameGame(tree));
}

TEST(SgfTreeReader, RefusalsOfTheMainLineStandAndLeaveAnEmptyTree) {
    // A wrong size, a pass and a setup stone on the main line, and a game without moves.
    for (const char* file : {"(;SZ[19];B[aa])", "(;B[hh];W[](;B[ii]))", "(;AB[hh];B[ii])", "()"}) {
        const SgfTreeRead read = Read(file);
        EXPECT_FALSE(read.game.IsRead()) << file;
        // The root remains, so callers still get a usable tree with no moves in it.
        EXPECT_EQ(read.tree.NodeCount(), 1) << file;
    }
}

TEST(SgfTreeReader, ShowsTheEndOfTheMainLine) {
    const SgfTreeRead read = Read("(;B[hh](;W[ig];B[gi])(;W[jj]))");
    // The main line takes the first variation and is three moves long; the second variation does
    // not count.
    EXPECT_EQ(read.tree.Position(), 3);
    EXPECT_EQ(read.tree.LoadStringTo(read.tree.Current()), "0030HH1II0GG");
}

TEST(SgfTreeWriter, APlainLineIsWrittenByteForByteAsBefore) {
    MoveList list;
    for (std::string_view code : {"0HH", "1II", "0GG"}) list.AppendAtCurrent(*ParseMoveCode(code));
    // The plain writer's bytes are the standard that the tree writer must match when a game has no
    // texts or branches.
    const std::string parts = WriteSgf(list, {2024, 3, 5});
    GameTree tree = GameTree::FromMoveList(list);
    EXPECT_EQ(WriteSgfTree(tree, SgfDate{2024, 3, 5}), parts);

    // A line read from such a file keeps its date and is written so again.
    const SgfTreeRead read = Read(parts);
    // The date bytes go through the test decoder, so this needs its entries for the three date
    // characters.
    EXPECT_EQ(read.tree.Info().date, "2024年03月05日");
    // The date read from the file wins over the one passed in; 2030 must not appear.
    EXPECT_EQ(WriteSgfTree(read.tree, SgfDate{2030, 1, 1}), parts);

    // A date of another form, or none and none to give, is information the tree file carries.
    GameInfo dated;
    dated.date = "2024-03-05";
    tree.SetInfo(dated);
    EXPECT_THAT(WriteSgfTree(tree, SgfDate{2030, 1, 1}), ::testing::HasSubstr("DT[2024-03-05]"));
    // With no date in the tree and none passed in, the plain form cannot be written, so the UTF-8
    // form is used.
    EXPECT_THAT(WriteSgfTree(GameTree::FromMoveList(list), std::nullopt),
                ::testing::HasSubstr("CA[UTF-8]"));
}

// Comments, names and branches call for the UTF-8 form. Each variation gets brackets on lines of
// its own, and the line break inside a comment goes out as CR LF.
TEST(SgfTreeWriter, GoldenBytesOfATreeWithTexts) {
    SgfTreeRead read =
        Read("(;GN[Opening]C[Start];B[hh]LB[ii:A](;W[ig]C[main\nline])(;W[jj]N[Or this]))");
    ASSERT_TRUE(read.game.IsRead());
    // A date is passed in, yet the expected bytes hold no DT line, since the tree has no date of
    // its own.
    EXPECT_EQ(WriteSgfTree(read.tree, SgfDate{2024, 1, 1}),
              "(;\r\n"
              "GM[4]FF[4]CA[UTF-8]AP[Tessary]\r\n"
              "US[保存自Vorel服务器]\r\n"
              "CP[\r\n"
              "   本棋谱由Vorel服务提供，转载时请保留此声明。]\r\n"
              "PC[Vorel]\r\n"
              "SZ[15]\r\n"
              "GN[Opening]\r\n"
              "C[Start]\r\n"
              ";B[hh]LB[ii:A]\r\n"
              "(;W[ig]C[main\r\nline]\r\n)\r\n"
              "(;W[jj]N[Or this]\r\n)\r\n"
              ")");
}

TEST(SgfTreeWriter, TheDateFormReadsBackExactly) {
    // The year is filled with blanks on the left, so 987 starts with one, while month and day are
    // filled with zeros.
    EXPECT_EQ(SgfDateText({2024, 3, 5}), "2024年03月05日");
    EXPECT_EQ(SgfDateText({987, 1, 2}), " 987年01月02日");
    const std::optional<SgfDate> date = ParseSgfDateText(" 987年01月02日");
    // Fatal, because the lines after it look into the optional.
    ASSERT_TRUE(date);
    EXPECT_EQ(date->year, 987);
    EXPECT_EQ(date->day, 2);
    // Only the writer's exact form is accepted: 0987 fails because the writer pads with a blank,
    // and 3月5日 because it lacks the zeros. Such dates stay plain text in the game information.
    for (const char* other :
         {"2024-03-05", "2024年3月5日", "0987年01月02日", "2024年03月05日 ", "", "年月日"}) {
        EXPECT_FALSE(ParseSgfDateText(other)) << other;
    }
}

TEST(SgfTreeRoundTrip, EveryFileOfTheToolsTestsReadsBackAsTheSameTree) {
    for (const char* name : {"game.sgf", "go19.sgf", "no_ff4.sgf", "setup.sgf"}) {
        // Binary mode keeps the CR bytes and leaves the encoding to the reader; the source
        // directory comes from the build as a macro.
        std::ifstream in(std::string(VOREL_SOURCE_DIR) + "/tests/tool/input/" + name,
                         std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const SgfTreeRead read = Read(bytes.str());
        // A refused file has an empty tree, so there is nothing to write back and compare.
        if (!read.game.IsRead()) continue;
        const SgfTreeRead again = Read(WriteSgfTree(read.tree, std::nullopt));
        EXPECT_TRUE(again.tree.SameGame(read.tree)) << name;
    }
}

TEST(SgfTreeReader, DeepFilesNeitherRecurseNorLoseTheirBranches) {
    // Off the points the line below goes through: no point is played twice.
    std::string file = "(;B[oo]";
    // Each step opens a bracket inside the last one, so the line goes 200 variations deep. The
    // largest i, 199, gives row 199 / 15 = 13, letter n, so row o and with it the first stone at
    // oo are never hit.
    for (int i = 0; i < 200; ++i)
        file += "(;W[" + std::string{char('a' + i % 15), char('a' + i / 15 % 15)} + "]";
    // Closes the 200 nested brackets, adds a second answer to B[oo] and closes the game. W[ii]
    // also occurs in the long line, which does no harm on a separate branch.
    file += std::string(200, ')') + "(;W[ii]))";
    const SgfTreeRead read = Read(file);
    ASSERT_TRUE(read.game.IsRead());
    // The root, B[oo], 200 moves and W[ii] make 203.
    EXPECT_EQ(read.tree.NodeCount(), 203);
    // One extra branch, W[ii]; a bracket with a single continuation adds none, however deep it
    // lies.
    EXPECT_EQ(read.tree.VariationCount(), 1);
    const SgfTreeRead again = Read(WriteSgfTree(read.tree, std::nullopt));
    EXPECT_TRUE(again.tree.SameGame(read.tree));
}

}  // namespace
