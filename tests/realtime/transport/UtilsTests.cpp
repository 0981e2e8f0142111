/*
 * Exercises the transport helpers for time limits, polling waits, exception logging and UTF-8
 * repair. The fixture tests run on a MainLoop with a manual clock, so a ten-second limit passes
 * when a test calls Advance and costs no real wait. They start a task, move the clock to the
 * moment of interest and read the outcome through GetResult, which rethrows a failure. The
 * shutdown test builds its own loop so that it can destroy it in mid-wait, and the UTF-8 test
 * needs no loop.
 */
#include <gtest/gtest.h>

#include "platform/async/MainLoop.hpp"
#include "realtime/transport/Utils.hpp"

namespace {
using namespace Platform::Async;
using namespace NetworkAdapter::Tools;
using namespace std::chrono_literals;

struct LoopTest : ::testing::Test {
    MainLoop loop{std::make_shared<ManualGameClock>()};
};

using UtilsTest = LoopTest;

TEST_F(UtilsTest, WithTimeoutPassesOutcomesAndTimesOutWhileTheOperationRuns) {
    // A named local, because a coroutine lambda's closure must outlive the suspended bodies
    // started from it.
    auto later = [&](Duration after, int value, bool fail) -> Task<int> {
        co_await Delay(after);
        if (fail) throw std::runtime_error("failed");
        co_return value;
    };
    auto passes = Utils::WithTimeout(later(2s, 7, false), 10s);
    auto fails = Utils::WithTimeout(later(2s, 0, true), 10s);
    TaskCompletionSource<int> never;
    auto times = Utils::WithTimeout(never.GetTask(), 10s);
    loop.Advance(2s);
    EXPECT_EQ(passes.GetResult(), 7);
    EXPECT_THROW(fails.GetResult(), std::runtime_error);
    EXPECT_FALSE(times.IsCompleted());
    // 2 s + 8 s reaches the 10 s limit exactly.
    loop.Advance(8s);
    EXPECT_THROW(times.GetResult(), TimeoutException);
    EXPECT_TRUE(never.TrySetResult(1)); // the operation itself was left running

    // A finished task wins even over a zero limit, without another turn of the loop.
    EXPECT_EQ(Utils::WithTimeout(Task<int>::FromResult(3), 0s).GetResult(), 3);
}

TEST_F(UtilsTest, WithTimeoutTokenGivesCancellationNotTimeout) {
    auto source = std::make_shared<CancellationTokenSource>();
    TaskCompletionSource<void> never;
    auto task = Utils::WithTimeout(never.GetTask(), 10s, source->Token());
    // Cancelling at 1 s of 10 leaves the token as the one thing that can end the wait.
    loop.Advance(1s);
    source->Cancel();
    loop.Poll();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_THROW(task.GetResult(), OperationCanceledException);
}

TEST(UtilsShutdown, AWaitThatTheLoopsShutdownEndsIsNoTimeOut) {
    // The operation outlives the loop: only the time limit's wait is ended by the shutdown.
    TaskCompletionSource<void> never;
    // Declared outside the block so that the outcome can be read after the loop is gone.
    Task<void> limited;
    {
        MainLoop loop{std::make_shared<ManualGameClock>()};
        limited = Utils::WithTimeout(never.GetTask(), 5s);
        loop.Advance(1s);
    }
    ASSERT_TRUE(limited.IsCompleted());
    EXPECT_THROW(limited.GetResult(), OperationCanceledException);
    // EXPECT_THROW also accepts derived types, so a second read rules out a TimeoutException.
    try {
        limited.GetResult();
    } catch (const TimeoutException&) {
        ADD_FAILURE() << "reported as a time-out, though only a second of five had passed";
    } catch (...) {
    }
}

TEST_F(UtilsTest, WaitUntilPollsAndTimesOut) {
    bool flag = false;
    auto ready = Utils::WaitUntil([] { return true; }, 20, 1000);
    loop.Poll();
    EXPECT_TRUE(ready.IsCompletedSuccessfully());
    auto soon = Utils::WaitUntil([&] { return flag; }, 20, 1000);
    // With polls 20 ms apart, even if the one at 100 ms runs before the flag is set, the one at
    // 120 ms sees it.
    loop.ScheduleAfter(100ms, [&] { flag = true; });
    loop.Advance(120ms);
    EXPECT_TRUE(soon.IsCompletedSuccessfully());
    auto never = Utils::WaitUntil([] { return false; }, 20, 1000);
    loop.Advance(999ms);
    EXPECT_FALSE(never.IsCompleted());
    loop.Advance(1ms);
    EXPECT_THROW(never.GetResult(), TimeoutException);
}

TEST_F(UtilsTest, LogExceptionsLogsFailuresOnly) {
    Platform::Log::ScopedCapture capture;
    (void)Utils::LogExceptions(Task<void>::CompletedTask());
    (void)Utils::LogExceptions(Task<void>::FromCanceled());
    EXPECT_FALSE(capture.Sink().Contains("Exception in Task"));
    try {
        try {
            throw std::runtime_error("inner");
        } catch (...) {
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (...) {
        (void)Utils::LogExceptions(Task<void>::FromException(std::current_exception()));
    }
    loop.Poll();
    size_t lines = 0;
    for (const auto& entry : capture.Sink().Entries())
        if (entry.line.find("Exception in Task") != std::string::npos) ++lines;
    // The outer exception and the one nested in it give a line each.
    EXPECT_EQ(lines, 2u);
}

TEST(Utf8, InvalidSequencesBecomeTheReplacementCharacter) {
    struct Case {
        std::string in, out;
    };
    // The split literals keep 'b' out of the hex escape before it. A whole ill-formed sequence
    // gives a single U+FFFD: three surrogate bytes become one EF BF BD.
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"\xd8\xb3\xd9\x84", "\xd8\xb3\xd9\x84"},
        {"a\xff"
         "b",
         "a\xef\xbf\xbd"
         "b"},
        {"\xc3", "\xef\xbf\xbd"},
        {"\xed\xa0\x80", "\xef\xbf\xbd"}, // a lone surrogate
        {"\xc0\xaf", "\xef\xbf\xbd"},     // overlong
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::GetUTF8Bytes(c.in), c.out);
        EXPECT_EQ(Utils::GetUTF8String(std::vector<uint8_t>(c.in.begin(), c.in.end())), c.out);
    }
}

} // namespace
