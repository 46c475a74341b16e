// Encodings of SGF files.
#include "core/board/SgfText.h"

#include <cstdint>

namespace {

// The length of the valid UTF-8 character at `i`, or 0.
std::size_t Utf8CharLength(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return 1;
    std::size_t extra = 0;
    std::uint32_t min = 0;
    // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only start overlong forms, and
    // lead bytes above 0xF4 would pass U+10FFFF; all of these return 0.
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        min = 0x10000;
    } else {
        return 0;
    }
    // i + extra is the index of the character's last byte, so a character cut off by the end of
    // the text is invalid.
    if (i + extra >= s.size()) return 0;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes. E4
    // B8 AD starts as 0x4, grows to 0x138 and ends as 0x4E2D.
    std::uint32_t code = b & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        code = (code << 6) | (c & 0x3F);
    }
    // A code below `min` was written with more bytes than it needs, as E0 80 80 for 0. Surrogates
    // are no characters in UTF-8 either.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return extra + 1;
}

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = Utf8CharLength(s, i);
        // A length of 0 must end the loop, since `i` would no longer advance.
        if (length == 0) return false;
        i += length;
    }
    return true;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD. ASCII keeps its byte, so the syntax reads as
// in any other file.
std::string FromUtf16(std::string_view s, bool bigEndian) {
    std::string out;
    out.reserve(s.size());
    auto unitAt = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(s[i]);
        const auto b = static_cast<unsigned char>(s[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    // An odd byte at the end makes no unit and is dropped.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        std::uint32_t unit = unitAt(i);
        // i + 3 is the last byte of the second unit, so a high surrogate at the end of the text
        // counts as a lone one.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < s.size()) {
            const std::uint32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // Only this unit is replaced; the one after it is read afresh.
        if (unit >= 0xD800 && unit <= 0xDFFF) unit = 0xFFFD;
        AppendUtf8(out, unit);
    }
    return out;
}

}  // namespace

SgfText DetectSgfEncoding(std::string_view file) {
    SgfText text;
    auto starts = [&](std::string_view prefix) { return file.substr(0, prefix.size()) == prefix; };
    const bool le = starts("\xFF\xFE");
    const bool be = starts("\xFE\xFF");
    // Without a mark, UTF-16 shows as a zero byte beside the first (ASCII) character.
    const bool bareLe = file.size() >= 2 && file[0] != '\0' && file[1] == '\0';
    const bool bareBe = file.size() >= 2 && file[0] == '\0' && file[1] != '\0';
    if (le || be || bareLe || bareBe) {
        // The two bytes of a mark are skipped so that they don't turn into a character of the
        // text.
        text.converted = FromUtf16(file.substr(le || be ? 2 : 0), be || bareBe);
        text.bytes = text.converted;
        return text;
    }
    // The mark settles the encoding before the validity test below, so a marked file with broken
    // bytes is still UTF-8 and not GBK.
    if (starts("\xEF\xBB\xBF")) {
        text.bytes = file.substr(3);
        return text;
    }
    text.bytes = file;
    // One invalid sequence anywhere makes the whole file GBK, and the reader then steps over lead
    // and trail byte together. Pure ASCII passes as UTF-8.
    if (!IsValidUtf8(file)) text.encoding = TextEncoding::Gbk;
    return text;
}

std::string ValidUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = Utf8CharLength(s, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Moving on by a single byte keeps a valid character that follows: 80 41 becomes
            // U+FFFD and "A", while a cut-off E4 B8 gives two U+FFFD.
            ++i;
        } else {
            out.append(s.substr(i, length));
            i += length;
        }
    }
    return out;
}
