// Fixed little-endian fields and length-prefixed texts, for what the cluster's nodes hand each
// other through the shared log: any bytes in the texts survive.
#pragma once

#include <QtGlobal>
#include <string>
#include <string_view>

namespace ByteLayout {

inline void Put(std::string& out, quint64 v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

inline void PutText(std::string& out, std::string_view text) {
    Put(out, text.size(), 4);
    out += text;
}

// Every Take fails, changing nothing, once the input runs short.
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
    bool TakeLong(qint64* v) {
        quint64 raw = 0;
        if (!Take(8, &raw)) return false;
        *v = static_cast<qint64>(raw);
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

}  // namespace ByteLayout
