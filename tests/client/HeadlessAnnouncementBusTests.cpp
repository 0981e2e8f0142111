// The headless bus: every operation completes at once; its observer hears each operation's
// name and arguments after the operation's event, and nothing of one whose listener failed.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "client/HeadlessAnnouncementBus.hpp"

using ClientGame::HeadlessAnnouncementBus;

namespace {

// Event listeners and the observer write into the same list, so its order shows which of them ran
// first.
struct HeadlessBus : ::testing::Test {
    // Declared before the bus, whose observer writes into it, so it also outlives the bus.
    std::vector<std::string> heard;
    HeadlessAnnouncementBus bus{
        [this](std::string_view operation, HeadlessAnnouncementBus::Json args) {
            heard.push_back(std::string(operation) + " " + args.dump());
        }};
};

TEST_F(HeadlessBus, EachOperationCompletesAtOnceAndIsObservedAfterItsEvent) {
    bus.TurnHolderChanged().Add(
        [this](int32_t seat, float) { heard.push_back("event " + std::to_string(seat)); });
    bus.Synced().Add([this] { heard.push_back("event synced"); });
    EXPECT_TRUE(bus.AnnounceTurnChanged(2, 4, nullptr).IsCompletedSuccessfully());
    bus.AnnounceNewMainActionTargets({1, 3});
    bus.AnnounceCounterActionChallengeStats(
        {GameLogic::DataModel::ChallengeStat{1, true, false, false}});
    EXPECT_TRUE(bus.AnnouncementSync(nullptr).IsCompletedSuccessfully());
    // Two lines come from the listeners and four from the observer; the two operations without a
    // listener add one line each.
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_EQ(heard[0], "event 2");
    // The second argument, 4, does not appear among the observed arguments.
    EXPECT_EQ(heard[1], R"(AnnounceTurnChanged {"playerIndex":2})");
    EXPECT_EQ(heard[2], R"(AnnounceNewMainActionTargets {"newTargetIndexes":[1,3]})");
    // rfind from position 0 is a prefix test, which leaves the form of the single stat open.
    EXPECT_EQ(heard[3].rfind("AnnounceCounterActionChallengeStats {\"challengeStats\":", 0), 0u)
        << heard[3];
    EXPECT_EQ(heard[4], "event synced");
    EXPECT_EQ(heard[5], "AnnouncementSync {}");
}

TEST_F(HeadlessBus, AFailedListenerFailsTheOperationAndIsNotObserved) {
    bus.TurnHolderChanged().Add([](int32_t, float) { throw std::runtime_error("listener broke"); });
    bus.Synced().Add([] { throw std::runtime_error("listener broke"); });
    // The listener's exception ends up in the returned task and does not escape from the call.
    EXPECT_TRUE(bus.AnnounceTurnChanged(1, 4, nullptr).IsFaulted());
    EXPECT_TRUE(bus.AnnouncementSync(nullptr).IsFaulted());
    // The observer is still set here, so the empty list shows that a listener's failure stops the
    // operation before the observer's turn.
    EXPECT_TRUE(heard.empty());
    // Without an observer nothing is written at all.
    bus.SetObserver({});
    bus.AnnounceNewMainActionTargets({2});
    EXPECT_TRUE(heard.empty());
}

} // namespace
