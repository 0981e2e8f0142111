// The safety valve: a stuck, slow or throwing view never holds the game.

#include <gtest/gtest.h>

#include "rules/agents/announcement/SafetyValveAnnouncement.hpp"
#include "tests/rules/Harness.hpp"

using namespace RulesTest;
using Platform::Async::Seconds;
using Platform::Async::TaskCompletionSource;

namespace {

// A wrapped view that never finishes, or that throws at once.
class StuckBus final : public Announcement::IGameAnnouncementBus,
                       public Announcement::GameAnnouncementEvents {
public:
    bool throws = false;
    int calls = 0;
    // Nothing completes this source, so a task from Op stays pending for the whole test.
    TaskCompletionSource<> never;
    // Op is a plain function, not a coroutine, so its exception leaves the call itself instead of
    // arriving through the returned task. The call is counted before the throw, so failed calls
    // count too.
    Task<> Op() {
        ++calls;
        if (throws) throw std::runtime_error("view broke");
        return never.GetTask();
    }
    Task<> AnnounceStartGame(const GameData&, int32_t, Announcement::StartMode, float,
                             CtsPtr) override {
        return Op();
    }
    Task<> AnnounceMainAction(MainActionResultPtr, float, CtsPtr) override { return Op(); }
    // The announcements that return nothing have no task to hang on, so they only count the call
    // and ignore the throws flag.
    void AnnounceMainActionChallengeStats(const Announcement::Stats&) override { ++calls; }
    Task<> AnnounceMainActionChallenged(ChallengePtr, float, CtsPtr) override { return Op(); }
    Task<> AnnounceMainActionChallengeResult(ChallengeResultPtr, float, CtsPtr) override {
        return Op();
    }
    Task<> AnnounceCounterAction(CounterActionPtr, float, CtsPtr) override { return Op(); }
    void AnnounceNewMainActionTargets(const std::vector<int32_t>&) override { ++calls; }
    void AnnounceCounterActionChallengeStats(const Announcement::Stats&) override { ++calls; }
    Task<> AnnounceCounterActionChallenged(ChallengePtr, float, CtsPtr) override { return Op(); }
    Task<> AnnounceCounterActionChallengeResult(ChallengeResultPtr, float, CtsPtr) override {
        return Op();
    }
    Task<> AnnounceTurnResult(TurnResultPtr, float, CtsPtr) override { return Op(); }
    Task<> AnnounceTurnChanged(int32_t, float, CtsPtr) override { return Op(); }
    Task<> AnnounceEndGame(const PlayerData&, float, CtsPtr) override { return Op(); }
    Task<> AnnouncementSync(CtsPtr) override { return Op(); }
};

struct ValveFixture {
    // The clock is manual, so the waits below end only when a test advances or polls the loop, and
    // no real time is spent.
    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    std::shared_ptr<TestLogger> logger = std::make_shared<TestLogger>();
    std::shared_ptr<StuckBus> inner = std::make_shared<StuckBus>();
    // Declared after inner and logger because members are initialised in declaration order and the
    // valve is built from both.
    Announcement::SafetyValveAnnouncement valve{inner, logger};
    MainActionResultPtr income = std::make_shared<MainActionResult>(std::make_shared<Income>(0),
                                                                    ActionEffectExtensionEffects());
    static std::vector<ActionEffects::ActionEffectPtr> ActionEffectExtensionEffects() { return {}; }
};

} // namespace

TEST(SafetyValve, WaitsItsOwnSecondsWhateverTheView) {
    ValveFixture f;
    // The view's own task is still pending after the 2 seconds, so the completion below can only
    // come from the valve's own timing: not yet at 1.9, done at 2.0.
    auto task = f.valve.AnnounceMainAction(f.income, 2, nullptr);
    f.loop.Advance(Seconds(1.9));
    EXPECT_FALSE(task.IsCompleted());
    f.loop.Advance(Seconds(0.1));
    EXPECT_TRUE(task.IsCompletedSuccessfully()) << "a stuck view does not hold the game";

    f.inner->throws = true;
    // The view throws during this very call, and the log is checked before the loop moves, so the
    // exception must have been caught and logged at once.
    auto afterThrow = f.valve.AnnounceTurnChanged(1, 2, nullptr);
    EXPECT_TRUE(f.logger->Has("view broke"));
    f.loop.Advance(Seconds(1.9));
    EXPECT_FALSE(afterThrow.IsCompleted()) << "the full seconds are waited even so";
    f.loop.Advance(Seconds(0.1));
    EXPECT_TRUE(afterThrow.IsCompletedSuccessfully());

    // Even a wait of a thousandth of a second has to end on time, with the view still throwing.
    auto start =
        f.valve.AnnounceStartGame({}, 0, Announcement::StartMode::RoomRecovery, 0.001f, nullptr);
    f.loop.Advance(Seconds(0.001));
    EXPECT_TRUE(start.IsCompleted());
}

TEST(SafetyValve, ChallengesWaitOnlyWhenSomebodyChallenged) {
    ValveFixture f;
    // With no challenger the task is complete on return, although 3 seconds were asked for and the
    // loop has not moved.
    auto nobody = f.valve.AnnounceMainActionChallenged(Challenge::NoOne(), 3, nullptr);
    EXPECT_TRUE(nobody.IsCompleted());
    // Seat 2 does challenge, so the same 3 seconds are now waited in full: still pending at 2.9.
    auto somebody =
        f.valve.AnnounceCounterActionChallenged(std::make_shared<Challenge>(2, true), 3, nullptr);
    f.loop.Advance(Seconds(2.9));
    EXPECT_FALSE(somebody.IsCompleted());
    f.loop.Advance(Seconds(0.1));
    EXPECT_TRUE(somebody.IsCompleted());
}

TEST(SafetyValve, CancellationEndsTheWaitSuccessfullyAndSyncNeverWaits) {
    ValveFixture f;
    auto ct = std::make_shared<CancellationTokenSource>();
    // Cancelled after 1 of its 5 seconds, the wait ends as a success and not as a cancelled task,
    // so code awaiting the valve carries on normally.
    auto task = f.valve.AnnounceTurnResult(nullptr, 5, ct);
    f.loop.Advance(Seconds(1));
    ct->Cancel();
    f.loop.Poll();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    // The wrapped view's sync would never finish, so an immediate success shows that the valve
    // does not wait for it.
    EXPECT_TRUE(f.valve.AnnouncementSync(ct).IsCompletedSuccessfully());
}

TEST(SafetyValve, AThrowingListenerKeepsTheViewUncalled) {
    ValveFixture f;
    f.valve.MainActionHappened().Add(
        [](const MainActionPtr&, const auto&, float) { throw std::runtime_error("listener"); });
    // The count is taken before the announcement so that the comparison below proves the view was
    // not reached once the listener had thrown. Zero seconds are asked for, so a single poll is
    // enough to finish the task.
    const int before = f.inner->calls;
    auto task = f.valve.AnnounceMainAction(f.income, 0, nullptr);
    f.loop.Poll();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(f.inner->calls, before);
    EXPECT_TRUE(f.logger->Has("listener"));
}
