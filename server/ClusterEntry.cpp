// The layout of a cluster entry.
#include "server/ClusterEntry.h"

#include "server/core/ByteLayout.h"

using ByteLayout::Put;
using ByteLayout::PutText;
using ByteLayout::Reader;

namespace {
// Decode refuses a body whose first byte differs, so a change to the order or width of the fields
// needs a new number here.
constexpr char kVersion = 1;
}  // namespace

std::string ClusterEntry::Encode() const {
    std::string out;
    // The version and kind bytes, two 8-byte and four 4-byte numbers make 34 bytes before the
    // texts.
    out.reserve(2 + 16 + 16 + 8 + text.size() + address.size());
    out.push_back(kVersion);
    out.push_back(static_cast<char>(kind));
    Put(out, static_cast<quint64>(session), 8);
    Put(out, static_cast<quint64>(wallMs), 8);
    for (int v : {node, level, serial, id}) Put(out, static_cast<quint32>(v), 4);
    PutText(out, text);
    PutText(out, address);
    return out;
}

std::optional<ClusterEntry> ClusterEntry::Decode(std::string_view body) {
    if (body.size() < 2 || body[0] != kVersion) return std::nullopt;
    const auto kind = static_cast<quint8>(body[1]);
    // Checked before the cast, so 0 and 8 are refused; a kind added after AbsenceEnd must move
    // this upper bound.
    if (kind < quint8(Kind::Request) || kind > quint8(Kind::AbsenceEnd)) return std::nullopt;
    ClusterEntry e;
    e.kind = static_cast<Kind>(kind);
    Reader r(body.substr(2));
    std::uint64_t session = 0, wall = 0;
    // Reads in the order Encode wrote; bytes left over refuse the entry as well.
    if (!r.Take(8, &session) || !r.Take(8, &wall) || !r.TakeInt(&e.node) || !r.TakeInt(&e.level) ||
        !r.TakeInt(&e.serial) || !r.TakeInt(&e.id) || !r.TakeText(&e.text) ||
        !r.TakeText(&e.address) || !r.AtEnd())
        return std::nullopt;
    e.session = static_cast<qint64>(session);
    e.wallMs = static_cast<qint64>(wall);
    return e;
}
