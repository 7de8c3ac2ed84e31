// The operator sign-in limit on a clock the test moves: five failures within a minute refuse the
// address for five minutes, other addresses go on, and a success or a quiet minute starts afresh.
#include <gtest/gtest.h>

#include "SignInLimit.h"

namespace {

using svc::SignInLimit;

TEST(SignInLimit, FiveFailuresAMinuteBlockTheAddressForAWhile) {
    SignInLimit limit;
    const int64_t t0 = 1'000'000;
    for (int i = 0; i < SignInLimit::kMaxFailures - 1; ++i) {
        EXPECT_EQ(limit.waitFor("10.0.0.1", t0 + i), 0);
        limit.failed("10.0.0.1", t0 + i);
    }
    EXPECT_EQ(limit.waitFor("10.0.0.1", t0 + 10), 0) << "four failures still may try";
    limit.failed("10.0.0.1", t0 + 10);
    EXPECT_EQ(limit.waitFor("10.0.0.1", t0 + 10), SignInLimit::kBlockSeconds);
    EXPECT_EQ(limit.waitFor("10.0.0.1", t0 + 10 + SignInLimit::kBlockSeconds - 1), 1);
    EXPECT_EQ(limit.waitFor("10.0.0.2", t0 + 10), 0) << "another address is not held up";
    EXPECT_EQ(limit.waitFor("10.0.0.1", t0 + 10 + SignInLimit::kBlockSeconds), 0);

    // After the block the count starts again.
    limit.failed("10.0.0.1", t0 + 400);
    EXPECT_EQ(limit.waitFor("10.0.0.1", t0 + 400), 0);
}

TEST(SignInLimit, FailuresSpreadBeyondTheWindowOrEndedBySuccessDoNotAddUp) {
    SignInLimit limit;
    int64_t t = 5'000;
    for (int i = 0; i < 20; ++i, t += SignInLimit::kWindowSeconds / 4 + 1) {
        limit.failed("a", t);
        if (i % 4 == 3) {
            EXPECT_EQ(limit.waitFor("a", t), 0) << "four failures a minute are allowed";
        }
    }
    SignInLimit other;
    for (int i = 0; i < 20; ++i) {
        other.failed("b", t + i);
        if (i % 3 == 2) other.succeeded("b");
    }
    EXPECT_EQ(other.waitFor("b", t + 20), 0);
}

TEST(SignInLimit, AFloodOfAddressesKeepsTheBlockedOnes) {
    SignInLimit limit;
    for (size_t i = 0; i < SignInLimit::kMaxAddresses * 3; ++i)
        limit.failed("addr" + std::to_string(i), static_cast<int64_t>(i / 100));
    // A blocked address is still known after the flood.
    for (int i = 0; i < SignInLimit::kMaxFailures; ++i) limit.failed("blocked", 1'000);
    for (size_t i = 0; i < SignInLimit::kMaxAddresses * 2; ++i)
        limit.failed("late" + std::to_string(i), 1'001);
    EXPECT_GT(limit.waitFor("blocked", 1'002), 0);
}

}  // namespace
