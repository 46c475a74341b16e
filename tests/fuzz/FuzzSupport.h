// What the fuzz targets share: a check that stops the run on a broken property (libFuzzer then
// keeps the input, and the corpus replay of `make test` fails on it), and a reader that turns
// the fuzzer's bytes into choices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                     \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Takes bytes off the front of the input; an exhausted input yields zeros.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : m_bytes(reinterpret_cast<const char*>(data), size) {}

    bool Empty() const { return m_bytes.empty(); }
    std::size_t Left() const { return m_bytes.size(); }
    std::uint8_t Byte() {
        if (m_bytes.empty()) return 0;
        const auto b = static_cast<std::uint8_t>(m_bytes.front());
        m_bytes.remove_prefix(1);
        return b;
    }
    // Up to `count` bytes.
    std::string_view Bytes(std::size_t count) {
        const std::string_view taken = m_bytes.substr(0, count);
        m_bytes.remove_prefix(taken.size());
        return taken;
    }
    std::string_view Rest() { return Bytes(m_bytes.size()); }

private:
    std::string_view m_bytes;
};
