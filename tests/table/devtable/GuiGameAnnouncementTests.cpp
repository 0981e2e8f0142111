// The developer table's bus: each event is raised at once on the caller's thread, then the
// operation waits its seconds of game time; a cancelled source ends it as cancelled.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/async/MainLoop.hpp"
#include "rules/gameactions/ChallengeResult.hpp"
#include "table/devtable/GuiGameAnnouncement.hpp"

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using Scenes::GuiEnvironment::GuiGameAnnouncement;

namespace {

// Checks the developer table's announcement bus by listening to its events and steering its clock
// by hand. The fixture subscribes to the bus, and its listeners write a text line into the shared
// heard list, holding the event name, a value taken from the payload and the seconds handed over.
// Tests start an operation, compare heard with lines built by Line, then advance or poll the loop
// to see when the returned task ends. TimedOperations supplies a table of the waiting operations,
// so the timing test and the cancellation test run over the same rows. A test that loops over rows
// must clear heard between them.
struct GuiGameAnnouncementBus : ::testing::Test {
    // Declared before bus, so it is constructed first and destroyed last. The bus is not handed
    // the loop, yet its waits move only when a test advances or polls this one.
    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    GuiGameAnnouncement bus;
    std::vector<std::string> heard;

    void SetUp() override {
        loop.Frames().StartDriving(10); // 100 ms frames
        auto& b = bus;
        b.GameStarted().Add([this](const GameData&, int32_t turn, Announcement::StartMode,
                                   float s) { Heard("GameStarted", s, turn); });
        // The bus is given a whole main action result, but listeners receive the action out of it.
        // A null action is written as -9, a value that no row expects, so it fails the comparison
        // instead of crashing the listener.
        b.MainActionHappened().Add(
            [this](const MainActions::MainActionPtr& a, const Announcement::Effects&, float s) {
                Heard("MainActionHappened", s, a ? a->PlayerIndex() : -9);
            });
        // Statistics events carry no seconds, so 0 is written in their place and the value is the
        // number of entries: one statistic gives "MainStats 1 0.000000".
        b.MainActionChallengeStatsUpdated().Add(
            [this](const Announcement::Stats& s) { Heard("MainStats", 0, int(s.size())); });
        b.MainActionChallenged().Add(
            [this](const ChallengePtr& c, float s) { Heard("MainActionChallenged", s, Seat(c)); });
        b.MainActionChallengeResult().Add([this](const ChallengeResultPtr& r, float s) {
            Heard("MainActionChallengeResult", s, r->PlayerIndex);
        });
        b.CounterActionHappened().Add([this](const CounterActions::CounterActionPtr& c, float s) {
            Heard("CounterActionHappened", s, c->PlayerIndex());
        });
        b.CounterActionChallengeStatsUpdated().Add(
            [this](const Announcement::Stats& s) { Heard("CounterStats", 0, int(s.size())); });
        b.CounterActionChallenged().Add([this](const ChallengePtr& c, float s) {
            Heard("CounterActionChallenged", s, Seat(c));
        });
        b.CounterActionChallengeResult().Add([this](const ChallengeResultPtr& r, float s) {
            Heard("CounterActionChallengeResult", s, r->PlayerIndex);
        });
        // The turn result has no single seat to show, so the value is a fixed 0. The row for this
        // event therefore proves its name and seconds, not its payload.
        b.Resulted().Add([this](const TurnResultPtr&, float s) { Heard("Resulted", s, 0); });
        b.TurnHolderChanged().Add(
            [this](int32_t seat, float s) { Heard("TurnHolderChanged", s, seat); });
        b.GameEnded().Add(
            [this](const PlayerData& winner, float s) { Heard("GameEnded", s, winner.Index); });
        b.Synced().Add([this] { Heard("Synced", 0, 0); });
    }
    // Pairs with StartDriving in SetUp, so the frame driver is stopped before the members are
    // destroyed.
    void TearDown() override { loop.Frames().StopDriving(); }

    // Shared by both challenge listeners; a null challenge gives the same -9 marker as a null main
    // action.
    static int32_t Seat(const ChallengePtr& c) { return c ? c->PlayerIndex() : -9; }
    // Appends in the order of the calls, so comparing the whole vector also checks order and the
    // absence of extra events. For example, seat 3 with 4 seconds under "GameEnded" becomes
    // "GameEnded 3 4.000000".
    void Heard(const std::string& name, float seconds, int32_t value) {
        heard.push_back(name + " " + std::to_string(value) + " " + std::to_string(seconds));
    }
    // These are seconds of the manual clock before the frames' time scale is applied: at scale
    // 0.5, advancing 2 gives 1 second of game time.
    void Advance(double seconds) { loop.Advance(Platform::Async::Seconds(seconds)); }
};

using Operation = std::function<Task<>(GuiGameAnnouncement&, float, CtsPtr)>;
// One row of the table: the listener name to expect, the value to expect beside it, and the call
// that should cause both. The seconds and the source stay parameters of the call, so one row
// serves the full wait, the zero wait and the cancelled runs.
struct TimedCase {
    const char* event;
    int32_t value; // what the event carries that shows it came from these arguments
    Operation call;
};

// Builds the payloads once and lets the lambdas capture them by value. The shared pointers and the
// copied deal and winner therefore stay alive in the returned rows after this function's locals
// are gone.
std::vector<TimedCase> TimedOperations() {
    auto challenge = std::make_shared<Challenge>(2, true);
    // The two seats differ on purpose: the listener reads PlayerIndex and the rows expect 2, so a
    // mix-up with the 1 would show.
    auto result = std::make_shared<ChallengeResult>(2, 1, CardType::Captain, false,
                                                    std::vector<ActionEffects::ActionEffectPtr>{});
    auto counter = std::make_shared<CounterActions::NoneCounterAction>(3);
    auto main = std::make_shared<MainActionResult>(std::make_shared<MainActions::Income>(1),
                                                   std::vector<ActionEffects::ActionEffectPtr>{});
    auto turn =
        std::make_shared<TurnResult>(main->MainAction, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     std::vector<ActionEffects::ActionEffectPtr>{});
    GameData deal;
    PlayerData winner;
    winner.Index = 3;
    return {
        {"GameStarted", 1,
         [deal](GuiGameAnnouncement& b, float s, CtsPtr ct) {
             return b.AnnounceStartGame(deal, 1, Announcement::StartMode::NewGame, s, ct);
         }},
        {"MainActionHappened", 1,
         [main](GuiGameAnnouncement& b, float s, CtsPtr ct) {
             return b.AnnounceMainAction(main, s, ct);
         }},
        {"MainActionChallenged", 2,
         [challenge](GuiGameAnnouncement& b, float s, CtsPtr ct) {
             return b.AnnounceMainActionChallenged(challenge, s, ct);
         }},
        {"MainActionChallengeResult", 2,
         [result](GuiGameAnnouncement& b, float s, CtsPtr ct) {
             return b.AnnounceMainActionChallengeResult(result, s, ct);
         }},
        {"CounterActionHappened", 3,
         [counter](GuiGameAnnouncement& b, float s, CtsPtr ct) {
             return b.AnnounceCounterAction(counter, s, ct);
         }},
        {"CounterActionChallenged", 2,
         [challenge](GuiGameAnnouncement& b, float s, CtsPtr ct) {
             return b.AnnounceCounterActionChallenged(challenge, s, ct);
         }},
        {"CounterActionChallengeResult", 2,
         [result](GuiGameAnnouncement& b, float s, CtsPtr ct) {
             return b.AnnounceCounterActionChallengeResult(result, s, ct);
         }},
        {"Resulted", 0,
         [turn](GuiGameAnnouncement& b, float s, CtsPtr ct) {
             return b.AnnounceTurnResult(turn, s, ct);
         }},
        {"TurnHolderChanged", 2,
         [](GuiGameAnnouncement& b, float s, CtsPtr ct) {
             return b.AnnounceTurnChanged(2, s, ct);
         }},
        {"GameEnded", 3,
         [winner](GuiGameAnnouncement& b, float s, CtsPtr ct) {
             return b.AnnounceEndGame(winner, s, ct);
         }},
    };
}

// Must format exactly as Heard does, since the tests compare whole strings. Both use
// std::to_string on a float, which always writes six decimals.
std::string Line(const char* event, int32_t value, float seconds) {
    return std::string(event) + " " + std::to_string(value) + " " + std::to_string(seconds);
}

} // namespace

TEST_F(GuiGameAnnouncementBus, EachTimedOperationRaisesItsEventAtOnceThenWaitsItsSeconds) {
    for (const auto& op : TimedOperations()) {
        SCOPED_TRACE(op.event);
        // The bus and its listeners live through the whole loop, so lines of the previous row
        // would otherwise spoil the comparison.
        heard.clear();
        auto task = op.call(bus, 4, std::make_shared<CancellationTokenSource>());
        // The full seconds go to the listeners (the normal table's view hands on less).
        EXPECT_EQ(heard, std::vector<std::string>{Line(op.event, op.value, 4)});
        // The two steps bracket the end of the wait: 3.9 s is still short of 4, and 3.9 + 0.2 =
        // 4.1 s is one 100 ms frame past it.
        Advance(3.9);
        EXPECT_FALSE(task.IsCompleted());
        Advance(0.2);
        EXPECT_TRUE(task.IsCompletedSuccessfully());
    }
}

TEST_F(GuiGameAnnouncementBus, TheWaitIsGameTimeAndFollowsTheTimeScale) {
    loop.Frames().SetTimeScale(0.5f);
    // A null source is accepted and means that nothing can cancel the wait.
    auto task = bus.AnnounceTurnChanged(1, 1, nullptr);
    // At half speed 1.9 s gives 0.95 s of game time, short of the 1 s asked for; the next 0.2 s
    // brings it to 1.05 s.
    Advance(1.9);
    EXPECT_FALSE(task.IsCompleted()) << "one second of game time is two at half speed";
    Advance(0.2);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    loop.Frames().SetTimeScale(0);
    auto held = bus.AnnounceTurnChanged(1, 1, nullptr);
    Advance(30);
    EXPECT_FALSE(held.IsCompleted()) << "a held game clock holds the announcement";
    // The wait resumes where it stood instead of counting the 30 held seconds, so a further 1.1 s
    // at normal speed is needed to pass 1 s.
    loop.Frames().SetTimeScale(1);
    Advance(1.1);
    EXPECT_TRUE(held.IsCompletedSuccessfully());
}

TEST_F(GuiGameAnnouncementBus, ACancelledSourceEndsTheOperationCancelledAfterItsEventWasRaised) {
    for (const auto& op : TimedOperations()) {
        SCOPED_TRACE(op.event);
        // Cancelled during the wait.
        heard.clear();
        auto source = std::make_shared<CancellationTokenSource>();
        auto task = op.call(bus, 4, source);
        Advance(1);
        source->Cancel();
        // The task is looked at only after the loop has had a step to carry the cancellation
        // through. No game time passes here, so the 4 s wait cannot have ended by itself: just 1 s
        // of it is over.
        loop.Poll();
        EXPECT_TRUE(task.IsCanceled());
        EXPECT_EQ(heard, std::vector<std::string>{Line(op.event, op.value, 4)});
        // Cancelled before the call, with or without seconds to wait.
        for (float seconds : {4.0f, 0.0f}) {
            heard.clear();
            auto cancelled = std::make_shared<CancellationTokenSource>();
            cancelled->Cancel();
            auto early = op.call(bus, seconds, cancelled);
            loop.Poll();
            EXPECT_TRUE(early.IsCanceled()) << seconds;
            EXPECT_EQ(heard.size(), 1u) << "the event is raised all the same";
        }
    }
}

TEST_F(GuiGameAnnouncementBus, NoSecondsIsOneLoopStep) {
    auto task = bus.AnnounceMainAction(
        std::make_shared<MainActionResult>(std::make_shared<MainActions::Income>(0),
                                           std::vector<ActionEffects::ActionEffectPtr>{}),
        0, nullptr);
    EXPECT_FALSE(task.IsCompleted()) << "a step of its own, so zero-time chains never recurse";
    // Poll runs the loop without advancing the clock, which is enough for a wait of 0 seconds.
    loop.Poll();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST_F(GuiGameAnnouncementBus, SyncStatisticsAndNewTargetsTakeNoTime) {
    auto sync = bus.AnnouncementSync(std::make_shared<CancellationTokenSource>());
    // Checked with no Advance or Poll in between, so the task must already be complete when it is
    // returned.
    EXPECT_TRUE(sync.IsCompletedSuccessfully());
    bus.AnnounceMainActionChallengeStats({ChallengeStat{1, false, false, false}});
    bus.AnnounceCounterActionChallengeStats({});
    bus.AnnounceNewMainActionTargets({2, 3});
    // The new targets 2 and 3 add no line, since the fixture has no listener that would record
    // them; the list ends with the two statistics.
    EXPECT_EQ(heard, (std::vector<std::string>{Line("Synced", 0, 0), Line("MainStats", 1, 0),
                                               Line("CounterStats", 0, 0)}));
}

TEST_F(GuiGameAnnouncementBus, AThrowingListenerFailsTheOperationBeforeItsWait) {
    // Joins the fixture's own listener on the same event. The exception is held in the returned
    // task and not thrown at the caller, so the call itself needs no guard.
    bus.TurnHolderChanged().Add([](int32_t, float) { throw std::runtime_error("listener broke"); });
    auto task = bus.AnnounceTurnChanged(1, 4, nullptr);
    EXPECT_TRUE(task.IsFaulted()) << "failed at once, no time waited";
    EXPECT_FALSE(task.IsCanceled());
    bus.Synced().Add([] { throw std::runtime_error("listener broke"); });
    EXPECT_TRUE(bus.AnnouncementSync(nullptr).IsFaulted());
    // The statistics return nothing: the caller gets the exception itself.
    bus.MainActionChallengeStatsUpdated().Add(
        [](const Announcement::Stats&) { throw std::runtime_error("listener broke"); });
    EXPECT_THROW(bus.AnnounceMainActionChallengeStats({}), std::runtime_error);
}
