#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/MainLoop.hpp"

using namespace Platform::Async;
using namespace std::chrono_literals;

namespace {
struct Frames : ::testing::Test {
    std::shared_ptr<ManualGameClock> clock = std::make_shared<ManualGameClock>();
    MainLoop loop{clock};
    FrameScheduler& frames = loop.Frames();
    const Duration frame = std::chrono::microseconds(16667);
};
} // namespace

TEST_F(Frames, OrderWithinAFrame) {
    std::vector<std::string> order;
    auto coroutine1 = [&]() -> Task<void> {
        co_await NextFrame();
        order.push_back("next frame");
        co_await EndOfFrame();
        order.push_back("end of frame (same frame)");
    };
    Forget(coroutine1());
    auto id = frames.Subscribe(
        [&](const FrameInfo& info) { order.push_back("update " + std::to_string(info.frame)); });
    frames.Tick(frame);
    frames.Unsubscribe(id);
    frames.Tick(frame);
    EXPECT_EQ(order,
              (std::vector<std::string>{"next frame", "update 1", "end of frame (same frame)"}));
}

TEST_F(Frames, DelayFramesCountsFramesNotTime) {
    auto wait = DelayFrames(3);
    frames.Tick(1s);
    frames.Tick(1s);
    EXPECT_FALSE(wait.IsCompleted());
    frames.Tick(1ms);
    EXPECT_TRUE(wait.IsCompletedSuccessfully());
}

TEST_F(Frames, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
    frames.SetTimeScale(0.5f);
    auto game = DelayGameTime(1.0);
    auto real = Delay(1s);
    frames.StartDriving(10); // 100 ms frames on the loop's clock
    loop.Advance(1s);
    EXPECT_TRUE(real.IsCompleted());
    EXPECT_FALSE(game.IsCompleted()) << "only half a second of game time";
    loop.Advance(1s);
    EXPECT_TRUE(game.IsCompleted());
    EXPECT_EQ(frames.Current().frame, 20u);
    EXPECT_NEAR(frames.Current().time, 1.0, 1e-6);
    EXPECT_NEAR(frames.Current().unscaledTime, 2.0, 1e-6);

    frames.SetTimeScale(0);
    auto frozen = DelayGameTime(0.1);
    loop.Advance(5s);
    EXPECT_FALSE(frozen.IsCompleted()) << "time scale 0 pauses game time";
    frames.StopDriving();
}

TEST_F(Frames, CancelledFrameWaitEnds) {
    CancellationTokenSource source;
    auto wait = NextFrame(source.Token());
    source.Cancel();
    loop.Poll();
    EXPECT_TRUE(wait.IsCanceled());
    EXPECT_EQ(frames.PendingWaits(), 0u);
}

TEST_F(Frames, WaitUntilFrameChecksOncePerFrame) {
    int checks = 0;
    auto wait = WaitUntilFrame([&] { return ++checks >= 3; });
    EXPECT_EQ(checks, 1);
    frames.Tick(frame);
    frames.Tick(frame);
    EXPECT_TRUE(wait.IsCompleted());
    EXPECT_EQ(checks, 3);
}

TEST_F(Frames, DrivenFramesAreExactlySixtyASecondOnTheManualClock) {
    frames.StartDriving(60);
    loop.Advance(1s);
    EXPECT_EQ(frames.Current().frame, 60u);
}

namespace {
// Driven frames at 60 a second that may rest, with the time each began and its real delta.
struct RestingFrames : Frames {
    void SetUp() override {
        frames.Subscribe([this](const FrameInfo& info) {
            began.push_back(
                std::chrono::duration_cast<std::chrono::microseconds>(clock->Now() - start)
                    .count());
            deltas.push_back(std::lround(info.unscaledDeltaTime * 1e6));
        });
        frames.SetRestPolicy(FrameScheduler::RestPolicy{[this] { return quiet; }, 100ms, 3});
        frames.StartDriving(60);
    }
    const TimePoint start = clock->Now();
    bool quiet = true;
    std::vector<long> began; // microseconds from the start
    std::vector<long> deltas;
};
} // namespace

TEST_F(RestingFrames, QuietFramesRestUpToTheLongestAndWorkBringsThemBack) {
    loop.Advance(300ms);
    EXPECT_EQ(began, (std::vector<long>{16666, 33333, 49999, 149999, 249999}))
        << "three quiet frames, then one every 100 ms";
    EXPECT_TRUE(frames.Resting());

    // Work in a rest (a timer here; a network completion or a post from another thread alike)
    // brings the next frame at once, counted as one frame's time, then three more quiet ones.
    bool fired = false;
    loop.ScheduleAt(start + 320ms, [&] { fired = true; });
    began.clear();
    deltas.clear();
    loop.Advance(100ms); // to 400 ms
    ASSERT_TRUE(fired);
    EXPECT_EQ(began, (std::vector<long>{320000, 336666, 353333}));
    EXPECT_EQ(deltas.front(), 16667) << "the rest is not counted into what starts now";
    EXPECT_TRUE(frames.Resting());

    // Frames that are not quiet keep their rate.
    quiet = false;
    loop.Post([] {});
    began.clear();
    loop.Advance(100ms);
    EXPECT_EQ(began.size(), 7u) << "from 400 ms to 500 ms at 60 a second";
    EXPECT_FALSE(frames.Resting());
}

TEST_F(RestingFrames, PendingFrameWaitsKeepTheRateAndGameTimeWaitsEndARestOnTime) {
    int checks = 0;
    auto polling = WaitUntilFrame([&] { return ++checks >= 10; });
    loop.Advance(150ms);
    EXPECT_TRUE(polling.IsCompleted());
    EXPECT_EQ(began.size(), 9u) << "a wait for the next frame is something moving";

    // Due at 270 ms; a rest would otherwise run from the third quiet frame (183 ms) to 283 ms.
    auto game = DelayGameTime(0.12);
    began.clear();
    loop.AdvanceTo(start + 269ms);
    EXPECT_FALSE(game.IsCompleted());
    loop.AdvanceTo(start + 271ms);
    EXPECT_TRUE(game.IsCompleted());
    EXPECT_EQ(began.size(), 3u);

    // At half speed a tenth of a second of game time is 200 ms from the last frame (270 ms).
    frames.SetTimeScale(0.5f);
    auto slow = DelayGameTime(0.1);
    loop.AdvanceTo(start + 469ms);
    EXPECT_FALSE(slow.IsCompleted());
    loop.AdvanceTo(start + 472ms);
    EXPECT_TRUE(slow.IsCompleted());
}
