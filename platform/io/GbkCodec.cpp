// GBK conversion: code page 936 on Windows, iconv elsewhere (Qt's named codecs need ICU, which
// Qt's Windows builds lack). Both sides refuse what has no GBK form and decode bad bytes as U+FFFD.
#include "platform/io/GbkCodec.h"

#ifdef _WIN32

#include <windows.h>

namespace {

constexpr UINT kGbkCodePage = 936;
constexpr char16_t kReplacementChar = 0xFFFD;

}  // namespace

namespace GbkCodec {

std::optional<std::string> Encode(const QString& text) {
    if (text.isEmpty()) return std::string();
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int wideLength = static_cast<int>(text.size());
    // Without best-fit mapping an unmappable character takes the default character, which the
    // flag reports: that is the error, never a silent '?'.
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, wideLength,
                                           nullptr, 0, nullptr, &usedDefault);
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string out(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, wideLength, out.data(),
                            length, nullptr, &usedDefault) != length ||
        usedDefault)
        return std::nullopt;
    return out;
}

QString Decode(const std::string& bytes) {
    if (bytes.empty()) return QString();
    const int byteLength = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                           byteLength, nullptr, 0);
    if (length > 0) {
        QString out(length, QChar());
        MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes.data(), byteLength,
                            reinterpret_cast<wchar_t*>(out.data()), length);
        return out;
    }
    // Somewhere a byte is not GBK: go character by character.
    QString out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += QChar(static_cast<char16_t>(b));
            ++i;
            continue;
        }
        wchar_t wide[2];
        const int n = b >= 0x81 && b <= 0xFE && i + 1 < bytes.size()
                          ? MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS,
                                                bytes.data() + i, 2, wide, 2)
                          : 0;
        if (n == 1) {
            out += QChar(static_cast<char16_t>(wide[0]));
            i += 2;
        } else {
            out += QChar(kReplacementChar);
            ++i;
        }
    }
    return out;
}

}  // namespace GbkCodec

#else

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

// Converts with one iconv descriptor; on an invalid or unmappable sequence either fails or, when
// `replacement` is given, writes it and skips `skip` input bytes.
std::optional<std::string> Convert(const char* to, const char* from, const std::string& input,
                                   const std::string* replacement, size_t skip) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    std::vector<char> buf(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (true) {
        char* o = buf.data();
        size_t oLeft = buf.size();
        size_t r = iconv(cd, inLeft ? &in : nullptr, &inLeft, &o, &oLeft);
        out.append(buf.data(), o - buf.data());
        if (r != static_cast<size_t>(-1)) {
            if (inLeft == 0) break;
            continue;
        }
        if (errno == E2BIG) continue;
        if (!replacement) {
            iconv_close(cd);
            return std::nullopt;
        }
        out += *replacement;
        size_t n = std::min(skip, inLeft);
        in += n;
        inLeft -= n;
        if (inLeft == 0) break;
    }
    iconv_close(cd);
    return out;
}

}  // namespace

namespace GbkCodec {

std::optional<std::string> Encode(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Convert("GBK", "UTF-8", std::string(utf8.constData(), utf8.size()), nullptr, 0);
}

QString Decode(const std::string& bytes) {
    static const std::string kReplacement = "\xEF\xBF\xBD";
    auto utf8 = Convert("UTF-8", "GBK", bytes, &kReplacement, 1);
    if (!utf8) return QString();
    return QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size()));
}

}  // namespace GbkCodec

#endif

namespace GbkCodec {

std::string DecodeToUtf8(std::string_view bytes) {
    return Decode(std::string(bytes)).toStdString();
}

std::string EncodeLossy(const QString& text) {
    std::string out;
    for (const QChar* p = text.constBegin(); p != text.constEnd();) {
        qsizetype n = (p->isHighSurrogate() && p + 1 != text.constEnd()) ? 2 : 1;
        if (auto one = Encode(QString(p, n))) out += *one;
        p += n;
    }
    return out;
}

}  // namespace GbkCodec
