/*
 * Checks GBK conversion against fixed byte strings in both directions, then input without a
 * mapping: strict encoding returns no value, lossy encoding drops the character, and decoding puts
 * U+FFFD in its place.
 */
#include <gtest/gtest.h>

#include "platform/io/GbkCodec.h"

namespace {

struct Golden {
    const char* utf8;
    std::string gbk;
};

TEST(GbkCodec, GoldenBytesBothWays) {
    const Golden cases[] = {
        {"五子教室", "\xCE\xE5\xD7\xD3\xBD\xCC\xCA\xD2"},
        {"倉", "\x82\x7D"},
        {"調", "\xD5\x7B"},
        {"沒", "\x9B\x5D"},
        {"擺", "\x94\x5B"},
        {"abc", "abc"},
    };
    for (const auto& c : cases) {
        auto enc = GbkCodec::Encode(QString::fromUtf8(c.utf8));
        ASSERT_TRUE(enc.has_value()) << c.utf8;
        EXPECT_EQ(*enc, c.gbk) << c.utf8;
        EXPECT_EQ(GbkCodec::Decode(c.gbk), QString::fromUtf8(c.utf8));
    }
}

TEST(GbkCodec, UnmappableIsAnErrorNotAQuestionMark) {
    EXPECT_FALSE(GbkCodec::Encode(QString::fromUtf8("a\xF0\x9F\x98\x80")).has_value());
    // The literal is split because a hex escape swallows following hex digits: \x80b would be one
    // escape.
    EXPECT_EQ(GbkCodec::EncodeLossy(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), "ab");
}

TEST(GbkCodec, InvalidBytesDecodeToReplacement) {
    EXPECT_EQ(GbkCodec::Decode(std::string("a\xFF" "b")), QString::fromUtf8("a\xEF\xBF\xBD" "b"));
}

}  // namespace
