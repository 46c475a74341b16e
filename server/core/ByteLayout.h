// Fixed little-endian fields and length-prefixed texts, for what the cluster's nodes hand each
// other through the shared log and what the store keeps: any bytes in the texts survive.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ByteLayout {

inline void Put(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

inline void PutInt(std::string& out, int v) { Put(out, static_cast<std::uint32_t>(v), 4); }

inline void PutText(std::string& out, std::string_view text) {
    Put(out, text.size(), 4);
    out += text;
}

// A count, then each text.
template <typename Texts>
void PutTexts(std::string& out, const Texts& texts) {
    PutInt(out, static_cast<int>(texts.size()));
    for (const std::string& t : texts) PutText(out, t);
}

// Every Take fails, changing nothing, once the input runs short.
class Reader {
public:
    explicit Reader(std::string_view in) : m_in(in) {}
    bool Take(int bytes, std::uint64_t* v) {
        if (m_in.size() < static_cast<size_t>(bytes)) return false;
        *v = 0;
        for (int i = 0; i < bytes; ++i)
            *v |= std::uint64_t(static_cast<unsigned char>(m_in[i])) << (8 * i);
        m_in.remove_prefix(static_cast<size_t>(bytes));
        return true;
    }
    bool TakeInt(int* v) {
        std::uint64_t raw = 0;
        if (!Take(4, &raw)) return false;
        *v = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
        return true;
    }
    // Any signed 64-bit type: the shell's qint64 and the core's std::int64_t differ in name.
    template <typename Long>
    bool TakeLong(Long* v) {
        static_assert(sizeof(Long) == 8);
        std::uint64_t raw = 0;
        if (!Take(8, &raw)) return false;
        *v = static_cast<Long>(raw);
        return true;
    }
    bool TakeText(std::string* text) {
        std::uint64_t size = 0;
        if (!Take(4, &size) || m_in.size() < size) return false;
        text->assign(m_in.substr(0, size));
        m_in.remove_prefix(size);
        return true;
    }
    bool TakeTexts(std::vector<std::string>* texts) {
        int n = 0;
        if (!TakeInt(&n) || n < 0) return false;
        texts->clear();
        for (int i = 0; i < n; ++i) {
            std::string t;
            if (!TakeText(&t)) return false;
            texts->push_back(std::move(t));
        }
        return true;
    }
    bool TakeTexts(std::set<std::string>* texts) {
        std::vector<std::string> list;
        if (!TakeTexts(&list)) return false;
        texts->clear();
        texts->insert(list.begin(), list.end());
        return true;
    }
    // One byte, 0 or 1.
    bool TakeFlag(bool* flag) {
        std::uint64_t v = 0;
        if (!Take(1, &v) || v > 1) return false;
        *flag = v == 1;
        return true;
    }
    bool AtEnd() const { return m_in.empty(); }

private:
    std::string_view m_in;
};

}  // namespace ByteLayout
