/*
 * Checks how coroutine tasks start, wait, complete, fail and get cancelled, on a loop whose clock
 * the test moves by hand. A task runs inside its caller up to its first unfinished wait, and a
 * delay then leaves it to Advance or Poll to carry it on. Settling a completion source resumes its
 * waiters at once, inside the call, whereas a cancelled delay and the callbacks of
 * ForgetAndCallBack arrive as later loop steps. That difference decides which tests must run the
 * loop before they look at an outcome. A failure travels through awaits as an exception, and one
 * that nobody reads ends up in the captured log.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Task.hpp"
#include "platform/async/WhenAll.hpp"
#include "tests/platform/async/LoggedLoop.hpp"

using namespace Platform::Async;
using namespace std::chrono_literals;

namespace {

using Tasks = LoggedLoop;

// Gives the sum once the delay is over. The token goes to the delay alone: a cancel makes the
// await throw, the sum is not reached and the task ends as cancelled.
Task<int> AddLater(int a, int b, Duration after, CancellationToken token = {}) {
    co_await Delay(after, token);
    co_return a + b;
}

// Fails after the delay. The message is taken by value so that it lives in the coroutine frame,
// since a reference to the caller's temporary would dangle after the first wait.
Task<void> Throw(std::string message, Duration after) {
    co_await Delay(after);
    throw std::runtime_error(message);
}

} // namespace

TEST_F(Tasks, StartEagerlyAndRunUpToTheFirstWait) {
    std::vector<std::string> order;
    auto body = [&]() -> Task<void> {
        order.push_back("before wait");
        co_await Delay(10ms);
        order.push_back("after wait");
    };
    auto task = body();
    order.push_back("caller continues");
    EXPECT_EQ(order, (std::vector<std::string>{"before wait", "caller continues"}));
    EXPECT_FALSE(task.IsCompleted());
    loop.Advance(10ms);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(order.back(), "after wait");
}

TEST_F(Tasks, ZeroDelayResumesAsASeparateStep) {
    bool resumed = false;
    auto body = [&]() -> Task<void> {
        co_await Delay(0ms);
        resumed = true;
    };
    auto task = body();
    // Even a delay of nothing goes through the loop, so code after the call can rely on the rest
    // of the body not having run yet.
    EXPECT_FALSE(resumed);
    loop.Poll();
    EXPECT_TRUE(resumed);
}

TEST_F(Tasks, AwaitReturnsValuesAndCanBeRepeated) {
    auto inner = AddLater(2, 3, 5ms);
    auto coroutine1 = [&]() -> Task<int> {
        int first = co_await inner;
        // Awaiting a named task leaves its value in place, so the second await reads 5 again and
        // the sum is 10.
        int second = co_await inner;
        co_return first + second;
    };
    auto outer = coroutine1();
    loop.Advance(5ms);
    EXPECT_EQ(outer.GetResult(), 10);
}

// A value is moved out of an awaited task only when nobody else can read it any more: a copy
// of the task kept elsewhere still reads the whole value afterwards.
TEST_F(Tasks, AnAwaitedValueIsMovedOnlyWhenNoOtherHolderRemains) {
    const std::vector<int> expected{1, 2, 3};
    auto make = [&]() -> Task<std::vector<int>> {
        co_await Delay(1ms);
        co_return expected;
    };
    for (const bool keepACopy : {false, true}) {
        SCOPED_TRACE(keepACopy ? "a copy is kept" : "a temporary only");
        std::optional<Task<std::vector<int>>> kept;
        auto reader = [&]() -> Task<std::vector<int>> {
            auto task = make();
            if (keepACopy) kept = task;
            co_return co_await std::move(task);
        };
        auto outer = reader();
        loop.Advance(1ms);
        EXPECT_EQ(outer.GetResult(), expected);
        // Had the await moved the value out in spite of the copy, the kept task would read an
        // emptied vector here.
        if (keepACopy) {
            EXPECT_EQ(kept->GetResult(), expected);
        }
    }
}

TEST_F(Tasks, ExceptionsPropagateThroughAwaits) {
    auto coroutine2 = [&]() -> Task<std::string> {
        try {
            co_await Throw("boom", 1ms);
        } catch (const std::runtime_error& e) {
            // The exception thrown inside the awaited task is raised again at the co_await, so an
            // ordinary handler around it works.
            co_return std::string("caught ") + e.what();
        }
        co_return "not thrown";
    };
    auto outer = coroutine2();
    loop.Advance(1ms);
    EXPECT_EQ(outer.GetResult(), "caught boom");
}

TEST_F(Tasks, DroppedTaskFinishesOnItsOwn) {
    bool finished = false;
    // A capturing lambda coroutine must outlive its run: its captures live in the closure.
    auto coroutine3 = [&]() -> Task<void> {
        co_await Delay(3ms);
        finished = true;
    };
    { auto dropped = coroutine3(); }
    loop.Advance(3ms);
    EXPECT_TRUE(finished);
}

TEST_F(Tasks, UnobservedFailureIsLogged) {
    { auto dropped = Throw("nobody looked", 1ms); }
    // The task fails with no holder left who could read the failure, so the log is the one place
    // where it can still show up.
    loop.Advance(1ms);
    EXPECT_TRUE(log.Sink().Contains("nobody looked"));
}

// Cancellation before, during and after an await.
TEST_F(Tasks, CancellationBeforeDuringAndAfterAwait) {
    struct Case {
        const char* name;
        Duration cancelAt; // negative: before the task starts
        bool expectCancelled;
    };
    const Case cases[] = {
        {"before", -1ms, true},
        {"during", 5ms, true},
        {"after", 20ms, false},
    };
    // The delay is 10 ms in each case. A cancel before the start or at 5 ms beats it, while one at
    // 20 ms finds the task already completed and must leave its value of 2 alone.
    for (const auto& c : cases) {
        CancellationTokenSource source;
        if (c.cancelAt < 0ms) source.Cancel();
        auto task = AddLater(1, 1, 10ms, source.Token());
        if (c.cancelAt >= 0ms) {
            loop.Advance(c.cancelAt);
            source.Cancel();
        }
        // Gives the cancelled await its later step. It also moves past the 10 ms deadline, so a
        // delay that ignored the token would complete with a value and fail the check below.
        loop.Advance(20ms);
        ASSERT_TRUE(task.IsCompleted()) << c.name;
        EXPECT_EQ(task.IsCanceled(), c.expectCancelled) << c.name;
        if (c.expectCancelled) {
            EXPECT_THROW(task.GetResult(), OperationCanceledException);
        } else {
            EXPECT_EQ(task.GetResult(), 2) << c.name;
        }
    }
    EXPECT_EQ(loop.PendingTimers(), 0u) << "cancelled delays remove their timers";
}

TEST_F(Tasks, CancelledAwaitResumesAsALaterStepNotInsideCancel) {
    CancellationTokenSource source;
    bool resumed = false;
    auto coroutine4 = [&]() -> Task<void> {
        try {
            co_await Delay(1s, source.Token());
        } catch (const OperationCanceledException&) {
            resumed = true;
        }
    };
    auto task = coroutine4();
    source.Cancel();
    EXPECT_FALSE(resumed);
    // Poll does not move the manual clock, so the 1 s timer cannot be what resumes the coroutine:
    // it is the cancel.
    loop.Poll();
    EXPECT_TRUE(resumed);
}

TEST_F(Tasks, CompletionSourceBridgesCallbacks) {
    TaskCompletionSource<int> source;
    // The co_await binds tighter than the multiplication, so the awaited value is what gets
    // doubled.
    auto coroutine5 = [&]() -> Task<int> { co_return co_await source.GetTask() * 2; };
    auto task = coroutine5();
    EXPECT_FALSE(task.IsCompleted());
    // The waiting coroutine resumes inside this call, which is why its result can be read below
    // without running the loop.
    EXPECT_TRUE(source.TrySetResult(21));
    // The first result stands: a second attempt is refused and changes nothing, so the task still
    // gives 21 * 2 = 42.
    EXPECT_FALSE(source.TrySetResult(1));
    EXPECT_EQ(task.GetResult(), 42);
}

TEST_F(Tasks, AbandonedCompletionSourceEndsWaitersAsCancelled) {
    Task<void> waiter;
    {
        TaskCompletionSource<void> source;
        // The lambda captures nothing and takes the task as a parameter, because the closure is a
        // temporary that is gone while the coroutine still waits. Holding the task does not keep
        // the source open, so the source's end still cancels the waiter.
        waiter = [](Task<void> t) -> Task<void> { co_await t; }(source.GetTask());
    }
    ASSERT_TRUE(waiter.IsCompleted());
    EXPECT_TRUE(waiter.IsCanceled());
}

TEST_F(Tasks, WhenAllWaitsForEveryTaskThenRethrowsTheFirstFailure) {
    std::vector<Task<int>> tasks;
    tasks.push_back(AddLater(1, 0, 3ms));
    tasks.push_back(AddLater(2, 0, 1ms));
    auto all = WhenAll(std::move(tasks));
    loop.Advance(3ms);
    // Results keep the order of the tasks and not of their completion: the second task ends at 1
    // ms, the first at 3 ms.
    EXPECT_EQ(all.GetResult(), (std::vector<int>{1, 2}));

    bool slowFinished = false;
    std::vector<Task<void>> mixed;
    mixed.push_back(Throw("first", 1ms));
    auto coroutine6 = [&]() -> Task<void> {
        co_await Delay(5ms);
        slowFinished = true;
    };
    mixed.push_back(coroutine6());
    mixed.push_back(Throw("second", 2ms));
    auto failing = WhenAll(std::move(mixed));
    // Both failures, at 1 and 2 ms, have happened by now, and the slow task needs until 5 ms. A
    // combined task that ended early would leave the slow one running behind its caller's back.
    loop.Advance(2ms);
    EXPECT_FALSE(failing.IsCompleted()) << "still waits for the slow one";
    loop.Advance(3ms);
    EXPECT_TRUE(slowFinished);
    try {
        failing.GetResult();
        // Reached only when GetResult did not throw.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
}

TEST_F(Tasks, WhenAnyReturnsTheFirstAndALinkedTokenStopsTheOthers) {
    CancellationTokenSource source;
    std::vector<Task<int>> tasks;
    tasks.push_back(AddLater(1, 0, 30ms, source.Token()));
    tasks.push_back(AddLater(2, 0, 10ms, source.Token()));
    tasks.push_back(AddLater(3, 0, 20ms, source.Token()));
    auto coroutine7 = [&]() -> Task<int> {
        // The answer is an index into the vector, here 1 for the 10 ms task. The vector is passed
        // without being moved, so the winner can be awaited again for its value and the losers
        // examined.
        size_t index = co_await WhenAny(tasks);
        // The three tasks share one token. The winner has already completed and keeps its result,
        // while the other two drop their delays.
        source.Cancel();
        co_return co_await tasks[index];
    };
    auto first = coroutine7();
    loop.Advance(10ms);
    EXPECT_EQ(first.GetResult(), 2);
    loop.Poll();
    EXPECT_TRUE(tasks[0].IsCanceled());
    EXPECT_TRUE(tasks[2].IsCanceled());
    EXPECT_EQ(loop.PendingTimers(), 0u);
}

TEST_F(Tasks, WhenAnyPrefersTheLowestAlreadyCompleted) {
    std::vector<Task<int>> tasks;
    tasks.push_back(AddLater(1, 0, 10ms));
    tasks.push_back(Task<int>::FromResult(5));
    tasks.push_back(Task<int>::FromResult(6));
    auto any = WhenAny(tasks);
    // Two tasks were complete from the start, and the lower index wins. Index 0 is still pending
    // and does not hold up the answer, which is there without running the loop.
    EXPECT_EQ(any.GetResult(), 1u);
    loop.Advance(10ms);
}

TEST_F(Tasks, ForgetLogsAFailureAsALaterStep) {
    Forget(Throw("forgotten failure", 1ms));
    loop.Advance(1ms);
    EXPECT_TRUE(log.Sink().Contains("forgotten failure"));

    std::string handled;
    // A handler takes the place of the log: the failure goes to it, and no line is written.
    Forget(Throw("handled failure", 1ms),
           [&](std::exception_ptr e) { handled = DescribeException(e); });
    loop.Advance(1ms);
    EXPECT_EQ(handled, "handled failure");
    EXPECT_FALSE(log.Sink().Contains("handled failure"));
}

TEST_F(Tasks, ForgetAndCallBackTable) {
    // Outcome, then which callback ran.
    std::vector<std::string> calls;
    auto onFail = [&](std::exception_ptr e) {
        calls.push_back(std::string(IsCancellation(e) ? "cancelled:" : "failed:") +
                        DescribeException(e));
    };

    // The success callback receives the task's value, 1 + 2 = 3, and the failure callback stays
    // unused.
    ForgetAndCallBack(
        AddLater(1, 2, 1ms), [&](int v) { calls.push_back("value:" + std::to_string(v)); }, onFail);
    loop.Advance(1ms);

    CancellationTokenSource source;
    ForgetAndCallBack(
        AddLater(1, 2, 1ms, source.Token()), [&](int) { calls.push_back("should not run"); },
        onFail);
    // A cancel counts as a failure for the callbacks: the value callback is skipped and the
    // failure one can tell the two apart with IsCancellation.
    source.Cancel();
    loop.Poll();

    // Here the task itself succeeds and its callback throws. That exception reaches the same
    // failure callback instead of escaping into the loop.
    ForgetAndCallBack(
        Delay(1ms), [&] { throw std::runtime_error("callback threw"); }, onFail);
    loop.Advance(1ms);

    // The success callback may be left null when, as here, only the failure matters.
    ForgetAndCallBack(Throw("task threw", 1ms), nullptr, onFail);
    loop.Advance(1ms);

    EXPECT_EQ(calls, (std::vector<std::string>{"value:3", "cancelled:The operation was canceled.",
                                               "failed:callback threw", "failed:task threw"}));
}

TEST_F(Tasks, ForgetAndCallBackOfACompletedTaskStillRunsAsALaterStep) {
    bool called = false;
    ForgetAndCallBack(Task<void>::CompletedTask(), [&] { called = true; });
    // The callback waits for the loop even though the task is complete, so the caller gets to
    // finish its own code first, whatever state the task was in.
    EXPECT_FALSE(called);
    loop.Poll();
    EXPECT_TRUE(called);
}

TEST_F(Tasks, WaitUntilPollsOnTheClock) {
    int value = 0;
    // The condition is looked at every 100 ms. The value changes at 250 ms, after the look at 200,
    // so the wait ends at 300.
    auto wait = WaitUntil([&] { return value >= 3; }, 100ms);
    loop.ScheduleAfter(250ms, [&] { value = 3; });
    loop.Advance(250ms);
    EXPECT_FALSE(wait.IsCompleted()) << "seen at the next poll";
    loop.Advance(50ms);
    EXPECT_TRUE(wait.IsCompletedSuccessfully());
}

TEST_F(Tasks, LongChainOfZeroDelaysDoesNotGrowTheStack) {
    int steps = 0;
    // A named std::function lets the body start the next step through itself. It is captured by
    // reference, so it has to outlive the whole chain.
    std::function<Task<void>()> step;
    step = [&]() -> Task<void> {
        co_await Delay(0ms);
        // The call to step returns as soon as the new coroutine reaches its delay. The loop
        // resumes that one later from its own stack, so the 100000 steps follow one another
        // instead of nesting.
        if (++steps < 100000) Forget(step());
    };
    Forget(step());
    // One Poll is enough for the whole chain, since zero delays that are added while it runs are
    // still picked up.
    loop.Poll();
    EXPECT_EQ(steps, 100000);
}

TEST_F(Tasks, PendingWaitsEndAsCancelledWhenTheLoopGoes) {
    bool sawCancel = false;
    auto coroutine8 = [&]() -> Task<void> {
        try {
            co_await Delay(1h);
        } catch (const OperationCanceledException&) {
            sawCancel = true;
        }
    };
    {
        MainLoop inner(std::make_shared<ManualGameClock>());
        // The wait lands on the newer loop, not on the fixture's, and ends when that loop does.
        // The closure is declared outside the block because the coroutine still uses its captures
        // while the loop is being destroyed.
        Forget(coroutine8());
    }
    EXPECT_TRUE(sawCancel);
}

TEST_F(Tasks, ACoroutineHoldingItsOwnSourceEndsWhenTheLoopGoes) {
    bool sawCancel = false;
    auto waitOnOwnSource = [&]() -> Task<void> {
        TaskCompletionSource<int> source; // kept alive by this very frame
        try {
            // The source cannot end this wait by being destroyed, because it goes with the frame
            // and the frame is waiting on it. The loop's end has to break that circle.
            co_await source.GetTask();
        } catch (const OperationCanceledException&) {
            sawCancel = true;
        }
    };
    {
        MainLoop inner(std::make_shared<ManualGameClock>());
        Forget(waitOnOwnSource());
    }
    EXPECT_TRUE(sawCancel);
}

namespace {
// Counts its destruction, to see that a coroutine's locals go when it ends.
struct Local {
    int* destroyed;
    ~Local() { ++*destroyed; }
};

// Stands for a caller's own cancellation type, so that a check comparing exact types would fail.
class DerivedCancellation : public OperationCanceledException {};
} // namespace

TEST_F(Tasks, RelayPassesTheSameFailureOnWithoutThrowingInTheAwaitingCoroutine) {
    struct Case {
        const char* name;
        bool later;  // the relayed task completes after the await began
        int outcome; // 0 value, 1 failure, 2 cancellation
    };
    for (const Case c :
         {Case{"value now", false, 0}, Case{"value later", true, 0}, Case{"failure now", false, 1},
          Case{"failure later", true, 1}, Case{"cancelled later", true, 2}}) {
        TaskCompletionSource<int> inner;
        auto error = c.outcome == 1 ? std::make_exception_ptr(std::runtime_error("inner"))
                                    : std::make_exception_ptr(OperationCanceledException());
        // Completes the inner task with the case's outcome, either before the await begins or
        // while it is waiting.
        auto settle = [&] {
            if (c.outcome == 0)
                inner.TrySetResult(41);
            else
                inner.TrySetException(error);
        };
        if (!c.later) settle();
        int destroyed = 0;
        bool after = false;
        auto relaying = [&](Task<int> task) -> Task<int> {
            Local local{&destroyed};
            // A value comes back as from a plain await, 41 here, and the body goes on to 42. A
            // failure ends the coroutine at this point: its locals are destroyed and the lines
            // below do not run.
            const int value = co_await Relay(task);
            after = true;
            co_return value + 1;
        };
        auto outer = relaying(inner.GetTask());
        if (c.later) {
            EXPECT_FALSE(outer.IsCompleted()) << c.name;
            settle();
        }
        // No loop step is needed: the relaying coroutine has ended by the time settle returns.
        ASSERT_TRUE(outer.IsCompleted()) << c.name;
        EXPECT_EQ(destroyed, 1) << c.name;
        if (c.outcome == 0) {
            EXPECT_EQ(outer.GetResult(), 42) << c.name;
            EXPECT_TRUE(after);
        } else {
            EXPECT_FALSE(after) << c.name;
            // Two exception pointers are equal only when they refer to the same exception object,
            // so a copy with the same text would not pass.
            EXPECT_EQ(outer.State()->Error(), error) << c.name << ": the very same failure";
            EXPECT_EQ(outer.IsCanceled(), c.outcome == 2) << c.name;
            // This branch reads the failure through the state and not through GetResult. Without
            // the mark it would count as unobserved and be logged, and the check after the loop
            // would fail.
            outer.State()->MarkObserved();
        }
    }
    EXPECT_FALSE(log.Sink().Contains("unobserved"));
}

TEST_F(Tasks, SettledWaitsForAnyOutcomeAndEndWithEndsTheCoroutineWithAFailure) {
    TaskCompletionSource<int> inner;
    int destroyed = 0;
    bool after = false;
    auto body = [&](Task<int> task) -> Task<int> {
        Local local{&destroyed};
        // Returns for a failed task as well and throws nothing, so the body has to look at the
        // task itself to learn the outcome.
        co_await Settled(task);
        // EndWith does not come back: the coroutine ends with the given failure, its locals are
        // destroyed and the assignment below is skipped.
        if (task.IsFaulted()) co_await EndWith(task.State()->Error());
        after = true;
        co_return 0;
    };
    auto outer = body(inner.GetTask());
    EXPECT_FALSE(outer.IsCompleted());
    auto error = std::make_exception_ptr(std::runtime_error("settled"));
    inner.TrySetException(error);
    ASSERT_TRUE(outer.IsFaulted());
    EXPECT_FALSE(after);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(outer.State()->Error(), error);
    EXPECT_THROW(outer.GetResult(), std::runtime_error);
}

TEST_F(Tasks, DelayUnlessCancelledAnswersInsteadOfFailing) {
    CancellationTokenSource source;
    // The answer is true when the time ran out and false when the token stopped it, so the caller
    // needs no handler for the cancel.
    auto elapsed = DelayUnlessCancelled(10ms);
    auto cancelled = DelayUnlessCancelled(1h, source.Token());
    source.Cancel();
    EXPECT_FALSE(cancelled.IsCompleted()) << "a cancelled wait ends as a later step";
    loop.Poll();
    ASSERT_TRUE(cancelled.IsCompletedSuccessfully());
    EXPECT_FALSE(cancelled.GetResult());
    EXPECT_FALSE(elapsed.IsCompleted());
    loop.Advance(10ms);
    EXPECT_TRUE(elapsed.GetResult());
    // With a token that is already cancelled there is nothing to wait for: the answer is there at
    // once and no timer is left behind.
    auto already = DelayUnlessCancelled(1s, source.Token());
    ASSERT_TRUE(already.IsCompleted());
    EXPECT_FALSE(already.GetResult());
    EXPECT_EQ(loop.PendingTimers(), 0u);
}

TEST_F(Tasks, CancellationIsRecognisedThroughDerivedTypesToo) {
    EXPECT_TRUE(IsCancellation(std::make_exception_ptr(OperationCanceledException())));
    EXPECT_TRUE(IsCancellation(std::make_exception_ptr(DerivedCancellation())));
    EXPECT_FALSE(IsCancellation(std::make_exception_ptr(std::runtime_error("no"))));
    EXPECT_FALSE(IsCancellation(nullptr));
    EXPECT_TRUE(Task<int>::FromCanceled().IsCanceled());
}

// Every kind of waiter (a coroutine, a plain function, a callback object) runs once, in the
// order they were added, however many there are; a state that goes without completing lets
// go of the callbacks that never ran.
TEST_F(Tasks, WaitersRunInTheOrderTheyWereAddedAndUnrunOnesGoWithTheirState) {
    // With three kinds of waiter in each round, these counts put 3, 6 and 15 waiters on one state.
    for (const int count : {1, 2, 5}) {
        SCOPED_TRACE(count);
        TaskCompletionSource<int> source;
        std::vector<std::string> order;
        std::vector<Task<void>> awaiting;
        struct Plain {
            std::vector<std::string>* order;
            int index;
        };
        std::vector<Plain> plains;
        // The state keeps a raw pointer to each element, so the vector must not reallocate while
        // it grows. The reserve guarantees that.
        plains.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const auto index = std::to_string(i);
            // The closure is a temporary, so the coroutine gets what it needs as parameters. The
            // source and the name are copied into its frame, and the order vector is a reference
            // to a longer-lived local.
            awaiting.push_back([](TaskCompletionSource<int> s, std::vector<std::string>& out,
                                  std::string name) -> Task<void> {
                co_await s.GetTask();
                out.push_back("coroutine " + name);
            }(source, order, index));
            source.GetTask().State()->OnCompleted(
                [&order, index] { order.push_back("callback " + index); });
            plains.push_back(Plain{&order, i});
            // This form takes a function and an untyped pointer. The state does not own what the
            // pointer refers to, so the element has to live until the waiter has run.
            source.GetTask().State()->OnCompleted(
                [](detail::TaskStateBase&, void* p) {
                    auto& plain = *static_cast<Plain*>(p);
                    plain.order->push_back("plain " + std::to_string(plain.index));
                },
                &plains.back());
        }
        // Runs the waiters before returning, so the order can be compared straight away.
        source.TrySetResult(1);
        std::vector<std::string> expected;
        for (int i = 0; i < count; ++i)
            for (const char* kind : {"coroutine ", "callback ", "plain "})
                expected.push_back(kind + std::to_string(i));
        EXPECT_EQ(order, expected);
    }

    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    {
        auto pending = detail::MakeTaskState<void>();
        for (int i = 0; i < 3; ++i)
            pending->OnCompleted([held] { FAIL() << "a dropped task's waiter ran"; });
        // The copies in the three callbacks are now the only owners, so the weak pointer tells
        // when the last callback has been destroyed.
        held.reset();
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}
