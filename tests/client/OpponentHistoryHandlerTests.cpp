/*
 * Feeds hand-built turn results through a fake event source into a history that follows seat 1,
 * then checks which claimed cards it still holds. Turn and Lost build the results, and Fixture
 * joins the table, the events and the history. The parameterised suite runs one row per kind of
 * turn: load some claims, raise the turn, compare the list with its order. Separate tests cover
 * the limit on remembered claims, the judgement of the seat as a target, and the end of listening
 * when the history is destroyed.
 */
#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "client/ai/OpponentHistoryHandler.hpp"
#include "rules/gameactions/ActionEffects.hpp"

using namespace ClientTest;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using namespace GameLogic::GameActions::ActionEffects;
using GameLogic::AI::OpponentHistoryHandler;

namespace {

// Seat 1 is the opponent the history follows.
constexpr int32_t Opp = 1;

// An omitted argument reaches TurnResult as null, so Turn(main) is an action nobody challenged or
// countered. mc and mcr belong to the main action, cc and ccr to the counter action. The effects
// of the turn stay empty, so a card lost in a challenge appears only inside the challenge result.
TurnResultPtr Turn(MainActions::MainActionPtr main, ChallengePtr mc = nullptr,
                   ChallengeResultPtr mcr = nullptr, CounterActionPtr ca = nullptr,
                   ChallengePtr cc = nullptr, ChallengeResultPtr ccr = nullptr) {
    return std::make_shared<TurnResult>(std::move(main), std::move(mc), std::move(mcr),
                                        std::move(ca), std::move(cc), std::move(ccr),
                                        std::vector<ActionEffectPtr>{});
}

// The loser is passed apart from the bluff flag and has to agree with it: with bluff true the
// challenged seat pays, with bluff false the challenger does. For example, Lost(0, Opp,
// Ambassador, true, Opp, Duke(2)) is seat 0 catching seat 1, which gives up a Duke.
ChallengeResultPtr Lost(int32_t challenger, int32_t challenged, CardType claimed, bool bluff,
                        int32_t loser, Card lost) {
    return std::make_shared<ChallengeResult>(
        challenger, challenged, claimed, bluff,
        std::vector<ActionEffectPtr>{
            std::make_shared<ExpireCardEffect>(loser, lost, ExpiringCardReasonType::Challenge)});
}

// The history is constructed from the table and the events, so both must be declared above it.
// Destruction runs the other way round, so the history goes while the events still exist.
struct Fixture {
    FakeTable table{
        {{2, {Duke(), Captain()}}, {2, {Duke(2), Ambassador()}}, {2, {Contessa(), Assassin()}}}};
    EventsOnly events;
    OpponentHistoryHandler history{Opp, table, events};
    void Play(const TurnResultPtr& turn) { events.Resulted().Raise(turn, 1.0f); }
};

TEST(OpponentHistory, KeepsTheTwoLatestUnchallengedClaims) {
    Fixture f;
    f.Play(Turn(std::make_shared<Tax>(Opp, false)));
    f.Play(Turn(std::make_shared<Steal>(Opp, 0, false)));
    // A third claim pushes out the oldest: Duke, Captain, Assassin becomes Captain, Assassin.
    f.Play(Turn(std::make_shared<Assassinate>(Opp, 2, false)));
    EXPECT_EQ(f.history.ClaimedCards(), (std::vector{CardType::Captain, CardType::Assassin}));
    // A claim already in the list is not added again, so the repeat does not push Captain out.
    f.Play(Turn(std::make_shared<Assassinate>(Opp, 2, false)));
    EXPECT_EQ(f.history.ClaimedCards(), (std::vector{CardType::Captain, CardType::Assassin}));
}

struct Step {
    const char* name;
    std::vector<CardType> before;
    // A factory rather than a finished turn, so the shared action objects are made when the test
    // body runs, not while the table is being registered.
    std::function<TurnResultPtr()> turn;
    std::vector<CardType> after;
};

class OpponentHistorySteps : public ::testing::TestWithParam<Step> {};

TEST_P(OpponentHistorySteps, ChangeTheClaims) {
    const auto& step = GetParam();
    Fixture f;
    for (auto type : step.before)
        f.history.AddClaimedCard(type);
    f.Play(step.turn());
    EXPECT_EQ(f.history.ClaimedCards(), step.after);
}

// The lambda at the end turns each row's name into part of the test name, so names must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, OpponentHistorySteps,
    ::testing::Values(Step{"IncomeDropsDukeAndCaptain",
                           {CardType::Duke, CardType::Contessa},
                           [] { return Turn(std::make_shared<Income>(Opp)); },
                           {CardType::Contessa}},
                      Step{"ForeignAidDropsDukeAndCaptain",
                           {CardType::Captain, CardType::Duke},
                           [] { return Turn(std::make_shared<ForeignAid>(Opp)); },
                           {}},
                      Step{"SuccessfulExchangeClears",
                           {CardType::Captain, CardType::Duke},
                           [] { return Turn(std::make_shared<Exchange>(Opp, false)); },
                           {}},
                      Step{"ExposedExchangeDropsTheClaimAndTheLostCard",
                           {CardType::Ambassador, CardType::Duke},
                           [] {
                               // Two cards leave for two reasons: Ambassador is the exposed claim,
                               // Duke is the card paid for it.
                               return Turn(std::make_shared<Exchange>(Opp, true),
                                           std::make_shared<Challenge>(0, true),
                                           Lost(0, Opp, CardType::Ambassador, true, Opp, Duke(2)));
                           },
                           {}},
                      Step{"TrueChallengedClaimAddsNothing",
                           {},
                           [] {
                               // Seat 0 challenged wrongly and pays. A Duke shown to be true is
                               // not kept as a claim, so the list stays empty.
                               return Turn(std::make_shared<Tax>(Opp, false),
                                           std::make_shared<Challenge>(0, true),
                                           Lost(0, Opp, CardType::Duke, false, 0, Duke()));
                           },
                           {}},
                      Step{"StealThatWentThroughDropsCaptainAndAmbassador",
                           {CardType::Captain, CardType::Ambassador},
                           [] { return Turn(std::make_shared<Steal>(0, Opp, false)); },
                           {}},
                      Step{"AssassinationThatWentThroughDropsContessa",
                           {CardType::Contessa},
                           [] { return Turn(std::make_shared<Assassinate>(2, Opp, false)); },
                           {}},
                      Step{"AnarchizeChangesNothing",
                           {CardType::Duke},
                           [] { return Turn(std::make_shared<Anarchize>(Opp, 0)); },
                           {CardType::Duke}},
                      Step{"UnchallengedBlockAddsItsClaim",
                           {},
                           [] {
                               // The two nulls are the main action's challenge and its result.
                               // NoOne sits in the counter action's slot, so the block stands and
                               // counts as a claim of Contessa.
                               return Turn(std::make_shared<Assassinate>(2, Opp, false), nullptr,
                                           nullptr, std::make_shared<BlockAssassination>(Opp, true),
                                           Challenge::NoOne());
                           },
                           {CardType::Contessa}},
                      Step{"ExposedBlockDropsItsClaimAndTheLostCard",
                           {CardType::Captain, CardType::Ambassador},
                           [] {
                               // The steal itself is unchallenged; the challenge and its result
                               // belong to the block. Captain goes as the exposed claim and
                               // Ambassador as the lost card.
                               return Turn(
                                   std::make_shared<Steal>(0, Opp, false), nullptr, nullptr,
                                   std::make_shared<BlockStealingCaptain>(Opp, true),
                                   std::make_shared<Challenge>(0, true),
                                   Lost(0, Opp, CardType::Captain, true, Opp, Ambassador()));
                           },
                           {}},
                      Step{"LostChallengeOfATrueClaimDropsTheLostCard",
                           {CardType::Duke, CardType::Contessa},
                           [] {
                               // Here the followed seat is the challenger and the loser at once.
                               // It claimed nothing this turn, yet the Duke it lost leaves its
                               // list.
                               return Turn(std::make_shared<Tax>(0, false),
                                           std::make_shared<Challenge>(Opp, true),
                                           Lost(Opp, 0, CardType::Duke, false, Opp, Duke(2)));
                           },
                           {CardType::Contessa}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpponentHistory, JudgesTargets) {
    Fixture f;
    EXPECT_TRUE(f.history.IsGoodToAssassinate());
    EXPECT_TRUE(f.history.IsGoodToSteal()); // exactly 2 coins, no claims
    f.history.AddClaimedCard(CardType::Contessa);
    EXPECT_FALSE(f.history.IsGoodToAssassinate());
    f.history.AddClaimedCard(CardType::Ambassador);
    EXPECT_FALSE(f.history.IsGoodToSteal());
    // Clearing the claims first leaves the coins as the only reason against a steal: seat 1 drops
    // from 2 coins to 1.
    f.history.ClearClaimedCard();
    f.table.Set(
        {{2, {Duke(), Captain()}}, {1, {Duke(2), Ambassador()}}, {2, {Contessa(), Assassin()}}});
    EXPECT_FALSE(f.history.IsGoodToSteal());
}

TEST(OpponentHistory, StopsListeningWhenGone) {
    // Declared outside the inner block so that the events outlive the history and can be asked
    // after its destructor has run.
    EventsOnly events;
    FakeTable table{{{2, {Duke()}}, {2, {Duke(2)}}}};
    { OpponentHistoryHandler history{Opp, table, events}; }
    EXPECT_FALSE(events.Resulted().HasListeners());
}

} // namespace
