/*
 * Checks the order in which a main loop runs posted work and timers, and how it waits, wakes and
 * lets go of callbacks. The ManualLoop tests move a manual clock with Advance, which fires the
 * timers that fall due without real waiting, while Poll runs ready work and leaves the time alone.
 * The RealLoop tests let Run or RunUntil wait on the real clock and come back through Stop, a
 * condition or a timeout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/async/MainLoop.hpp"

using namespace Platform::Async;
using namespace std::chrono_literals;

namespace {
struct ManualLoop : ::testing::Test {
    std::shared_ptr<ManualGameClock> clock = std::make_shared<ManualGameClock>();
    MainLoop loop{clock};
};
} // namespace

TEST_F(ManualLoop, TimersFireInDeadlineOrderThenCreationOrder) {
    std::vector<std::string> order;
    loop.ScheduleAfter(30ms, [&] { order.push_back("c30"); });
    loop.ScheduleAfter(10ms, [&] { order.push_back("a10"); });
    loop.ScheduleAfter(20ms, [&] { order.push_back("b20-first"); });
    loop.ScheduleAfter(20ms, [&] { order.push_back("b20-second"); });
    // The 10 and 20 ms deadlines lie inside the 25 ms, the 30 ms one does not. The next advance
    // ends at exactly 30 ms, which is enough to fire it.
    loop.Advance(25ms);
    EXPECT_EQ(order, (std::vector<std::string>{"a10", "b20-first", "b20-second"}));
    loop.Advance(5ms);
    EXPECT_EQ(order.back(), "c30");
}

TEST_F(ManualLoop, TimerSeesItsOwnDeadlineAndWorkItPostsRunsBeforeLaterTimers) {
    const auto start = clock->Now();
    std::vector<std::string> order;
    loop.ScheduleAfter(10ms, [&] {
        // Advance moves the clock to a timer's deadline before firing it, so the callback reads 10
        // ms although a whole second was asked for.
        EXPECT_EQ(clock->Now() - start, 10ms);
        loop.Post([&] { order.push_back("posted by 10"); });
        // A timer scheduled while firing at its own deadline still fires in this advance.
        loop.ScheduleAfter(0ms, [&] { order.push_back("zero after 10"); });
    });
    loop.ScheduleAfter(11ms, [&] { order.push_back("11"); });
    // The order shows that posted work goes ahead of a timer that is already due, and that the new
    // timer at 10 ms goes ahead of the one at 11 ms. The clock still ends at the full second.
    loop.Advance(1s);
    EXPECT_EQ(order, (std::vector<std::string>{"posted by 10", "zero after 10", "11"}));
    EXPECT_EQ(clock->Now() - start, 1s);
}

TEST_F(ManualLoop, CancelledTimerNeverFires) {
    bool fired = false;
    auto id = loop.ScheduleAfter(5ms, [&] { fired = true; });
    EXPECT_TRUE(loop.CancelTimer(id));
    // Once cancelled, the id stands for no pending timer, and the return value says so.
    EXPECT_FALSE(loop.CancelTimer(id));
    loop.Advance(10ms);
    EXPECT_FALSE(fired);
}

TEST_F(ManualLoop, PostsRunInOrderAndPollRunsOnlyReadyWork) {
    std::vector<int> order;
    loop.Post([&] { order.push_back(1); });
    loop.Post([&] {
        order.push_back(2);
        // Posted while Poll is running, this goes to the back of the queue, behind 3, and the same
        // Poll still gets to it.
        loop.Post([&] { order.push_back(4); });
    });
    loop.Post([&] { order.push_back(3); });
    bool timer = false;
    loop.ScheduleAfter(1ms, [&] { timer = true; });
    loop.Poll();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(timer);
}

TEST_F(ManualLoop, PostFromAnotherThreadRunsOnTheLoop) {
    std::thread::id ranOn;
    std::thread other([&] { loop.Post([&] { ranOn = std::this_thread::get_id(); }); });
    // Joining first makes sure the post is queued before the loop is polled, so a single Poll is
    // enough.
    other.join();
    EXPECT_FALSE(loop.IsOnLoopThread() == false);
    loop.Poll();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(ManualLoop, UtcNowMovesWithTheClock) {
    const auto before = clock->UtcNow();
    loop.Advance(90s);
    EXPECT_EQ(clock->UtcNow() - before, 90s);
}

TEST(RealLoop, RunFiresTimersOnTheSteadyClockUntilStopped) {
    MainLoop loop;
    int fired = 0;
    loop.ScheduleAfter(1ms, [&] { ++fired; });
    // The later of the two timers stops the loop, so the earlier one has had its turn by the time
    // Run returns.
    loop.ScheduleAfter(2ms, [&] {
        ++fired;
        loop.Stop();
    });
    loop.Run();
    EXPECT_EQ(fired, 2);
}

TEST(RealLoop, RunUntilGivesUpAfterItsTimeout) {
    MainLoop loop;
    EXPECT_FALSE(loop.RunUntil([] { return false; }, 20ms));
    bool done = false;
    loop.ScheduleAfter(1ms, [&] { done = true; });
    // The 5 s is a ceiling and not a wait: the condition turns true after about 1 ms and ends the
    // call with true.
    EXPECT_TRUE(loop.RunUntil([&] { return done; }, 5s));
}

namespace {
// A pipe whose read end a watch looks at, as a window's display connection would be.
struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(ends), 0); }
    ~Pipe() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    bool Write() const { return ::write(ends[1], "x", 1) == 1; }
    int ends[2] = {-1, -1};
};
} // namespace

TEST(RealLoop, AWatchedDescriptorWakesOnceArmedAndStaysQuietUntilArmedAgain) {
    MainLoop loop;
    Pipe pipe;
    // Declared after the loop and the pipe, the watch is destroyed before the descriptor is closed
    // and before the loop goes.
    ReadableWatch watch(loop, pipe.ends[0]);
    watch.Arm();
    loop.Poll();
    EXPECT_TRUE(watch.Armed()) << "nothing to read yet";
    ASSERT_TRUE(pipe.Write());
    // Firing disarms the watch, so Armed turning false is the sign that the wake came.
    EXPECT_TRUE(loop.RunUntil([&] { return !watch.Armed(); }, 5s));
    // Unread data wakes nobody until the watch is armed again, then at once.
    const auto work = loop.WorkDone();
    loop.Poll();
    EXPECT_EQ(loop.WorkDone(), work);
    // No second byte is written: the one still unread is enough to fire the watch, so arming looks
    // at the present state of the descriptor and not at new arrivals.
    watch.Arm();
    EXPECT_TRUE(loop.RunUntil([&] { return !watch.Armed(); }, 5s));
    char byte = 0;
    EXPECT_EQ(::read(pipe.ends[0], &byte, 1), 1) << "the watch reads nothing itself";
}

TEST(RealLoop, InputOnAWatchedDescriptorOrWorkFromAnotherThreadEndsARestOfFrames) {
    // Each comes during a rest that, run its course, would take an hour (the test would time out).
    const std::vector<std::pair<const char*, std::function<void(MainLoop&, Pipe&)>>> wakes = {
        {"input", [](MainLoop&, Pipe& pipe) { EXPECT_TRUE(pipe.Write()); }},
        {"a post from another thread",
         [](MainLoop& loop, Pipe&) { std::thread([&loop] { loop.Post([] {}); }).join(); }},
    };
    for (const auto& [what, wake] : wakes) {
        MainLoop loop;
        Pipe pipe;
        ReadableWatch watch(loop, pipe.ends[0]);
        watch.Arm();
        std::vector<float> deltas;
        loop.Frames().Subscribe([&](const FrameInfo& info) {
            deltas.push_back(info.unscaledDeltaTime);
            // The wake is raised from inside the third frame, so it is already in place when the
            // rest begins and must not get lost. A fourth frame can then stop the loop.
            if (deltas.size() == 3) wake(loop, pipe); // the frames rest after this one
            if (deltas.size() == 4) loop.Stop();
        });
        loop.Frames().SetRestPolicy(FrameScheduler::RestPolicy{[] { return true; }, 1h, 3});
        // At 100 frames a second one frame counts 0.01 s, the delta expected of the frame that
        // ends the rest, however long the rest was.
        loop.Frames().StartDriving(100);
        loop.Run();
        ASSERT_EQ(deltas.size(), 4u) << what;
        EXPECT_FLOAT_EQ(deltas[3], 0.01f) << what << ": a frame woken from its rest counts one";
        loop.Frames().StopDriving();
    }
}

TEST_F(ManualLoop, TimersLeftAfterManyCancellationsStillFireInOrder) {
    // Enough cancelled timers to make the queue drop them in a rebuild as well as at its top.
    std::vector<int> fired;
    std::vector<TimerId> ids;
    // 37 and 50 share no factor, so the delays run through 1 to 50 ms in mixed order and each is
    // used by six of the 300 timers. For i of 0, 1 and 2 they are 1, 38 and 25 ms.
    for (int i = 0; i < 300; ++i)
        ids.push_back(loop.ScheduleAfter(std::chrono::milliseconds(1 + (i * 37) % 50),
                                         [&fired, i] { fired.push_back(i); }));
    std::vector<int> expected;
    // Every fourth timer is kept, which leaves 75 pending and cancels 225.
    for (int i = 0; i < 300; ++i) {
        if (i % 4 == 0)
            expected.push_back(i);
        else
            EXPECT_TRUE(loop.CancelTimer(ids[static_cast<size_t>(i)]));
    }
    EXPECT_EQ(loop.PendingTimers(), expected.size());
    EXPECT_FALSE(loop.CancelTimer(ids[1])) << "already cancelled";
    EXPECT_FALSE(loop.CancelTimer(0));
    // The stable sort keeps equal delays in index order, which is their creation order. Timers 0,
    // 100 and 200 all wait 1 ms and must fire in that order.
    std::stable_sort(expected.begin(), expected.end(),
                     [](int a, int b) { return (a * 37) % 50 < (b * 37) % 50; });
    loop.Advance(100ms);
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(loop.PendingTimers(), 0u);
    EXPECT_FALSE(loop.CancelTimer(ids[0])) << "already fired";
    // A slot used again is a new timer: the old id does not cancel it.
    bool later = false;
    loop.ScheduleAfter(5ms, [&] { later = true; });
    EXPECT_FALSE(loop.CancelTimer(ids[4]));
    loop.Advance(5ms);
    EXPECT_TRUE(later);
}

// A timer's callbacks go with it: once it fired, was cancelled, or aborted as the loop went
// (the abort callback running instead of the fire one).
TEST(LoopTimers, CallbacksGoWithTheirTimer) {
    enum class End { Fired, Cancelled, LoopGone };
    for (const End end : {End::Fired, End::Cancelled, End::LoopGone}) {
        SCOPED_TRACE(static_cast<int>(end));
        auto held = std::make_shared<int>(0);
        std::weak_ptr<int> watch = held;
        std::vector<std::string> ran;
        {
            MainLoop loop{std::make_shared<ManualGameClock>()};
            const auto id = loop.ScheduleAfter(
                5ms, [held, &ran] { ran.push_back("fire"); },
                [held, &ran] { ran.push_back("abort"); });
            // From here the two callbacks are the only owners of the value, so the weak pointer
            // expires once both have been destroyed, the one that ran and the one that did not.
            held.reset();
            if (end == End::Fired) loop.Advance(5ms);
            if (end == End::Cancelled) {
                EXPECT_TRUE(loop.CancelTimer(id));
            }
            // Checked while the loop is still alive, so the release comes from the timer ending
            // and not from the loop's destruction. In the LoopGone case the timer is still pending
            // here.
            if (end != End::LoopGone) {
                EXPECT_TRUE(watch.expired());
            }
            EXPECT_EQ(loop.PendingTimers(), end == End::LoopGone ? 1u : 0u);
        }
        EXPECT_TRUE(watch.expired());
        const std::vector<std::string> expected =
            end == End::Fired      ? std::vector<std::string>{"fire"}
            : end == End::LoopGone ? std::vector<std::string>{"abort"}
                                   : std::vector<std::string>{};
        // A cancelled timer runs neither callback: abort is kept for a loop that goes while the
        // timer is pending.
        EXPECT_EQ(ran, expected);
    }
}

TEST_F(ManualLoop, PostedWorkLetsGoOfItsCapturesOnceItRan) {
    auto held = std::make_shared<int>(3);
    std::weak_ptr<int> watch = held;
    int sum = 0;
    loop.Post([held, &sum] { sum += *held; });
    loop.Post({}); // an empty callback is still a step, and runs nothing
    held.reset();
    EXPECT_FALSE(watch.expired());
    // Poll returns how many steps it ran, and the empty one counts, hence 2.
    EXPECT_EQ(loop.Poll(), 2u);
    EXPECT_EQ(sum, 3);
    EXPECT_TRUE(watch.expired());
}
