/*
 * Checks how cancellation sources, tokens and registrations work together: when a callback runs,
 * in what order, and when it is let go. Registrations own their callbacks' place in the source, so
 * destroying or disposing one takes the callback out. Several tests change registrations while
 * Cancel is walking through them, which is where the order and lifetime rules matter most.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/async/Awaitables.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/MainLoop.hpp"

using namespace Platform::Async;
using namespace std::chrono_literals;

TEST(Cancellation, CallbacksRunOnceInRegistrationOrder) {
    CancellationTokenSource source;
    std::vector<int> order;
    auto r1 = source.Token().Register([&] { order.push_back(1); });
    auto r2 = source.Token().Register([&] { order.push_back(2); });
    source.Cancel();
    // Cancelling again must do nothing, or the order would hold four entries.
    source.Cancel();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(source.Token().IsCancellationRequested());
}

TEST(Cancellation, DisposedRegistrationDoesNotRun) {
    CancellationTokenSource source;
    bool ran = false;
    {
        // The registration dies at the end of this block and takes the callback with it, which is
        // why callers must keep the returned object.
        auto registration = source.Token().Register([&] { ran = true; });
    }
    source.Cancel();
    EXPECT_FALSE(ran);
}

TEST(Cancellation, RegisteringOnCancelledTokenRunsAtOnce) {
    CancellationTokenSource source;
    source.Cancel();
    bool ran = false;
    auto registration = source.Token().Register([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(Cancellation, NoneTokenIsNeverCancelled) {
    // A default token belongs to no source, so code can take a token as an optional argument and
    // check it without a special case.
    CancellationToken none;
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
}

TEST(Cancellation, LinkedSourceFollowsAnyParentButNotTheOtherWay) {
    CancellationTokenSource a, b;
    auto linked = CancellationTokenSource::CreateLinkedTokenSource(a.Token(), b.Token());
    linked->Cancel();
    EXPECT_FALSE(a.IsCancellationRequested());

    // A fresh link is needed, since the first was cancelled directly and could no longer show
    // whether a parent reaches it.
    auto linked2 = CancellationTokenSource::CreateLinkedTokenSource(a.Token(), b.Token());
    b.Cancel();
    EXPECT_TRUE(linked2->IsCancellationRequested());
    EXPECT_FALSE(a.IsCancellationRequested());

    auto linked3 = CancellationTokenSource::CreateLinkedTokenSource({b.Token()});
    EXPECT_TRUE(linked3->IsCancellationRequested()) << "a parent already cancelled";
}

TEST(Cancellation, LinkedSourceOutlivedByParentIsSafe) {
    // The linked source goes first, so it must leave the parent's callbacks, or Cancel would call
    // into a destroyed object.
    CancellationTokenSource parent;
    { auto linked = CancellationTokenSource::CreateLinkedTokenSource({parent.Token()}); }
    EXPECT_NO_THROW(parent.Cancel());
}

TEST(Cancellation, CancelAfterUsesTheLoopClock) {
    MainLoop loop(std::make_shared<ManualGameClock>());
    CancellationTokenSource source;
    // No loop is passed in, yet the delay follows the loop's manual clock, so the loop must exist
    // by this point. The limit is exact: not at 99 ms, but at 100 ms.
    source.CancelAfter(100ms);
    loop.Advance(99ms);
    EXPECT_FALSE(source.IsCancellationRequested());
    loop.Advance(1ms);
    EXPECT_TRUE(source.IsCancellationRequested());
}

TEST(Cancellation, RegistrationsDisposedInAnyOrderLeaveTheRestInOrder) {
    CancellationTokenSource source;
    std::vector<int> order;
    // The vector moves its elements as it grows, so registrations must also stay valid when moved.
    std::vector<CancellationRegistration> registrations;
    for (int i = 0; i < 40; ++i)
        registrations.push_back(source.Token().Register([&order, i] { order.push_back(i); }));
    std::vector<int> expected;
    for (int i = 0; i < 40; ++i) {
        // Keeps 4, 9, 14 and so on up to 39, eight in all, and removes the others from between
        // them.
        if (i % 5 == 4)
            expected.push_back(i);
        else
            registrations[static_cast<size_t>(i)].Dispose(); // oldest first
    }
    source.Cancel();
    EXPECT_EQ(order, expected);
}

TEST(Cancellation, ACallbackDisposingALaterOneDuringCancelStopsIt) {
    CancellationTokenSource source;
    std::vector<int> order;
    // Declared before the first callback, which captures it by reference and disposes it before
    // its own turn comes.
    CancellationRegistration second;
    auto first = source.Token().Register([&] {
        order.push_back(1);
        second.Dispose();
    });
    second = source.Token().Register([&] { order.push_back(2); });
    auto third = source.Token().Register([&] { order.push_back(3); });
    source.Cancel();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

// A callback's captures go as soon as it can no longer run: after it ran, when its
// registration goes, or when every token and the source have gone.
TEST(Cancellation, ACallbacksCapturesGoOnceItCanNoLongerRun) {
    enum class End { Cancelled, Disposed, SourceGone };
    for (const End end : {End::Cancelled, End::Disposed, End::SourceGone}) {
        SCOPED_TRACE(static_cast<int>(end));
        auto held = std::make_shared<int>(7);
        std::weak_ptr<int> watch = held;
        int ran = 0;
        auto source = std::make_unique<CancellationTokenSource>();
        auto registration = source->Token().Register([held, &ran] { ran += *held; });
        // From here the callback's capture is the sole owner, so the weak pointer shows exactly
        // when the callback is destroyed.
        held.reset();
        ASSERT_FALSE(watch.expired());
        if (end == End::Cancelled) source->Cancel();
        if (end == End::Disposed) registration.Dispose();
        if (end == End::SourceGone) source.reset();
        // The registration is still in scope here, so the captures must have gone because of the
        // ending itself and not because the registration was destroyed.
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(ran, end == End::Cancelled ? 7 : 0);
        registration.Dispose(); // harmless afterwards, whatever ended it
    }
}

TEST(Cancellation, ACallbackMayDisposeOrMoveItsOwnRegistrationWhileItRuns) {
    CancellationTokenSource source;
    std::vector<int> order;
    CancellationRegistration own;
    CancellationRegistration second;
    CancellationRegistration moved;
    own = source.Token().Register([&] {
        order.push_back(1);
        // Disposing from inside must neither wait for the running callback nor upset the walk to
        // the next one.
        own.Dispose();
    });
    second = source.Token().Register([&] {
        order.push_back(2);
        // The target lives outside the callback, so the registration survives the move and the
        // third callback still gets its turn.
        moved = std::move(second);
    });
    auto third = source.Token().Register([&] { order.push_back(3); });
    source.Cancel();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}
