// The incremental frame reader on any byte stream: cut into any pieces it yields the same texts
// as read whole, every text fits the receive buffer, and what it yields frames back unchanged.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/protocol/Frame.h"

namespace {

struct Outcome {
    std::vector<std::string> texts;
    bool broken = false;
};

void Drain(FrameReader& reader, Outcome& out) {
    while (std::optional<std::string> text = reader.Next()) out.texts.push_back(std::move(*text));
    out.broken = reader.IsBroken();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::size_t piece = 1 + input.Byte() % 23;
    const std::string_view stream = input.Rest();

    FrameReader whole;
    whole.Append(stream);
    Outcome atOnce;
    Drain(whole, atOnce);

    FrameReader pieces;
    Outcome inPieces;
    for (std::size_t at = 0, step = 1; at < stream.size(); at += step, step = step % piece + 1) {
        pieces.Append(stream.substr(at, step));
        Drain(pieces, inPieces);
    }
    FUZZ_CHECK(inPieces.texts == atOnce.texts);
    FUZZ_CHECK(inPieces.broken == atOnce.broken);

    std::string framed;
    for (const std::string& text : atOnce.texts) {
        FUZZ_CHECK(text.size() < kReceiveBuffer);
        FUZZ_CHECK(text.find('\0') == std::string::npos);
        framed += EncodeFrame(text);
        std::string cut = text;
        CutToSendLimit(cut);
        FUZZ_CHECK(cut.size() <= kMaxSendText && text.compare(0, cut.size(), cut) == 0);
    }
    FrameReader again;
    again.Append(framed);
    Outcome reread;
    Drain(again, reread);
    FUZZ_CHECK(reread.texts == atOnce.texts && !reread.broken);

    // A broken stream is usable again after a reset.
    whole.Reset();
    whole.Append(EncodeFrame("[003]"));
    FUZZ_CHECK(whole.Next() == std::optional<std::string>("[003]"));
    return 0;
}
