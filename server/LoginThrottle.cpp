// Counting failed logins and the waits they earn.
#include "server/LoginThrottle.h"

#include <algorithm>
#include <vector>

namespace {
// The prefixes keep an account named like an address from sharing that address's entry. Without an
// account, only the address is counted.
std::vector<std::string> KeyList(const LoginThrottle::Keys& keys) {
    std::vector<std::string> out;
    if (!keys.account.empty()) out.push_back("a" + keys.account);
    out.push_back("i" + keys.address);
    return out;
}
}  // namespace

LoginThrottle::LoginThrottle(int64_t baseMs, int64_t capMs, int64_t forgetMs)
    : m_baseMs(baseMs), m_capMs(capMs), m_forgetMs(forgetMs) {}

template <typename F>
void LoginThrottle::ForEach(const Keys& keys, F f) {
    // Indexing creates a missing entry, which `Begin` relies on; the const methods use `Find` and
    // add nothing.
    for (const std::string& k : KeyList(keys)) f(k, m_entries[k]);
}

const LoginThrottle::Entry* LoginThrottle::Find(const std::string& key) const {
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool LoginThrottle::MayCheck(const Keys& keys, int64_t nowMs) const {
    for (const std::string& k : KeyList(keys)) {
        const Entry* e = Find(k);
        // Either key can hold the try back. A key without failures lets several checks run side by
        // side.
        if (e && e->failures > 0 && (e->checking > 0 || nowMs < e->lockedUntil)) return false;
    }
    return true;
}

int64_t LoginThrottle::WaitMs(const Keys& keys, int64_t nowMs) const {
    int64_t wait = 0;
    for (const std::string& k : KeyList(keys))
        if (const Entry* e = Find(k); e && e->failures > 0)
            wait = std::max(wait, e->lockedUntil - nowMs);
    return wait;
}

void LoginThrottle::Begin(const Keys& keys) {
    ForEach(keys, [](const std::string&, Entry& e) { ++e.checking; });
}

void LoginThrottle::Failed(const Keys& keys, int64_t nowMs) {
    ForEach(keys, [&](const std::string&, Entry& e) {
        if (e.checking > 0) --e.checking;
        ++e.failures;
        // With a base of 1000 ms, the third failure waits 1000 << 2 = 4000 ms, or the cap if that
        // is lower. Beyond 40 failures the cap is used directly, which bounds the shift.
        const int64_t wait =
            e.failures > 40 ? m_capMs : std::min(m_capMs, m_baseMs << (e.failures - 1));
        e.lockedUntil = nowMs + wait;
        e.lastFailure = nowMs;
    });
}

void LoginThrottle::End(const std::string& key, bool clear) {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) return;
    Entry& e = it->second;
    if (e.checking > 0) --e.checking;
    // The count of running checks survives the clearing, because other tries of the same key may
    // still have to end.
    if (clear) e = Entry{0, 0, 0, e.checking};
    // An entry with neither failures nor running checks carries no information, so dropping it
    // keeps the map small.
    if (e.failures == 0 && e.checking == 0) m_entries.erase(it);
}

void LoginThrottle::Succeeded(const Keys& keys) {
    for (const std::string& k : KeyList(keys)) End(k, true);
}

void LoginThrottle::Abandoned(const Keys& keys) {
    for (const std::string& k : KeyList(keys)) End(k, false);
}

int LoginThrottle::Failures(const Keys& keys) const {
    int n = 0;
    for (const std::string& k : KeyList(keys))
        if (const Entry* e = Find(k)) n = std::max(n, e->failures);
    return n;
}

void LoginThrottle::Forget(int64_t nowMs) {
    std::erase_if(m_entries, [&](const auto& kv) {
        // An entry with a running check stays, however old its last failure, so that the check can
        // still be counted down.
        return kv.second.checking == 0 && nowMs - kv.second.lastFailure >= m_forgetMs;
    });
}
