/*
 * Countdowns run on a manual clock and a frame loop, and the tests read back what each text was
 * told to show. StartTimer writes the first value at once, later values follow as the loop
 * advances, and the callback runs when the end is reached. End times are given on the server's
 * clock, so a manager that read the device clock would be two minutes out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/time/RemainTimeManager.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/MainLoop.hpp"

using namespace Foundation::Time;
using namespace std::chrono_literals;
using namespace Platform::Async;

namespace {

// Keeps both kinds of call in one ordered list, a keyed number as key(number), so a test can check
// the values and how often they were written.
struct RecordingText final : ICountdownText {
    std::vector<std::string> shown;
    void SetDynamicTextWithNumber(const std::string& key, int64_t number) override {
        shown.push_back(key + "(" + std::to_string(number) + ")");
    }
    void SetNumberText(const std::string& text) override { shown.push_back(text); }
};

struct Countdowns : ::testing::Test {
    std::shared_ptr<ManualGameClock> clock = std::make_shared<ManualGameClock>();
    MainLoop loop{clock};
    // The server runs two minutes ahead of the device.
    std::chrono::system_clock::duration offset = 2min;
    // Clock and offset are read on each call, so the manager follows every Advance.
    RemainTimeManager manager{[this] { return clock->UtcNow() + offset; }};

    // Game-time waits resume on frames, so a game second ends on the frame at or after it.
    static constexpr auto Slack = 100ms;
    void SetUp() override { loop.Frames().StartDriving(60); }
    UtcTimePoint ServerNow() const { return clock->UtcNow() + offset; }
};

TEST_F(Countdowns, TicksOncePerSecondOnTheServerClockAndCallsBackAtTheEnd) {
    auto text = std::make_shared<RecordingText>();
    int ended = 0;
    auto task = manager.StartTimer(ServerNow() + 1h + 5min + 9s, text, [&] { ++ended; });
    EXPECT_EQ(text->shown, std::vector<std::string>{"01:05:09"});
    loop.Advance(1s + Slack);
    EXPECT_EQ(text->shown.back(), "01:05:08");
    // The end is seen at the first tick at or after it.
    loop.Advance(1h + 5min + 9s);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(manager.RunningCount(), 0u);
}

TEST_F(Countdowns, DaysStayDaysAcrossATick) {
    auto text = std::make_shared<RecordingText>();
    Forget(manager.StartTimer(ServerNow() + 76h, text, {}));
    loop.Advance(1s + Slack);
    // 76h is 3 days and 4 hours, so a second later it is still 3; the repeat shows that a tick
    // writes even an unchanged value.
    EXPECT_EQ(text->shown, (std::vector<std::string>{"TimerDays(3)", "TimerDays(3)"}));
    // The end is still almost 76 hours away, so the countdown is stopped by hand.
    manager.Cancel();
}

TEST_F(Countdowns, APastEndShowsNothingAndEndsAtOnce) {
    auto text = std::make_shared<RecordingText>();
    int ended = 0;
    auto task = manager.StartTimer(ServerNow() - 1s, text, [&] { ++ended; });
    // Checked without advancing the loop: a past end completes inside StartTimer itself.
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(text->shown.empty());
}

TEST_F(Countdowns, EachTextHasItsOwnCountdown) {
    auto shop = std::make_shared<RecordingText>();
    auto menu = std::make_shared<RecordingText>();
    int shopEnded = 0, menuEnded = 0;
    Forget(manager.StartTimer(ServerNow() + 3s, shop, [&] { ++shopEnded; }));
    Forget(manager.StartTimer(ServerNow() + 5s, menu, [&] { ++menuEnded; }));
    EXPECT_EQ(manager.RunningCount(), 2u);
    loop.Advance(6s);
    EXPECT_EQ(shopEnded, 1);
    EXPECT_EQ(menuEnded, 1);
}

TEST_F(Countdowns, ANewCountdownOnTheSameTextEndsTheOldOneQuietly) {
    auto text = std::make_shared<RecordingText>();
    int firstEnded = 0, secondEnded = 0;
    auto first = manager.StartTimer(ServerNow() + 3s, text, [&] { ++firstEnded; });
    auto second = manager.StartTimer(ServerNow() + 10s, text, [&] { ++secondEnded; });
    // 4.5s is past the first end at 3s and leaves room for four late ticks but not a fifth, so the
    // second countdown reads 10 - 4 = 6 seconds.
    loop.Advance(4s + 5 * Slack);
    EXPECT_TRUE(first.IsCompleted());
    EXPECT_FALSE(first.IsFaulted());
    EXPECT_EQ(firstEnded, 0);
    EXPECT_EQ(text->shown.back(), "00:00:06");
    loop.Advance(7s);
    EXPECT_EQ(secondEnded, 1);
}

TEST_F(Countdowns, AGoneTextStopsItsCountdownWithoutTheCallBack) {
    auto text = std::make_shared<RecordingText>();
    int ended = 0;
    auto task = manager.StartTimer(ServerNow() + 3s, text, [&] { ++ended; });
    // This is the test's only reference, so the text can go only if the running countdown does not
    // keep it alive.
    text.reset();
    loop.Advance(5s);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(ended, 0);
}

} // namespace
