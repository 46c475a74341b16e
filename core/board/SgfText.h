// The bytes of an SGF file as the reader scans them: the encoding found (UTF-8 with or without a
// byte-order mark, GBK or GB2312, or UTF-16 turned into UTF-8), and UTF-8 made safe for a tree.
#pragma once

#include <string>
#include <string_view>

enum class TextEncoding { Utf8, Gbk };

// The file as bytes whose ASCII characters are the file's own.
struct SgfText {
    std::string converted;  // UTF-16 only
    std::string_view bytes;
    TextEncoding encoding = TextEncoding::Utf8;
};

// `file` must outlive the result unless it was UTF-16.
SgfText DetectSgfEncoding(std::string_view file);

// A tree holds UTF-8 only: a byte that starts no valid character becomes U+FFFD (a file with a
// byte-order mark may hold such bytes all the same).
std::string ValidUtf8(std::string_view s);
