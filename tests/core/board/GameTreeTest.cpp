// The game tree: branches instead of dropped moves, the line the board follows, the edits of the
// tree view, and the move list the board is given. Trees are compared as their text.
#include <gmock/gmock.h>

#include "core/board/BoardSymmetry.h"
#include "core/board/GameTree.h"

namespace {

BoardMove M(std::string_view code) { return *ParseMoveCode(code); }

// Plays the codes in order from the shown node.
void Play(GameTree& tree, std::string_view codes) {
    for (std::size_t i = 0; i + 3 <= codes.size(); i += 3) {
        ASSERT_TRUE(tree.Play(M(codes.substr(i, 3))));
    }
}

// The moves of the line the board follows, with the shown one in brackets.
std::string LineText(const GameTree& tree) {
    std::string out;
    for (std::size_t i = 1; i < tree.Line().size(); ++i) {
        const std::string code = MoveCodeOf(tree.Node(tree.Line()[i]).move);
        out += static_cast<int>(i) == tree.Position() ? "[" + code + "]" : code;
    }
    return tree.Position() == 0 ? "[]" + out : out;
}

// Black H8, white I9, black G7, white J10.
GameTree FourMoves() {
    GameTree tree;
    Play(tree, "0HH1II0GG1JJ");
    return tree;
}

TEST(GameTree, AMoveLikeTheNextStoredOneStepsOnAndAnotherStartsABranch) {
    GameTree tree = FourMoves();
    tree.SetPosition(2);
    Play(tree, "0GG");  // the stored third move: nothing is dropped
    EXPECT_EQ(LineText(tree), "0HH1II[0GG]1JJ");
    EXPECT_EQ(tree.NodeCount(), 5);

    tree.SetPosition(2);
    Play(tree, "0KK1LL");  // another third move: a branch, and the board follows it
    EXPECT_EQ(LineText(tree), "0HH1II0KK[1LL]");
    EXPECT_EQ(DescribeTree(tree),
              "root\n"
              "  B H8\n"
              "    W I9\n"
              "      B G7\n"
              "        W J10\n"
              "      B K11\n"
              "        W L12\n");
    EXPECT_EQ(tree.VariationCount(), 1);

    // Back at the branch, the first third move is still there to play again.
    tree.SetPosition(2);
    Play(tree, "0GG");
    EXPECT_EQ(LineText(tree), "0HH1II[0GG]1JJ");
}

TEST(GameTree, SelectingKeepsTheLineThroughTheNodeOrFollowsItsMainContinuation) {
    GameTree tree = FourMoves();
    tree.SetPosition(2);
    Play(tree, "0KK1LL");
    const TreeNodeId g7 = tree.Node(tree.Line()[2]).children[0];

    tree.Select(tree.Line()[1]);  // on the line: only the position moves
    EXPECT_EQ(LineText(tree), "[0HH]1II0KK1LL");
    tree.Select(g7);  // off it: the path to G7 and on along its first children
    EXPECT_EQ(LineText(tree), "0HH1II[0GG]1JJ");
    tree.Select(GameTree::kRoot);
    EXPECT_EQ(LineText(tree), "[]0HH1II0GG1JJ");

    // Up and down between the third moves; none before the first or after the last.
    tree.Select(g7);
    EXPECT_FALSE(tree.SelectSibling(-1));
    EXPECT_TRUE(tree.SelectSibling(+1));
    EXPECT_EQ(LineText(tree), "0HH1II[0KK]1LL");
    EXPECT_FALSE(tree.SelectSibling(+1));
    tree.Select(GameTree::kRoot);
    EXPECT_FALSE(tree.SelectSibling(+1));
}

TEST(GameTree, DeletingABranchMovesTheShownNodeOutOfIt) {
    GameTree tree = FourMoves();
    tree.SetPosition(2);
    Play(tree, "0KK1LL");
    tree.SetPosition(1);
    Play(tree, "1MM");  // a second move of white's, a branch of its own
    tree.Select(tree.Node(tree.Line()[1]).children[0]);  // I9
    tree.SetPosition(4);                                 // on G7's line at J10

    // Deleting the branch that holds the shown node shows its parent, on the main line after.
    const TreeNodeId g7 = tree.Line()[3];
    EXPECT_TRUE(tree.DeleteBranch(g7));
    EXPECT_EQ(LineText(tree), "0HH[1II]0KK1LL");
    EXPECT_EQ(DescribeTree(tree),
              "root\n"
              "  B H8\n"
              "    W I9\n"
              "      B K11\n"
              "        W L12\n"
              "    W M13\n");
    // Ids were compacted: every node is reachable and names its parent.
    for (TreeNodeId id = 1; id < tree.NodeCount(); ++id) {
        const TreeNode& parent = tree.Node(tree.Node(id).parent);
        EXPECT_THAT(parent.children, ::testing::Contains(id));
    }
    // A branch beside the shown one leaves the position alone.
    tree.SetPosition(3);
    EXPECT_TRUE(tree.DeleteBranch(tree.Node(tree.Line()[1]).children[1]));
    EXPECT_EQ(LineText(tree), "0HH1II[0KK]1LL");
    EXPECT_FALSE(tree.DeleteBranch(GameTree::kRoot));
}

TEST(GameTree, PromotingMakesTheBranchTheMainLineAtEveryLevel) {
    GameTree tree = FourMoves();
    tree.SetPosition(1);
    Play(tree, "1MM0NN");
    tree.SetPosition(3);
    Play(tree, "1OO");  // deep inside the second branch: H8 M13 N14, then white O15
    const TreeNodeId o1 = tree.Current();

    EXPECT_TRUE(tree.PromoteToMainLine(o1));
    EXPECT_FALSE(tree.PromoteToMainLine(o1));
    std::string main;
    for (TreeNodeId id : tree.MainLine()) main += id ? MoveCodeOf(tree.Node(id).move) : "";
    EXPECT_EQ(main, "0HH1MM0NN1OO");
    EXPECT_EQ(DescribeTree(tree),
              "root\n"
              "  B H8\n"
              "    W M13\n"
              "      B N14\n"
              "        W O15\n"
              "    W I9\n"
              "      B G7\n"
              "        W J10\n");
}

TEST(GameTree, TheBoardsMoveListIsTheLineWithTheMarksOfItsNodes) {
    MoveList shared;
    for (std::string_view code : {"0HH", "1II", "0GG"}) shared.AppendAtCurrent(M(code));
    shared.m_current = 2;
    shared.m_marks = "002AAA000OOB002BBB009CCC";  // 009: past the last move, never shown
    GameTree tree = GameTree::FromMoveList(shared);
    EXPECT_EQ(LineText(tree), "0HH[1II]0GG");
    EXPECT_EQ(tree.LabelCount(), 3);

    MoveList list;
    tree.WriteLine(list);
    EXPECT_EQ(list.m_total, 3);
    EXPECT_EQ(list.m_current, 2);
    EXPECT_EQ(list.m_marks, "000OOB002AAA002BBB");

    // A mark edit on the list goes back to its node; a label that is no mark letter stays.
    tree.AddLabel(tree.Line()[2], {5, 5, "12"});
    list.SetMark("002AAC");
    list.SetMark("002BB ");
    tree.TakeMarks(list, 2);
    ASSERT_EQ(tree.Node(tree.Line()[2]).labels.size(), 2u);
    EXPECT_EQ(tree.Node(tree.Line()[2]).labels[0], (TreeLabel{5, 5, "12"}));
    EXPECT_EQ(tree.Node(tree.Line()[2]).labels[1], (TreeLabel{1, 15, "C"}));
    tree.WriteLine(list);
    EXPECT_EQ(list.m_marks, "000OOB002AAC");
}

TEST(GameTree, TurningMovesEveryStoneAndLabelOfEveryBranch) {
    GameTree tree = FourMoves();
    tree.SetPosition(1);
    Play(tree, "1AA");
    tree.AddLabel(tree.Current(), {1, 15, "A"});  // A1
    tree.Transform(BoardSymmetry::MirrorLeftRight());
    EXPECT_EQ(DescribeTree(tree),
              "root\n"
              "  B H8\n"
              "    W G9\n"
              "      B I7\n"
              "        W F10\n"
              "    W O1\n");
    EXPECT_EQ(tree.Node(tree.Current()).labels[0], (TreeLabel{15, 15, "A"}));
}

TEST(GameTree, NoLineGoesDeeperThanTheBoardHasPoints) {
    GameTree tree;
    for (int i = 0; i < kMaxMoves; ++i) ASSERT_TRUE(tree.Play({i % 15 + 1, i / 15 + 1, i % 2}));
    EXPECT_FALSE(tree.Play({8, 8, 0}));
    EXPECT_EQ(tree.AddChild(tree.Current(), {8, 8, 0}), -1);
    EXPECT_EQ(tree.Position(), kMaxMoves);
}

TEST(GameTree, CountsLoadStringsAndTheOrderOfAFile) {
    GameTree tree = FourMoves();
    tree.SetPosition(2);
    Play(tree, "0KK");
    tree.SetPosition(2);
    Play(tree, "0AA");
    tree.SetComment(GameTree::kRoot, "start");
    tree.SetComment(tree.Current(), "a corner");
    EXPECT_EQ(tree.VariationCount(), 2);
    EXPECT_EQ(tree.CommentCount(), 2);
    EXPECT_FALSE(tree.HasOnlyMoves());
    EXPECT_TRUE(FourMoves().IsPlainLine());
    EXPECT_EQ(tree.LoadStringTo(tree.Current()), "0030HH1II0AA");
    EXPECT_EQ(tree.LoadStringTo(GameTree::kRoot), "000");

    std::string order;
    for (TreeNodeId id : tree.FileOrder()) order += id ? MoveCodeOf(tree.Node(id).move) : "-";
    EXPECT_EQ(order, "-0HH1II0GG1JJ0KK0AA");
    EXPECT_EQ(DescribeTree(tree).substr(0, 11), "root start\n");

    // A node's place as child numbers, and a place that leads further than the tree does.
    EXPECT_EQ(tree.PathOf(tree.Current()), (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(tree.NodeAtPath({0, 0, 2}), tree.Current());
    EXPECT_EQ(tree.NodeAtPath({}), GameTree::kRoot);
    EXPECT_EQ(tree.NodeAtPath({0, 0, 7, 1}), tree.Node(tree.Current()).parent);
}

}  // namespace
