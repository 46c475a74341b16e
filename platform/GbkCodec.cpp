// GBK conversion through iconv (code page 936 is the Windows counterpart).
#include "platform/GbkCodec.h"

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
        // Empty input passes null, which only resets the descriptor, and the loop ends with an
        // empty result.
        size_t r = iconv(cd, inLeft ? &in : nullptr, &inLeft, &o, &oLeft);
        // Appended before the result is tested, because iconv may have converted a good part
        // before it stopped.
        out.append(buf.data(), o - buf.data());
        if (r != static_cast<size_t>(-1)) {
            if (inLeft == 0) break;
            continue;
        }
        // The full buffer has just been emptied into `out`, so the next round goes on where iconv
        // stopped.
        if (errno == E2BIG) continue;
        if (!replacement) {
            iconv_close(cd);
            return std::nullopt;
        }
        out += *replacement;
        // A replacement needs a `skip` of at least 1, or the loop would meet the same bytes again;
        // the minimum keeps the skip within the input.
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
    // Without a replacement, one character that GBK lacks makes the whole result empty (nullopt).
    return Convert("GBK", "UTF-8", std::string(utf8.constData(), utf8.size()), nullptr, 0);
}

QString Decode(const std::string& bytes) {
    static const std::string kReplacement = "\xEF\xBF\xBD";
    auto utf8 = Convert("UTF-8", "GBK", bytes, &kReplacement, 1);
    if (!utf8) return QString();
    return QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size()));
}

std::string EncodeLossy(const QString& text) {
    std::string out;
    for (const QChar* p = text.constBegin(); p != text.constEnd();) {
        // A surrogate pair is one character and must be encoded whole; a high surrogate at the
        // very end is taken alone, so `p` stays within the text.
        qsizetype n = (p->isHighSurrogate() && p + 1 != text.constEnd()) ? 2 : 1;
        // Encoding one character at a time limits a failure to that character: "A", an emoji and
        // "B" give "AB".
        if (auto one = Encode(QString(p, n))) out += *one;
        p += n;
    }
    return out;
}

}  // namespace GbkCodec
