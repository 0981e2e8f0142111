/*
 * Exercises tweens from creation to death on the fixture's 60-frame clock: timing, start and end
 * values, time scales, kills, linked lifetimes, targets, slots and awaited ends. A tween is made
 * from a getter and a setter, configured by chained calls and first played on the following frame.
 * Frames then drives it, and the tests inspect what the setter wrote and which callbacks ran. Many
 * setters write to locals by reference, so those locals must outlive the frames being played.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TweenFixture.hpp"
#include "platform/async/Forget.hpp"
#include "platform/tween/TweenSlot.hpp"
#include "platform/tween/Tweens.hpp"

using namespace Platform::Tween;
using namespace Platform::Async;

namespace {
struct Box {
    float x = 0;
    int written = 0;
    // Counts setter calls, which shows whether a tween touched the box even when x looks
    // unchanged.
    int sets = 0;
};

// The lambdas hold box by reference, so it must live as long as the tween can still write to it.
TweenerPtr<float> MoveX(Box& box, float end, float duration) {
    return Tweens::To<float>([&box] { return box.x; },
                             [&box](const float& v) {
                                 box.x = v;
                                 ++box.sets;
                             },
                             end, duration);
}
using TweenTest = TweenFixture;
} // namespace

TEST_F(TweenTest, ATweenStartsNextFrameAndEndsOnItsLastFrame) {
    Box box;
    int completed = 0, started = 0, updates = 0;
    auto tween = MoveX(box, 10, 1.0f);
    tween->SetEase(Ease::Linear).OnStart([&] { ++started; }).OnUpdate([&] { ++updates; });
    tween->OnComplete([&] { ++completed; });
    // Creation writes nothing, which is why the settings chained above can still take effect.
    EXPECT_EQ(box.sets, 0);
    Frames(30);
    EXPECT_EQ(started, 1);
    EXPECT_NEAR(box.x, 5, 1e-4);
    // Frame 59 falls just short of 1 s; frame 60 lands on the end value exactly, with no rounding
    // left over.
    Frames(29);
    EXPECT_EQ(completed, 0);
    EXPECT_LT(box.x, 10);
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(box.x, 10);
    EXPECT_EQ(updates, 60);
    EXPECT_FALSE(tween->IsActive()); // auto-killed
    Frames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, DelaysFromAndRelative) {
    Box box{.x = 2};
    auto delayed = MoveX(box, 4, 0.5f);
    delayed->SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(30);
    EXPECT_EQ(box.x, 2); // nothing during the delay
    Frames(15);
    // 45 frames less 30 of delay leave half the tween: between 2 and 4 that is 3.
    EXPECT_NEAR(box.x, 3, 1e-4);
    Frames(15);
    EXPECT_EQ(box.x, 4);

    // From: starts at the given value at once and ends at the value it had.
    auto from = MoveX(box, 0, 0.5f);
    // The 0 passed as the end is discarded: the current 4 becomes the end, and -6 is written at
    // once, before any frame.
    from->From(-6);
    EXPECT_EQ(box.x, -6);
    Frames(30);
    EXPECT_EQ(box.x, 4);

    auto relative = MoveX(box, 3, 0.5f);
    relative->SetRelative();
    Frames(30);
    // SetRelative makes 3 an offset from the start value: 4 + 3 = 7.
    EXPECT_EQ(box.x, 7);
}

TEST_F(TweenTest, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
    Box game, real;
    MoveX(game, 1, 1.0f)->SetEase(Ease::Linear);
    MoveX(real, 1, 1.0f)->SetEase(Ease::Linear).SetUpdate(UpdateType::Real);
    // Stopped game time holds the first tween still, while the Real one covers 30 of its 60
    // frames.
    loop.Frames().SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(game.x, 0);
    EXPECT_NEAR(real.x, 0.5f, 1e-4);
    loop.Frames().SetTimeScale(0.25f);
    Frames(60);
    // 60 frames at a quarter of the speed are 0.25 s of game time.
    EXPECT_NEAR(game.x, 0.25f, 1e-4);
    EXPECT_EQ(real.x, 1);

    Box fast;
    MoveX(fast, 1, 1.0f)->SetTimeScale(2);
    loop.Frames().SetTimeScale(1);
    Frames(30);
    EXPECT_EQ(fast.x, 1);
}

TEST_F(TweenTest, KillStopsWhereItStandsAndKillCompleteJumpsToTheEnd) {
    Box a, b, c;
    int completeA = 0, completeB = 0, killedB = 0, completeC = 0;
    auto ta = MoveX(a, 10, 1.0f);
    ta->SetEase(Ease::Linear).OnComplete([&] { ++completeA; });
    auto tb = MoveX(b, 10, 1.0f);
    tb->OnComplete([&] { ++completeB; }).OnKill([&] { ++killedB; });
    auto tc = MoveX(c, 10, 1.0f);
    tc->SetAutoKill(false).OnComplete([&] { ++completeC; });
    Frames(30);
    ta->Kill();
    tb->Kill(true);
    tc->Complete();
    EXPECT_NEAR(a.x, 5, 1e-4);
    EXPECT_EQ(b.x, 10);
    EXPECT_EQ(c.x, 10);
    Frames(60);
    EXPECT_NEAR(a.x, 5, 1e-4);
    EXPECT_EQ(completeA, 0);
    // The 60 frames since the kill show that neither callback of b runs a second time.
    EXPECT_EQ((std::pair{completeB, killedB}), (std::pair{1, 1}));
    EXPECT_EQ(completeC, 1);
    EXPECT_TRUE(tc->IsActive()); // not auto-killed: stays, complete
    EXPECT_TRUE(tc->IsComplete());
    EXPECT_FALSE(ta->IsActive());
}

TEST_F(TweenTest, ATweenDiesWithItsLinkedObjectWithoutTouchingIt) {
    auto owner = std::make_shared<Box>();
    // Captured weakly on purpose: a shared pointer inside the lambdas would keep the box alive,
    // and the link would not expire.
    std::weak_ptr<Box> weak = owner;
    int completed = 0;
    auto tween = Tweens::To<float>([weak] { return weak.lock()->x; },
                                   [weak](const float& v) {
                                       auto box = weak.lock();
                                       // ASSERT_TRUE returns from this void lambda, so a failure
                                       // is reported without dereferencing null.
                                       ASSERT_TRUE(box) << "setter ran for a destroyed object";
                                       box->x = v;
                                   },
                                   1, 1.0f);
    tween->SetLink(owner).OnComplete([&] { ++completed; });
    Frames(10);
    owner.reset();
    Frames(60);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, KillAllOfATargetReachesNestedTweens) {
    Box box, other;
    int target = 0;
    auto root = MoveX(box, 1, 1.0f);
    // The address serves as an identity. Two tweens carry it, one standing alone and one inside
    // the sequence.
    root->SetTarget(&target);
    auto sequence = Sequence::Create();
    auto nested = MoveX(box, 2, 1.0f);
    nested->SetTarget(&target);
    sequence->Append(nested).Join(MoveX(other, 5, 1.0f));
    EXPECT_EQ(tweens.TweensOf(&target).size(), 2u);
    EXPECT_EQ(tweens.KillAll(&target), 2u);
    Frames(60);
    // Both tweens on this box were killed before their first frame, so the setter did not run at
    // all.
    EXPECT_EQ(box.sets, 0);
    EXPECT_EQ(other.x, 5); // the rest of the sequence plays on
    EXPECT_TRUE(tweens.TweensOf(&target).empty());
}

TEST_F(TweenTest, ValueShapes) {
    std::vector<int> counts;
    Tweens::Counter(0, 100, 1.0f, [&](int v) { counts.push_back(v); })->SetEase(Ease::Linear);
    float angleFast = 350, angleTurn = 0, angleAdd = 10;
    auto rotation = [](float& angle, float end, RotateMode mode) {
        Tweens::Rotate([&angle] { return angle; }, [&angle](const float& v) { angle = v; }, end,
                       0.5f, mode)
            ->SetEase(Ease::Linear);
    };
    rotation(angleFast, 10, RotateMode::Fast);
    // By the short way, 0 to 360 is no distance; this mode keeps the whole turn, which stands at
    // 180 at half time.
    rotation(angleTurn, 360, RotateMode::FastBeyond360);
    rotation(angleAdd, 90, RotateMode::Relative);
    Frames(15);
    EXPECT_NEAR(angleFast, 360, 1e-3); // through 0, not back round through 180
    EXPECT_NEAR(angleTurn, 180, 1e-3);
    Frames(15);
    EXPECT_NEAR(angleFast, 370, 1e-3);
    EXPECT_NEAR(angleTurn, 360, 1e-3);
    EXPECT_NEAR(angleAdd, 100, 1e-3);
    Frames(30);
    EXPECT_EQ(counts.back(), 100);
    // One value arrives per frame, so index 29 is frame 30, halfway to 100.
    EXPECT_EQ(counts[29], 50);
    for (size_t i = 1; i < counts.size(); ++i)
        EXPECT_LE(counts[i - 1], counts[i]);
    EXPECT_EQ(Tweens::ShortestAngleDelta(10, 350), -20);
    // Exactly half a turn is reported as +180, not -180.
    EXPECT_EQ(Tweens::ShortestAngleDelta(0, 180), 180);
}

TEST_F(TweenTest, PunchShakeAndPathEndWhereTheyShould) {
    float punched = 1, shaken = 0, along = 0;
    float highest = 1;
    Tweens::Punch<float>([&] { return punched; },
                         [&](const float& v) {
                             punched = v;
                             highest = std::max(highest, v);
                         },
                         0.5f, 0.2f, 1, 1);
    float farthest = 0;
    // The combining function adds the length of the two offsets to the start of 0, so farthest
    // measures how far the shake strays; it must stay within 20.
    Tweens::Shake<float>(
        [&] { return shaken; },
        [&](const float& v) {
            shaken = v;
            farthest = std::max(farthest, std::abs(v));
        },
        [](const float& start, float dx, float dy) { return start + std::hypot(dx, dy); }, 1.0f, 20,
        10, 90, true);
    std::vector<float> visited;
    Tweens::Path<float>([&] { return along; },
                        [&](const float& v) {
                            along = v;
                            visited.push_back(v);
                        },
                        {10, 5}, 1.5f,
                        [](const float& a, const float& b) { return std::abs(b - a); })
        ->SetEase(Ease::Linear);
    Frames(90);
    EXPECT_EQ(punched, 1);
    EXPECT_GT(highest, 1.4f);
    EXPECT_EQ(shaken, 0);
    EXPECT_GT(farthest, 5);
    EXPECT_LE(farthest, 20);
    EXPECT_EQ(along, 5);
    // 15 units at even speed: the turn at 10 comes at two thirds of the way.
    EXPECT_NEAR(visited[59], 10, 1e-3);
    // The path runs from 0 to 10 and back to 5 without overshooting at the turn.
    EXPECT_NEAR(*std::max_element(visited.begin(), visited.end()), 10, 1e-3);
}

TEST_F(TweenTest, ShakeIsRepeatableWithTheSeed) {
    auto run = [&] {
        // Seeding in each run is what makes the results equal; otherwise the second run would go
        // on from where the first left the generator.
        Platform::Async::Random::SeedGlobal(99);
        return Tweens::ShakeOffsets(1, 20, 10, 90, true, Platform::Async::Random::Global());
    };
    EXPECT_EQ(run(), run());
    auto offsets = run();
    EXPECT_EQ(offsets.front(), (std::pair{0.0f, 0.0f}));
    EXPECT_EQ(offsets.back(), (std::pair{0.0f, 0.0f}));
    // Ten steps have eleven ends; the zero offsets at both ends start and finish the shake on the
    // untouched value.
    EXPECT_EQ(offsets.size(), 11u);
}

TEST_F(TweenTest, StartingAViewsNextAnimationStopsTheRunningOne) {
    Box box;
    TweenSlot slot;
    int firstCompleted = 0;
    slot.Start(MoveX(box, 10, 1.0f))->OnComplete([&] { ++firstCompleted; });
    Frames(30);
    float mid = box.x;
    slot.Start(MoveX(box, -10, 1.0f));
    Frames(1);
    EXPECT_LT(box.x, mid); // only the new one moves it now
    EXPECT_EQ(firstCompleted, 0);
    // The previous tween first jumps to its own end, -10, and the new one moves from there to 3.
    slot.Start(MoveX(box, 3, 1.0f), /*completePrevious=*/true);
    EXPECT_EQ(box.x, -10);
    Frames(60);
    EXPECT_EQ(box.x, 3);
    EXPECT_FALSE(slot.IsRunning());
}

TEST_F(TweenTest, AwaitingTheEndUnderACancellationToken) {
    Box box;
    auto tween = MoveX(box, 1, 1.0f);
    auto wait = tween->AwaitCompletion();
    Frames(59);
    EXPECT_FALSE(wait.IsCompleted());
    Frames(1);
    EXPECT_TRUE(wait.IsCompletedSuccessfully());

    struct Case {
        const char* what;
        CancelBehaviour behaviour;
        int framesBeforeCancel; // -1: the token is cancelled before the wait starts
        // Whether the wait reports cancellation, which is separate from whether the tween survives
        // it.
        bool waitCancelled;
        bool playsOn;
    };
    const Case cases[] = {
        {"kill: killed where it stands, the wait ends normally", CancelBehaviour::Kill, 30, false,
         false},
        {"cancel-await: the wait ends as cancelled, the tween plays on",
         CancelBehaviour::CancelAwait, 10, true, true},
        {"kill-and-cancel on a cancelled token: killed at once, the wait cancelled",
         CancelBehaviour::KillAndCancel, -1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CancellationTokenSource source;
        if (c.framesBeforeCancel < 0) source.Cancel();
        Box moved;
        auto cancelled = MoveX(moved, 1, 1.0f);
        auto cancelledWait = cancelled->AwaitCompletion(source.Token(), c.behaviour);
        if (c.framesBeforeCancel >= 0) {
            Frames(c.framesBeforeCancel);
            source.Cancel();
            // Gives the loop a turn to deliver the cancellation while the clock stands still.
            loop.Poll();
        }
        if (c.waitCancelled) {
            EXPECT_TRUE(cancelledWait.IsCanceled());
            EXPECT_THROW(cancelledWait.GetResult(), OperationCanceledException);
        } else {
            EXPECT_TRUE(cancelledWait.IsCompletedSuccessfully());
        }
        EXPECT_EQ(cancelled->IsActive(), c.playsOn);
        if (c.playsOn) {
            // After 10 frames the remaining 50 bring the tween to its end, although its wait is
            // already over.
            Frames(60 - c.framesBeforeCancel);
            EXPECT_EQ(moved.x, 1);
        } else {
            float stood = moved.x;
            // The tween stands at 0 if the token was cancelled beforehand, otherwise at its value
            // from frame 30; in both cases it must not move again.
            Frames(30);
            EXPECT_EQ(moved.x, stood);
            // A wait on a killed tween ends at once.
            EXPECT_TRUE(cancelled->AwaitCompletion().IsCompletedSuccessfully());
        }
    }
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsInTheNextOne) {
    Box first, second;
    uint64_t secondStartedFrame = 0;
    auto a = MoveX(first, 1, 1.0f / 6); // 10 frames
    // Runs during frame 10 and makes a tween in the middle of the update. The new tween has to
    // wait for frame 11 and not be played in the frame that made it.
    a->OnComplete([&] { MoveX(second, 1, 1.0f)->OnStart([&] { secondStartedFrame = Frame(); }); });
    Frames(10);
    EXPECT_EQ(first.x, 1);
    EXPECT_EQ(secondStartedFrame, 0u);
    Frames(1);
    EXPECT_EQ(secondStartedFrame, 11u);
}
