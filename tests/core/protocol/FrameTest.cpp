// Frame bytes, the send cut and the incremental reader with its broken-stream rule.
#include <gmock/gmock.h>

#include "core/protocol/Frame.h"
#include "core/protocol/ProtocolMessage.h"

namespace {

// Pins down the frame format from both sides: EncodeFrame is compared with bytes written out by
// hand, and FrameReader is fed frames whole, split, joined and with bad counts. The fixture's
// Drain collects the texts that are ready after each Append. Bytes and Header build raw input
// without the encoder, so counts it would not write can be tried too.
std::string Bytes(std::initializer_list<unsigned char> b) {
    return std::string(b.begin(), b.end());
}

// Puts the count lowest byte first, then a fifth byte of zero: 1025 is 0x401 and becomes 01 04 00
// 00 00.
std::string Header(std::uint32_t count) {
    return Bytes({static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                  static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24),
                  0});
}

// The count is one more than the text's length: 5 bytes give 6, an empty text gives 1, and 1000
// give 1001, which is 0x3E9 and so starts E9 03.
TEST(FrameEncode, GoldenBytes) {
    EXPECT_EQ(EncodeFrame("[003]"), Bytes({0x06, 0, 0, 0, 0, 0x5B, 0x30, 0x30, 0x33, 0x5D}));
    EXPECT_EQ(EncodeFrame(""), Bytes({0x01, 0, 0, 0, 0}));
    EXPECT_EQ(EncodeFrame(std::string(1000, 'a')).substr(0, 5), Bytes({0xE9, 0x03, 0, 0, 0}));
}

TEST(FrameCut, ThousandBytesStayWholeLongerTextsEndOnACharacter) {
    std::string exact(1000, 'a');
    CutToSendLimit(exact);
    EXPECT_EQ(exact.size(), 1000u);

    // 999 ASCII bytes, then a two-byte character straddling byte 1000: it goes whole.
    std::string straddling = std::string(999, 'a') + "\xCE\xE5";
    CutToSendLimit(straddling);
    EXPECT_EQ(straddling, std::string(999, 'a'));

    // Characters only: 1001 bytes can't be 1000 whole ones when the first byte is ASCII.
    std::string mixed = "a";
    for (int i = 0; i < 500; ++i) mixed += "\xCE\xE5";
    // Keeps "a" and 499 pairs, 999 bytes in all; a 1000th byte would be half a character.
    CutToSendLimit(mixed);
    EXPECT_EQ(mixed.size(), 999u);
    EXPECT_EQ(mixed.back(), '\xE5');

    // A trail byte equal to "}" does not confuse the cut.
    std::string trails;
    for (int i = 0; i < 600; ++i) trails += "\x82\x7D";
    CutToSendLimit(trails);
    EXPECT_EQ(trails.size(), 1000u);
}

class FrameReaderTest : public testing::Test {
protected:
    // An empty text is still a result, so the loop ends only when Next has no frame left.
    std::vector<std::string> Drain() {
        std::vector<std::string> out;
        while (auto t = reader.Next()) out.push_back(*t);
        return out;
    }
    FrameReader reader;
};

TEST_F(FrameReaderTest, HeaderArrivingTwoThenThreeBytes) {
    const std::string frame = EncodeFrame("[003]");
    reader.Append(frame.substr(0, 2));
    EXPECT_TRUE(Drain().empty());
    reader.Append(frame.substr(2, 3));
    EXPECT_TRUE(Drain().empty());
    reader.Append(frame.substr(5));
    EXPECT_THAT(Drain(), testing::ElementsAre("[003]"));
}

TEST_F(FrameReaderTest, TextSplitAcrossReads) {
    const std::string frame = EncodeFrame("[100]00{ab}(x)<4>hello");
    for (char c : frame) {
        // Drained before every byte, so each incomplete beginning of the frame must yield nothing.
        EXPECT_TRUE(Drain().empty());
        reader.Append(std::string_view(&c, 1));
    }
    EXPECT_THAT(Drain(), testing::ElementsAre("[100]00{ab}(x)<4>hello"));
}

TEST_F(FrameReaderTest, SeveralFramesInOneReadComeOutInOrder) {
    // The last frame is cut after 7 bytes, its header and two bytes of text, and has to wait for
    // the rest.
    reader.Append(EncodeFrame("[002]{a}") + EncodeFrame("") + EncodeFrame("[003]") +
                  EncodeFrame("[010]{b}").substr(0, 7));
    EXPECT_THAT(Drain(), testing::ElementsAre("[002]{a}", "", "[003]"));
    reader.Append(EncodeFrame("[010]{b}").substr(7));
    EXPECT_THAT(Drain(), testing::ElementsAre("[010]{b}"));
}

TEST_F(FrameReaderTest, TextEndsAtFirstZeroByte) {
    // The length 13 is given because a plain literal would end at the zero: 8 bytes of text, the
    // zero and "rest".
    reader.Append(EncodeFrame(std::string("[002]{a}\0rest", 13)));
    EXPECT_THAT(Drain(), testing::ElementsAre("[002]{a}"));
}

TEST_F(FrameReaderTest, LargestCountFitsTheBuffer) {
    // 1023 bytes give a count of 1024, the largest accepted; the next test shows 1025 failing.
    const std::string text(1023, 'x');
    reader.Append(EncodeFrame(text));
    EXPECT_THAT(Drain(), testing::ElementsAre(text));
    EXPECT_FALSE(reader.IsBroken());
}

TEST_F(FrameReaderTest, CountZeroOrBeyondTheBufferBreaksTheStream) {
    for (std::uint32_t count : {0u, 1025u, 5000u, 0xFFFFFFFFu}) {
        reader.Reset();
        reader.Append(EncodeFrame("[003]") + Header(count) + std::string(64, 'y'));
        EXPECT_THAT(Drain(), testing::ElementsAre("[003]")) << count;
        EXPECT_TRUE(reader.IsBroken()) << count;
        // Nothing more comes out of a broken stream, whatever arrives.
        reader.Append(EncodeFrame("[003]"));
        EXPECT_TRUE(Drain().empty()) << count;
        reader.Reset();
        EXPECT_FALSE(reader.IsBroken());
        reader.Append(EncodeFrame("[005]"));
        EXPECT_THAT(Drain(), testing::ElementsAre("[005]"));
    }
}

}  // namespace
