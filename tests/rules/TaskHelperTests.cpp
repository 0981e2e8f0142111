// Dropped operations hand their outcome over as a later step; a dropped failure leaves a trace.

#include <gtest/gtest.h>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "rules/TaskHelper.hpp"

using namespace GameLogic;

// Drops tasks that have already failed, been cancelled or succeeded, and polls the main loop so
// that their outcomes are handled. The checks around each Poll show which effects wait for that
// later step.
TEST(TaskHelper, OutcomesArriveAsALaterStep) {
    Platform::Async::MainLoop loop(std::make_shared<Platform::Async::ManualGameClock>());
    Platform::Log::ScopedCapture capture;

    TaskHelper::Forget(Task<>::FromException(std::make_exception_ptr(std::runtime_error("lost"))));
    loop.Poll();
    EXPECT_TRUE(capture.Sink().Contains("lost")) << "a dropped failure leaves a trace";

    std::exception_ptr seen;
    bool completed = false;
    TaskHelper::ForgetAndCallBack(
        Task<>::FromCanceled(), [&] { completed = true; }, [&](std::exception_ptr e) { seen = e; });
    EXPECT_FALSE(seen) << "handled as a later step, not inside the caller";
    loop.Poll();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(Platform::Async::IsCancellation(seen));

    seen = nullptr;
    // The task succeeds but its callback throws; the failure handler receives that exception just
    // as it would a failure of the task.
    TaskHelper::ForgetAndCallBack<int>(
        Task<int>::FromResult(3), [](int) { throw std::runtime_error("callback"); },
        [&](std::exception_ptr e) { seen = e; });
    loop.Poll();
    EXPECT_EQ(Platform::Async::DescribeException(seen), "callback");

    // Both handlers may be null: the poll has to get through a finished task with nothing to call.
    TaskHelper::ForgetAndCallBack(Task<>::CompletedTask(), nullptr, nullptr);
    loop.Poll();
}
