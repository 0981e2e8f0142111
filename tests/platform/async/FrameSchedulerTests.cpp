#include <gtest/gtest.h>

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
