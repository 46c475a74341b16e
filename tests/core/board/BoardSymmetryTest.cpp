// Rotations and reflections of the analysis copy: where points go, that every symmetry undoes
// itself with its inverse on moves and marks, that the referee's forbidden points follow the
// stones, and that a found line's marks follow their list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "core/board/BoardSymmetry.h"
#include "core/board/RenjuJudge.h"
#include "core/board/VcfMarks.h"
#include "support/core/BoardDiagram.h"

namespace {

BoardMove At(const char* name, int colour = 0) {
    return {name[0] - 'A' + 1, 16 - std::stoi(name + 1), colour};
}

struct WhereCase {
    const char* name;
    BoardSymmetry symmetry;
    const char* a15;  // where the top-left corner goes
    const char* c3;
};

TEST(BoardSymmetry, PointsGoWhereTheScreenShowsThem) {
    const BoardSymmetry turn = BoardSymmetry::QuarterTurnClockwise();
    const WhereCase cases[] = {
        {"identity", BoardSymmetry(), "A15", "C3"},
        {"quarter turn clockwise", turn, "O15", "C13"},
        {"half turn", turn.Then(turn), "O1", "M13"},
        {"mirror left-right", BoardSymmetry::MirrorLeftRight(), "O15", "M3"},
        {"mirror top-bottom", BoardSymmetry::MirrorTopBottom(), "A1", "C13"},
    };
    for (const WhereCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.symmetry.Apply(At("A15")), At(c.a15));
        EXPECT_EQ(c.symmetry.Apply(At("C3")), At(c.c3));
        EXPECT_EQ(c.symmetry.Apply(At("H8")), At("H8"));
    }
    // A stored entry that stands for no point stays so.
    EXPECT_EQ(turn.Apply({0, 0, 1}), (BoardMove{0, 0, 1}));
}

TEST(BoardSymmetry, TheEightAreDistinctAndEachIsUndoneByItsInverse) {
    const auto all = BoardSymmetry::All();
    EXPECT_TRUE(all[0].IsIdentity());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(all[i].Then(all[i].Inverse()).IsIdentity()) << i;
        for (std::size_t j = i + 1; j < all.size(); ++j) EXPECT_FALSE(all[i] == all[j]) << i << j;
    }
    const BoardSymmetry turn = BoardSymmetry::QuarterTurnClockwise();
    EXPECT_TRUE(turn.Then(turn).Then(turn).Then(turn).IsIdentity());
    EXPECT_EQ(BoardSymmetry::MirrorLeftRight().Then(turn),
              turn.Then(BoardSymmetry::MirrorTopBottom()));
}

// Black's forbidden points of this position are not symmetric of themselves (a three-three at
// one point, a four-four at another), so a wrong turn shows.
const char* const kPosition = R"(
        ...............
        ...............
        ...............
        ...............
        ...............
        ........X......
        .......X.......
        ...X.X.........
        ...............
        ..........O....
        ...............
        .....X.X.X.X...
        ...............
        ..............O)";

MoveList ListOf(const BoardDiagram& diagram) {
    MoveList list;
    for (int y = 1; y <= 15; ++y)
        for (int x = 1; x <= 15; ++x) {
            const char c = diagram.At(x - 1, y - 1);
            if (c == 'X' || c == 'O') list.AppendAtCurrent({x, y, c == 'X' ? 0 : 1});
        }
    return list;
}

std::vector<BoardMove> ForbiddenOf(const MoveList& list) {
    RenjuJudge judge;
    for (int i = 0; i < list.m_current; ++i) {
        const BoardMove& m = list.m_moves[i];
        judge.SetCell(m.x - 1, m.y - 1, m.colour == 0 ? RenjuJudge::kBlack : RenjuJudge::kWhite);
    }
    judge.RecomputeForbidden();
    std::vector<BoardMove> points;
    for (const RenjuPoint& p : judge.Forbidden()) points.push_back({p.x + 1, p.y + 1, 0});
    return points;
}

void SortPoints(std::vector<BoardMove>& points) {
    std::sort(points.begin(), points.end(), [](const BoardMove& a, const BoardMove& b) {
        return std::tie(a.x, a.y) < std::tie(b.x, b.y);
    });
}

TEST(BoardSymmetry, MovesMarksAndForbiddenPointsFollowAndComeBack) {
    MoveList original = ListOf(BoardDiagram(kPosition));
    original.m_current =
        original.m_total - 1;  // the corner stone is stored beyond the shown position
    original.m_marks = "005AAA" + MarkRecordOf({original.m_current, 3, 13, 'B'});
    const std::vector<BoardMove> forbidden = ForbiddenOf(original);
    ASSERT_GE(forbidden.size(), 2u);

    for (const BoardSymmetry& s : BoardSymmetry::All()) {
        MoveList turned = original;
        TransformMoveList(turned, s);
        EXPECT_EQ(turned.m_total, original.m_total);
        EXPECT_EQ(turned.m_current, original.m_current);
        for (int i = 0; i < original.m_total; ++i)
            EXPECT_EQ(turned.m_moves[i], s.Apply(original.m_moves[i])) << i;
        // The mark on A1 goes where A1 goes, with its number and letter.
        const BoardMove a1 = s.Apply(At("A1"));
        EXPECT_EQ(turned.m_marks.substr(0, 6),
                  std::string("005") + ColumnLetter(a1.x) + RowLetter(a1.y) + "A");

        std::vector<BoardMove> expected;
        for (const BoardMove& p : forbidden) expected.push_back(s.Apply(p));
        std::vector<BoardMove> actual = ForbiddenOf(turned);
        SortPoints(expected);
        SortPoints(actual);
        EXPECT_EQ(actual, expected);

        TransformMoveList(turned, s.Inverse());
        EXPECT_EQ(turned.m_marks, original.m_marks);
        EXPECT_TRUE(
            std::equal(turned.m_moves.begin(), turned.m_moves.end(), original.m_moves.begin()));
    }
}

TEST(VcfMarks, ShownOnlyOnTheirPositionAndFollowTheListThroughATurn) {
    MoveList list = ListOf(BoardDiagram(kPosition));
    const std::vector<VcfMove> line = {{{7, 7}, 0}, {{8, 7}, 1}, {{9, 7}, 0}};
    VcfMarks marks(list, line);
    EXPECT_EQ(marks.Played(list), 0);
    ASSERT_NE(marks.Next(list), nullptr);
    EXPECT_EQ(*marks.Next(list), At("H8", 0));

    // Played one move along the line, then off it.
    list.AppendAtCurrent(*marks.Next(list));
    EXPECT_EQ(marks.Played(list), 1);
    EXPECT_EQ(*marks.Next(list), At("I8", 1));
    MoveList off = list;
    off.AppendAtCurrent(At("A1", 1));
    EXPECT_EQ(marks.Played(off), -1);
    EXPECT_EQ(marks.Next(off), nullptr);
    // A step back before the position hides them as well.
    MoveList back = list;
    back.m_current -= 2;
    EXPECT_EQ(marks.Played(back), -1);

    const BoardSymmetry turn = BoardSymmetry::QuarterTurnClockwise();
    TransformMoveList(list, turn);
    EXPECT_EQ(marks.Played(list), -1);  // the marks have not turned yet
    marks.Transform(turn);
    EXPECT_EQ(marks.Played(list), 1);
    EXPECT_EQ(*marks.Next(list), turn.Apply(At("I8", 1)));
}

}  // namespace
