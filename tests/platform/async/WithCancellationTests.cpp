/*
 * Checks how WithCancellation puts a token around an operation that takes none. The wait takes the
 * operation's value or failure if that comes first, and a cancel if the token does. Cancelling
 * ends the wait alone, as a later step, and the operation goes on to its own result.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/WithCancellation.hpp"
#include "tests/platform/async/LoggedLoop.hpp"

using namespace Platform::Async;
using namespace std::chrono_literals;

namespace {

using WithCancellationTest = LoggedLoop;

// An operation that takes no token.
Task<int> Answer(TaskCompletionSource<int> source) { co_return co_await source.GetTask(); }

} // namespace

TEST_F(WithCancellationTest, TheOperationsOutcomeWhenItEndsFirst) {
    CancellationTokenSource closing;
    TaskCompletionSource<int> answer;
    auto wait = WithCancellation(Answer(answer), closing.Token());
    answer.TrySetResult(42);
    loop.Poll();
    ASSERT_TRUE(wait.IsCompletedSuccessfully());
    EXPECT_EQ(wait.GetResult(), 42);

    TaskCompletionSource<int> failing;
    auto failed = WithCancellation(Answer(failing), closing.Token());
    failing.TrySetException(std::make_exception_ptr(std::runtime_error("refused")));
    loop.Poll();
    EXPECT_THROW(failed.GetResult(), std::runtime_error);
}

TEST_F(WithCancellationTest, ACancelEndsTheWaitAsAStepOfItsOwnAndTheOperationRunsOn) {
    CancellationTokenSource closing;
    TaskCompletionSource<int> answer;
    auto operation = Answer(answer);
    // The operation is kept in a variable so that it can be looked at after the wait on it has
    // ended.
    auto wait = WithCancellation(operation, closing.Token());
    closing.Cancel();
    EXPECT_FALSE(wait.IsCompleted()) << "not inside Cancel";
    loop.Poll();
    ASSERT_TRUE(wait.IsCompleted());
    EXPECT_THROW(wait.GetResult(), OperationCanceledException);
    answer.TrySetResult(1);
    EXPECT_TRUE(operation.IsCompletedSuccessfully());

    // The operation ending after the cancel, before the cancel's own step, is still a cancel:
    // nothing resumes into what the token guards.
    TaskCompletionSource<int> racing;
    CancellationTokenSource closing2;
    auto raced = WithCancellation(Answer(racing), closing2.Token());
    closing2.Cancel();
    racing.TrySetResult(2);
    // No Poll has run since the cancel: the operation's completion ends the wait, yet the outcome
    // is the cancel and not the value 2.
    EXPECT_TRUE(raced.IsCompleted());
    EXPECT_THROW(raced.GetResult(), OperationCanceledException);

    // Already cancelled: no wait at all.
    auto late = WithCancellation(Answer(TaskCompletionSource<int>()), closing.Token());
    // The token was cancelled at the top of this test, so the wait is over before the loop runs
    // again.
    EXPECT_TRUE(late.IsCompleted());
    EXPECT_THROW(late.GetResult(), OperationCanceledException);
}
