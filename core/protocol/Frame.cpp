// Frame encoder and incremental reader.
#include "core/protocol/Frame.h"

#include <cstdint>

#include "core/protocol/ProtocolMessage.h"

namespace {
constexpr std::size_t kHeader = 5;
}

void CutToSendLimit(std::string& text) {
    // CutAtCharacter returns a prefix, so only its length is needed. When a double-byte character
    // straddles the limit, 999 bytes remain instead of half a character.
    if (text.size() > kMaxSendText) text.resize(CutAtCharacter(text, kMaxSendText).size());
}

std::array<char, 5> FrameHeader(std::size_t length) {
    // A text of 300 bytes gives 301, or 0x012D, sent as 2D 01 00 00; header{} already holds the
    // zero fifth byte.
    const auto count = static_cast<std::uint32_t>(length + 1);
    std::array<char, kHeader> header{};
    for (int i = 0; i < 4; ++i) header[i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    return header;
}

std::string EncodeFrame(std::string_view text) {
    const auto header = FrameHeader(text.size());
    std::string frame;
    frame.reserve(text.size() + kHeader);
    frame.append(header.data(), header.size());
    frame += text;
    return frame;
}

void FrameReader::Append(std::string_view bytes) {
    if (m_broken) return;
    // Drop what was consumed before growing, so a long session keeps a small buffer.
    if (m_pos > 0) {
        m_buffer.erase(0, m_pos);
        m_pos = 0;
    }
    m_buffer += bytes;
}

std::optional<std::string> FrameReader::Next() {
    // m_pos never passes the end of the buffer, so the subtraction cannot wrap.
    if (m_broken || m_buffer.size() - m_pos < kHeader) return std::nullopt;
    std::uint32_t count = 0;
    for (int i = 3; i >= 0; --i)
        count = (count << 8) |
                static_cast<unsigned char>(m_buffer[m_pos + static_cast<std::size_t>(i)]);
    // Refusing 0 also keeps count - 1 from wrapping.
    if (count == 0 || count > kReceiveBuffer) {
        // The text would not fit the receive buffer; nothing after this count can be trusted.
        m_broken = true;
        m_buffer.clear();
        m_pos = 0;
        return std::nullopt;
    }
    const std::size_t length = count - 1;
    // m_pos stays put, so the header is read again once more bytes arrive.
    if (m_buffer.size() - m_pos < kHeader + length) return std::nullopt;
    std::string text = m_buffer.substr(m_pos + kHeader, length);
    m_pos += kHeader + length;
    // Only the returned copy is cut; m_pos has already passed the full length.
    if (const auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    return text;
}

void FrameReader::Reset() {
    m_buffer.clear();
    m_pos = 0;
    m_broken = false;
}
