// The layout of a cluster entry.
#include "server/ClusterEntry.h"

namespace {
constexpr char kVersion = 1;

void Put(std::string& out, quint64 v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void PutText(std::string& out, const std::string& text) {
    Put(out, text.size(), 4);
    out += text;
}

class Reader {
public:
    explicit Reader(std::string_view in) : m_in(in) {}
    bool Take(int bytes, quint64* v) {
        if (m_in.size() < static_cast<size_t>(bytes)) return false;
        *v = 0;
        for (int i = 0; i < bytes; ++i)
            *v |= quint64(static_cast<unsigned char>(m_in[i])) << (8 * i);
        m_in.remove_prefix(static_cast<size_t>(bytes));
        return true;
    }
    bool TakeInt(int* v) {
        quint64 raw = 0;
        if (!Take(4, &raw)) return false;
        *v = static_cast<qint32>(static_cast<quint32>(raw));
        return true;
    }
    bool TakeText(std::string* text) {
        quint64 size = 0;
        if (!Take(4, &size) || m_in.size() < size) return false;
        text->assign(m_in.substr(0, size));
        m_in.remove_prefix(size);
        return true;
    }
    bool AtEnd() const { return m_in.empty(); }

private:
    std::string_view m_in;
};
}  // namespace

std::string ClusterEntry::Encode() const {
    std::string out;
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
    if (kind < quint8(Kind::Request) || kind > quint8(Kind::AbsenceEnd)) return std::nullopt;
    ClusterEntry e;
    e.kind = static_cast<Kind>(kind);
    Reader r(body.substr(2));
    quint64 session = 0, wall = 0;
    if (!r.Take(8, &session) || !r.Take(8, &wall) || !r.TakeInt(&e.node) || !r.TakeInt(&e.level) ||
        !r.TakeInt(&e.serial) || !r.TakeInt(&e.id) || !r.TakeText(&e.text) ||
        !r.TakeText(&e.address) || !r.AtEnd())
        return std::nullopt;
    e.session = static_cast<qint64>(session);
    e.wallMs = static_cast<qint64>(wall);
    return e;
}
