// Many seeded matches of 2 to 6 seats with random legal decisions, checking the table's
// invariants after every announcement; and resynchronisation: a snapshot taken at any step,
// replayed into a fresh agent, continues to the same end.

#include <gtest/gtest.h>

#include <set>

#include "Harness.hpp"
#include "RandomSolver.hpp"

using namespace RulesTest;
using Scenes::GameRoom::RoomMode;

namespace {

// The 15 cards are all there exactly once; coins are never negative; each seat's hand and
// burned cards add up to the two it was dealt; the fired flag follows the hand.
void CheckTable(const GameData& table, const std::string& where) {
    // Number and type are compared as a pair, so a card with the right number but the wrong type
    // fails as well. A multiset keeps duplicates, which a plain set would hide.
    std::multiset<std::pair<int, int>> seen;
    for (const auto& p : table.Players) {
        // A failed ASSERT leaves only this helper, not the test that called it. Callers that must
        // stop have to ask HasFatalFailure or HasFailure afterwards.
        ASSERT_GE(p.Coins, 0) << where;
        ASSERT_EQ(p.Cards.size() + p.BurnedCard.size(), 2u) << where << " seat " << p.Index;
        ASSERT_EQ(p.Fired, p.Cards.empty()) << where;
        for (const auto* list : {&p.Cards, &p.BurnedCard})
            for (const auto& c : *list)
                seen.insert({c.Number, static_cast<int>(c.Type)});
    }
    for (const auto& c : table.DeckCards)
        seen.insert({c.Number, static_cast<int>(c.Type)});
    std::multiset<std::pair<int, int>> all;
    for (const auto& c : FullDeck())
        all.insert({c.Number, static_cast<int>(c.Type)});
    ASSERT_EQ(seen, all) << where;
}

// Needs a match that has ended: exactly one seat is still in, and the last announcement names it.
// "End 3" is cut after its first four characters and read as seat 3, which must not be fired.
void CheckWinner(const Match& m) {
    const auto table = m.agent->GetGameData();
    int alive = 0;
    for (const auto& p : table.Players)
        alive += !p.Fired;
    EXPECT_EQ(alive, 1);
    ASSERT_FALSE(m.bus->lines.empty());
    const auto& last = m.bus->lines.back();
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    ASSERT_EQ(last.rfind("End ", 0), 0u) << last;
    const int winner = std::stoi(last.substr(4));
    EXPECT_FALSE(table.Players[static_cast<size_t>(winner)].Fired);
    EXPECT_EQ(m.agent->GetGamePhaseHandler().Phase(), GamePhase::EndTurn);
}

} // namespace

TEST(Soak, SeededMatchesKeepTheInvariants) {
    int matches = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        const int seats = 2 + static_cast<int>(seed % 5);
        const auto mode = seed % 2 ? RoomMode::Plus : RoomMode::Classic;
        Match m(RandomDeal(seats, rng), mode);
        m.logger->keep = false;
        auto solver = std::make_shared<RandomSolver>(*m.agent, seed, /*delays*/ seed % 3 != 0);
        m.UseSolver(solver);
        // The hook runs inside the match, where an ASSERT cannot end the test. The flag remembers
        // the first broken table, silences the checks after later announcements, and is asserted
        // once Run returns.
        bool broken = false;
        m.bus->after = [&](const std::string& line) {
            if (broken) return;
            CheckTable(m.agent->GetGameData(), "seed " + std::to_string(seed) + " after " + line);
            broken = ::testing::Test::HasFatalFailure();
        };
        m.Start(static_cast<int>(seed % static_cast<uint32_t>(seats)));
        // The run is bounded, so a match that gets stuck comes back with ended still false. The
        // message below then shows its announcements and the phase it stopped in.
        m.Run(3600);
        ASSERT_FALSE(broken);
        ASSERT_TRUE(m.failures.empty())
            << "seed " << seed << ": " << Platform::Async::DescribeException(m.failures.front());
        ASSERT_TRUE(m.ended) << "seed " << seed << "\n"
                             << m.Lines() << "\nphase "
                             << static_cast<int>(m.agent->GetGamePhaseHandler().Phase());
        EXPECT_TRUE(m.logger->errors.empty())
            << "seed " << seed << ": " << m.logger->errors.front();
        CheckWinner(m);
        ++matches;
    }
    EXPECT_EQ(matches, 300);
}

// ---- resynchronisation
// -----------------------------------------------------------------------------

namespace {

// Decisions that depend only on the table, so that a resynchronised agent asked the same
// question answers the same. Only bluffs are challenged and nobody exchanges, so the deck is
// never shuffled and the match does not depend on the generator's state, which a snapshot
// does not carry.
class StateSolver final : public Phase::IGameRequirementSolver {
public:
    // The agent is kept by reference and must outlive the solver's last answer.
    explicit StateSolver(const TestAgent& agent) : _agent(agent) {}
    // Called at the start of each Resolve method, before the answer is worked out, so a snapshot
    // taken here catches the question while it is still open.
    std::function<void()> onDecision;

    // Draws the type first and the target second from one generator. The target is drawn even for
    // actions without one, such as Income. Both lists must still hold an entry after the removals,
    // because an empty one would make the modulo divide by zero.
    Task<Phase::MainActionAnswer>
    ResolveMainAction(int32_t seat, std::vector<MainActionType> offered, float, CtsPtr) override {
        Decide();
        auto rng = Rng(seat, 1);
        offered.erase(std::remove(offered.begin(), offered.end(), MainActionType::Exchange),
                      offered.end());
        const auto type = offered[rng() % offered.size()];
        auto targets = _agent.GetInGamePlayersIndexes();
        targets.erase(std::remove(targets.begin(), targets.end(), seat), targets.end());
        const int32_t target = targets[rng() % targets.size()];
        const auto& p = *_agent.GetIZelkPlayer(seat);
        MainActionPtr action;
        switch (type) {
        case MainActionType::Income:
            action = PlayerExtension::Income(p);
            break;
        case MainActionType::ForeignAid:
            action = PlayerExtension::ForeignAid(p);
            break;
        case MainActionType::Zelk:
            action = PlayerExtension::Zelk(p, target);
            break;
        case MainActionType::Tax:
            action = PlayerExtension::Tax(p);
            break;
        case MainActionType::Assassinate:
            action = PlayerExtension::Assassinate(p, target);
            break;
        case MainActionType::Steal:
            action = PlayerExtension::Steal(p, target);
            break;
        // Every type without a case of its own lands here, so a new MainActionType would be played
        // as Anarchize until it gets one.
        default:
            action = PlayerExtension::Anarchize(p, target);
            break;
        }
        co_return Phase::MainActionAnswer(action);
    }
    Task<Phase::CounterActionAnswer> ResolveCounterAction(int32_t seat, MainActionPtr,
                                                          CounterActionType type, float,
                                                          CtsPtr) override {
        Decide();
        // Blocks when the draw is divisible by three, whether or not the seat holds the card it
        // claims.
        co_return Phase::CounterActionAnswer(Rng(seat, 2)() % 3 == 0
                                                 ? Block(seat, type)
                                                 : std::make_shared<NoneCounterAction>(seat));
    }
    Task<Phase::ChallengeAnswer> ResolveChallenge(int32_t seat, std::shared_ptr<ICardAction> action,
                                                  float, CtsPtr) override {
        Decide();
        // A truthful claim is let through without a draw; a bluff is challenged on an even one.
        // Skipping the draw shifts nothing later, since each question builds its own generator.
        co_return Phase::ChallengeAnswer(
            std::make_shared<Challenge>(seat, IsBluff(*action) && Rng(seat, 3)() % 2 == 0));
    }
    Task<Phase::CounterActAnswer> ResolveCounterAct(int32_t seat, MainActionPtr main,
                                                    CounterActionType type, float,
                                                    CtsPtr) override {
        Decide();
        // One roll settles all three answers: 0 blocks, 1 challenges, 2 passes. A 1 against a
        // truthful action passes too. On a 1 the main action must be a card action, as the cast to
        // a reference throws otherwise.
        const auto roll = Rng(seat, 4)() % 3;
        std::shared_ptr<ICounterAct> act;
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
        co_return Phase::ExchangeAnswer(_agent.GetIZelkPlayer(seat)->Cards());
    }
    Task<Phase::CardAnswer> ResolveCardExpiring(int32_t seat,
                                                ExpiringCardReason::ExpiringCardReasonPtr, float,
                                                CtsPtr) override {
        Decide();
        // The hand must not be empty, or the modulo below divides by zero.
        const auto& hand = _agent.GetIZelkPlayer(seat)->Cards();
        co_return Phase::CardAnswer(hand[Rng(seat, 5)() % hand.size()]);
    }

private:
    void Decide() {
        if (onDecision) onDecision();
    }
    // Looks into the claimant's real hand, which a player could not do. The claim is a bluff when
    // no card there has the claimed type; an empty hand therefore counts as a bluff.
    bool IsBluff(const ICardAction& claim) const {
        const auto& hand = _agent.GetIZelkPlayer(claim.PlayerIndex())->Cards();
        return std::none_of(hand.begin(), hand.end(),
                            [&](const Card& c) { return c.Type == claim.CardType(); });
    }
    // Builds a new generator for each question from the seat, the coins, the hands, the phase and
    // the turn holder, so no state is carried between questions. The op number keeps different
    // questions at the same table apart: seat 2 starts from 2 * 131 + 7919 = 8181 for op 1 and
    // from 24019 for op 3. Cards are mixed in by position, so a replay must also restore the order
    // within each hand. The unsigned arithmetic may wrap.
    std::mt19937 Rng(int32_t seat, int op) const {
        const auto table = _agent.GetGameData();
        uint32_t h = static_cast<uint32_t>(seat * 131 + op * 7919);
        for (const auto& p : table.Players) {
            h = h * 31 + static_cast<uint32_t>(p.Coins);
            for (const auto& c : p.Cards)
                h = h * 17 + static_cast<uint32_t>(c.Number);
        }
        h = h * 13 + static_cast<uint32_t>(_agent.GetGamePhaseHandler().Phase());
        h = h * 13 + static_cast<uint32_t>(_agent.TurnHolderIndex());
        return std::mt19937(h);
    }
    CounterActionPtr Block(int32_t seat, CounterActionType type) const {
        const auto& p = *_agent.GetIZelkPlayer(seat);
        switch (type) {
        case CounterActionType::BlockForeignAid:
            return PlayerExtension::BlockForeignAid(p);
        case CounterActionType::BlockStealing:
            return PlayerExtension::BlockStealingByCaptain(p);
        case CounterActionType::BlockAssassination:
            return PlayerExtension::BlockAssassinate(p);
        case CounterActionType::BlockAnarchizing: {
            auto eligible = _agent.GetCounterActionEligibleTargetsIndexes();
            // With -1 added the list is never empty, so the modulo below is defined even when no
            // seat is eligible.
            eligible.push_back(-1);
            return PlayerExtension::BlockAnarchizing(p, eligible[Rng(seat, 6)() % eligible.size()]);
        }
        default:
            return std::make_shared<NoneCounterAction>(seat);
        }
    }
    const TestAgent& _agent;
};

// A snapshot as the server would send it: its records are its own, not shared with the
// agent it was taken from.
GamePhasesData Detached(GamePhasesData d) {
    // The parameter is a copy, but its pointers still lead to the agent's records. Without new
    // records, whatever the running match wrote to them later would show up in the snapshot.
    if (d.MainActionResult) {
        MainActionPtr action = d.MainActionResult->MainAction;
        // Only an Anarchize is cloned, through its own type so that nothing is sliced off; any
        // other action stays shared with the source match. An action that comes to be changed
        // after its creation would need the same treatment here.
        if (auto* anarchize = dynamic_cast<const Anarchize*>(action.get()))
            action = std::make_shared<Anarchize>(*anarchize);
        d.MainActionResult = std::make_shared<MainActionResult>(
            action, d.MainActionResult->MainActionInitialEffects);
    }
    if (d.CurrentCounterActionPhaseModel)
        d.CurrentCounterActionPhaseModel =
            std::make_shared<CounterActionPhaseModel>(*d.CurrentCounterActionPhaseModel);
    return d;
}

// Holds the table and last announcement as values, since the expected outcome is read after the
// match it came from is gone.
struct Outcome {
    GameData table;
    std::string end;
};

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
        // Seeds 11 to 16 give 5, 2, 3, 4, 5 and 2 seats, the odd seeds in Plus mode. The live
        // match and all its replays share one deal and the same announcement times.
        const int seats = 2 + static_cast<int>(seed % 4);
        const auto mode = seed % 2 ? RoomMode::Plus : RoomMode::Classic;
        const auto deal = RandomDeal(seats, rng);

        std::vector<GamePhasesData> snapshots;
        Outcome expected;
        {
            Match a(deal, mode, times);
            auto solver = std::make_shared<StateSolver>(*a.agent);
            // Snapshots come from two places: here with a decision pending, and in the hook below
            // right after an announcement.
            solver->onDecision = [&] {
                snapshots.push_back(Detached(a.agent->GetGamePhasesData()));
            };
            a.bus->after = [&](const std::string& line) {
                // After the End line there is nothing left to continue, so that state is not
                // recorded.
                if (line.rfind("End", 0) != 0)
                    snapshots.push_back(Detached(a.agent->GetGamePhasesData()));
            };
            a.UseSolver(solver);
            a.Start();
            expected = Finish(a);
        }
        ASSERT_FALSE(snapshots.empty());
        for (size_t i = 0; i < snapshots.size(); ++i) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", snapshot " + std::to_string(i) +
                         " in phase " + ToString(snapshots[i].Phase));
            Match b(deal, mode, times);
            // This solver gets no onDecision hook, so the list of snapshots does not grow while
            // the loop walks over it.
            b.UseSolver(std::make_shared<StateSolver>(*b.agent));
            b.bus->after = [&](const std::string& line) {
                CheckTable(b.agent->GetGameData(), "after " + line);
            };
            // Sync takes the place of Start. The task is kept and checked only after Finish has
            // driven the match to its end.
            auto sync = b.agent->Sync(snapshots[i], b.token);
            const auto outcome = Finish(b);
            EXPECT_TRUE(sync.IsCompletedSuccessfully());
            EXPECT_EQ(outcome.end, expected.end);
            EXPECT_EQ(outcome.table, expected.table);
            ++replays;
            // CheckTable's ASSERT ends only the hook and the EXPECTs above end nothing, so the
            // first bad replay is caught here before hundreds of others repeat it.
            if (::testing::Test::HasFailure()) return;
        }
    }
    // Guards against a pass that proves little because hardly any snapshots were taken.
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
        // Only the first decision of the match is the scripted Steal from seat 3. Any main action
        // asked for later is a plain Income, which nobody can challenge.
        a.solver->mainAction = [&a](int32_t s, auto&) {
            return a.solver->decisions == 1 ? MainActionPtr(std::make_shared<Steal>(s, 3, false))
                                            : MainActionPtr(std::make_shared<Income>(s));
        };
        a.solver->challenge = [](int32_t s, const std::shared_ptr<ICardAction>& claim) {
            // The same callback is asked about the Steal and about the block, and the claim's type
            // tells them apart: seat 2 challenges only the Steal, seat 0 only the block.
            const bool onSteal = dynamic_cast<const Steal*>(claim.get()) != nullptr;
            return std::make_shared<Challenge>(s, (onSteal && s == 2) || (!onSteal && s == 0));
        };
        a.solver->counterAction = [](int32_t s, auto&, auto) {
            return std::make_shared<BlockStealingCaptain>(s, false);
        };
        a.bus->after = [&](const std::string& line) {
            // The snapshot and the plain table are taken at the same announcement, so the second
            // can serve as the measure for a replay of the first.
            if (line.rfind("Result", 0) == 0) {
                atResult = Detached(a.agent->GetGamePhasesData());
                tableAtResult = a.agent->GetGameData();
            }
        };
        a.Start(1);
        a.RunTurns(1);
        ASSERT_TRUE(a.failures.empty());
        ASSERT_EQ(atResult.Phase, GamePhase::CalculateResult) << a.Lines();
        CheckTable(tableAtResult, "live");
    }
    Match b(deal);
    auto sync = b.agent->Sync(atResult, b.token);
    b.RunTurns(1);
    CheckTable(b.agent->GetGameData(), "resynchronised");
    auto table = b.agent->GetGameData();
    // The task may have finished normally or been cancelled, but any other error fails. IsCanceled
    // is asked separately so that a cancelled task passes even if it also reports itself as
    // faulted.
    EXPECT_TRUE(sync.IsCompleted() && (!sync.IsFaulted() || sync.IsCanceled())) << b.Lines();
    // The measure is the table at the Result line, not at the start of the turn: both shuffles and
    // both lost challenges are already in it, and the replay must not carry them out again.
    EXPECT_EQ(table.Players, tableAtResult.Players) << b.Lines();
    EXPECT_EQ(table.DeckCards, tableAtResult.DeckCards);
}

TEST(Resync, AnAnarchistPassedToASeatThatFellEndsTheTurn) {
    // Seat 1 blocks the Anarchize with its real Contessa and passes the Anarchist on to seat
    // 2, who challenges, loses its only card and is out: the turn ends without a result.
    const auto deal = MakeDeal({{1, 7}, {10, 13}, {4}, {14, 11}}, 5);
    GamePhasesData atTurnChange;
    GameData tableThen;
    {
        Match a(deal, RoomMode::Plus);
        // Seat 0 opens with the Anarchize against seat 1; later main actions are Income.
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
            // Each Turn line overwrites the one before, so what remains is the state at the last
            // turn change before RunTurns returns.
            if (line.rfind("Turn", 0) != 0) return;
            atTurnChange = Detached(a.agent->GetGamePhasesData());
            tableThen = a.agent->GetGameData();
        };
        a.Start(0);
        a.RunTurns(1);
        ASSERT_TRUE(a.failures.empty());
        ASSERT_EQ(atTurnChange.Phase, GamePhase::EndTurn) << a.Lines();
        // Makes sure the script reached the intended case: the turn is over, yet the snapshot
        // carries no result for the replay to work from.
        ASSERT_FALSE(atTurnChange.TurnResult) << a.Lines();
        ASSERT_TRUE(tableThen.Players[2].Fired);
    }
    Match b(deal, RoomMode::Plus);
    auto sync = b.agent->Sync(atTurnChange, b.token);
    b.RunTurns(1);
    EXPECT_TRUE(sync.IsCompleted() && (!sync.IsFaulted() || sync.IsCanceled())) << b.Lines();
    EXPECT_TRUE(b.failures.empty());
    // All that is left for the replay is to hand the turn from seat 0 to seat 1. The players must
    // stay as they were, with seat 2 still out.
    EXPECT_EQ(b.bus->lines.back(), "Turn 1") << b.Lines();
    EXPECT_EQ(b.agent->GetGameData().Players, tableThen.Players);
}
