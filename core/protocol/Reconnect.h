// When a lost session is tried again and how long each pause lasts: pauses that double up to a
// ceiling, each drawn with some jitter so that many clients cut off together do not return in
// one wave. Pure: the caller brings the time (ms) and the random draw in [0, 1).
#pragma once

#include <cstdint>
#include <optional>

// Why a session ended, as far as coming back is concerned.
enum class SessionEnd {
    LinkBroken,         // a read or send failed, the server closed the stream, no keep-alive answer
    OwnLogout,          // the user left ("离开教室") or the client ends
    LoggedInElsewhere,  // [007]
    Removed,            // [307] naming this user
    Refused,            // the login was refused ([400]..[404], [407]) or the client is too old
    Stopped,            // the user stopped the attempts ("断开")
};

struct BackoffSettings {
    int firstPauseMs = 1000;
    int longestPauseMs = 30000;
    int jitterPercent = 20;  // a pause lies within this share above or below its nominal length
};

// The pause before attempt `attempt` (1 for the first) without jitter: the first pause doubled
// for every earlier attempt, never longer than the longest.
std::int64_t NominalPauseMs(const BackoffSettings& settings, int attempt);
// The same with jitter: `draw` 0 gives the shortest, values toward 1 the longest; at least 1 ms.
std::int64_t PauseMs(const BackoffSettings& settings, int attempt, double draw);

class Reconnector {
public:
    // Offline: nothing to come back to. Connected: logged in. Waiting: a pause before the next
    // attempt runs. Trying: an attempt is connecting or waiting for its login answer.
    enum class Phase { Offline, Connected, Waiting, Trying };

    explicit Reconnector(BackoffSettings settings = {}) : m_settings(settings) {}

    Phase GetPhase() const { return m_phase; }
    bool Active() const { return m_phase == Phase::Waiting || m_phase == Phase::Trying; }
    // The attempt that waits or runs (1 for the first); 0 when none does.
    int Attempt() const { return m_attempt; }
    // When the waiting attempt starts; meaningful only while Waiting.
    std::int64_t DueMs() const { return m_dueMs; }
    // Whole seconds until the waiting attempt, rounded up; 0 unless Waiting.
    int SecondsUntilTry(std::int64_t nowMs) const;
    const BackoffSettings& Settings() const { return m_settings; }

    // The server confirmed a login: Connected, and the count of attempts starts afresh.
    void LoggedIn();
    // The session ended. A broken link while Connected or Trying schedules the next attempt
    // (true); every other end, and a broken link with nothing to come back to, goes Offline.
    bool SessionEnded(SessionEnd end, std::int64_t nowMs, double draw);
    // Waiting and due: the attempt starts (Trying) and true is returned.
    bool Tick(std::int64_t nowMs);
    // The user asks to come back now: a waiting attempt starts at once, and after a stop or a
    // broken link with nothing scheduled a first attempt starts (Trying, true). Nothing while
    // Connected or Trying.
    bool TryNow();

private:
    void Schedule(std::int64_t nowMs, double draw);

    BackoffSettings m_settings;
    Phase m_phase = Phase::Offline;
    int m_attempt = 0;
    std::int64_t m_dueMs = 0;
};

// The round trip of the link's keep-alive: our "[003]" and the server's "[003]" that follows it.
// A server that has answered once is expected to answer again; one that never answers is not
// held to it.
class KeepAliveWatch {
public:
    void Sent(std::int64_t nowMs);
    // A "[003]" from the server; it answers ours when one is outstanding.
    void Arrived(std::int64_t nowMs);
    std::optional<std::int64_t> LastRoundTripMs() const { return m_lastRoundTripMs; }
    // The server answers keep-alives, and the one sent `limitMs` ago or earlier has no answer.
    bool Unanswered(std::int64_t nowMs, std::int64_t limitMs) const;
    // A new session: nothing outstanding, nothing known.
    void Reset() { *this = KeepAliveWatch(); }

private:
    std::optional<std::int64_t> m_sentMs;
    std::optional<std::int64_t> m_lastRoundTripMs;
};
