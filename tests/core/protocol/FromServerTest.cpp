// The decoders of the server's messages: texts in, plain structs out, nothing for what a handler
// must ignore.
#include <gmock/gmock.h>

#include "core/protocol/FromServer.h"

namespace {

using namespace FromServer;
using Strings = std::vector<std::string>;

// Feeds message texts through ProtocolMessage::Recognise and then a decoder, and compares the
// struct or the refusal that comes back. Most tests are tables in which nullopt or false means
// that the decoder must refuse the message. Rooms run from 0 to 10 throughout, so a room of 11 or
// more is a common way to provoke a refusal. Fields are told apart by their brackets or by a fixed
// position after the code, and the tables cover missing, empty and misplaced ones.
ProtocolMessage Msg(const std::string& text) {
    auto m = ProtocolMessage::Recognise(text);
    EXPECT_TRUE(m) << text;
    // Falls back to another message so that an unrecognised text is reported as a failure and not
    // followed by reading an empty optional. This needs "[999]" itself to be recognised.
    return m ? *m : *ProtocolMessage::Recognise("[999]");
}

// Runs a table of text -> optional struct through `decode`, comparing with `same`.
template <class T, class Decode, class Same>
void CheckTable(const std::vector<std::pair<std::string, std::optional<T>>>& cases, Decode decode,
                Same same) {
    // T can't be deduced from a braced table, so callers name it, as in CheckTable<UserOnline>.
    for (const auto& [text, expected] : cases) {
        const std::optional<T> got = decode(Msg(text));
        // Leaves the helper at the first mismatch, so the rows after it are not tried.
        ASSERT_EQ(got.has_value(), expected.has_value()) << text;
        if (got) same(*got, *expected, text);
    }
}

// The decoders share one signature, so a row can name its own. An empty name is a value for [008]
// but a refusal for [010], [105] and [302], which is why the expected name is optional and ""
// differs from nullopt.
TEST(FromServerDecode, NamedUsers) {
    struct Case {
        std::string text;
        std::optional<NamedUser> (*decode)(const ProtocolMessage&);
        std::optional<std::string> name;
    } cases[] = {
        {"[008]{a}(x)", DecodeAbsentTooLong, "a"},
        {"[008]{a}", DecodeAbsentTooLong, std::nullopt},  // no parenthesis field
        {"[008]{}(x)", DecodeAbsentTooLong, ""},
        {"[009]{a}(x)", DecodeConnectionDropped, "a"},
        {"[009]{a)b}(x)", DecodeConnectionDropped, std::nullopt},  // ")" before "("
        {"[010]{a}", DecodeLeftServer, "a"},
        {"[010]{}", DecodeLeftServer, std::nullopt},
        {"[010]", DecodeLeftServer, std::nullopt},
        {"[105]{a}", DecodeRollCallAnswer, "a"},
        {"[105]{}", DecodeRollCallAnswer, std::nullopt},
        {"[301]00{a}", DecodeBoardUse, "a"},
        {"[301]01{a}", DecodeBoardUse, std::nullopt},  // the classroom only
        {"[302]0 {a}", DecodeBoardUse, "a"},           // reads as room 0
        {"[302]00{}", DecodeBoardUse, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = c.decode(Msg(c.text));
        ASSERT_EQ(got.has_value(), c.name.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->name, *c.name) << c.text;
        }
    }
}

TEST(FromServerDecode, NoticeAndPresence) {
    EXPECT_EQ(DecodeNotice(Msg("[002]{hello}"))->text, "hello");
    EXPECT_FALSE(DecodeNotice(Msg("[002]{}")));
    EXPECT_FALSE(DecodeNotice(Msg("[002]hello")));

    // [005] and [006] go through the same decoder. The level is what follows the angle field and
    // isn't limited here, so 9 comes through.
    CheckTable<UserOnline>(
        {
            {"[005]{ab}(x)<y>4", UserOnline{"ab", 4}},
            {"[006]{Guest3}(x)<y>0", UserOnline{"Guest3", 0}},
            {"[005]{ab}(x)<y>9", UserOnline{"ab", 9}},  // the handler maps it to a guest
            {"[005]{ab}(x)4", std::nullopt},
            {"[005]{ab}<y>4", std::nullopt},
            {"[005](x)<y>4", std::nullopt},
        },
        DecodeUserOnline, [](const UserOnline& g, const UserOnline& e, const std::string& t) {
            EXPECT_EQ(g.name, e.name) << t;
            EXPECT_EQ(g.level, e.level) << t;
        });
}

// Bit k of the number stands for room k: 2046 is 2048 - 2, so bits 1 to 10 are set, and 6 is 4 +
// 2, rooms 1 and 2. A missing or unreadable number opens nothing.
TEST(FromServerDecode, RoomOpenStatesReadBitsOneToTen) {
    struct Case {
        std::string text;
        std::vector<int> open;
    } cases[] = {
        {"[011]2046", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"[011]6", {1, 2}},
        {"[011]1", {}},
        {"[011]4097", {}},  // bit 12 and bit 0 only
        {"[011]", {}},
        {"[011]x", {}},
    };
    for (const auto& c : cases) {
        const RoomOpenStates states = DecodeRoomOpenStates(Msg(c.text));
        std::vector<int> open;
        // Starts at 0 although no row expects room 0, so a set bit 0 that reached the result would
        // show up.
        for (int k = 0; k <= kMaxRoom; ++k) {
            if (states.open[static_cast<std::size_t>(k)]) open.push_back(k);
        }
        EXPECT_EQ(open, c.open) << c.text;
    }
}

// Each field is found by the first of its own brackets, without regard to the others. In the third
// row the braces give "a<4>b", the first angle brackets give 4, and the text is everything after
// that first ">".
TEST(FromServerDecode, PublicChat) {
    CheckTable<PublicChat>(
        {
            {"[100]03{ab}(x)<4>hi", PublicChat{3, "ab", 4, "hi"}},
            {"[100]00{ab}(x)<5>", PublicChat{0, "ab", 5, ""}},
            // Angle brackets in the name move the level and the tail: the first "<" and ">" count.
            {"[100]00{a<4>b}(x)<1>hi", PublicChat{0, "a<4>b", 4, "b}(x)<1>hi"}},
            // A ">" before the first "<" leaves no angle field.
            {"[100]00{a>b}(x)<1>hi", std::nullopt},
            {"[100]03{a)b}(x)<4>hi", std::nullopt},
            {"[100]11{ab}(x)<4>hi", std::nullopt},
            {"[100]03{ab}<4>hi", std::nullopt},
            {"[100]03{ab}(x)hi", std::nullopt},
        },
        DecodePublicChat, [](const PublicChat& g, const PublicChat& e, const std::string& t) {
            EXPECT_EQ(g.room, e.room) << t;
            EXPECT_EQ(g.name, e.name) << t;
            EXPECT_EQ(g.level, e.level) << t;
            EXPECT_EQ(g.text, e.text) << t;
        });
}

TEST(FromServerDecode, PrivateMessagesNeedBothNames) {
    const auto line = DecodePrivateLine(Msg("[101]{me}<you>hi there"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->to, "me");
    EXPECT_EQ(line->from, "you");
    EXPECT_EQ(line->text, "hi there");
    EXPECT_FALSE(DecodePrivateLine(Msg("[101]{}<you>hi")));
    EXPECT_FALSE(DecodePrivateLine(Msg("[101]{me}<>hi")));
    EXPECT_FALSE(DecodePrivateLine(Msg("[101]{me}hi")));

    const auto refusal = DecodePrivateRefusal(Msg("[104]{me}<you>"));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->me, "me");
    EXPECT_EQ(refusal->other, "you");
    EXPECT_FALSE(DecodePrivateRefusal(Msg("[104]{me}<>")));

    // The names are the other way round from [101] and [104]: here the braces hold the other user
    // and the angle brackets the receiver.
    const auto undelivered = DecodePrivateUndelivered(Msg("[106]{you}<me>lost"));
    ASSERT_TRUE(undelivered);
    EXPECT_EQ(undelivered->other, "you");
    EXPECT_EQ(undelivered->me, "me");
    EXPECT_EQ(undelivered->text, "lost");
    EXPECT_FALSE(DecodePrivateUndelivered(Msg("[106]{}<me>lost")));
}

// The origin is kept as plain text and may be empty, but its angle brackets must be there, and so
// must the parenthesis field. A room of "0 " reads as 0.
TEST(FromServerDecode, RoomMembersAndUsers) {
    CheckTable<RoomMember>(
        {
            {"[209]03{a}(x)<10.0.0.1>2", RoomMember{3, "a", "10.0.0.1", 2}},
            {"[211]00{a}(x)<>5", RoomMember{0, "a", "", 5}},
            {"[209]0 {ab}(x)<y>1", RoomMember{0, "ab", "y", 1}},
            {"[209]11{ab}(x)<y>1", std::nullopt},
            {"[209]03{a}<y>1", std::nullopt},
            {"[209]03{a}(x)1", std::nullopt},
        },
        DecodeRoomMember, [](const RoomMember& g, const RoomMember& e, const std::string& t) {
            EXPECT_EQ(g.room, e.room) << t;
            EXPECT_EQ(g.name, e.name) << t;
            EXPECT_EQ(g.origin, e.origin) << t;
            EXPECT_EQ(g.level, e.level) << t;
        });

    // Three decoders return the same struct. Only [210] needs the parenthesis field; [307], [308]
    // and [312] do without it. Room 10 is the last one accepted.
    struct Case {
        std::string text;
        std::optional<RoomUser> (*decode)(const ProtocolMessage&);
        std::optional<std::pair<int, std::string>> user;
    } cases[] = {
        {"[210]02{a}(x)", DecodeLeftRoom, std::pair{2, std::string("a")}},
        {"[210]02{a}", DecodeLeftRoom, std::nullopt},
        {"[210]12{a}(x)", DecodeLeftRoom, std::nullopt},
        {"[307]00{a}", DecodeModeration, std::pair{0, std::string("a")}},
        {"[308]10{a}", DecodeModeration, std::pair{10, std::string("a")}},
        {"[308]00{}", DecodeModeration, std::nullopt},
        {"[308]-1{a}", DecodeModeration, std::nullopt},
        {"[312]04{me}", DecodeSeminarBoardAllowed, std::pair{4, std::string("me")}},
        {"[312]04", DecodeSeminarBoardAllowed, std::nullopt},
        {"[312]44{me}", DecodeSeminarBoardAllowed, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = c.decode(Msg(c.text));
        ASSERT_EQ(got.has_value(), c.user.has_value()) << c.text;
        if (!got) continue;
        EXPECT_EQ(got->room, c.user->first) << c.text;
        EXPECT_EQ(got->name, c.user->second) << c.text;
    }
}

// The names stay one string: neither spaces nor braces split them.
TEST(FromServerDecode, NameListsAreTheTailAfterTheCode) {
    EXPECT_EQ(DecodeNameList(Msg("[300]a b c")).names, "a b c");
    EXPECT_EQ(DecodeNameList(Msg("[306]")).names, "");
    EXPECT_EQ(DecodeNameList(Msg("[316]{x}")).names, "{x}");
}

// After the code come two digits of room, three of total and three of shown, then moves of 3 bytes
// and marks of 6. Moves are read up to total, but marks start after shown moves. With total 3 and
// shown 1 the marks begin 3 bytes in, so "1II0JJ" is read both as two moves and as one mark. A
// last move cut to "1I" is kept, while an incomplete mark is dropped.
TEST(FromServerDecode, WholeBoard) {
    struct Case {
        std::string text;
        int room, total, shown;
        Strings moves, marks;
    } cases[] = {
        {"[200]00000000", 0, 0, 0, {}, {}},
        // Marks from 13 when nothing is shown.
        {"[200]00000000002HHA", 0, 0, 0, {}, {"002HHA"}},
        {"[200]05002002"
         "0HH1II"
         "002HHA",
         5,
         2,
         2,
         {"0HH", "1II"},
         {"002HHA"}},
        // b below a: the marks start 3b bytes after the counts, inside the moves.
        {"[200]00003001"
         "0HH1II0JJ",
         0,
         3,
         1,
         {"0HH", "1II", "0JJ"},
         {"1II0JJ"}},
        // Cut short: the codes that are there, an incomplete mark group dropped.
        {"[200]00003003"
         "0HH1I",
         0,
         3,
         3,
         {"0HH", "1I"},
         {}},
        {"[200]00002002"
         "0HH1II"
         "002HHA00",
         0,
         2,
         2,
         {"0HH", "1II"},
         {"002HHA"}},
    };
    for (const auto& c : cases) {
        const auto board = DecodeWholeBoard(Msg(c.text));
        ASSERT_TRUE(board) << c.text;
        EXPECT_EQ(board->room, c.room) << c.text;
        EXPECT_EQ(board->total, c.total) << c.text;
        EXPECT_EQ(board->shown, c.shown) << c.text;
        EXPECT_EQ(board->moves, c.moves) << c.text;
        EXPECT_EQ(board->marks, c.marks) << c.text;
    }
    EXPECT_FALSE(DecodeWholeBoard(Msg("[200]11000000")));
}

// Three digits of count follow the parenthesis field, then the moves. The count is passed on as
// announced, so it may exceed the moves: 3 with only "0HH" there.
TEST(FromServerDecode, GameLoaded) {
    struct Case {
        std::string text;
        std::optional<int> count;
        Strings moves;
    } cases[] = {
        {"[201]00{t}(x)0020HH1II", 2, {"0HH", "1II"}}, {"[201]00{t}(x)000", 0, {}},
        {"[201]00{t}(x)0030HH", 3, {"0HH"}},  // fewer moves than announced
        {"[201]00{t}0020HH1II", std::nullopt, {}},     {"[201]13{t}(x)0020HH1II", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const auto loaded = DecodeGameLoaded(Msg(c.text));
        ASSERT_EQ(loaded.has_value(), c.count.has_value()) << c.text;
        if (!loaded) continue;
        EXPECT_EQ(loaded->name, "t") << c.text;
        EXPECT_EQ(loaded->count, *c.count) << c.text;
        EXPECT_EQ(loaded->moves, c.moves) << c.text;
    }
}

// The limits are tried from both sides: column O passes and P fails, "@" lies just below "A", and
// a jump to 225 passes while 226 fails. A mark's last character may be a capital letter or a
// space, but not a small letter.
TEST(FromServerDecode, MovesStepsJumpsAndMarks) {
    struct Case {
        std::string text;
        bool decodes;
    } cases[] = {
        {"[202]000HH{t}(x)", true},    {"[202]001OA{t}(x)", true},
        {"[202]002HH{t}(x)", false},  // colour digit 2
        {"[202]000PH{t}(x)", false},  // column P
        {"[202]000H@{t}(x)", false},   {"[202]000HH{t}", false},
        {"[202]000H", false},          {"[203]00{t}(x)", true},
        {"[207]10{t}(x)", true},       {"[204]00{t}", false},
        {"[205]11{t}(x)", false},      {"[208]00005{t}(x)", true},
        {"[208]00225{t}(x)", true},    {"[208]00226{t}(x)", false},
        {"[208]00-01{t}(x)", false},   {"[212]00005HHA{t}(x)", true},
        {"[212]00005HH {t}(x)", true}, {"[212]00005HHa{t}(x)", false},
        {"[212]00005HH", false},       {"[212]00005HHA{t}", false},
        {"[209]00{t}(x)<y>1", false},  // not a board event
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeBoardEvent(Msg(c.text)).has_value(), c.decodes) << c.text;
    }

    const auto move = DecodeMovePlayed(Msg("[202]031OA{t}(x)"));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->room, 3);
    EXPECT_EQ(move->move, "1OA");
    EXPECT_EQ(move->name, "t");

    const auto step = DecodeBoardStep(Msg("[206]02{t}(x)"));
    ASSERT_TRUE(step);
    // The step messages share one struct, so the code is what tells them apart. [208] carries a
    // move number and has a decoder of its own.
    EXPECT_EQ(step->code, MessageCode::GoToLastMove);
    EXPECT_EQ(step->room, 2);
    EXPECT_FALSE(DecodeBoardStep(Msg("[208]02{t}(x)")));

    const auto jump = DecodeJumpedTo(Msg("[208]00005{t}(x)"));
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->number, 5);

    const auto mark = DecodeMarkSet(Msg("[212]00005HHA{t}(x)"));
    ASSERT_TRUE(mark);
    // The room is taken off and the rest kept as six bytes, the same form as the marks in a whole
    // board.
    EXPECT_EQ(mark->mark, "005HHA");
    EXPECT_EQ(RoomOf(*DecodeBoardEvent(Msg("[212]07005HHA{t}(x)"))), 7);
}

// The first byte after the code picks the kind: 1 for not found, 2 for a line count, 3 for a line.
// The fields a kind doesn't use keep 0 or an empty string. A line is taken as it stands, even when
// it holds brackets or another message code.
TEST(FromServerDecode, CourseRecordPieces) {
    using Kind = CourseRecordPiece::Kind;
    struct Case {
        std::string text;
        std::optional<Kind> kind;
        int lineCount = 0;
        std::string line;
    } cases[] = {
        {"[309]1", Kind::NotFound, 0, ""},
        {"[309]2000003", Kind::LineCount, 3, ""},
        {"[309]2xyz000045", Kind::LineCount, 45, ""},  // only the last six bytes count
        {"[309]2000000", Kind::LineCount, 0, ""},
        {"[309]3<20:15:03>[300]000000", Kind::Line, 0, "<20:15:03>[300]000000"},
        {"[309]3", Kind::Line, 0, ""},
        {"[309]4abc", std::nullopt, 0, ""},
        {"[309]", std::nullopt, 0, ""},
    };
    for (const auto& c : cases) {
        const auto piece = DecodeCourseRecordPiece(Msg(c.text));
        ASSERT_EQ(piece.has_value(), c.kind.has_value()) << c.text;
        if (!piece) continue;
        EXPECT_EQ(piece->kind, *c.kind) << c.text;
        EXPECT_EQ(piece->lineCount, c.lineCount) << c.text;
        EXPECT_EQ(piece->line, c.line) << c.text;
    }
}

// Two numbers of five digits are read from the end, so "xx" in front does no harm: "0000700008"
// gives 7 and 8. Fewer than ten bytes are refused.
TEST(FromServerDecode, UserCountsAreTheLastTenBytes) {
    const auto counts = DecodeUserCounts(Msg("[317]0012300045"));
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->registered, 123);
    EXPECT_EQ(counts->others, 45);
    const auto longer = DecodeUserCounts(Msg("[317]xx0000700008"));
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->registered, 7);
    EXPECT_EQ(longer->others, 8);
    EXPECT_FALSE(DecodeUserCounts(Msg("[317]00123")));
}

// A "|" closes an entry, so "a|b" gives only "a". A field without any "|" gives no list at all,
// while a lone "|" gives an empty one; the two must stay distinct. Both fields have to be present,
// even if empty.
TEST(FromServerDecode, BlockLists) {
    struct Case {
        std::string text;
        bool decodes;
        std::optional<Strings> temporary, permanent;
    } cases[] = {
        {"[500]{1.2.3.4|5.6.7.*|}<>", true, Strings{"1.2.3.4", "5.6.7.*"}, std::nullopt},
        {"[500]{1.2.3.4}<|>", true, std::nullopt, Strings{}},
        {"[500]{a|b}<c|>", true, Strings{"a"}, Strings{"c"}},  // nothing after the last "|"
        {"[500]{}<>", true, std::nullopt, std::nullopt},
        {"[500]{a|}", false, std::nullopt, std::nullopt},
        {"[500]<a|>", false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto lists = DecodeBlockLists(Msg(c.text));
        ASSERT_EQ(lists.has_value(), c.decodes) << c.text;
        if (!lists) continue;
        EXPECT_EQ(lists->temporary, c.temporary) << c.text;
        EXPECT_EQ(lists->permanent, c.permanent) << c.text;
    }
    // A "|" that is the second byte of a character is not a separator.
    const auto gbk = DecodeBlockLists(Msg("[500]{\x81|a|}<>"));
    // 0x81 starts a two-byte character and takes the first "|" as its second byte, so only the
    // last "|" closes the entry.
    ASSERT_TRUE(gbk);
    EXPECT_EQ(gbk->temporary, (Strings{"\x81|a"}));
}

// The version is the last three bytes, "022" read as 22, and the "abc" before it is skipped.
// Without the braces the message is refused.
TEST(FromServerDecode, ClientTooOld) {
    const auto old = DecodeClientTooOld(Msg("[405]{update text}abc022"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->updaterText, "update text");
    EXPECT_EQ(old->version, 22);
    EXPECT_FALSE(DecodeClientTooOld(Msg("[405]022")));
}

}  // namespace
