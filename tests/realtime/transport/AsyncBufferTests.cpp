/*
 * Checks the queue that hands items to awaiting readers: an item completes a waiting read at once
 * or is kept in order for a later one. Clear and a cancelled token both end a waiting read as
 * cancelled.
 */
#include <gtest/gtest.h>

#include "platform/async/MainLoop.hpp"
#include "realtime/transport/AsyncBuffer.hpp"

namespace {
using namespace Platform::Async;
using NetworkAdapter::Tools::AsyncBuffer;
using namespace std::chrono_literals;

// Supplies a main loop on a manual clock for each test.
struct LoopTest : ::testing::Test {
    MainLoop loop{std::make_shared<ManualGameClock>()};
};

using AsyncBufferTest = LoopTest;

TEST_F(AsyncBufferTest, DeliversInOrderWakesAWaiterAndNullItems) {
    AsyncBuffer<std::optional<std::string>> buffer;
    auto waiting = buffer.DequeueAsync();
    EXPECT_FALSE(waiting.IsCompleted());
    buffer.Enqueue(std::string("a"));
    ASSERT_TRUE(waiting.IsCompleted());
    EXPECT_EQ(waiting.GetResult(), "a");
    buffer.Enqueue(std::string("b"));
    // An empty optional is an item like any other and must not be taken for an empty queue.
    buffer.Enqueue(std::nullopt);
    EXPECT_EQ(buffer.DequeueAsync().GetResult(), "b");
    EXPECT_EQ(buffer.DequeueAsync().GetResult(), std::nullopt);
}

TEST_F(AsyncBufferTest, ClearCancelsTheWaiterAndEmptiesTheQueue) {
    AsyncBuffer<int> buffer;
    auto waiting = buffer.DequeueAsync();
    buffer.Clear();
    EXPECT_TRUE(waiting.IsCanceled());
    buffer.Enqueue(1);
    buffer.Enqueue(2);
    buffer.Clear();
    // Still waiting, which proves that 1 and 2 are gone.
    auto later = buffer.DequeueAsync();
    EXPECT_FALSE(later.IsCompleted());
    auto source = std::make_shared<CancellationTokenSource>();
    auto cancelled = buffer.DequeueAsync(source->Token());
    source->Cancel();
    EXPECT_TRUE(cancelled.IsCanceled());
}

} // namespace
