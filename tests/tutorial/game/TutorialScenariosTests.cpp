// The scenario records' own operations and the script's answers.
#include <gtest/gtest.h>

#include "platform/core/Errors.hpp"
#include "tutorial/game/TutorialActionBar.hpp"
#include "tutorial/game/TutorialCardPanelPresenter.hpp"
#include "tutorial/game/TutorialContent.hpp"
#include "tutorial/game/TutorialDecisionHandler.hpp"

namespace {

using namespace Tutorial;
using GameLogic::DataModel::Card;

// Builds small scenario records by hand, or takes the authored ones from Content, and checks what
// their operations return. Deals are compared through Deck, which returns the deck by value, so a
// copy taken before FillDeckCards still shows the old state after the call changes the scenario in
// place. The last two tests call the script's static helpers on plain lists, with no table or
// scene behind them.
std::vector<Card> Deck(const TutorialScenario& s) { return s.gameData.DeckCards; }

TEST(TutorialScenario, FillDeckCardsCompletesTheDeckFromTheLowestFreeNumbers) {
    TutorialScenario s;
    GameLogic::DataModel::PlayerData a, b;
    a.Cards = {{0, CardType::Duke}, {1, CardType::Duke}};
    b.Cards = {{2, CardType::Captain}, {3, CardType::Contessa}};
    s.gameData.Players = {a, b};
    s.gameData.DeckCards = {{14, CardType::Duke}}; // replaced
    s.FillDeckCards();
    // Fifteen cards, three of each type, less the four in hand leave eleven. Types run from
    // Ambassador to Duke and take numbers 4 to 14 in turn; two Dukes are held, so one remains.
    const std::vector<Card> expected = {
        {4, CardType::Ambassador}, {5, CardType::Ambassador}, {6, CardType::Ambassador},
        {7, CardType::Assassin},   {8, CardType::Assassin},   {9, CardType::Assassin},
        {10, CardType::Captain},   {11, CardType::Captain},   {12, CardType::Contessa},
        {13, CardType::Contessa},  {14, CardType::Duke}};
    EXPECT_EQ(Deck(s), expected);
}

TEST(TutorialScenario, FillDeckCardsKeepsAFullDeckAndCountsCardsOutsideTheNumbers) {
    TutorialScenario full;
    GameLogic::DataModel::PlayerData p;
    p.Cards = {{0, CardType::Duke}};
    full.gameData.Players = {p};
    // One card in hand and fourteen in the deck make fifteen. Such a deck stays as authored even
    // though it is all Dukes: the total decides, not the mix of types.
    for (int32_t n = 1; n < 15; ++n)
        full.gameData.DeckCards.push_back({n, CardType::Duke});
    const auto authored = Deck(full);
    full.FillDeckCards();
    EXPECT_EQ(Deck(full), authored);

    TutorialScenario odd;
    // Number 40 lies outside 0 to 14, so it blocks no number and the deck starts at 0. The card
    // still counts as a dealt Duke, which leaves fourteen cards with two Dukes.
    p.Cards = {{40, CardType::Duke}};
    odd.gameData.Players = {p};
    odd.FillDeckCards();
    const auto deck = Deck(odd);
    ASSERT_EQ(deck.size(), 14u);
    EXPECT_EQ(std::count_if(deck.begin(), deck.end(),
                            [](const Card& c) { return c.Type == CardType::Duke; }),
              2);
    EXPECT_EQ(deck.front().Number, 0);
}

TEST(TutorialScenario, TheScriptEndsPastItsLastTurnAndSizesItsMessages) {
    const auto s = Content::Scenarios().front();
    EXPECT_NE(s.GetTurnScenario(0), nullptr);
    // An index equal to the turn count is one past the last turn and gives null, which is how the
    // script's end is told; an unknown player throws instead.
    EXPECT_EQ(s.GetTurnScenario(static_cast<int32_t>(s.turnScenarios.size())), nullptr);
    EXPECT_THROW(s.turnScenarios[0].GetPlayerScenario(99), Platform::Core::ArgumentOutOfRange);
    using Foundation::Dialogs::DialogSize;
    struct Case {
        MessageLength length;
        DialogSize size;
    };
    for (auto c : {Case{MessageLength::Less, DialogSize::Small},
                   Case{MessageLength::Medium, DialogSize::Medium},
                   Case{MessageLength::ALot, DialogSize::Large}}) {
        const auto setting = GetDialogSetting(c.length);
        EXPECT_EQ(setting.horizontalDialogSize, c.size);
        EXPECT_EQ(setting.verticalDialogSize, c.size);
        EXPECT_TRUE(setting.ActiveCloseButton);
    }
    EXPECT_THROW(GetDialogSetting(static_cast<MessageLength>(3)),
                 Platform::Core::ArgumentOutOfRange);
}

TEST(TutorialScenario, EveryAuthoredDealHoldsTheFifteenCardsOnce) {
    for (const auto& s : Content::Scenarios()) {
        SCOPED_TRACE(s.tutorialName);
        std::vector<int32_t> numbers;
        for (const auto& p : s.gameData.Players) {
            for (const auto& c : p.Cards)
                numbers.push_back(c.Number);
            for (const auto& c : p.BurnedCard)
                numbers.push_back(c.Number);
        }
        for (const auto& c : s.gameData.DeckCards)
            numbers.push_back(c.Number);
        std::sort(numbers.begin(), numbers.end());
        // Stops the test here on a wrong count, since the loop below indexes fifteen entries. Once
        // sorted, entry n equal to n rules out both gaps and duplicates.
        ASSERT_EQ(numbers.size(), 15u);
        for (int32_t n = 0; n < 15; ++n)
            EXPECT_EQ(numbers[static_cast<size_t>(n)], n);
        ASSERT_FALSE(s.turnScenarios.empty());
        EXPECT_TRUE(s.turnScenarios[0].playersScenarios[0].decisions.pickMainAction);
    }
}

TEST(TutorialScript, AnExchangeKeepsTheFirstCardOfEachListedType) {
    TutorialDecisions d;
    d.resolveRequirement = true;
    d.selectedCards = {CardType::Duke, CardType::Captain};
    const std::vector<Card> hand = {{0, CardType::Duke}, {12, CardType::Contessa}};
    const std::vector<Card> drawn = {{9, CardType::Captain}, {1, CardType::Duke}};
    // Duke 0 from the hand wins over the drawn Duke 1, and the unlisted Contessa is dropped.
    const std::vector<Card> kept = {{0, CardType::Duke}, {9, CardType::Captain}};
    EXPECT_EQ(TutorialDecisionHandler::KeptCards(hand, drawn, d), kept);
    // Listing Duke twice throws, although hand and draw together hold two.
    d.selectedCards = {CardType::Duke, CardType::Duke};
    EXPECT_THROW(TutorialDecisionHandler::KeptCards(hand, drawn, d), std::runtime_error);
}

TEST(TutorialScript, TheBarOffersTheScenariosActionsTheRulesAllow) {
    using GameLogic::GameActions::MainActionType;
    // The result follows the first list's order. Steal is missing from the second list and
    // ForeignAid from the first, so both drop out.
    EXPECT_EQ(TutorialActionBar::Narrow(
                  {MainActionType::Tax, MainActionType::Income, MainActionType::Steal},
                  {MainActionType::Income, MainActionType::ForeignAid, MainActionType::Tax}),
              (std::vector<MainActionType>{MainActionType::Tax, MainActionType::Income}));
}

} // namespace
