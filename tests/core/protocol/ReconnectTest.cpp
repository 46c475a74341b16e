// Pauses between attempts, the phases of coming back, and the keep-alive's round trip.
#include <gmock/gmock.h>

#include <limits>

#include "core/protocol/Reconnect.h"

namespace {

TEST(ReconnectPause, DoublesUpToTheCeilingWithJitterAroundIt) {
    const BackoffSettings s{1000, 30000, 20};
    struct Case {
        int attempt;
        std::int64_t nominal;
    };
    const Case cases[] = {{1, 1000}, {2, 2000}, {3, 4000}, {5, 16000}, {6, 30000}, {40, 30000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attempt);
        EXPECT_EQ(NominalPauseMs(s, c.attempt), c.nominal);
        EXPECT_EQ(PauseMs(s, c.attempt, 0.0), c.nominal * 8 / 10);
        EXPECT_EQ(PauseMs(s, c.attempt, 0.5), c.nominal);
        EXPECT_LE(PauseMs(s, c.attempt, 0.999999), c.nominal * 12 / 10);
        EXPECT_GT(PauseMs(s, c.attempt, 0.999999), c.nominal * 119 / 100);
    }
}

TEST(ReconnectPause, OddSettingsAndDrawsStayPositiveAndBounded) {
    EXPECT_EQ(PauseMs({0, 0, 0}, 1, 0.3), 1);
    EXPECT_EQ(PauseMs({1000, 30000, 500}, 1, 0.0), 1);  // the share is at most the whole pause
    EXPECT_EQ(PauseMs({1000, 30000, 20}, 1, -4.0), 800);
    EXPECT_EQ(PauseMs({1000, 30000, 20}, 1, std::numeric_limits<double>::quiet_NaN()), 1000);
    EXPECT_EQ(NominalPauseMs({1000, 30000, 0}, 1000000), 30000);  // no overflow on long runs
}

TEST(Reconnector, ABrokenSessionIsTriedAgainAfterGrowingPausesUntilTheLogin) {
    Reconnector r({1000, 30000, 0});
    r.LoggedIn();
    ASSERT_TRUE(r.SessionEnded(SessionEnd::LinkBroken, 10000, 0.5));
    EXPECT_EQ(r.GetPhase(), Reconnector::Phase::Waiting);
    EXPECT_EQ(r.Attempt(), 1);
    EXPECT_EQ(r.SecondsUntilTry(10000), 1);
    EXPECT_FALSE(r.Tick(10999));
    EXPECT_TRUE(r.Tick(11000));
    EXPECT_EQ(r.GetPhase(), Reconnector::Phase::Trying);
    EXPECT_FALSE(r.Tick(11000));  // one start per attempt

    // Each failed attempt waits twice as long as the one before.
    std::int64_t now = 11000;
    for (int attempt = 2; attempt <= 4; ++attempt) {
        ASSERT_TRUE(r.SessionEnded(SessionEnd::LinkBroken, now, 0.5));
        EXPECT_EQ(r.Attempt(), attempt);
        EXPECT_EQ(r.DueMs() - now, NominalPauseMs(r.Settings(), attempt));
        EXPECT_EQ(r.SecondsUntilTry(now + 1), (NominalPauseMs(r.Settings(), attempt) + 998) / 1000);
        now = r.DueMs();
        ASSERT_TRUE(r.Tick(now));
    }
    r.LoggedIn();
    EXPECT_EQ(r.Attempt(), 0);
    ASSERT_TRUE(r.SessionEnded(SessionEnd::LinkBroken, now, 0.5));
    EXPECT_EQ(r.Attempt(), 1);  // a later break starts with the short pause again
}

TEST(Reconnector, OnlyABrokenLinkOfASessionComesBack) {
    const SessionEnd others[] = {SessionEnd::OwnLogout, SessionEnd::LoggedInElsewhere,
                                 SessionEnd::Removed, SessionEnd::Refused, SessionEnd::Stopped};
    for (SessionEnd end : others) {
        SCOPED_TRACE(int(end));
        Reconnector connected;
        connected.LoggedIn();
        EXPECT_FALSE(connected.SessionEnded(end, 0, 0.5));
        EXPECT_EQ(connected.GetPhase(), Reconnector::Phase::Offline);

        // During an attempt: the refusal of the new login, or the user's stop, ends them all.
        Reconnector trying;
        trying.LoggedIn();
        trying.SessionEnded(SessionEnd::LinkBroken, 0, 0.5);
        trying.Tick(trying.DueMs());
        EXPECT_FALSE(trying.SessionEnded(end, 5000, 0.5));
        EXPECT_EQ(trying.GetPhase(), Reconnector::Phase::Offline);
        EXPECT_FALSE(trying.Tick(1000000));
    }
    // A link that breaks before any login (the first login's wait) has nothing to come back to.
    Reconnector never;
    EXPECT_FALSE(never.SessionEnded(SessionEnd::LinkBroken, 0, 0.5));
    EXPECT_FALSE(never.Active());
}

TEST(KeepAliveWatch, RoundTripOfOurKeepAliveAndSilenceOfAServerThatAnswers) {
    KeepAliveWatch w;
    w.Arrived(100);  // the server's own probe: nothing of ours to answer
    EXPECT_FALSE(w.LastRoundTripMs());
    w.Sent(1000);
    EXPECT_FALSE(w.Unanswered(100000, 30000));  // never answered yet: not held to it
    w.Arrived(1042);
    EXPECT_EQ(w.LastRoundTripMs(), 42);
    w.Sent(5000);
    w.Sent(6000);  // the older one counts
    EXPECT_FALSE(w.Unanswered(34999, 30000));
    EXPECT_TRUE(w.Unanswered(35000, 30000));
    w.Arrived(35500);
    EXPECT_EQ(w.LastRoundTripMs(), 30500);
    EXPECT_FALSE(w.Unanswered(100000, 30000));
    w.Reset();
    EXPECT_FALSE(w.LastRoundTripMs());
}

}  // namespace
