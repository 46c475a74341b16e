// Password guessing made slow: failed logins are counted per account and per address. After n
// failures a key's next check waits base x 2^(n-1), capped, and tries of a key that has failed
// are checked one at a time; a success clears its keys, a quiet spell forgets them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

class LoginThrottle {
public:
    struct Keys {
        std::string account;  // empty when no such account exists
        std::string address;
    };

    LoginThrottle(int64_t baseMs, int64_t capMs, int64_t forgetMs);

    // Whether a try may have its password checked now.
    bool MayCheck(const Keys& keys, int64_t nowMs) const;
    // How long at least until MayCheck can turn true; 0 when only a running check holds it.
    int64_t WaitMs(const Keys& keys, int64_t nowMs) const;

    // A check begins; it ends in exactly one of the three after it.
    void Begin(const Keys& keys);
    void Failed(const Keys& keys, int64_t nowMs);
    void Succeeded(const Keys& keys);
    void Abandoned(const Keys& keys);

    int Failures(const Keys& keys) const;  // the larger count of the two keys
    void Forget(int64_t nowMs);
    size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        int failures = 0;
        int64_t lockedUntil = 0;
        int64_t lastFailure = 0;
        int checking = 0;
    };
    template <typename F>
    void ForEach(const Keys& keys, F f);
    const Entry* Find(const std::string& key) const;
    void End(const std::string& key, bool clear);

    int64_t m_baseMs;
    int64_t m_capMs;
    int64_t m_forgetMs;
    std::unordered_map<std::string, Entry> m_entries;  // "a" + account, "i" + address
};
