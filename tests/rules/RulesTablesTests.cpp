// The rules tables: what a seat is offered, what may be challenged or blocked and by whom,
// the effects of each action, why a main action failed, and the records' equality.

#include <gtest/gtest.h>

#include "platform/core/Errors.hpp"
#include "rules/datamodel/GamePhasesData.hpp"
#include "rules/player/PlayerExtension.hpp"
#include "rules/player/ZelkPlayer.hpp"
#include "rules/utils/ActionEffectExtension.hpp"
#include "rules/utils/LogicalExtension.hpp"

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using namespace GameLogic::GameActions::ActionEffects;
using GameLogic::Player::PlayerExtension;
using GameLogic::Player::ZelkPlayer;
using GameLogic::Utils::ActionEffectExtension;
using GameLogic::Utils::LogicalExtension;
using Scenes::GameRoom::RoomMode;
using T = MainActionType;

namespace {
// Without cards the seat counts as out of the game after Sync. The lookups tested with such seats
// go by coins or index, so that does not disturb them.
ZelkPlayer Seat(int index, int coins, std::vector<Card> cards = {}) {
    ZelkPlayer p(index, "P" + std::to_string(index));
    PlayerData data;
    data.Coins = coins;
    data.Cards = std::move(cards);
    p.Sync(data);
    return p;
}
} // namespace

TEST(RulesTables, AvailableActionsByCoinsAndMode) {
    // The lists are compared element by element, so the order in which the actions are offered is
    // checked as well as which ones they are.
    const std::vector<T> always{T::Exchange, T::ForeignAid, T::Income, T::Steal, T::Tax};
    // Puts the paid actions in front of the free ones, which is where the rules list them.
    auto with = [&](std::vector<T> head) {
        head.insert(head.end(), always.begin(), always.end());
        return head;
    };
    struct Case {
        int coins;
        RoomMode mode;
        std::vector<T> expected;
    };
    // The rows sit on both sides of each limit: 2 and 3 coins for Assassinate, 4 and 5 for
    // Anarchize, 6 and 7 for Zelk, 9 and 10 for the point where Zelk is all that is left. The two
    // rows with 5 coins show that Anarchize is offered in Plus and not in Classic.
    const Case cases[] = {
        {0, RoomMode::Classic, always},
        {2, RoomMode::Classic, always},
        {2, RoomMode::Plus, always},
        {3, RoomMode::Classic, with({T::Assassinate})},
        {4, RoomMode::Plus, with({T::Assassinate})},
        {5, RoomMode::Plus, with({T::Anarchize, T::Assassinate})},
        {5, RoomMode::Classic, with({T::Assassinate})},
        {6, RoomMode::Classic, with({T::Assassinate})},
        {7, RoomMode::Classic, with({T::Zelk, T::Assassinate})},
        {8, RoomMode::Plus, with({T::Zelk, T::Anarchize, T::Assassinate})},
        {9, RoomMode::Plus, with({T::Zelk, T::Anarchize, T::Assassinate})},
        {10, RoomMode::Plus, {T::Zelk}},
        {14, RoomMode::Classic, {T::Zelk}},
    };
    // The coins and the mode are printed on a mismatch, since the loop would otherwise not show
    // which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(LogicalExtension::GetAvailableActions(Seat(0, c.coins), c.mode), c.expected)
            << c.coins << " coins, mode " << static_cast<int>(c.mode);
}

// Only actions that claim a card can be challenged, while a block depends on the action alone.
// ForeignAid and Anarchize can thus be blocked but not challenged, Tax and Exchange the other way
// round, and Income and Zelk neither.
TEST(RulesTables, WhoMayChallengeOrBlockWhat) {
    struct Case {
        MainActionPtr action;
        bool challengeable, counterable, targetable;
        std::vector<CardType> blockers;
        CounterActionType counter;
    };
    // In these constructors the first number is the acting seat, the second the target where there
    // is one, and the flag says whether the claim is a bluff.
    const Case cases[] = {
        {std::make_shared<Income>(0), false, false, false, {}, CounterActionType::None},
        {std::make_shared<ForeignAid>(0),
         false,
         true,
         false,
         {CardType::Duke},
         CounterActionType::BlockForeignAid},
        {std::make_shared<Zelk>(0, 1), false, false, true, {}, CounterActionType::None},
        {std::make_shared<Tax>(0, false), true, false, false, {}, CounterActionType::None},
        {std::make_shared<Assassinate>(0, 1, false),
         true,
         true,
         true,
         {CardType::Contessa},
         CounterActionType::BlockAssassination},
        {std::make_shared<Exchange>(0, false), true, false, false, {}, CounterActionType::None},
        {std::make_shared<Steal>(0, 1, false),
         true,
         true,
         true,
         {CardType::Ambassador, CardType::Captain},
         CounterActionType::BlockStealing},
        {std::make_shared<Anarchize>(0, 1),
         false,
         true,
         true,
         {CardType::Contessa},
         CounterActionType::BlockAnarchizing},
    };
    for (const auto& c : cases) {
        // Names the action in every failure of this pass through the loop.
        SCOPED_TRACE(GameActions::ToString(c.action->MainActionType()));
        EXPECT_EQ(LogicalExtension::CanMainActionChallenged(c.action.get()), c.challengeable);
        EXPECT_EQ(LogicalExtension::CanMainActionCountered(c.action.get()), c.counterable);
        EXPECT_EQ(LogicalExtension::IsTargetable(c.action.get()), c.targetable);
        // Asked once by object and once by type: the two overloads must give the same answer.
        EXPECT_EQ(LogicalExtension::IsTargetable(c.action->MainActionType()), c.targetable);
        EXPECT_EQ(LogicalExtension::GetCounterCardTypes(*c.action), c.blockers);
        EXPECT_EQ(LogicalExtension::GetCounterAction(c.action->MainActionType()), c.counter);
    }
    EXPECT_THROW(LogicalExtension::CanMainActionChallenged(nullptr),
                 Platform::Core::ArgumentOutOfRange);
    // None is refused here, whereas an action that cannot be blocked, such as Income, gets None as
    // its answer.
    EXPECT_THROW(LogicalExtension::GetCounterAction(T::None), Platform::Core::ArgumentOutOfRange);
    // Written as try and catch because the parameter's name is checked too. FAIL ends the test if
    // nothing is thrown.
    try {
        LogicalExtension::IsTargetable(T::None);
        FAIL();
    } catch (const Platform::Core::ArgumentOutOfRange& e) {
        EXPECT_EQ(e.ParamName(), "actionType");
    }
    EXPECT_FALSE(LogicalExtension::IsHappened(std::make_shared<NoneCounterAction>(1).get()));
    // The cast chooses the overload, as a plain nullptr does not say which type is meant. A null
    // counter action counts as not happened.
    EXPECT_FALSE(LogicalExtension::IsHappened(static_cast<const CounterAction*>(nullptr)));
    EXPECT_FALSE(LogicalExtension::IsHappened(Challenge::NoOne().get()));
    // The flag does not matter here: a seat's answer with `false` counts as happened, and only the
    // NoOne record does not. Code that wants to know whether somebody really challenged must not
    // rely on this test.
    EXPECT_TRUE(LogicalExtension::IsHappened(std::make_shared<Challenge>(2, false).get()));
}

TEST(RulesTables, CardLookups) {
    using C = CounterActionType;
    EXPECT_EQ(CardExtension::GetCardType(C::BlockStealing),
              (std::vector<CardType>{CardType::Ambassador, CardType::Captain}));
    // A type without a card gives a list that holds None, not an empty list. Callers that only
    // check for emptiness would miss it.
    EXPECT_EQ(CardExtension::GetCardType(C::None), std::vector<CardType>{CardType::None});
    EXPECT_EQ(CardExtension::GetCounterActionTypes(CardType::Assassin), std::vector<C>{C::None});
    // Contessa is the one card looked up here that blocks two things, which is why the lookup
    // returns a list.
    EXPECT_EQ(CardExtension::GetCounterActionTypes(CardType::Contessa),
              (std::vector<C>{C::BlockAssassination, C::BlockAnarchizing}));
    EXPECT_EQ(Card(1, CardType::Captain).GetCounterActionTypes(), std::vector<C>{C::BlockStealing});
    EXPECT_EQ(CardExtension::GetMainActionType(CardType::Contessa), T::None);
    EXPECT_EQ(CardExtension::GetMainActionType(CardType::Ambassador), T::Exchange);
    EXPECT_EQ(CardExtension::GetCardType(T::Steal), CardType::Captain);
    // Anarchize claims no card, in line with its not being open to a challenge.
    EXPECT_EQ(CardExtension::GetCardType(T::Anarchize), CardType::None);
    // The casts make values that the lookups do not know. They have to throw, so that a bad value
    // is not mistaken for the None answer.
    EXPECT_THROW(CardExtension::GetCardType(static_cast<T>(9)), Platform::Core::ArgumentOutOfRange);
    EXPECT_THROW(CardExtension::GetCardType(static_cast<C>(5)), Platform::Core::ArgumentOutOfRange);
    EXPECT_THROW(CardExtension::GetCard(CardType::None, 1), Platform::Core::ArgumentOutOfRange);
    // GetCard takes the type first and the number second, while Card's constructor takes them the
    // other way round.
    EXPECT_EQ(CardExtension::GetCard(CardType::Duke, 3), Card(3, CardType::Duke));
    // A default card is a Duke with number 0, not a card of type None. The number tells it from
    // the dealt cards, which start at 1.
    EXPECT_EQ(Card(), Card(0, CardType::Duke));
}

// The builders work out the bluff flag by looking for the claimed card in the player's hand, so
// callers never pass it.
TEST(RulesTables, BuildersSetBluffFromTheHand) {
    auto honest = Seat(2, 0, {Card(1, CardType::Duke), Card(10, CardType::Captain)});
    auto contessas = Seat(3, 0, {Card(13, CardType::Contessa), Card(14, CardType::Contessa)});
    auto empty = Seat(4, 0);
    EXPECT_FALSE(PlayerExtension::Tax(honest)->IsBluff());
    EXPECT_TRUE(PlayerExtension::Tax(contessas)->IsBluff());
    EXPECT_FALSE(PlayerExtension::BlockStealingByCaptain(honest)->IsBluff());
    // The same hand gives an honest block as Captain and a bluff as Ambassador: the flag follows
    // the card claimed, not the action being blocked.
    EXPECT_TRUE(PlayerExtension::BlockStealingByAmbassador(honest)->IsBluff());
    EXPECT_FALSE(PlayerExtension::BlockAnarchizing(contessas, 1)->IsBluff());
    // With no cards in hand this claim is a bluff, while passing on the next line claims nothing
    // and so cannot be one.
    EXPECT_TRUE(PlayerExtension::BlockAssassinate(empty)->IsBluff());
    EXPECT_FALSE(PlayerExtension::None(empty)->IsBluff());
    EXPECT_EQ(PlayerExtension::Steal(honest, 3)->TargetPlayer(), 3);
    EXPECT_EQ(PlayerExtension::Income(honest)->PlayerIndex(), 2);
}

TEST(RulesTables, EffectsOfEachAction) {
    auto effectCount = [](const ActionEffectExtension::Effects& e) { return e.size(); };
    // These six have no effect before they are settled. That includes Assassinate, whose price of
    // 3 is among the final effects checked below.
    for (const MainActionPtr& a : std::vector<MainActionPtr>{
             std::make_shared<Income>(0), std::make_shared<ForeignAid>(0),
             std::make_shared<Tax>(0, false), std::make_shared<Assassinate>(0, 1, false),
             std::make_shared<Exchange>(0, false), std::make_shared<Steal>(0, 1, false)})
        EXPECT_EQ(effectCount(ActionEffectExtension::GetActionInitialEffects(*a)), 0u);
    auto zelkInitial = ActionEffectExtension::GetActionInitialEffects(Zelk(1, 2));
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(zelkInitial.size(), 1u);
    // The cast to a reference throws if the effect is of another type, so the kind of effect is
    // checked along with the amount. Zelk costs 7 and Anarchize 5, both paid up front.
    EXPECT_EQ(dynamic_cast<const LoseCoinEffect&>(*zelkInitial[0]).Amount, 7);
    auto anarchizeInitial = ActionEffectExtension::GetActionInitialEffects(Anarchize(1, 2));
    EXPECT_EQ(dynamic_cast<const LoseCoinEffect&>(*anarchizeInitial[0]).Amount, 5);

    // The amount stolen is the smaller of 2 and what the target has: 1 coin gives 1, 6 coins give
    // 2.
    for (auto [coins, stolen] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {6, 2}}) {
        auto e = ActionEffectExtension::GetActionFinalEffects(Steal(0, 1, false), Seat(1, coins));
        EXPECT_EQ(dynamic_cast<const StealCoinEffect&>(*e[0]).CoinToAddAmount, stolen);
    }
    auto assassinate = ActionEffectExtension::GetActionFinalEffects(Assassinate(0, 2, false),
                                                                    Card(5, CardType::Duke));
    // The order counts: first the attacker's 3 coins, then the card that target 2 loses.
    ASSERT_EQ(assassinate.size(), 2u);
    EXPECT_EQ(dynamic_cast<const LoseCoinEffect&>(*assassinate[0]).Amount, 3);
    const auto& expire = dynamic_cast<const ExpireCardEffect&>(*assassinate[1]);
    EXPECT_EQ(expire.PlayerIndex, 2);
    EXPECT_EQ(expire.ExpiredCardReason, ExpiringCardReasonType::Assassinate);

    // The action was first aimed at seat 1 and now points at seat 3. As the earlier target bluffed
    // when passing it on, the loss must fall on seat 1 and not on the current target.
    Anarchize passedOn(0, 3);
    passedOn.SetPreviousTargetPlayer(1);
    passedOn.PreviousTargetBluffed = true;
    auto anarchize =
        ActionEffectExtension::GetActionFinalEffects(passedOn, Card(2, CardType::Duke));
    EXPECT_EQ(anarchize[0]->PlayerIndex, 1) << "a bluffing passer takes the Anarchist back";

    // Seat 2 takes 1 coin from seat 5. The effect splits into one gain and one equal loss, so the
    // total number of coins stays the same.
    auto sub = StealCoinEffect(2, 5, 1).GetSubEffects();
    EXPECT_EQ(sub[0]->PlayerIndex, 2);
    EXPECT_EQ(dynamic_cast<const AddCoinEffect&>(*sub[0]).Amount, 1);
    EXPECT_EQ(sub[1]->PlayerIndex, 5);
    EXPECT_EQ(dynamic_cast<const LoseCoinEffect&>(*sub[1]).Amount, 1);

    auto challenger = Seat(1, 0), challenged = Seat(2, 0);
    // A claim that proves false has a single effect: a card is lost, with the challenge as the
    // reason.
    auto bluff = ActionEffectExtension::GetBluffEffects(challenger, 2, CardType::Duke, 2,
                                                        Card(3, CardType::Captain));
    EXPECT_TRUE(bluff->Bluff);
    ASSERT_EQ(bluff->EffectActions.size(), 1u);
    EXPECT_EQ(dynamic_cast<const ExpireCardEffect&>(*bluff->EffectActions[0]).ExpiredCardReason,
              ExpiringCardReasonType::Challenge);
    // A claim that proves true has two effects in this order: the challenger, seat 1, is hit
    // first, and then the shown card is exchanged for the replacement, card 9.
    auto offender = ActionEffectExtension::GetOffenderEffects(
        challenger, Card(4, CardType::Captain), challenged, Card(1, CardType::Duke),
        Card(9, CardType::Contessa));
    EXPECT_FALSE(offender->Bluff);
    EXPECT_EQ(offender->ChallengedCardType, CardType::Duke);
    ASSERT_EQ(offender->EffectActions.size(), 2u);
    EXPECT_EQ(offender->EffectActions[0]->PlayerIndex, 1);
    const auto& change = dynamic_cast<const ChangeCardEffect&>(*offender->EffectActions[1]);
    EXPECT_EQ(change.ReplacedCard, Card(9, CardType::Contessa));
}

TEST(RulesTables, WhyTheMainActionFailed) {
    // Builds a turn from its records and asks for the reason. The action is ForeignAid in every
    // case, so only the challenges and the block can change the outcome.
    auto result = [](ChallengePtr mainChallenge, bool mainBluff, CounterActionPtr counter,
                     ChallengePtr counterChallenge, std::optional<bool> counterBluff) {
        ChallengeResultPtr mainResult =
            mainChallenge ? std::make_shared<ChallengeResult>(1, 0, CardType::Duke, mainBluff,
                                                              ActionEffectExtension::Effects{})
                          : nullptr;
        // An empty optional means that no result has been recorded for the challenge of the block,
        // which differs from a result of false.
        ChallengeResultPtr counterResult =
            counterBluff ? std::make_shared<ChallengeResult>(2, 1, CardType::Duke, *counterBluff,
                                                             ActionEffectExtension::Effects{})
                         : nullptr;
        return TurnResult(std::make_shared<ForeignAid>(0), mainChallenge, mainResult, counter,
                          counterChallenge, counterResult, {})
            .GetMainActionFailReason();
    };
    auto block = std::make_shared<BlockForeignAid>(1, false);
    auto yes = std::make_shared<Challenge>(2, true);
    EXPECT_EQ(result(nullptr, false, nullptr, nullptr, {}), MainActionFailReason::None);
    // A block with no record about a challenge does not count yet. With the NoOne record on the
    // next line it is settled that nobody challenged, and the action is countered.
    EXPECT_EQ(result(nullptr, false, block, nullptr, {}), MainActionFailReason::None);
    EXPECT_EQ(result(nullptr, false, block, Challenge::NoOne(), {}),
              MainActionFailReason::Countered);
    // A block exposed as a bluff falls away and the action goes through. If the blocker told the
    // truth the block stands, and if the result is still absent the action has not failed.
    EXPECT_EQ(result(nullptr, false, block, yes, true), MainActionFailReason::None);
    EXPECT_EQ(result(nullptr, false, block, yes, false), MainActionFailReason::Countered);
    EXPECT_EQ(result(nullptr, false, block, yes, {}), MainActionFailReason::None);
    EXPECT_EQ(result(yes, true, nullptr, nullptr, {}), MainActionFailReason::Bluff);
    EXPECT_EQ(result(yes, false, nullptr, nullptr, {}), MainActionFailReason::None);
    // A recorded pass in the block's place must not hide that the action itself was exposed as a
    // bluff.
    EXPECT_EQ(result(yes, true, std::make_shared<NoneCounterAction>(1), nullptr, {}),
              MainActionFailReason::Bluff);
}

TEST(RulesTables, ActionIdentity) {
    auto eq = [](const GameAction& a, const GameAction& b) { return GameAction::AreEqual(&a, &b); };
    EXPECT_TRUE(eq(Income(2), Income(2)));
    EXPECT_FALSE(eq(Income(2), ForeignAid(2)));
    // The bluff flag takes no part in equality, and neither does a challenge's own yes or no.
    EXPECT_TRUE(eq(Tax(1, true), Tax(1, false)));
    EXPECT_TRUE(eq(Challenge(3, true), Challenge(3, false)));
    // Both block the same steal, but the card claimed makes them different actions.
    EXPECT_FALSE(eq(BlockStealingAmbassador(1, false), BlockStealingCaptain(1, false)));
    EXPECT_FALSE(eq(Steal(0, 1, false), Steal(0, 2, false)));
    // For this block neither the next target nor the flag is compared, whereas for Steal above the
    // target is.
    EXPECT_TRUE(eq(BlockAnarchizing(1, 2, false), BlockAnarchizing(1, -1, true)));
    // Equal actions must have equal hash codes, so the hash has to leave out the bluff flag too.
    EXPECT_EQ(Tax(1, true).GetHashCode(), Tax(1, false).GetHashCode());
    Income one(1);
    // AreEqual takes null on either side: null equals null and nothing else.
    EXPECT_FALSE(GameAction::AreEqual(nullptr, &one));
    EXPECT_TRUE(GameAction::AreEqual(nullptr, nullptr));
    ChallengeResult a(1, 2, CardType::Duke, true, {}), b(1, 2, CardType::Duke, true, {});
    EXPECT_NE(&a, &b);

    // NoOne stands for the case where no seat challenged: its seat is -1 and it counts as a pass.
    auto noOne = Challenge::NoOne();
    EXPECT_EQ(noOne->PlayerIndex(), -1);
    EXPECT_FALSE(noOne->Acted());
    EXPECT_TRUE(noOne->Passed());
    EXPECT_TRUE(NoneCounterAction(1).Passed());
    EXPECT_TRUE(BlockForeignAid(1, true).Acted());

    Anarchize fresh(0, 1);
    // Starts at 0 so that the -1 checked below can only have been written by the failed lookup
    // itself.
    int previous = 0;
    EXPECT_FALSE(fresh.TryGetPreviousTargetIndex(previous));
    EXPECT_EQ(previous, -1);
    EXPECT_EQ(fresh.GetTargetIndex(), 1);
    EXPECT_TRUE(fresh.PreviousTargetPlayers.empty());
}

TEST(RulesTables, PlayerState) {
    ZelkPlayer p(0, "A");
    // A new player holds no cards and is still in the game. Being out is set by losing the last
    // card or by a Sync with an empty hand.
    EXPECT_FALSE(p.IsFired());
    const Card duke(1, CardType::Duke), captain(10, CardType::Captain);
    p.AddCard(duke);
    // Adding a card already in hand changes nothing, so the hand holds each card once.
    p.AddCard(duke);
    EXPECT_EQ(p.Cards().size(), 1u);
    p.BurnCard(captain); // not held: burned anyway, hand unchanged
    EXPECT_EQ(p.BurnedCards(), std::vector<Card>{captain});
    EXPECT_EQ(p.Cards(), std::vector<Card>{duke});
    // Burning the same card again is ignored as well, so the list of burned cards has no
    // duplicates.
    p.BurnCard(captain);
    EXPECT_EQ(p.BurnedCards().size(), 1u);
    p.LoseCard(duke);
    EXPECT_TRUE(p.IsFired());
    // Getting a card brings a player who was out back into the game.
    p.AddCard(captain);
    EXPECT_FALSE(p.IsFired());
    PlayerData none;
    // The flag in the data says the player is still in, but the hand is empty and the hand
    // decides.
    none.Fired = false;
    p.Sync(none);
    EXPECT_TRUE(p.IsFired());
    p.AddCoin(3);
    // 3 coins less 5 stops at 0 instead of going negative.
    p.LoseCoin(5);
    EXPECT_EQ(p.Coins(), 0);
    // The text is compared exactly, including the blank before each line break. The burned count
    // is 0 although a card was burned earlier, because Sync replaced that list too.
    EXPECT_EQ(p.ToString(), "Name :A \nIndex :0 \nCoins :0 \nHaveCardsCount : 0 \nBurnedCardsCount "
                            ": 0 \nIsFired : True");
}

TEST(RulesTables, SnapshotEquality) {
    GamePhasesData a;
    a.Phase = GamePhase::CounterActingMainAction;
    // Snapshots compare these lists by seat: b holds the same seats 1 and 2 in swapped order with
    // other flags and still has to be equal.
    a.MainActionChallengingStats = {ChallengeStat(1), ChallengeStat(2, true, true, true)};
    GamePhasesData b = a;
    b.MainActionChallengingStats = {ChallengeStat(2), ChallengeStat(1, true, false, false)};
    // Neither the winner's coins nor the model of the counter phase takes part in equality, so b
    // stays equal to a with both changed.
    b.WinnerPlayer.Coins = 4;
    b.CurrentCounterActionPhaseModel = std::make_shared<CounterActionPhaseModel>();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    // The remaining time is compared without tolerance: a difference of 0.0001 is enough to make
    // the snapshots unequal.
    b.DecisionRemainingTime = 0.0001f;
    EXPECT_FALSE(a == b);
    b = a;
    b.CounterActionChallengingStats = std::vector<ChallengeStat>{};
    EXPECT_FALSE(a == b) << "an absent list equals only an absent list";
    // A stat is identified by its seat alone, and the hash on the next line follows the same rule.
    EXPECT_EQ(ChallengeStat(2), ChallengeStat(2, true, true, false));
    EXPECT_EQ(ChallengeStat(2).GetHashCode(), ChallengeStat(2, false, true, true).GetHashCode());
}
