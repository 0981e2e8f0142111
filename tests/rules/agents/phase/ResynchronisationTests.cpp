// Resynchronisation: a snapshot taken at any step, replayed into a fresh agent, continues to
// the same end; and the corners of replaying a turn.

#include <gtest/gtest.h>

#include "platform/core/Errors.hpp"
#include "rules/player/PlayerExtension.hpp"
#include "tests/rules/Harness.hpp"
#include "tests/rules/TableInvariants.hpp"

using namespace RulesTest;
using Platform::Async::Seconds;
using Scenes::GameRoom::RoomMode;

namespace {

// Decisions that depend only on the table, so that a resynchronised agent asked the same
// question answers the same. Only bluffs are challenged and nobody exchanges, so the deck is
// never shuffled and the match does not depend on the generator's state, which a snapshot
// does not carry.
class StateSolver final : public Phase::IGameRequirementSolver {
public:
    // The agent is only read here, and each question is answered afresh from its table, so the
    // solver keeps no memory of earlier questions that a resynchronised copy would lack.
    explicit StateSolver(const TestAgent& agent) : _agent(agent) {}
    // Runs at the start of each question, before the answer is worked out, so a snapshot taken
    // here still has the decision open. May be left empty.
    std::function<void()> onDecision;

    Task<Phase::MainActionAnswer>
    ResolveMainAction(int32_t seat, std::vector<MainActionType> offered, float, CtsPtr) override {
        Decide();
        // One generator serves both draws below: the first picks the action, the second the
        // target. Swapping the draws would change the match that is played.
        auto rng = Rng(seat, 1);
        // Taken out before the draw, so the modulus counts only what may be chosen. The list must
        // still hold another action, or the modulus would be zero.
        offered.erase(std::remove(offered.begin(), offered.end(), MainActionType::Exchange),
                      offered.end());
        const auto type = offered[rng() % offered.size()];
        auto targets = _agent.GetInGamePlayersIndexes();
        // A seat cannot be its own target. The target is drawn even for an action that needs none,
        // and at least one other seat must still be in the game for the modulus to be valid.
        targets.erase(std::remove(targets.begin(), targets.end(), seat), targets.end());
        const int32_t target = targets[rng() % targets.size()];
        const auto& p = *_agent.GetIZelkPlayer(seat);
        co_return Phase::MainActionAnswer(PlayerExtension::MainActionOf(p, type, target));
    }
    Task<Phase::CounterActionAnswer> ResolveCounterAction(int32_t seat, MainActionPtr,
                                                          CounterActionType type, float,
                                                          CtsPtr) override {
        Decide();
        // Blocks about one time in three, whether or not the seat holds the card; otherwise the
        // pass is an action of its own, not a null pointer.
        co_return Phase::CounterActionAnswer(Rng(seat, 2)() % 3 == 0
                                                 ? Block(seat, type)
                                                 : std::make_shared<NoneCounterAction>(seat));
    }
    Task<Phase::ChallengeAnswer> ResolveChallenge(int32_t seat, std::shared_ptr<ICardAction> action,
                                                  float, CtsPtr) override {
        Decide();
        // A bluff is challenged about half the time and an honest claim never. A challenge that is
        // not raised is still returned, with false in it.
        co_return Phase::ChallengeAnswer(
            std::make_shared<Challenge>(seat, IsBluff(*action) && Rng(seat, 3)() % 2 == 0));
    }
    Task<Phase::CounterActAnswer> ResolveCounterAct(int32_t seat, MainActionPtr main,
                                                    CounterActionType type, float,
                                                    CtsPtr) override {
        Decide();
        // 0 blocks, 1 challenges if the claim is a bluff, 2 passes. A 1 against an honest claim
        // falls through to the pass, so passing is the likeliest answer there.
        const auto roll = Rng(seat, 4)() % 3;
        std::shared_ptr<ICounterAct> act;
        // The cast to a reference throws if the main action makes no card claim, but it is reached
        // only on a roll of 1.
        if (roll == 0)
            act = Block(seat, type);
        else if (roll == 1 && IsBluff(dynamic_cast<const ICardAction&>(*main)))
            act = std::make_shared<Challenge>(seat, true);
        else
            act = std::make_shared<NoneCounterAction>(seat);
        co_return Phase::CounterActAnswer(act);
    }
    Task<Phase::ExchangeAnswer> ResolveExchangeCards(int32_t seat, std::vector<Card>, float,
                                                     CtsPtr) override {
        Decide();
        // Returns the hand as it stands, so even this answer would be fixed by the table alone.
        co_return Phase::ExchangeAnswer(_agent.GetIZelkPlayer(seat)->Cards());
    }
    Task<Phase::CardAnswer> ResolveCardExpiring(int32_t seat,
                                                ExpiringCardReason::ExpiringCardReasonPtr, float,
                                                CtsPtr) override {
        Decide();
        // The seat must still hold a card: an empty hand would make the modulus zero.
        const auto& hand = _agent.GetIZelkPlayer(seat)->Cards();
        co_return Phase::CardAnswer(hand[Rng(seat, 5)() % hand.size()]);
    }

private:
    void Decide() {
        if (onDecision) onDecision();
    }
    // Looks into the claimant's real hand, which a player could not do. A claim is a bluff when no
    // card held has the claimed type, so an empty hand always bluffs.
    bool IsBluff(const ICardAction& claim) const {
        const auto& hand = _agent.GetIZelkPlayer(claim.PlayerIndex())->Cards();
        return std::none_of(hand.begin(), hand.end(),
                            [&](const Card& c) { return c.Type == claim.CardType(); });
    }
    // Builds a new generator on each call, seeded from the question and the table, so the same
    // seat, question and table give the same numbers in any agent. No state passes from one call
    // to the next.
    std::mt19937 Rng(int32_t seat, int op) const {
        const auto table = _agent.GetGameData();
        // The op number keeps a seat's different questions apart on the same table: seat 2 with op
        // 3 starts from 262 + 23757 = 24019, with op 4 from 31938. The arithmetic that follows is
        // unsigned, so overflow wraps in a defined way.
        uint32_t h = static_cast<uint32_t>(seat * 131 + op * 7919);
        for (const auto& p : table.Players) {
            h = h * 31 + static_cast<uint32_t>(p.Coins);
            // The order of the cards in a hand counts too, so a replay that restored the same
            // cards in another order would be likely to decide differently and show up in the
            // comparison.
            for (const auto& c : p.Cards)
                h = h * 17 + static_cast<uint32_t>(c.Number);
        }
        // Phase and turn holder tell apart moments at which coins and cards are the same. The time
        // left is not mixed in, since it may differ after a resynchronisation.
        h = h * 13 + static_cast<uint32_t>(_agent.GetGamePhaseHandler().Phase());
        h = h * 13 + static_cast<uint32_t>(_agent.TurnHolderIndex());
        return std::mt19937(h);
    }
    CounterActionPtr Block(int32_t seat, CounterActionType type) const {
        int32_t target = -1;
        // Only this block names a further seat; the others keep -1. Adding -1 to the eligible
        // seats also keeps the list from being empty: with 2 and 3 eligible the draw is among 2, 3
        // and -1.
        if (type == CounterActionType::BlockAnarchizing) {
            auto eligible = _agent.GetCounterActionEligibleTargetsIndexes();
            eligible.push_back(-1);
            // Op 6 belongs to this draw alone, so the target does not follow from the roll that
            // decided to block.
            target = eligible[Rng(seat, 6)() % eligible.size()];
        }
        return PlayerExtension::CounterActionOf(*_agent.GetIZelkPlayer(seat), type, true, target);
    }
    // Not owned: the agent must outlive the solver's last answer.
    const TestAgent& _agent;
};

// A snapshot as the server would send it: its records are its own, not shared with the
// agent it was taken from.
GamePhasesData Detached(GamePhasesData d) {
    // The parameter is already a copy, but its shared pointers still lead to the agent's records.
    // Those replaced below are the ones that would otherwise let later play alter a stored
    // snapshot.
    if (d.MainActionResult) {
        MainActionPtr action = d.MainActionResult->MainAction;
        // An Anarchize keeps track of its earlier targets and changes as it is passed on, so it
        // needs a copy of its own. Other actions stay shared, and a null action passes through
        // unchanged.
        if (auto* anarchize = dynamic_cast<const Anarchize*>(action.get()))
            action = std::make_shared<Anarchize>(*anarchize);
        d.MainActionResult = std::make_shared<MainActionResult>(
            action, d.MainActionResult->MainActionInitialEffects);
    }
    // Copied by value; a snapshot without this record keeps its null.
    if (d.CurrentCounterActionPhaseModel)
        d.CurrentCounterActionPhaseModel =
            std::make_shared<CounterActionPhaseModel>(*d.CurrentCounterActionPhaseModel);
    return d;
}

// What two runs must agree on: the final table and the last line sent on the bus.
struct Outcome {
    GameData table;
    std::string end;
};

// Drives a match that has already been started or synchronised. The checks are EXPECT rather than
// ASSERT because a fatal assertion can be used only in a function returning void; the caller looks
// for failures afterwards.
Outcome Finish(Match& m) {
    m.Run(7200);
    EXPECT_TRUE(m.failures.empty());
    EXPECT_TRUE(m.ended);
    return {m.agent->GetGameData(), m.bus->lines.empty() ? "" : m.bus->lines.back()};
}

} // namespace

TEST(Resync, SnapshotAtEveryStepReplaysToTheSameEnd) {
    const AnnouncementTimesConfig times{0.5f, 1, 1, 1, 1, 0.5f, 1};
    int replays = 0;
    for (uint32_t seed = 11; seed <= 16; ++seed) {
        std::mt19937 rng(seed);
        // Seeds 11 to 16 give 5, 2, 3, 4, 5 and 2 seats, with Plus rules for the odd seeds and
        // Classic for the even ones.
        const int seats = 2 + static_cast<int>(seed % 4);
        const auto mode = seed % 2 ? RoomMode::Plus : RoomMode::Classic;
        const auto deal = RandomDeal(seats, rng);

        // Declared outside the block below, since they must outlive the match they are taken from.
        std::vector<GamePhasesData> snapshots;
        Outcome expected;
        {
            Match a(deal, mode, times);
            auto solver = std::make_shared<StateSolver>(*a.agent);
            // Captures the state while a question is open; the bus hook below captures it after
            // each announcement. Together they cover both waiting for a player and showing a step.
            solver->onDecision = [&] {
                snapshots.push_back(Detached(a.agent->GetGamePhasesData()));
            };
            a.bus->after = [&](const std::string& line) {
                // The comparison at position 0 tests for a prefix. Nothing is stored once the end
                // has been announced, as no play is left to continue.
                if (line.rfind("End", 0) != 0)
                    snapshots.push_back(Detached(a.agent->GetGamePhasesData()));
            };
            a.UseSolver(solver);
            a.Start();
            expected = Finish(a);
        }
        // Without snapshots the loop below would pass without checking anything.
        ASSERT_FALSE(snapshots.empty());
        for (size_t i = 0; i < snapshots.size(); ++i) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", snapshot " + std::to_string(i) +
                         " in phase " + ToString(snapshots[i].Phase));
            // The same deal, mode and times as the live match, with a new solver bound to the new
            // agent. Start is not called: Sync takes its place.
            Match b(deal, mode, times);
            b.UseSolver(std::make_shared<StateSolver>(*b.agent));
            // Checks the table after each line, so a fault is caught at the step that causes it
            // and not only at the end.
            b.bus->after = [&](const std::string& line) {
                CheckTable(b.agent->GetGameData(), "after " + line);
            };
            // The task is kept and checked after the run, because the replay needs the loop to
            // advance before it can complete.
            auto sync = b.agent->Sync(snapshots[i], b.token);
            const auto outcome = Finish(b);
            EXPECT_TRUE(sync.IsCompletedSuccessfully());
            EXPECT_EQ(outcome.end, expected.end);
            EXPECT_EQ(outcome.table, expected.table);
            ++replays;
            // Each later snapshot would probably fail for the same reason, so the first failing
            // one ends the test and its trace names the seed and step.
            if (::testing::Test::HasFailure()) return;
        }
    }
    // Guards against matches so short that the test would prove little.
    EXPECT_GT(replays, 100);
}

TEST(Resync, TwoShufflesInOneTurnNeverDuplicateACard) {
    // Seat 1 steals from seat 3 with a real Captain; seat 2 challenges and loses; seat 3 blocks
    // with its real Captain; seat 0 challenges and loses. The turn shuffles twice.
    const auto deal = MakeDeal({{1, 7}, {10, 13}, {4, 2}, {14, 11}});
    GamePhasesData atResult;
    GameData tableAtResult;
    {
        Match a(deal);
        // Only the first decision of the match is the Steal; any later turn gets a harmless
        // Income.
        a.solver->mainAction = [&a](int32_t s, auto&) {
            return a.solver->decisions == 1 ? MainActionPtr(std::make_shared<Steal>(s, 3, false))
                                            : MainActionPtr(std::make_shared<Income>(s));
        };
        a.solver->challenge = [](int32_t s, const std::shared_ptr<ICardAction>& claim) {
            // The same callback is asked about both claims. For the Steal only seat 2 says yes,
            // for the block only seat 0, which gives the two lost challenges.
            const bool onSteal = dynamic_cast<const Steal*>(claim.get()) != nullptr;
            return std::make_shared<Challenge>(s, (onSteal && s == 2) || (!onSteal && s == 0));
        };
        a.solver->counterAction = [](int32_t s, auto&, auto) {
            return std::make_shared<BlockStealingCaptain>(s, false);
        };
        // Snapshot and table are taken at the same moment, after both shuffles, so the table is
        // what the replay has to arrive at.
        a.bus->after = [&](const std::string& line) {
            if (line.rfind("Result", 0) == 0) {
                atResult = Detached(a.agent->GetGamePhasesData());
                tableAtResult = a.agent->GetGameData();
            }
        };
        a.Start(1);
        a.RunTurns(1);
        ASSERT_TRUE(a.failures.empty());
        // If no Result line had come, the snapshot would still be default-constructed and the
        // replay below would be meaningless.
        ASSERT_EQ(atResult.Phase, GamePhase::CalculateResult) << a.Lines();
        CheckTable(tableAtResult, "live");
    }
    // The scripted answers are not set here: the turn's decisions have to come from the snapshot's
    // records.
    Match b(deal);
    auto sync = b.agent->Sync(atResult, b.token);
    b.RunTurns(1);
    CheckTable(b.agent->GetGameData(), "resynchronised");
    auto table = b.agent->GetGameData();
    // Stopping after one turn may cancel the sync, so cancellation is accepted as well as success;
    // only a real fault fails.
    EXPECT_TRUE(sync.IsCompleted() && (!sync.IsFaulted() || sync.IsCanceled())) << b.Lines();
    // Hands and deck are both compared, since a card duplicated or lost in a shuffle could show in
    // either.
    EXPECT_EQ(table.Players, tableAtResult.Players) << b.Lines();
    EXPECT_EQ(table.DeckCards, tableAtResult.DeckCards);
}

TEST(Resync, ResumesDecisionsWithTheServersTimeLeft) {
    GamePhasesData snapshot;
    snapshot.Phase = GamePhase::GettingMainAction;
    snapshot.StartingTurnGameData = FourSeats();
    snapshot.TurnHolderIndex = 2;
    snapshot.DecisionRemainingTime = 12.5f;
    Match m(FourSeats());
    auto sync = m.agent->Sync(snapshot, m.token);
    // Half of the 0.01 s has passed, so nobody may have been asked yet; the second half brings the
    // question.
    m.loop.Advance(Seconds(0.005));
    EXPECT_EQ(m.solver->decisions, 0) << "the start is replayed first, for 0.01 s";
    m.loop.Advance(Seconds(0.005));
    // Fatal, because the next line reads the first question.
    ASSERT_GE(m.solver->decisions, 1);
    EXPECT_EQ(m.solver->asked[0], "main 2");
    // The player gets the 12.5 from the snapshot, not a full decision time.
    EXPECT_FLOAT_EQ(m.solver->firstDecisionTime, 12.5f);
    EXPECT_EQ((std::vector<std::string>{m.bus->lines[0], m.bus->lines[1]}),
              (std::vector<std::string>{"Sync", "Start 2 1"}));
}

TEST(Resync, AnarchistPassesAreAnnouncedAndBadSnapshotsFail) {
    {
        // The Anarchist has gone from seat 1 to seat 2 and now lies with seat 3, the current
        // target.
        auto anarchize = std::make_shared<Anarchize>(0, 3);
        anarchize->PreviousTargetPlayers = {1, 2};
        anarchize->SetPreviousTargetPlayer(2);
        GamePhasesData snapshot;
        snapshot.Phase = GamePhase::GettingCounterAction;
        snapshot.StartingTurnGameData = FourSeats(5);
        snapshot.MainActionResult = std::make_shared<MainActionResult>(
            anarchize, std::vector<ActionEffects::ActionEffectPtr>{
                           std::make_shared<ActionEffects::LoseCoinEffect>(0, 5)});
        snapshot.MainActionChallengingStats = {ChallengeStat(1), ChallengeStat(2),
                                               ChallengeStat(3)};
        Match m(FourSeats(5), RoomMode::Plus);
        auto sync = m.agent->Sync(snapshot, m.token);
        m.RunTurns(1);
        ASSERT_FALSE(m.bus->newTargets.empty());
        // The last pass is announced again, from seat 2 to seat 3. The next question then goes to
        // seat 3, with no earlier seat asked again.
        EXPECT_EQ(m.bus->newTargets[0], (std::vector<int32_t>{2, 3}));
        EXPECT_EQ(m.solver->asked[0], "counter 3");
        // Seat 3 does not stop the Anarchize, so it loses one card.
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
        // The replay runs on the loop, so the fault shows only once time has advanced.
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
        auto badSeat = m.agent->Sync(snapshot, m.token);
        // No time is advanced before this check, so an unknown seat has to fail within the Sync
        // call itself.
        EXPECT_THROW(badSeat.GetResult(), Platform::Core::ArgumentOutOfRange);
    }
    {
        // Taken while the end of the game was announced: the end is announced again.
        GamePhasesData snapshot;
        snapshot.Phase = GamePhase::EndTurn;
        // Seat 1 has no cards left and both of its own burned, so seat 0 is the last one in.
        snapshot.StartingTurnGameData = MakeDeal({{1, 7}, {}});
        snapshot.StartingTurnGameData.Players[1].BurnedCard = {C(10), C(13)};
        snapshot.MainActionResult = std::make_shared<MainActionResult>(
            std::make_shared<Income>(0), std::vector<ActionEffects::ActionEffectPtr>{});
        snapshot.TurnResult = std::make_shared<TurnResult>(
            std::make_shared<Income>(0), nullptr, nullptr, nullptr, nullptr, nullptr,
            std::vector<ActionEffects::ActionEffectPtr>{});
        snapshot.WinnerPlayer = snapshot.StartingTurnGameData.Players[0];
        // The snapshot falls within the announcement, with half a second of it left.
        snapshot.AnnouncementPhase = true;
        snapshot.AnnouncementRemainingTime = 0.5f;
        Match m(snapshot.StartingTurnGameData);
        auto sync = m.agent->Sync(snapshot, m.token);
        m.Run(5);
        EXPECT_TRUE(m.ended);
        EXPECT_EQ(m.bus->lines.back(), "End 0");
    }
}

TEST(Resync, AnAnarchistPassedToASeatThatFellEndsTheTurn) {
    // Seat 1 blocks the Anarchize with its real Contessa and passes the Anarchist on to seat
    // 2, who challenges, loses its only card and is out: the turn ends without a result.
    const auto deal = MakeDeal({{1, 7}, {10, 13}, {4}, {14, 11}}, 5);
    GamePhasesData atTurnChange;
    GameData tableThen;
    {
        Match a(deal, RoomMode::Plus);
        // Seat 0 opens with the Anarchize on seat 1; every later main action is an Income.
        a.solver->mainAction = [&a](int32_t s, auto&) {
            return a.solver->decisions == 1 ? MainActionPtr(std::make_shared<Anarchize>(s, 1))
                                            : MainActionPtr(std::make_shared<Income>(s));
        };
        a.solver->counterAction = [](int32_t s, auto&, auto) -> CounterActionPtr {
            return std::make_shared<BlockAnarchizing>(s, 2, false);
        };
        a.solver->challenge = [](int32_t s, const std::shared_ptr<ICardAction>&) {
            return std::make_shared<Challenge>(s, s == 2);
        };
        a.bus->after = [&](const std::string& line) {
            // The hook runs as the turn changes, when the phase is still EndTurn but the turn has
            // closed without a result.
            if (line.rfind("Turn", 0) != 0) return;
            atTurnChange = Detached(a.agent->GetGamePhasesData());
            tableThen = a.agent->GetGameData();
        };
        a.Start(0);
        a.RunTurns(1);
        ASSERT_TRUE(a.failures.empty());
        ASSERT_EQ(atTurnChange.Phase, GamePhase::EndTurn) << a.Lines();
        // This is the case under test: a snapshot in EndTurn with no TurnResult to replay from.
        ASSERT_FALSE(atTurnChange.TurnResult) << a.Lines();
        ASSERT_TRUE(tableThen.Players[2].Fired);
    }
    Match b(deal, RoomMode::Plus);
    auto sync = b.agent->Sync(atTurnChange, b.token);
    b.RunTurns(1);
    EXPECT_TRUE(sync.IsCompleted() && (!sync.IsFaulted() || sync.IsCanceled())) << b.Lines();
    EXPECT_TRUE(b.failures.empty());
    // The replay must still reach the change of turn and hand over to seat 1.
    EXPECT_EQ(b.bus->lines.back(), "Turn 1") << b.Lines();
    EXPECT_EQ(b.agent->GetGameData().Players, tableThen.Players);
}

TEST(Resync, AReplayThatWouldWalkBackFails) {
    // The snapshot's records say the Anarchist was passed on and nobody challenged, which
    // leads back to another block: the snapshot's phase is not on the replay's path.
    auto block = std::make_shared<BlockAnarchizing>(1, 2, false);
    GamePhasesData snapshot;
    snapshot.Phase = GamePhase::CalculateResult;
    snapshot.StartingTurnGameData = FourSeats(5);
    snapshot.MainActionResult = std::make_shared<MainActionResult>(
        std::make_shared<Anarchize>(0, 1),
        std::vector<ActionEffects::ActionEffectPtr>{
            std::make_shared<ActionEffects::LoseCoinEffect>(0, 5)});
    snapshot.MainActionChallengingStats = {ChallengeStat(1), ChallengeStat(2), ChallengeStat(3)};
    snapshot.CounterAction = block;
    // An explicit record that nobody challenged, unlike a null one. It lets the block stand, so
    // the replay turns to seat 2 and cannot reach CalculateResult.
    snapshot.CounterActionChallenge = Challenge::NoOne();
    snapshot.CurrentCounterActionPhaseModel = std::make_shared<CounterActionPhaseModel>(block);
    snapshot.TurnResult = std::make_shared<TurnResult>(
        snapshot.MainActionResult->MainAction, nullptr, nullptr, block, Challenge::NoOne(), nullptr,
        std::vector<ActionEffects::ActionEffectPtr>{});
    Match m(FourSeats(5), RoomMode::Plus);
    auto sync = m.agent->Sync(snapshot, m.token);
    m.loop.Advance(Seconds(1));
    ASSERT_TRUE(sync.IsFaulted()) << m.Lines();
    EXPECT_THROW(sync.GetResult(), InvalidOperation);
    // The -1 stands for no challenger. The replay announces the steps it can and then faults,
    // without inventing any for seat 2.
    EXPECT_EQ(m.bus->lines.back(), "CounterChallenged -1") << "nothing after the last step";
}
