// Frames on the wire: a little-endian 32-bit count (text length + 1), a zero byte, the text.
// Encoding for sending and an incremental reader for the receiving side.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxSendText = 1000;    // text bytes the client sends at most
inline constexpr std::size_t kReceiveBuffer = 1024;  // a received count may not exceed this

// Cuts `text` in place to at most kMaxSendText bytes, at the last whole GBK character.
void CutToSendLimit(std::string& text);

// The frame of `text` as it is (the caller cuts it first).
std::string EncodeFrame(std::string_view text);
// The five bytes that go before a text of `length` bytes.
std::array<char, 5> FrameHeader(std::size_t length);

// Collects bytes as they arrive and yields whole texts in order. A count of 0 or above the
// receive buffer breaks the stream: no further text comes out until Reset().
class FrameReader {
public:
    void Append(std::string_view bytes);
    // The next complete text, ending at its first zero byte; nullopt when none is complete.
    std::optional<std::string> Next();
    bool IsBroken() const { return m_broken; }
    void Reset();

private:
    std::string m_buffer;
    std::size_t m_pos = 0;  // start of the first unread frame in m_buffer
    bool m_broken = false;
};
