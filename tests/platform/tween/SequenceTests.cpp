/*
 * Checks how sequences lay tweens, intervals and callbacks on a timeline and play them on a manual
 * clock. Tests build a timeline, advance whole frames, then compare the frame numbers and event
 * order that Item and Mark wrote into the fixture's maps and list. The order of the building calls
 * matters: Append goes to the end of the timeline, while Join takes the start of the last appended
 * or inserted item. Looping, nesting, killing and cancelling are observed through the same
 * records.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TweenFixture.hpp"
#include "platform/tween/Tweens.hpp"

using namespace Platform::Tween;
using Platform::Async::CancellationTokenSource;

namespace {
// Each frame counts as 1/60 s; these record the frame at which things happen.
struct SequenceTest : TweenFixture {
    // Keyed by item name; a later start or end overwrites the earlier frame. Absent items are
    // tested with count, as operator[] would insert a 0 for them.
    std::map<std::string, uint64_t> started, ended;
    std::vector<std::string> events;

    // A tween of `frames` frames that records when it starts and ends.
    TweenPtr Item(const std::string& name, int frames) {
        // Both lambdas share ownership of the value, so it outlives this function for as long as
        // the tween holds them.
        auto value = std::make_shared<float>(0.0f);
        auto tween =
            Tweens::To<float>([value] { return *value; }, [value](const float& v) { *value = v; },
                              1.0f, frames / 60.0f);
        tween->OnStart([this, name] { started[name] = Frame(); }).OnComplete([this, name] {
            ended[name] = Frame();
            events.push_back(name);
        });
        return tween;
    }
    Tween::Callback Mark(const std::string& name) {
        return [this, name] { events.push_back(name + "@" + std::to_string(Frame())); };
    }
};
} // namespace

TEST_F(SequenceTest, AppendJoinInsertAndIntervalsPlaceItemsExactly) {
    auto sequence = Sequence::Create();
    sequence
        ->Append(Item("a", 30))      // 0..30
        .Join(Item("b", 12))         // with a: 0..12
        .Join(Item("c", 6))          // still with a: 0..6
        .AppendInterval(0.25)        // 30..45
        .Join(Item("d", 6))          // an interval counts as appended: 30..36
        .Append(Item("e", 15))       // 45..60
        .Insert(0.75, *Item("f", 3)) // 45..48
        .InsertCallback(0.5, Mark("half"))
        .AppendCallback(Mark("end"))
        .PrependCallback(Mark("first"));
    // a, the interval and e make 30 + 15 + 15 frames, or 1 s; the joined and inserted items end
    // earlier and add nothing.
    EXPECT_NEAR(sequence->Duration(), 1.0, 1e-6);
    // Frame n brings the sequence to n/60 s: the item at 0 starts on frame 1, the one at 0.5 s on
    // frame 30 and those at 0.75 s on frame 45.
    Frames(60);
    // Frame 1 is the sequence's first frame: an item starting at s starts at frame 1 + 60 s.
    EXPECT_EQ(started, (std::map<std::string, uint64_t>{
                           {"a", 1}, {"b", 1}, {"c", 1}, {"d", 30}, {"e", 45}, {"f", 45}}));
    EXPECT_EQ(ended, (std::map<std::string, uint64_t>{
                         {"a", 30}, {"b", 12}, {"c", 6}, {"d", 36}, {"e", 60}, {"f", 48}}));
    EXPECT_EQ(events.front(), "first@1");
    EXPECT_NE(std::find(events.begin(), events.end(), "half@30"), events.end());
    EXPECT_EQ(events.back(), "end@60");
    EXPECT_FALSE(sequence->IsActive());
}

TEST_F(SequenceTest, PrependedIntervalShiftsEverythingAddedSoFar) {
    auto sequence = Sequence::Create();
    // The prepended half second moves a from frames 0..6 to 30..36 and the callback from 0.1 s to
    // 0.6 s, which is frame 36.
    sequence->Append(Item("a", 6)).InsertCallback(0.1, Mark("cb")).PrependInterval(0.5);
    EXPECT_NEAR(sequence->Duration(), 0.6, 1e-6);
    Frames(36);
    EXPECT_EQ(started["a"], 30u);
    EXPECT_EQ(ended["a"], 36u);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "cb@36"}));
}

TEST_F(SequenceTest, LaterItemsStartWhereEarlierOnesEnded) {
    float x = 0;
    auto get = [&x] { return x; };
    auto set = [&x](const float& v) { x = v; };
    std::vector<float> seen;
    auto sequence = Sequence::Create();
    sequence->Append(Tweens::To<float>(get, set, 10, 0.5f)->SetEase(Ease::Linear))
        .Append(Tweens::To<float>(get, set, 20, 0.5f)->SetEase(Ease::Linear));
    sequence->OnUpdate([&] { seen.push_back(x); });
    Frames(30);
    EXPECT_FLOAT_EQ(x, 10);
    Frames(15);
    // The second tween read its start value when its turn came: halfway from 10 to 20 is 15. Had
    // it been read at creation, the tween would run from 0 and stand at 10.
    EXPECT_NEAR(x, 15, 1e-3);
    Frames(15);
    EXPECT_FLOAT_EQ(x, 20);
    EXPECT_EQ(seen.size(), 60u);
}

TEST_F(SequenceTest, LoopsRestartAndYoyoAndEndlessLoopsComplete) {
    float restart = 0, yoyo = 0;
    // Self turns the reference returned by SetEase back into the pointer that Append takes.
    auto make = [](float& v) {
        return Tweens::To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, 1, 0.5f)
            ->SetEase(Ease::Linear)
            .Self();
    };
    auto a = Sequence::Create();
    a->Append(make(restart)).PrependCallback(Mark("loop")).SetLoops(3, LoopType::Restart);
    auto b = Sequence::Create();
    b->Append(make(yoyo)).SetLoops(2, LoopType::Yoyo);
    int stepsA = 0;
    a->OnStepComplete([&] { ++stepsA; });
    EXPECT_DOUBLE_EQ(a->FullDuration(), 1.5);
    Frames(15);
    EXPECT_NEAR(restart, 0.5f, 1e-4);
    Frames(30);
    EXPECT_NEAR(restart, 0.5f, 1e-4); // second loop, restarted from 0
    EXPECT_NEAR(yoyo, 0.5f, 1e-4);    // on its way back
    Frames(15);
    EXPECT_FLOAT_EQ(yoyo, 0);
    EXPECT_FALSE(b->IsActive());
    Frames(30);
    EXPECT_FLOAT_EQ(restart, 1);
    EXPECT_EQ(stepsA, 3);
    // A loop's first callback comes on the first frame at or past the loop's start.
    EXPECT_EQ(events, (std::vector<std::string>{"loop@1", "loop@30", "loop@60"}));

    float pulse = 0;
    auto endless = Sequence::Create();
    endless->Append(make(pulse)).SetLoops(-1, LoopType::Yoyo);
    EXPECT_TRUE(std::isinf(endless->FullDuration()));
    Frames(600);
    EXPECT_TRUE(endless->IsPlaying());
    // 600 frames are 10 s, or 20 loops of 0.5 s. An even count means the loop now playing runs
    // forward, which is why Complete leaves pulse at 1.
    EXPECT_EQ(endless->CompletedLoops(), 20);
    Frames(15);
    endless->Complete();
    EXPECT_FLOAT_EQ(pulse, 1); // the end of the current (forward) loop
    EXPECT_FALSE(endless->IsActive());
}

TEST_F(SequenceTest, NestedSequencesAndTheSequencesOwnTimeScale) {
    auto inner = Sequence::Create();
    inner->Append(Item("inner1", 6)).Append(Item("inner2", 6)).AppendCallback(Mark("innerEnd"));
    auto outer = Sequence::Create();
    outer->Append(Item("first", 12)).Append(inner).Join(Item("beside", 3));
    EXPECT_NEAR(outer->Duration(), 24.0 / 60, 1e-6);
    // Played to last 48 frames: the natural duration divided by the wanted seconds.
    outer->SetTimeScale(static_cast<float>(outer->Duration() / 0.8));
    int completed = 0;
    outer->OnComplete([&] { ++completed; });
    // The scale is 0.4 / 0.8 = 0.5, so natural frame 12 falls on frame 24 and natural frame 24 on
    // frame 48, for the nested items too.
    Frames(48);
    EXPECT_EQ(started["inner1"], 24u);
    EXPECT_EQ(started["beside"], 24u);
    EXPECT_EQ(ended["beside"], 30u);
    EXPECT_EQ(ended["inner2"], 48u);
    EXPECT_EQ(events.back(), "innerEnd@48");
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(inner->IsActive()); // went with its parent
}

TEST_F(SequenceTest, KillCompleteAndDestroyedTargetsInsideASequence) {
    // The int is just a lifetime to link to. The tween writes to touched, which stays alive, so a
    // write after the reset would show up in the check.
    auto owner = std::make_shared<int>(0);
    float touched = 0;
    auto linked =
        Tweens::To<float>([&] { return touched; }, [&](const float& v) { touched = v; }, 1, 0.5f);
    linked->SetLink(owner);
    auto sequence = Sequence::Create();
    // linked is the longest of the first two, at 0..30, so b is placed at 30..42 although a ends
    // at 12.
    sequence->Append(Item("a", 12)).Join(linked).Append(Item("b", 12)).AppendCallback(Mark("end"));
    Frames(6);
    float before = touched;
    owner.reset(); // the object under the running sequence is destroyed
    Frames(40);
    EXPECT_EQ(touched, before);
    // The rest of the timeline keeps its times: b waits for the linked tween's slot.
    EXPECT_EQ(started["b"], 30u);
    EXPECT_EQ(events.back(), "end@42");

    auto killed = Sequence::Create();
    killed->Append(Item("k1", 12)).Append(Item("k2", 12)).AppendCallback(Mark("killedEnd"));
    Frames(6);
    // A plain kill runs no completions: k1, halfway through, leaves no end and k2 no start.
    killed->Kill();
    Frames(30);
    EXPECT_EQ(started.count("k2"), 0u);
    EXPECT_EQ(ended.count("k1"), 0u);

    auto completed = Sequence::Create();
    completed->Append(Item("c1", 12)).Append(Item("c2", 12)).AppendCallback(Mark("completedEnd"));
    Frames(3);
    // Kill(true) plays the rest out within this call, so both ends and the last callback are
    // recorded on the current frame, without another tick.
    completed->Kill(true);
    EXPECT_EQ(events.back(), "completedEnd@" + std::to_string(Frame()));
    EXPECT_EQ(ended.count("c1"), 1u);
    EXPECT_EQ(ended.count("c2"), 1u);
}

TEST_F(SequenceTest, NestedTweensDoNotPlayByThemselvesAndEmptySequencesEndAtOnce) {
    float x = 0;
    auto tween = Tweens::To<float>([&] { return x; }, [&](const float& v) { x = v; }, 1, 0.5f);
    auto sequence = Sequence::Create();
    sequence->AppendInterval(0.5).Append(tween);
    // Left to itself, the tween would be almost done by frame 29; inside the sequence it waits for
    // the interval, which ends at frame 30.
    Frames(29);
    EXPECT_EQ(x, 0);
    EXPECT_THROW(Sequence::Create()->Append(tween), std::logic_error);

    auto empty = Sequence::Create();
    int done = 0;
    empty->OnComplete([&] { ++done; });
    EXPECT_DOUBLE_EQ(empty->Duration(), 0);
    Frames(1);
    EXPECT_EQ(done, 1);
}

namespace {
// A presentation: plays the sequence and finishes normally even when cancelled midway.
Platform::Async::Task<void> Present(SequencePtr sequence, Platform::Async::CancellationToken token,
                                    bool* finished) {
    // With Kill, cancelling the token kills the sequence and lets the await return instead of
    // throwing, so the line after it still runs. The caller's flag must outlive the coroutine,
    // which writes through the pointer.
    co_await sequence->AwaitCompletion(token, CancelBehaviour::Kill);
    *finished = true;
}
} // namespace

TEST_F(SequenceTest, AwaitingASequenceCancelledMidwayEndsNormallyWhereItStands) {
    CancellationTokenSource source;
    auto sequence = Sequence::Create();
    sequence->Append(Item("a", 30)).Append(Item("b", 30));
    bool finished = false;
    auto presentation = Present(sequence, source.Token(), &finished);
    Frames(20);
    source.Cancel();
    Frames(1);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(presentation.IsCompletedSuccessfully());
    Frames(60);
    EXPECT_EQ(started.count("b"), 0u);
}

TEST_F(SequenceTest, DelaysOfNestedTweensJoinsAfterInsertsAndCallbacksThatKill) {
    auto sequence = Sequence::Create();
    auto delayed = Item("delayed", 6);
    delayed->SetDelay(0.1f); // 6 frames of delay inside the sequence
    sequence
        ->Append(delayed)                  // 0..12
        .Insert(0.5, *Item("inserted", 6)) // 30..36
        .Join(Item("joined", 3))           // with the inserted item: 30..33
        .InsertCallback(0.55,
                        [this, &sequence] {
                            events.push_back("kill@" + std::to_string(Frame()));
                            // This kill comes from within the sequence's own update, which must
                            // then stop before the items that follow.
                            sequence->Kill();
                        })
        .Append(Item("never", 6));
    // The last item is appended at the timeline's end, frame 36, not after the joined one, which
    // gives 42 frames or 0.7 s.
    EXPECT_NEAR(sequence->Duration(), 0.6 + 0.1, 1e-6);
    Frames(60);
    EXPECT_EQ(started["delayed"], 6u);
    EXPECT_EQ(ended["delayed"], 12u);
    EXPECT_EQ(started["inserted"], 30u);
    EXPECT_EQ(started["joined"], 30u);
    EXPECT_EQ(ended["joined"], 33u);
    EXPECT_EQ(started.count("never"), 0u);
    // 0.55 s is frame 33, where the joined item also ends; its completion comes first and the kill
    // is the last event recorded.
    EXPECT_EQ(events.back(), "kill@33");
    EXPECT_FALSE(sequence->IsActive());
}

TEST_F(SequenceTest, ASingleTweenYoyosAndGotoMovesQuietly) {
    float x = 0;
    int steps = 0, completes = 0;
    auto tween = Tweens::To<float>([&] { return x; }, [&](const float& v) { x = v; }, 10, 0.5f);
    tween->SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    tween->OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    Frames(30);
    EXPECT_FLOAT_EQ(x, 10);
    Frames(15);
    EXPECT_NEAR(x, 5, 1e-3);
    Frames(15);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);

    float y = 0;
    int calls = 0;
    auto paused = Tweens::To<float>([&] { return y; }, [&](const float& v) { y = v; }, 4, 1.0f);
    paused->SetEase(Ease::Linear).OnComplete([&] { ++calls; });
    // A quarter of the way from 0 to 4 is 1, written during the call without waiting for a frame.
    paused->Goto(0.25);
    EXPECT_FLOAT_EQ(y, 1);
    Frames(30);
    EXPECT_FLOAT_EQ(y, 1); // Goto without play leaves it paused
    paused->Play();
    Frames(45);
    EXPECT_FLOAT_EQ(y, 4);
    EXPECT_EQ(calls, 1);
}
