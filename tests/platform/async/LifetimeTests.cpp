/*
 * Checks that steps tied to an owner run while it lives, and that the guard leaves a callback's
 * arguments intact. Both kinds of step, posted and timed, are queued first and run later by
 * advancing a manual clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/Lifetime.hpp"
#include "platform/async/MainLoop.hpp"

using namespace Platform::Async;
using namespace std::chrono_literals;

namespace {
struct LifetimeLoop : ::testing::Test {
    std::shared_ptr<ManualGameClock> clock = std::make_shared<ManualGameClock>();
    MainLoop loop{clock};
    std::vector<std::string> ran;

    // Queues one posted step and one guarded timer step, then lets the owner live or go.
    void QueueBoth(bool ownerStays) {
        auto owner = std::make_optional<Lifetime>();
        owner->Post([this] { ran.push_back("posted"); });
        loop.ScheduleAfter(10ms, owner->Guard([this] { ran.push_back("timer"); }));
        // Both steps are already queued when the owner goes, so being dropped depends on a check
        // made as they come to run, not as they are queued.
        if (!ownerStays) owner.reset();
        loop.Advance(10ms);
    }
};
} // namespace

TEST_F(LifetimeLoop, StepsRunWhileTheOwnerLivesAndAreDroppedOnceItIsGone) {
    QueueBoth(true);
    EXPECT_EQ(ran, (std::vector<std::string>{"posted", "timer"}));
    ran.clear();
    QueueBoth(false);
    EXPECT_TRUE(ran.empty());
}

TEST_F(LifetimeLoop, AGuardedStepPassesItsArgumentsOn) {
    Lifetime owner;
    std::string got;
    auto step = owner.Guard([&](const std::string& url, int n) { got = url + std::to_string(n); });
    step("zelk://x", 3);
    EXPECT_EQ(got, "zelk://x3");
}
