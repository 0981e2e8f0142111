// The network tools: DEFLATE, the string cursor, the async buffer, time limits and waits.

#include <gtest/gtest.h>

#include "platform/async/MainLoop.hpp"
#include "realtime/transport/AsyncBuffer.hpp"
#include "realtime/transport/DeflateCompression.hpp"
#include "realtime/transport/StringCursor.hpp"
#include "realtime/transport/Utils.hpp"

namespace {
using namespace Platform::Async;
using namespace NetworkAdapter::Tools;
using NetworkAdapter::Tools::AsyncBuffer;
using namespace std::chrono_literals;

// Copies the text byte for byte, so zero bytes and bytes above 0x7f survive.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Deflate, EmptyIsTheTwoByteStreamAndEverythingRoundTrips) {
    DeflateCompression deflate;
    EXPECT_EQ(deflate.Compress({}), (std::vector<uint8_t>{0x03, 0x00}));
    EXPECT_TRUE(deflate.Decompress({0x03, 0x00}).empty());
    // A short packet, a long run that packs well, and text with bytes above 0x7f, which would show
    // any mistake with signed chars.
    for (const std::string& text : {std::string("R1;0;{}"), std::string(100000, 'z'),
                                    std::string("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85")}) {
        EXPECT_EQ(deflate.Decompress(deflate.Compress(Bytes(text))), Bytes(text));
    }
}

TEST(Deflate, RefusesWhatIsNotRawDeflateAndInflationPastTheLimit) {
    DeflateCompression deflate;
    // Each input fails in its own way: no valid block, a zlib header where raw data is expected,
    // and a stream that ends too early.
    for (const auto& bad : {Bytes("not deflate at all"), std::vector<uint8_t>{0x78, 0x9c, 0x03},
                            std::vector<uint8_t>{0x4b}})
        EXPECT_THROW(deflate.Decompress(bad), InvalidDataException);
    const auto bomb = deflate.Compress(std::vector<uint8_t>(1 << 20, 0));
    EXPECT_LT(bomb.size(), 2048u);
    // The same data inflates to 1 MiB, sixteen times this limit. The separate exception type lets
    // callers tell too large from malformed.
    DeflateCompression limited(64 * 1024);
    EXPECT_THROW(limited.Decompress(bomb), InflatedTooLargeException);
}

TEST(StringCursor, ReadsAPacketFieldByField) {
    StringCursor cursor("R12;7;hello");
    EXPECT_EQ(cursor.Read(1), "R");
    EXPECT_EQ(cursor.ReadTo(';', false), "12");
    // Index 4 is just past the first semicolon, so the next field starts without a skip.
    EXPECT_EQ(cursor.index, 4);
    EXPECT_EQ(cursor.ReadTo(';', false), "7");
    EXPECT_FALSE(cursor.IsEnded());
    EXPECT_EQ(cursor.ReadToEnd(), "hello");
    EXPECT_TRUE(cursor.IsEnded());

    StringCursor withEnd("ab;c");
    EXPECT_EQ(withEnd.ReadTo(';', true), "ab;");
    // Keeping the separator changes only the returned text; the cursor ends up past it either way.
    EXPECT_EQ(withEnd.index, 3);
    StringCursor phrase("key=>value");
    EXPECT_EQ(phrase.ReadTo("=>", false), "key");
    EXPECT_EQ(phrase.ReadToEnd(), "value");
}

TEST(StringCursor, FailuresLeaveTheIndexAndSkipPastTheEndIsNotEnded) {
    StringCursor cursor("abc");
    cursor.Skip(1);
    EXPECT_THROW(cursor.ReadTo(';', false), std::out_of_range);
    // From index 1 only two characters are left, so a read of three throws instead of returning a
    // shorter text.
    EXPECT_THROW(cursor.Read(3), std::out_of_range);
    EXPECT_EQ(cursor.index, 1);
    cursor.Skip(5);
    EXPECT_FALSE(cursor.IsEnded());
    EXPECT_THROW(cursor.ReadToEnd(), std::out_of_range);
    // Going back to the start makes the cursor usable again after a skip too far.
    cursor.Reset();
    EXPECT_EQ(cursor.ReadToEnd(), "abc");
}

// Time moves only through Advance on the manual clock, so the limits below are exact and no test
// really waits.
struct LoopTest : ::testing::Test {
    MainLoop loop{std::make_shared<ManualGameClock>()};
};

using AsyncBufferTest = LoopTest;

TEST_F(AsyncBufferTest, DeliversInOrderWakesAWaiterAndNullItems) {
    AsyncBuffer<std::optional<std::string>> buffer;
    auto waiting = buffer.DequeueAsync();
    EXPECT_FALSE(waiting.IsCompleted());
    buffer.Enqueue(std::string("a"));
    // Enqueue completes the waiting read itself; the loop has not been polled in between.
    ASSERT_TRUE(waiting.IsCompleted());
    EXPECT_EQ(waiting.GetResult(), "a");
    buffer.Enqueue(std::string("b"));
    buffer.Enqueue(std::nullopt);
    EXPECT_EQ(buffer.DequeueAsync().GetResult(), "b");
    EXPECT_EQ(buffer.DequeueAsync().GetResult(), std::nullopt);
}

// Clear acts on both sides of the buffer: it cancels a read that is waiting and throws away items
// that are not yet read.
TEST_F(AsyncBufferTest, ClearCancelsTheWaiterAndEmptiesTheQueue) {
    AsyncBuffer<int> buffer;
    auto waiting = buffer.DequeueAsync();
    buffer.Clear();
    EXPECT_TRUE(waiting.IsCanceled());
    buffer.Enqueue(1);
    buffer.Enqueue(2);
    buffer.Clear();
    auto later = buffer.DequeueAsync();
    EXPECT_FALSE(later.IsCompleted());
    auto source = std::make_shared<CancellationTokenSource>();
    auto cancelled = buffer.DequeueAsync(source->Token());
    source->Cancel();
    EXPECT_TRUE(cancelled.IsCanceled());
}

using UtilsTest = LoopTest;

// Three operations share a limit of ten seconds: one returns in time, one throws in time and one
// never ends. The first two must come through unchanged.
TEST_F(UtilsTest, WithTimeoutPassesOutcomesAndTimesOutWhileTheOperationRuns) {
    // The parameters are taken by value, so the coroutine keeps its own copies across the delay.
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
    // Two seconds and eight more reach the limit exactly. The time-out is not reported before
    // that, as the check above shows.
    loop.Advance(8s);
    EXPECT_THROW(times.GetResult(), TimeoutException);
    EXPECT_TRUE(never.TrySetResult(1)); // the operation itself was left running

    // A task that is already done gives its result even with a limit of zero, so completion is
    // looked at before time.
    EXPECT_EQ(Utils::WithTimeout(Task<int>::FromResult(3), 0s).GetResult(), 3);
}

// The token is cancelled after one second of ten, so the caller can tell giving up from running
// out of time by the exception.
TEST_F(UtilsTest, WithTimeoutTokenGivesCancellationNotTimeout) {
    auto source = std::make_shared<CancellationTokenSource>();
    TaskCompletionSource<void> never;
    auto task = Utils::WithTimeout(never.GetTask(), 10s, source->Token());
    loop.Advance(1s);
    source->Cancel();
    loop.Poll();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_THROW(task.GetResult(), OperationCanceledException);
}

TEST_F(UtilsTest, WaitUntilPollsAndTimesOut) {
    bool flag = false;
    // The condition is tested before the first delay, so a true one finishes without the clock
    // moving.
    auto ready = Utils::WaitUntil([] { return true; }, 20, 1000);
    loop.Poll();
    EXPECT_TRUE(ready.IsCompletedSuccessfully());
    auto soon = Utils::WaitUntil([&] { return flag; }, 20, 1000);
    loop.ScheduleAfter(100ms, [&] { flag = true; });
    // The flag is set at 100 ms and seen by the next poll, at 120 ms at the latest with a step of
    // 20.
    loop.Advance(120ms);
    EXPECT_TRUE(soon.IsCompletedSuccessfully());
    // Starts its own 1000 ms from here, so it is open after 999 and times out with the next one.
    auto never = Utils::WaitUntil([] { return false; }, 20, 1000);
    loop.Advance(999ms);
    EXPECT_FALSE(never.IsCompleted());
    loop.Advance(1ms);
    EXPECT_THROW(never.GetResult(), TimeoutException);
}

// Success and cancellation leave no log line. A failure logs one line for each exception in the
// nested chain.
TEST_F(UtilsTest, LogExceptionsLogsFailuresOnly) {
    Platform::Log::ScopedCapture capture;
    (void)Utils::LogExceptions(Task<void>::CompletedTask());
    (void)Utils::LogExceptions(Task<void>::FromCanceled());
    EXPECT_FALSE(capture.Sink().Contains("Exception in Task"));
    // throw_with_nested attaches the exception being handled, so it has to be called inside the
    // inner catch.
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
    // One line for "outer" and one for the "inner" it carries.
    EXPECT_EQ(lines, 2u);
}

// Valid text must pass unchanged, while broken bytes turn into EF BF BD, the UTF-8 form of U+FFFD.
TEST(Utf8, InvalidSequencesBecomeTheReplacementCharacter) {
    struct Case {
        std::string in, out;
    };
    // Literals are split after \xff and \xbd because a hex escape would otherwise take in the
    // letter b. The surrogate's three bytes and the overlong pair each become a single
    // replacement, not one per byte.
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
        // Both directions must repair text in the same way, so each case runs through the two
        // functions with one expected result.
        EXPECT_EQ(Utils::GetUTF8Bytes(c.in), c.out);
        EXPECT_EQ(Utils::GetUTF8String(std::vector<uint8_t>(c.in.begin(), c.in.end())), c.out);
    }
}

} // namespace
