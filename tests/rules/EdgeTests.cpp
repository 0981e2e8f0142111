// Edge cases: the safety valve, the task utilities, refused answers, late answers,
// cancellation, snapshots and resynchronisation corners.

#include <gtest/gtest.h>

#include "Harness.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "rules/announcement/SafetyValveAnnouncement.hpp"
#include "rules/utils/Extentions.hpp"
#include "rules/utils/StringGenerator.hpp"
#include "rules/utils/TaskHelper.hpp"

using namespace RulesTest;
using Platform::Async::OperationCanceledException;
using Platform::Async::Seconds;
using Platform::Async::TaskCompletionSource;
using Scenes::GameRoom::RoomMode;

namespace {

// Four seats holding two cards each, seat 0 with 1 and 7 up to seat 3 with 14 and 11, with the
// same coins for every seat. Tests rely on these exact hands: seat 1 holds 10 and 13, seat 2 holds
// 4 and 2.
GameData FourSeats(int coins = 2) { return MakeDeal({{1, 7}, {10, 13}, {4, 2}, {14, 11}}, coins); }

// A wrapped view that never finishes, or that throws at once.
class StuckBus final : public Announcement::IGameAnnouncementBus,
                       public Announcement::GameAnnouncementEvents {
public:
    bool throws = false;
    int calls = 0;
    // One completion source is shared by every call and nothing here completes it, so each task
    // handed out stays pending for the whole test.
    TaskCompletionSource<> never;
    // The call is counted before the throw, so failing calls count too. Op is not a coroutine:
    // with throws set, the exception leaves the call itself and no task exists yet. A wrapper has
    // to guard the call as well as the wait on its task.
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
    // The void notifications only count. They ignore throws, so setting it affects just the calls
    // that return a task.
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

// Member order matters: members are built from top to bottom, and the valve's initialiser reads
// inner and logger, so both must be declared above it. The loop comes first, so it exists before
// the valve and outlives it.
struct ValveFixture {
    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    std::shared_ptr<TestLogger> logger = std::make_shared<TestLogger>();
    std::shared_ptr<StuckBus> inner = std::make_shared<StuckBus>();
    Announcement::SafetyValveAnnouncement valve{inner, logger};
    // A plain outcome for seat 0 with no effects. The valve tests need something to announce, not
    // something that changes a game.
    MainActionResultPtr income = std::make_shared<MainActionResult>(std::make_shared<Income>(0),
                                                                    ActionEffectExtensionEffects());
    static std::vector<ActionEffects::ActionEffectPtr> ActionEffectExtensionEffects() { return {}; }
};

} // namespace

// The duration passed with the announcement decides when the valve's task ends. Each part stops
// just short of the limit and then crosses it: 1.9 s is still pending, 1.9 + 0.1 = 2 s is done.
TEST(SafetyValve, WaitsItsOwnSecondsWhateverTheView) {
    ValveFixture f;
    auto task = f.valve.AnnounceMainAction(f.income, 2, nullptr);
    f.loop.Advance(Seconds(1.9));
    EXPECT_FALSE(task.IsCompleted());
    f.loop.Advance(Seconds(0.1));
    EXPECT_TRUE(task.IsCompletedSuccessfully()) << "a stuck view does not hold the game";

    // From here on the view throws inside the call instead of hanging. The valve must turn that
    // into a log entry, visible before the loop has moved at all, and not let it reach the caller.
    f.inner->throws = true;
    auto afterThrow = f.valve.AnnounceTurnChanged(1, 2, nullptr);
    EXPECT_TRUE(f.logger->Has("view broke"));
    f.loop.Advance(Seconds(1.9));
    EXPECT_FALSE(afterThrow.IsCompleted()) << "the full seconds are waited even so";
    f.loop.Advance(Seconds(0.1));
    EXPECT_TRUE(afterThrow.IsCompletedSuccessfully());

    // The view is still set to throw here. The start announcement follows the same rule in
    // recovery mode, with a wait as short as a millisecond.
    auto start =
        f.valve.AnnounceStartGame({}, 0, Announcement::StartMode::RoomRecovery, 0.001f, nullptr);
    f.loop.Advance(Seconds(0.001));
    EXPECT_TRUE(start.IsCompleted());
}

TEST(SafetyValve, ChallengesWaitOnlyWhenSomebodyChallenged) {
    ValveFixture f;
    // With no challenger there is nothing to show, so the task is already complete when the call
    // returns, before any loop step, although 3 s were asked for and the view's own task stays
    // pending.
    auto nobody = f.valve.AnnounceMainActionChallenged(Challenge::NoOne(), 3, nullptr);
    EXPECT_TRUE(nobody.IsCompleted());
    auto somebody =
        f.valve.AnnounceCounterActionChallenged(std::make_shared<Challenge>(2, true), 3, nullptr);
    f.loop.Advance(Seconds(2.9));
    EXPECT_FALSE(somebody.IsCompleted());
    f.loop.Advance(Seconds(0.1));
    EXPECT_TRUE(somebody.IsCompleted());
}

// Cancelling cuts the wait short but does not cancel the valve's task: a caller awaiting it
// continues normally and gets no cancellation exception.
TEST(SafetyValve, CancellationEndsTheWaitSuccessfullyAndSyncNeverWaits) {
    ValveFixture f;
    auto ct = std::make_shared<CancellationTokenSource>();
    auto task = f.valve.AnnounceTurnResult(nullptr, 5, ct);
    f.loop.Advance(Seconds(1));
    ct->Cancel();
    // Cancel only signals the token. The poll gives the waiting code its turn to notice, at 1 s of
    // the 5 s asked for.
    f.loop.Poll();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    // The sync call gets an already cancelled token and a view that hangs, and still completes
    // without a loop step.
    EXPECT_TRUE(f.valve.AnnouncementSync(ct).IsCompletedSuccessfully());
}

// Listeners run ahead of the wrapped view, so one that throws skips the view call for that
// announcement. The failure is logged and the announcement still completes.
TEST(SafetyValve, AThrowingListenerKeepsTheViewUncalled) {
    ValveFixture f;
    f.valve.MainActionHappened().Add(
        [](const MainActionPtr&, const auto&, float) { throw std::runtime_error("listener"); });
    const int before = f.inner->calls;
    // A duration of 0 leaves no wait to sit through, so a single poll is enough to finish the
    // task.
    auto task = f.valve.AnnounceMainAction(f.income, 0, nullptr);
    f.loop.Poll();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(f.inner->calls, before);
    EXPECT_TRUE(f.logger->Has("listener"));
}

// The helpers take tasks nobody awaits. Each part needs a poll before its outcome can be checked,
// because callbacks and logging run from the loop and not inside the helper call.
TEST(TaskHelper, OutcomesArriveAsALaterStep) {
    Platform::Async::MainLoop loop(std::make_shared<Platform::Async::ManualGameClock>());
    Platform::Log::ScopedCapture capture;
    using Utils::TaskHelper;

    Utils::TaskHelper::Forget(
        Task<>::FromException(std::make_exception_ptr(std::runtime_error("lost"))));
    loop.Poll();
    EXPECT_TRUE(capture.Sink().Contains("lost")) << "a dropped failure leaves a trace";

    std::exception_ptr seen;
    bool completed = false;
    // A cancelled task goes to the failure callback, carrying a cancellation exception, and the
    // completion callback is left alone. Callers that treat cancellation as harmless must test for
    // it there.
    TaskHelper::ForgetAndCallBack(
        Task<>::FromCanceled(), [&] { completed = true; }, [&](std::exception_ptr e) { seen = e; });
    EXPECT_FALSE(seen) << "handled as a later step, not inside the caller";
    loop.Poll();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(Platform::Async::IsCancellation(seen));

    seen = nullptr;
    // The task itself succeeds with 3; it is the success callback that throws. That exception is
    // routed to the failure callback, so an error in either place ends up in one handler.
    TaskHelper::ForgetAndCallBack<int>(
        Task<int>::FromResult(3), [](int) { throw std::runtime_error("callback"); },
        [&](std::exception_ptr e) { seen = e; });
    loop.Poll();
    EXPECT_EQ(Platform::Async::DescribeException(seen), "callback");

    // Both callbacks may be null. There is nothing to assert: the part passes if neither the call
    // nor the poll throws.
    TaskHelper::ForgetAndCallBack(Task<>::CompletedTask(), nullptr, nullptr);
    loop.Poll();
}

TEST(TaskHelper, SmallUtilities) {
    int used = 0;
    // Use runs the callback on every call, with no once-only guard, so two calls count 2. Code
    // that must react once has to call Use once.
    Phase::MainActionAnswer withCallback(std::make_shared<Income>(1), [&] { ++used; });
    withCallback.Use();
    withCallback.Use();
    EXPECT_EQ(used, 2);
    // A null action and an empty exchange are refused at Use, not at construction. A default Card
    // is different: it comes back as an ordinary value.
    EXPECT_THROW(Phase::MainActionAnswer(MainActionPtr{}).Use(), InvalidOperation);
    EXPECT_THROW(Phase::ExchangeAnswer::Empty().Use(), InvalidOperation);
    EXPECT_EQ(Phase::CardAnswer(Card()).Use(), Card());

    // The three cases of the create helper: null gives a new source, a live source is returned as
    // the same instance, and a cancelled one is replaced by a fresh uncancelled source. A caller
    // can therefore pass its stored source in each time.
    auto fresh = ThirdParty::Tavrosk::Extentions::CreateCancellationTokenSource(nullptr);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(ThirdParty::Tavrosk::Extentions::CreateCancellationTokenSource(fresh), fresh);
    ThirdParty::Tavrosk::Extentions::CancelCancellationTokenSource(fresh);
    EXPECT_TRUE(fresh->IsCancellationRequested());
    auto replaced = ThirdParty::Tavrosk::Extentions::CreateCancellationTokenSource(fresh);
    EXPECT_NE(replaced, fresh);
    EXPECT_FALSE(replaced->IsCancellationRequested());
    // Cancelling null is accepted and does nothing visible, so callers need no check of their own.
    ThirdParty::Tavrosk::Extentions::CancelCancellationTokenSource(nullptr);
    EXPECT_EQ(ThirdParty::Tavrosk::Extentions::ToCardType(CharacterType::Captain),
              CardType::Captain);

    Platform::Async::Random::SeedGlobal(5);
    const auto text = Utils::StringGenerator::GenerateRandomString(8);
    EXPECT_EQ(text.size(), 8u);
    // Finding no character outside Chars means every character came from that set. The check
    // depends on the set and not on the seeded sequence.
    EXPECT_EQ(text.find_first_not_of(Utils::StringGenerator::Chars), std::string::npos);
    EXPECT_TRUE(Utils::StringGenerator::GenerateRandomString(0).empty());
}

TEST(TurnStateMachine, SnapshotsReportAnnouncementAndDecisionTime) {
    // The first two times matter here: the start is announced for 1 s and the main action for 3 s.
    // The later checks add up these values.
    Match m(FourSeats(), RoomMode::Classic, AnnouncementTimesConfig{1, 3, 1, 1, 1, 1, 1});
    auto fresh = m.agent->GetGamePhasesData();
    // Before Start the match already reports an announcement phase, with no time left in it.
    EXPECT_TRUE(fresh.AnnouncementPhase);
    EXPECT_EQ(fresh.AnnouncementRemainingTime, 0);

    std::vector<GamePhasesData> atMain;
    // The hook takes its snapshot from inside the announcement, so it sees the state at the very
    // moment the main action is shown. The rfind call with position 0 is a starts-with test.
    m.bus->after = [&](const std::string& line) {
        if (line.rfind("Main", 0) == 0) atMain.push_back(m.agent->GetGamePhasesData());
    };
    m.Start();
    m.loop.Advance(Seconds(1));
    ASSERT_EQ(atMain.size(), 1u);
    EXPECT_TRUE(atMain[0].AnnouncementPhase);
    EXPECT_FLOAT_EQ(atMain[0].AnnouncementRemainingTime, 3);
    EXPECT_FLOAT_EQ(atMain[0].DecisionRemainingTime, 10)
        << "the decision time keeps counting through announcements";
    // One of the main action's 3 s has passed, which leaves 2.
    m.loop.Advance(Seconds(1));
    EXPECT_FLOAT_EQ(m.agent->GetGamePhasesData().AnnouncementRemainingTime, 2);
    // Now 4 s in total, the 1 s start plus the 3 s main action, so the next phase has just begun.
    m.loop.Advance(Seconds(2)); // the turn result is being announced now
    // atMain is declared after the match and so is destroyed before it. Dropping the hook keeps
    // the match from writing to a vector that is gone.
    m.bus->after = nullptr;
    EXPECT_EQ(m.agent->GetGamePhaseHandler().Phase(), GamePhase::CalculateResult);
}

// An outcome is accepted once per phase. Seat 0 starts with 14 coins and the action costs 7, so 7
// remain; had the second outcome been applied as well, the seat would stand at 0. The count of
// announcements shows it is not announced twice either.
TEST(TurnStateMachine, WrongPhaseOutcomesAndStaleSecondOutcomes) {
    Match m(FourSeats(14));
    int mains = 0;
    m.bus->after = [&](const std::string& line) {
        if (line.rfind("Main", 0) != 0) return;
        ++mains;
        // A stale second outcome arriving while the first is announced is not applied again.
        auto again = m.agent->Handler().SetMainActionResult(std::make_shared<MainActionResult>(
            std::make_shared<Zelk>(0, 1),
            std::vector<ActionEffects::ActionEffectPtr>{
                std::make_shared<ActionEffects::LoseCoinEffect>(0, 7)}));
        // The stale call comes back already completed, so its sender neither waits nor gets an
        // error.
        EXPECT_TRUE(again.IsCompleted());
    };
    m.solver->mainAction = [](int32_t s, auto&) { return std::make_shared<Zelk>(s, 1); };
    m.Start();
    m.RunTurns(1);
    EXPECT_EQ(mains, 1);
    EXPECT_EQ(m.Seat(0).Coins(), 7);
    EXPECT_EQ(m.agent->GetGamePhaseHandler().Phase(), GamePhase::EndTurn);
    // Outside their phase the setters differ: challenge stats are refused with an exception, while
    // a turn result is quietly dropped, even a null one.
    EXPECT_THROW(m.agent->Handler().SetMainActionChallengingStats({}), InvalidOperation);
    EXPECT_TRUE(m.agent->Handler().SetTurnResult(nullptr).IsCompleted())
        << "ignored outside its phase";
}

TEST(TurnStateMachine, TurnsSkipFiredSeatsAndWrap) {
    auto deal = FourSeats();
    // The cards are copied to the burned pile before the hand is cleared; in the other order both
    // would end up empty. An empty hand is what puts the seat out.
    deal.Players[1].BurnedCard = deal.Players[1].Cards; // seat 1 is out from the start
    deal.Players[1].Cards.clear();
    Match m(deal);
    m.Start(0);
    m.RunTurns(3);
    std::vector<std::string> turns;
    for (const auto& l : m.bus->lines)
        if (l.rfind("Turn", 0) == 0) turns.push_back(l);
    // Play starts at seat 0, which gets no turn-change line. The next turn passes over seat 1 to
    // 2, then comes 3, and after the last seat the count wraps to 0.
    EXPECT_EQ(turns, (std::vector<std::string>{"Turn 2", "Turn 3", "Turn 0"}));
}

// A main action that breaks the rules stops the chain. It is not replaced by another action, and
// the table sees nothing of it.
TEST(RuleViolations, MainActionAnswersAreChecked) {
    struct Case {
        const char* name;
        int coins;
        std::function<MainActionPtr(int32_t)> answer;
    };
    const Case cases[] = {
        {"a type not offered: Tax with 10 coins", 10,
         [](int32_t s) { return std::make_shared<Tax>(s, false); }},
        {"Zelk with 6 coins", 6, [](int32_t s) { return std::make_shared<Zelk>(s, 1); }},
        {"another seat's action", 2, [](int32_t) { return std::make_shared<Income>(2); }},
        {"a target that is the actor", 2,
         [](int32_t s) { return std::make_shared<Steal>(s, s, false); }},
        {"a target outside the table", 2,
         [](int32_t s) { return std::make_shared<Steal>(s, 9, false); }},
    };
    // Each case gets its own match, because a refused answer leaves the previous one stopped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Match m(FourSeats(c.coins));
        m.solver->mainAction = [&c](int32_t s, auto&) { return c.answer(s); };
        m.Start();
        m.loop.Advance(Seconds(1));
        // The size is asserted first, since reading failures[0] from an empty list would be
        // undefined behaviour.
        ASSERT_EQ(m.failures.size(), 1u);
        EXPECT_THROW(std::rethrow_exception(m.failures[0]), InvalidOperation);
        EXPECT_TRUE(m.logger->Has("Phase step failed")) << "a stopped chain leaves a trace";
        // The start is the only line on the bus, so the answer was checked before anything about
        // it was announced.
        EXPECT_EQ(m.bus->lines, std::vector<std::string>{"Start 0 0"});
    }
}

TEST(RuleViolations, CardAndExchangeAnswersAreChecked) {
    {
        SCOPED_TRACE("a card the seat does not hold");
        Match m(FourSeats(7));
        m.solver->mainAction = [](int32_t s, auto&) { return std::make_shared<Zelk>(s, 1); };
        // Card 1 is in seat 0's hand, while the seat losing a card is seat 1 with 10 and 13. The
        // refusal must come before the hand or the burned pile is touched.
        m.solver->cardToLose = [](int32_t, auto&) { return C(1); };
        m.Start();
        m.loop.Advance(Seconds(1));
        ASSERT_EQ(m.failures.size(), 1u);
        EXPECT_EQ(m.Seat(1).Cards(), (std::vector<Card>{C(10), C(13)}));
        EXPECT_TRUE(m.Seat(1).BurnedCards().empty());
    }
    {
        SCOPED_TRACE("three cards for a hand of two");
        Match m(FourSeats());
        m.solver->mainAction = [](int32_t s, auto&) {
            return std::make_shared<Exchange>(s, false);
        };
        m.solver->exchange = [](int32_t, const std::vector<Card>& offered) {
            // Seat 2 holds 4 and 2, so it may keep two cards. Each of these three is one it could
            // pick; only their number is wrong.
            return std::vector<Card>{C(4), offered[0], offered[1]};
        };
        m.Start(2);
        m.loop.Advance(Seconds(1));
        ASSERT_EQ(m.failures.size(), 1u);
        try {
            // The exception is caught by hand because its text is checked too: it must name the
            // seat and both counts. An exception of another type would escape the catch and fail
            // the test.
            std::rethrow_exception(m.failures[0]);
        } catch (const InvalidOperation& e) {
            EXPECT_STREQ(
                e.what(),
                "The 2 must not pick cards more than they had, the player cards count is 2 "
                "while selected cards count is 3.");
        }
    }
    {
        SCOPED_TRACE("the same card twice");
        Match m(FourSeats());
        m.solver->mainAction = [](int32_t s, auto&) {
            return std::make_shared<Exchange>(s, false);
        };
        m.solver->exchange = [](int32_t, const std::vector<Card>& offered) {
            // Two entries match the hand size, so a check on the count alone would let this
            // through; the repeat has to be found separately. The hand must stay 4 and 2
            // afterwards.
            return std::vector<Card>{offered[0], offered[0]};
        };
        m.Start(2);
        m.loop.Advance(Seconds(1));
        ASSERT_EQ(m.failures.size(), 1u);
        EXPECT_EQ(m.Seat(2).Cards(), (std::vector<Card>{C(4), C(2)}));
    }
}

// Reactions are treated more gently than main actions: an invalid one is logged and counted as a
// pass, and the turn goes on without a failure.
TEST(RuleViolations, RefusedReactionsCountAsPasses) {
    {
        SCOPED_TRACE("a challenge answered for another seat");
        Match m(FourSeats());
        m.solver->mainAction = [](int32_t s, auto&) { return std::make_shared<Tax>(s, false); };
        m.solver->challenge = [](int32_t s, auto&) {
            // Seat 1 challenges but signs as seat 3; every other seat passes under its own number.
            // Had the answer been taken at face value, the third bus line would name 3 instead of
            // -1, which stands for nobody.
            return std::make_shared<Challenge>(s == 1 ? 3 : s, s == 1);
        };
        m.Start();
        m.RunTurns(1);
        EXPECT_TRUE(m.failures.empty());
        EXPECT_EQ(m.bus->lines[2], "MainChallenged -1");
        EXPECT_TRUE(m.logger->Has("Challenging main-action refused."));
    }
    {
        SCOPED_TRACE("a Steal's target answering with the wrong block");
        Match m(FourSeats());
        m.solver->mainAction = [](int32_t s, auto&) { return std::make_shared<Steal>(s, 1, true); };
        m.solver->counterAct = [](int32_t s, auto&, auto) {
            return std::make_shared<BlockForeignAid>(s, false);
        };
        m.solver->challenge = [](int32_t s, auto&) {
            // Seat 3 challenges the Steal properly. The wrong block from its target must not close
            // the window or take precedence, so this challenge is the one announced.
            return std::make_shared<Challenge>(s, s == 3);
        };
        m.Start();
        m.RunTurns(1);
        EXPECT_TRUE(m.logger->Has("does not answer this main action"));
        EXPECT_EQ(m.bus->lines[2], "MainChallenged 3");
    }
}

TEST(ReactionWindows, FirstChallengeDecidesAndLateAnswersAreIgnored) {
    Match m(FourSeats());
    // Only the opening decision plays Tax. Later turns fall back to Income, so the extra time run
    // below does not start another contested Tax.
    m.solver->mainAction = [&m](int32_t s, auto&) {
        return m.solver->decisions <= 1 ? MainActionPtr(std::make_shared<Tax>(s, false))
                                        : MainActionPtr(std::make_shared<Income>(s));
    };
    // Every seat challenges, but seat 3 answers at once and the others a second later, so arrival
    // time alone decides who is first.
    m.solver->challengeDelay = [](int32_t s) { return s == 3 ? 0.0 : 1.0; };
    m.solver->challenge = [](int32_t s, auto&) { return std::make_shared<Challenge>(s, true); };
    std::vector<ChallengeStat> stats;
    m.bus->after = [&](const std::string& line) {
        if (line == "MainChallenged 3")
            stats = m.agent->GetGamePhasesData().MainActionChallengingStats;
    };
    m.Start();
    // Half a second is enough for seat 3 and too early for the rest. The further second below
    // takes the clock past their delay, while the turn has already moved on.
    m.loop.Advance(Seconds(0.5));
    EXPECT_EQ(m.bus->lines[2], "MainChallenged 3");
    m.loop.Advance(Seconds(1));
    m.token->Cancel();
    m.loop.Poll();
    EXPECT_TRUE(m.logger->Has("Accepting reaction ended"));
    // Counts the stats marked as first. If the hook had not run, the list would be empty and the
    // sum 0, so expecting 1 also proves the snapshot was taken.
    int firsts = 0;
    for (const auto& s : stats)
        firsts += s.IsFirstChallenge;
    EXPECT_EQ(firsts, 1);
}

TEST(ReactionWindows, CancellingThePhaseTokenEndsTheWindow) {
    Match m(FourSeats());
    m.solver->mainAction = [](int32_t s, auto&) { return std::make_shared<Tax>(s, false); };
    // Answers take 5 s and the token is cancelled after 1 s, so the window closes with everybody
    // undecided.
    m.solver->challengeDelay = [](int32_t) { return 5.0; };
    m.Start();
    m.loop.Advance(Seconds(1));
    const auto before = m.agent->GetGamePhasesData().MainActionChallengingStats;
    m.token->Cancel();
    // Ten more seconds go well past the 5 s delay. Any answer still being accepted after the
    // cancellation would show up in the stats compared below.
    m.loop.Advance(Seconds(10));
    EXPECT_TRUE(m.logger->Has("Logic canceled by CancellationToken."));
    EXPECT_TRUE(m.failures.empty()) << "a cancelled step is not a failure";
    const auto after = m.agent->GetGamePhasesData().MainActionChallengingStats;
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_FALSE(after[i].PlayerDecided);
}

TEST(Start, RefusesADealTheDeckCannotServe) {
    std::vector<std::vector<int>> hands;
    // Seven hands of two, numbered from 1 and 2 up to 13 and 14. No card is dealt twice, so a
    // repeated card cannot be the reason for the refusal.
    for (int i = 0; i < 7; ++i)
        hands.push_back({2 * i + 1, 2 * i + 2});
    Match m(MakeDeal(hands));
    m.Start();
    // The refusal is stored in the start task and is thrown again when its result is read.
    EXPECT_TRUE(m.startTask.IsFaulted());
    EXPECT_THROW(m.startTask.GetResult(), InvalidOperation);
}

TEST(Resync, ResumesDecisionsWithTheServersTimeLeft) {
    GamePhasesData snapshot;
    snapshot.Phase = GamePhase::GettingMainAction;
    snapshot.StartingTurnGameData = FourSeats();
    // The snapshot stops at seat 2's decision with 12.5 s left. Sync takes the place of Start and
    // must lead back to exactly that question.
    snapshot.TurnHolderIndex = 2;
    snapshot.DecisionRemainingTime = 12.5f;
    Match m(FourSeats());
    auto sync = m.agent->Sync(snapshot, m.token);
    m.loop.Advance(Seconds(0.005));
    EXPECT_EQ(m.solver->decisions, 0) << "the start is replayed first, for 0.01 s";
    m.loop.Advance(Seconds(0.005));
    ASSERT_GE(m.solver->decisions, 1);
    EXPECT_EQ(m.solver->asked[0], "main 2");
    // Only the first decision is checked: the time left in the snapshot belongs to the decision
    // that was interrupted.
    EXPECT_FLOAT_EQ(m.solver->firstDecisionTime, 12.5f);
    // The last number on the start line is the start mode: 1 here for the replay, where an
    // ordinary start gives 0.
    EXPECT_EQ((std::vector<std::string>{m.bus->lines[0], m.bus->lines[1]}),
              (std::vector<std::string>{"Sync", "Start 2 1"}));
}

TEST(Resync, AnarchistPassesAreAnnouncedAndBadSnapshotsFail) {
    {
        // The action has already passed seats 1 and 2 and now rests on seat 3. The replay
        // announces the last step, from 2 to 3, then asks seat 3 to react, and that seat ends up
        // losing one card.
        auto anarchize = std::make_shared<Anarchize>(0, 3);
        anarchize->PreviousTargetPlayers = {1, 2};
        anarchize->SetPreviousTargetPlayer(2);
        GamePhasesData snapshot;
        snapshot.Phase = GamePhase::GettingCounterAction;
        snapshot.StartingTurnGameData = FourSeats(5);
        snapshot.MainActionResult = std::make_shared<MainActionResult>(
            anarchize, std::vector<ActionEffects::ActionEffectPtr>{
                           std::make_shared<ActionEffects::LoseCoinEffect>(0, 5)});
        // One entry for each seat except the actor, seat 0.
        snapshot.MainActionChallengingStats = {ChallengeStat(1), ChallengeStat(2),
                                               ChallengeStat(3)};
        Match m(FourSeats(5), RoomMode::Plus);
        auto sync = m.agent->Sync(snapshot, m.token);
        m.RunTurns(1);
        ASSERT_FALSE(m.bus->newTargets.empty());
        EXPECT_EQ(m.bus->newTargets[0], (std::vector<int32_t>{2, 3}));
        EXPECT_EQ(m.solver->asked[0], "counter 3");
        EXPECT_EQ(m.Seat(3).BurnedCards().size(), 1u);
    }
    {
        // An Income never reaches ChallengingCounterAction: the replay must stop, not loop.
        GamePhasesData snapshot;
        snapshot.Phase = GamePhase::ChallengingCounterAction;
        snapshot.StartingTurnGameData = FourSeats();
        snapshot.MainActionResult = std::make_shared<MainActionResult>(
            std::make_shared<Income>(0), std::vector<ActionEffects::ActionEffectPtr>{});
        snapshot.TurnResult = std::make_shared<TurnResult>(
            std::make_shared<Income>(0), nullptr, nullptr, nullptr, nullptr, nullptr,
            std::vector<ActionEffects::ActionEffectPtr>{});
        Match m(FourSeats());
        auto sync = m.agent->Sync(snapshot, m.token);
        m.loop.Advance(Seconds(1));
        EXPECT_TRUE(sync.IsFaulted());
        EXPECT_THROW(sync.GetResult(), InvalidOperation);
    }
    {
        // A malformed snapshot (a main-action record without its action) fails the sync.
        GamePhasesData snapshot;
        snapshot.Phase = GamePhase::CounterActingMainAction;
        snapshot.StartingTurnGameData = FourSeats();
        snapshot.MainActionResult = std::make_shared<MainActionResult>(
            nullptr, std::vector<ActionEffects::ActionEffectPtr>{});
        Match m(FourSeats());
        auto sync = m.agent->Sync(snapshot, m.token);
        m.loop.Advance(Seconds(1));
        EXPECT_THROW(sync.GetResult(), InvalidOperation);
        snapshot.StartingTurnGameData.Players[0].Index = 9; // a seat that does not exist
        // The same match is synced again with the broken seat. No loop step runs before the result
        // is read, so the seat number is checked at once, before the missing action can matter,
        // and the error type differs accordingly.
        auto badSeat = m.agent->Sync(snapshot, m.token);
        EXPECT_THROW(badSeat.GetResult(), Platform::Core::ArgumentOutOfRange);
    }
    {
        // Taken while the end of the game was announced: the end is announced again.
        GamePhasesData snapshot;
        snapshot.Phase = GamePhase::EndTurn;
        // Seat 1 has an empty hand and two burned cards, so seat 0 is the only one left and is
        // recorded as the winner. The match is built from this same deal.
        snapshot.StartingTurnGameData = MakeDeal({{1, 7}, {}});
        snapshot.StartingTurnGameData.Players[1].BurnedCard = {C(10), C(13)};
        snapshot.MainActionResult = std::make_shared<MainActionResult>(
            std::make_shared<Income>(0), std::vector<ActionEffects::ActionEffectPtr>{});
        snapshot.TurnResult = std::make_shared<TurnResult>(
            std::make_shared<Income>(0), nullptr, nullptr, nullptr, nullptr, nullptr,
            std::vector<ActionEffects::ActionEffectPtr>{});
        snapshot.WinnerPlayer = snapshot.StartingTurnGameData.Players[0];
        snapshot.AnnouncementPhase = true;
        snapshot.AnnouncementRemainingTime = 0.5f;
        Match m(snapshot.StartingTurnGameData);
        auto sync = m.agent->Sync(snapshot, m.token);
        m.Run(5);
        EXPECT_TRUE(m.ended);
        EXPECT_EQ(m.bus->lines.back(), "End 0");
    }
}

TEST(GameAgent, CardMovesKeepTheTableWhole) {
    using namespace ActionEffects;
    Match m(MakeDeal({{1}, {10, 13}}));
    auto& agent = *m.agent;
    // Seats outside the table, on either side, count as fired instead of throwing, unlike the seat
    // lookup at the end of this test.
    EXPECT_TRUE(agent.IsPLayerFired(-1));
    EXPECT_TRUE(agent.IsPLayerFired(7));
    EXPECT_EQ(agent.Top(2), agent.Top(2)) << "looking at the top moves nothing";

    // A seat with one card changing it never passes through an empty hand.
    const Card top = agent.Top(1)[0];
    // Card 1 goes to the back of the deck while the front card moves into the hand. Removing the
    // old card as a separate step would leave the hand empty, and an empty hand means the seat is
    // out.
    agent.DoEffects({std::make_shared<ChangeCardEffect>(0, C(1), top)});
    EXPECT_FALSE(m.Seat(0).IsFired());
    EXPECT_EQ(m.Seat(0).Cards(), std::vector<Card>{top});
    EXPECT_EQ(agent.Deck().back(), C(1));

    // Keeping the hand leaves hand and deck as they were.
    const auto deck = agent.Deck();
    agent.DoEffects({std::make_shared<ExchangeCardEffect>(1, std::vector<Card>{C(10), C(13)})});
    EXPECT_EQ(agent.Deck(), deck);
    // One hand card and one drawn card out of two and two: the unchosen drawn card stays put.
    const auto offered = agent.Top(2);
    // Seat 1 keeps 13 and takes the second offered card. Its 10 goes to the back and the first
    // offered card stays in front: one card out, one card in, so the deck size is unchanged.
    agent.DoEffects(
        {std::make_shared<ExchangeCardEffect>(1, std::vector<Card>{C(13), offered[1]})});
    EXPECT_EQ(m.Seat(1).Cards(), (std::vector<Card>{C(13), offered[1]}));
    EXPECT_EQ(agent.Deck().front(), offered[0]);
    EXPECT_EQ(agent.Deck().back(), C(10));
    EXPECT_EQ(agent.Deck().size(), deck.size());

    EXPECT_THROW(agent.DoEffects({nullptr}), Platform::Core::ArgumentOutOfRange);
    // The table has seats 0 and 1, so 2 is the first number past the end.
    EXPECT_THROW(agent.GetIZelkPlayer(2), Platform::Core::ArgumentOutOfRange);
}
