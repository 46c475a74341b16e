// The reply reader on replies cut at every byte, pipelined, nested and broken; the command
// encoder on golden bytes.
#include <gtest/gtest.h>

#include <string>

#include "server/RedisReply.h"

namespace {

using T = RedisReply::Type;
using namespace std::string_literals;

// Feeds RedisReplyReader bytes in different portions and compares what Next returns with replies
// built by hand. Scalar and Array build the expected trees, Show turns a tree into text so that
// two can be compared and printed, and kCases pairs wire bytes with trees for both the cutting and
// the pipelining test. The reader works in two steps: Feed adds bytes, then Next is called until
// it stops returning Reply. Broken input and the command encoder are tested on their own data.
RedisReply Scalar(T type, std::string text = {}, long long n = 0) {
    RedisReply r;
    r.type = type;
    r.text = std::move(text);
    r.integer = n;
    return r;
}
RedisReply Array(std::vector<RedisReply> elements) {
    RedisReply r;
    r.type = T::Array;
    r.elements = std::move(elements);
    return r;
}

// Readable in a failure message: type, bytes and children.
std::string Show(const RedisReply& r) {
    // Equality in these tests is equality of this text, so each type has its own mark: a bulk "1"
    // and an integer 1 must not look alike.
    switch (r.type) {
        case T::Status:
            return "+" + r.text;
        case T::Error:
            return "-" + r.text;
        case T::Integer:
            return ":" + std::to_string(r.integer);
        case T::Nil:
            return "nil";
        case T::Bulk:
            // PrintToString escapes unprintable bytes, so a NUL or a line end in a bulk stays
            // visible in the failure message.
            return "$" + testing::PrintToString(r.text);
        case T::Array: {
            std::string s = "[";
            // Recurses into the children: an array of 1, "x" and nil becomes [:1 $"x" nil ].
            for (const RedisReply& e : r.elements) s += Show(e) + " ";
            return s + "]";
        }
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return "?";
}

// `bytes` must hold exactly one complete reply: ExpectOneReply wants the reader empty after it,
// and the cutting test wants every shorter prefix to be incomplete.
struct Case {
    const char* name;
    std::string bytes;
    RedisReply expected;
};

// Literals with a NUL inside need the s suffix; converted from a plain char pointer they would end
// at the NUL. Both nil forms, "$-1" and "*-1", expect the same Nil type.
const Case kCases[] = {
    {"status", "+OK\r\n", Scalar(T::Status, "OK")},
    {"error", "-WRONGTYPE Operation against a key\r\n",
     Scalar(T::Error, "WRONGTYPE Operation against a key")},
    {"integer", ":1000\r\n", Scalar(T::Integer, {}, 1000)},
    {"negative integer", ":-42\r\n", Scalar(T::Integer, {}, -42)},
    {"bulk", "$5\r\nhello\r\n", Scalar(T::Bulk, "hello")},
    {"empty bulk", "$0\r\n\r\n", Scalar(T::Bulk, "")},
    // Its bytes hold a NUL and what looks like the next reply.
    {"binary bulk", "$9\r\na\0\r\n$1\r\nb\r\n"s, Scalar(T::Bulk, "a\0\r\n$1\r\nb"s)},
    {"nil bulk", "$-1\r\n", Scalar(T::Nil)},
    {"nil array", "*-1\r\n", Scalar(T::Nil)},
    {"empty array", "*0\r\n", Array({})},
    {"flat array", "*3\r\n:1\r\n$1\r\nx\r\n$-1\r\n",
     Array({Scalar(T::Integer, {}, 1), Scalar(T::Bulk, "x"), Scalar(T::Nil)})},
    {"nested arrays", "*2\r\n*2\r\n+a\r\n*0\r\n*1\r\n*1\r\n-E\r\n",
     Array({Array({Scalar(T::Status, "a"), Array({})}), Array({Array({Scalar(T::Error, "E")})})})},
    // What XREAD answers: streams, their entries, each an id and its fields.
    {"stream read",
     "*1\r\n*2\r\n$3\r\nlog\r\n*1\r\n*2\r\n$3\r\n1-0\r\n*2\r\n$1\r\nb\r\n$3\r\n\x00\xff\n\r\n"s,
     Array({Array(
         {Scalar(T::Bulk, "log"),
          Array({Array({Scalar(T::Bulk, "1-0"),
                        Array({Scalar(T::Bulk, "b"), Scalar(T::Bulk, "\x00\xff\n"s)})})})})})},
};

// Asks once more after the reply, because a reader that left the closing CRLF behind would return
// the right value here and fail only on the next reply.
void ExpectOneReply(RedisReplyReader& reader, const Case& c, const std::string& how) {
    RedisReply r;
    ASSERT_EQ(reader.Next(&r), RedisReplyReader::Result::Reply) << c.name << how;
    EXPECT_EQ(Show(r), Show(c.expected)) << c.name << how;
    EXPECT_EQ(reader.Next(&r), RedisReplyReader::Result::NeedMore) << c.name << how;
    EXPECT_EQ(reader.Buffered(), 0u) << c.name << how;
}

TEST(RedisReplyTest, EveryReplyWholeAndCutAtEveryByte) {
    for (const Case& c : kCases) {
        {
            RedisReplyReader reader;
            reader.Feed(c.bytes);
            ExpectOneReply(reader, c, " whole");
        }
        // Both parts are never empty: the five bytes of "+OK\r\n" are cut after 1, 2, 3 and 4.
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
            RedisReplyReader reader;
            RedisReply r;
            reader.Feed(std::string_view(c.bytes).substr(0, cut));
            // Calling Next on the incomplete part is the point: the reader has to stop midway,
            // lose nothing and go on once the rest is fed.
            ASSERT_EQ(reader.Next(&r), RedisReplyReader::Result::NeedMore)
                << c.name << " cut at " << cut;
            reader.Feed(std::string_view(c.bytes).substr(cut));
            ExpectOneReply(reader, c, " cut at " + std::to_string(cut));
        }
        RedisReplyReader reader;
        RedisReply r;
        // Stops before the last byte, which is fed separately because it alone may complete the
        // reply.
        for (size_t i = 0; i + 1 < c.bytes.size(); ++i) {
            reader.Feed(std::string_view(c.bytes).substr(i, 1));
            ASSERT_EQ(reader.Next(&r), RedisReplyReader::Result::NeedMore) << c.name << " @" << i;
        }
        reader.Feed(std::string_view(c.bytes).substr(c.bytes.size() - 1));
        ExpectOneReply(reader, c, " byte by byte");
    }
}

TEST(RedisReplyTest, PipelinedRepliesComeOutInOrderFromOneBuffer) {
    std::string all;
    for (const Case& c : kCases) all += c.bytes;
    // A long run, so the reader drops what it handed out while later bytes keep coming.
    for (int i = 0; i < 20000; ++i) all += ":" + std::to_string(i) + "\r\n";
    RedisReplyReader reader;
    size_t fed = 0;
    size_t next = 0;
    int numbers = 0;
    while (fed < all.size()) {
        // Portions of 977 bytes do not line up with the replies, so many of them are split between
        // two Feed calls. The last portion is whatever remains.
        const size_t n = std::min<size_t>(977, all.size() - fed);
        reader.Feed(std::string_view(all).substr(fed, n));
        fed += n;
        RedisReply r;
        // Takes out every complete reply before feeding more. Malformed would end this loop as
        // well, and the totals checked at the end would then fall short.
        while (reader.Next(&r) == RedisReplyReader::Result::Reply) {
            if (next < std::size(kCases)) {
                EXPECT_EQ(Show(r), Show(kCases[next].expected)) << kCases[next].name;
                ++next;
            } else {
                // The numbers were written as 0, 1, 2 and so on, so a running counter detects a
                // lost, repeated or swapped reply.
                EXPECT_EQ(r.integer, numbers++);
            }
        }
    }
    // Without these totals a reader that never returned a reply would pass, as the checks inside
    // the loop would not run.
    EXPECT_EQ(next, std::size(kCases));
    EXPECT_EQ(numbers, 20000);
    EXPECT_EQ(reader.Buffered(), 0u);
}

TEST(RedisReplyTest, WhatIsNoReplyBreaksTheReaderForGood) {
    const std::string tooDeep = [] {
        std::string s;
        // The <= opens kMaxDepth + 1 arrays, one more than allowed. The integer after them
        // completes the nesting, leaving depth as the only thing wrong.
        for (size_t i = 0; i <= RedisReplyReader::kMaxDepth; ++i) s += "*1\r\n";
        return s + ":1\r\n";
    }();
    // Several cases are incomplete as well as wrong, and must still give Malformed rather than
    // NeedMore. The oversized bulk is refused on its header alone, and the endless line once it
    // passes kMaxLine, so neither keeps a caller waiting while the buffer grows.
    const std::pair<const char*, std::string> bad[] = {
        {"unknown type", "?x\r\n"},
        {"empty line", "\r\n"},
        {"integer with letters", ":12a\r\n"},
        {"integer with a plus", ":+1\r\n"},
        {"empty integer", ":\r\n"},
        {"integer overflow", ":99999999999999999999\r\n"},
        {"bulk below nil", "$-2\r\n"},
        {"bulk beyond the limit", "$" + std::to_string(RedisReplyReader::kMaxBulk + 1) + "\r\n"},
        {"bulk without its CRLF", "$3\r\nabcXY"},
        {"array below nil", "*-5\r\n"},
        {"bad element", "*2\r\n:1\r\n!\r\n"},
        {"line without end", "+" + std::string(RedisReplyReader::kMaxLine + 1, 'a')},
        {"nested too deep", tooDeep},
    };
    for (const auto& [name, bytes] : bad) {
        RedisReplyReader reader;
        reader.Feed(bytes);
        RedisReply r;
        EXPECT_EQ(reader.Next(&r), RedisReplyReader::Result::Malformed) << name;
        reader.Feed("+OK\r\n");
        // A good reply afterwards changes nothing: once the boundaries between replies are lost,
        // later bytes cannot be matched to commands, so a new reader is needed.
        EXPECT_EQ(reader.Next(&r), RedisReplyReader::Result::Malformed) << name;
    }
}

TEST(RedisReplyTest, CommandsAreArraysOfBulkStrings) {
    std::string out;
    // The encoder appends to `out`, which lets several commands be gathered and sent together.
    // Lengths count bytes: "a\0\r\nb" is written as $5, and the empty argument of ECHO still takes
    // its place as $0.
    EncodeRedisCommand({"SET", "k", "a\0\r\nb"s}, &out);
    EncodeRedisCommand({"PING"}, &out);
    EncodeRedisCommand({"ECHO", ""}, &out);
    EXPECT_EQ(out,
              "*3\r\n$3\r\nSET\r\n$1\r\nk\r\n$5\r\na\0\r\nb\r\n*1\r\n$4\r\nPING\r\n"
              "*2\r\n$4\r\nECHO\r\n$0\r\n\r\n"s);
}

}  // namespace
