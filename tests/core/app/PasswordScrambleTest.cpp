// The old clients' password form: length, character range, and an exact way back.
#include <gtest/gtest.h>

#include "core/app/PasswordScramble.h"

namespace {

// Checks that a password turned into printable text, two characters per byte, comes back byte for
// byte, while text that no password produces reads back as empty. The tests use the two functions
// as a pair, the output of one feeding the other, so a form that loses a byte value fails here.
// Byte value 0 is among the inputs, so neither direction may take it for the end of a string.
TEST(PasswordScramble, EveryByteValueGivesTwoNonZeroAsciiCharactersAndComesBack) {
    for (int v = 0; v < 256; ++v) {
        const std::string one(1, static_cast<char>(v));
        const std::string stored = ScramblePassword(one);
        ASSERT_EQ(stored.size(), 2u) << v;
        for (char c : stored) {
            EXPECT_NE(c, '\0') << v;
            EXPECT_GE(static_cast<unsigned char>(c), 0x21) << v;
            EXPECT_LE(static_cast<unsigned char>(c), 0x7E) << v;
        }
        EXPECT_EQ(UnscramblePassword(stored), one) << v;
    }
}

TEST(PasswordScramble, PasswordsOfNBytesTake2NCharactersAndReadBackUnchanged) {
    const std::string cases[] = {
        "",
        "a",
        "secret123",
        "\xCE\xE5\xD7\xD3\xBD\xCC\xCA\xD2",  // 五子教室 in GBK
        "\x82\x7D\xD5\x7B"
        "ab",  // trail bytes equal to '}' and '{'
        std::string("\x80\xFF\x7F\x01", 4),
    };
    for (const std::string& pw : cases) {
        const std::string stored = ScramblePassword(pw);
        EXPECT_EQ(stored.size(), 2 * pw.size());
        EXPECT_EQ(UnscramblePassword(stored), pw);
    }
}

TEST(PasswordScramble, DistinctBytesNeverShareAStoredForm) {
    std::string all;
    for (int v = 0; v < 256; ++v) all.push_back(static_cast<char>(v));
    const std::string stored = ScramblePassword(all);
    // The byte at index a is stored in characters 2a and 2a + 1, so byte 3 is compared through
    // characters 6 and 7.
    for (int a = 0; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b)
            ASSERT_NE(stored.substr(2 * a, 2), stored.substr(2 * b, 2)) << a << " " << b;
}

TEST(PasswordScramble, TextsNoPasswordScramblesToReadAsEmpty) {
    // Two bytes give four characters, so cutting the text to three leaves half a byte behind.
    const std::string good = ScramblePassword("pw");
    const std::string cases[] = {
        good.substr(0, 3),                                         // odd length
        std::string("\0\0", 2),                                    // zero characters
        "~~",                                                      // beyond every pair
        std::string(1, good[0]) + static_cast<char>(good[1] + 1),  // off by one in the remainder
    };
    for (const std::string& s : cases) EXPECT_EQ(UnscramblePassword(s), "") << s;
}

}  // namespace
