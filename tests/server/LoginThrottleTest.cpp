// The waits that failed logins earn, per account and per address, on a stepped clock.
#include <gtest/gtest.h>

#include "server/LoginThrottle.h"

namespace {

using Keys = LoginThrottle::Keys;

void Fail(LoginThrottle& t, const Keys& k, int64_t now) {
    ASSERT_TRUE(t.MayCheck(k, now));
    t.Begin(k);
    t.Failed(k, now);
}

TEST(LoginThrottleTest, EachFailureDoublesTheWaitUpToTheCap) {
    LoginThrottle t(1000, 5000, 60000);
    const Keys ann{"Ann", "10.0.0.1"};
    EXPECT_TRUE(t.MayCheck(ann, 0)) << "the first try never waits";
    int64_t now = 0;
    for (const int64_t wait : {1000, 2000, 4000, 5000, 5000}) {
        Fail(t, ann, now);
        EXPECT_EQ(t.WaitMs(ann, now), wait);
        EXPECT_FALSE(t.MayCheck(ann, now + wait - 1)) << wait;
        now += wait;
        EXPECT_TRUE(t.MayCheck(ann, now)) << wait;
    }
    EXPECT_EQ(t.Failures(ann), 5);
}

TEST(LoginThrottleTest, AccountAndAddressAreCountedApart) {
    LoginThrottle t(1000, 30000, 60000);
    Fail(t, {"Ann", "10.0.0.1"}, 0);
    Fail(t, {"Ann", "10.0.0.1"}, 1000);
    const struct {
        Keys keys;
        bool waits;
    } cases[] = {
        {{"Ann", "10.0.0.2"}, true},   // the account, from elsewhere
        {{"Bob", "10.0.0.1"}, true},   // another account, from the same address
        {{"", "10.0.0.1"}, true},      // no such account, the same address
        {{"Bob", "10.0.0.2"}, false},  // neither
    };
    for (const auto& c : cases)
        EXPECT_EQ(!t.MayCheck(c.keys, 1500), c.waits) << c.keys.account << "@" << c.keys.address;
}

TEST(LoginThrottleTest, TriesOfAFailedKeyAreCheckedOneAtATime) {
    LoginThrottle t(1000, 30000, 60000);
    const Keys ann{"Ann", "10.0.0.1"};
    // Without failures, logins from one address (a school's one address) go in parallel.
    t.Begin(ann);
    EXPECT_TRUE(t.MayCheck({"Bob", "10.0.0.1"}, 0));
    t.Failed(ann, 0);
    t.Begin(ann);  // after the wait, one check runs
    EXPECT_FALSE(t.MayCheck(ann, 5000));
    EXPECT_EQ(t.WaitMs(ann, 5000), 0);
    t.Abandoned(ann);
    EXPECT_TRUE(t.MayCheck(ann, 5000));
}

TEST(LoginThrottleTest, SuccessClearsAndQuietForgets) {
    LoginThrottle t(1000, 30000, 60000);
    const Keys ann{"Ann", "10.0.0.1"};
    Fail(t, ann, 0);
    Fail(t, ann, 1000);
    t.Begin(ann);
    t.Succeeded(ann);
    EXPECT_EQ(t.Failures(ann), 0);
    EXPECT_TRUE(t.MayCheck(ann, 3000));
    EXPECT_EQ(t.Size(), 0u);

    Fail(t, ann, 10000);
    t.Forget(10000 + 59999);
    EXPECT_EQ(t.Failures(ann), 1);
    t.Forget(10000 + 60000);
    EXPECT_EQ(t.Size(), 0u);
}

}  // namespace
