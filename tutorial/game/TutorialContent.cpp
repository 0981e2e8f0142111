/*
 * Builds the scripted games and the menu pages as plain data and keeps them in containers that
 * last for the run. Small helpers turn one seat's answer into a decision record, the scenario
 * builders list these records turn by turn, and the menu pages refer to a game by its position in
 * Scenarios(). Hands and decisions have to agree: cards are chosen by type, so a card that a seat
 * is to lose or keep must be within its reach at that turn.
 */
#include "tutorial/game/TutorialContent.hpp"

namespace Tutorial::Content {

using namespace GameLogic::DataModel;

namespace {

// A seat given no cards counts as already out, with its lost cards in `burned`.
PlayerData Seat(int32_t index, int32_t coins, std::vector<Card> cards,
                std::vector<Card> burned = {}) {
    PlayerData p;
    p.Index = index;
    p.Coins = coins;
    p.Cards = std::move(cards);
    p.BurnedCard = std::move(burned);
    p.Fired = p.Cards.empty();
    return p;
}

// The target stays -1 for actions aimed at nobody, such as Income. A dialog is asked for only when
// a message key is given, so `message` has to be tested before it is moved away; the helpers below
// do the same.
TutorialPlayerScenario Main(int32_t seat, MainActionType type, int32_t target = -1,
                            std::string message = {}) {
    TutorialPlayerScenario s{seat, {}};
    s.decisions.pickMainAction = true;
    s.decisions.mainActionType = type;
    s.decisions.targetPlayer = target;
    s.decisions.ShowingDialog = !message.empty();
    s.decisions.DialogMessage = std::move(message);
    return s;
}

// The two flags have different jobs: `challenge` says that the decision answers a challenge
// question, `challengeAction` carries the answer. Challenge(2, false) thus means that seat 2 is
// asked and lets the claim pass.
TutorialPlayerScenario Challenge(int32_t seat, bool challenge, std::string message = {}) {
    TutorialPlayerScenario s{seat, {}};
    s.decisions.challenge = true;
    s.decisions.challengeAction = challenge;
    s.decisions.ShowingDialog = !message.empty();
    s.decisions.DialogMessage = std::move(message);
    return s;
}

// BlockStealing with `captain` true claims the Captain, otherwise the Ambassador. None is an
// answer too: the seat was asked and does not block.
TutorialPlayerScenario Counter(int32_t seat, CounterActionType type, std::string message = {},
                               bool captain = false) {
    TutorialPlayerScenario s{seat, {}};
    s.decisions.pickCounterAction = true;
    s.decisions.counterActionType = type;
    s.decisions.blockStealingByCaptain = captain;
    s.decisions.blockStealingByAmbassador = type == CounterActionType::BlockStealing && !captain;
    s.decisions.ShowingDialog = !message.empty();
    s.decisions.DialogMessage = std::move(message);
    return s;
}

// For a card loss only the first type counts. For an exchange the list names the cards to keep,
// and each listed type has to be found.
TutorialPlayerScenario Cards(int32_t seat, std::vector<CardType> types, std::string message = {}) {
    TutorialPlayerScenario s{seat, {}};
    s.decisions.resolveRequirement = true;
    s.decisions.selectedCards = std::move(types);
    s.decisions.ShowingDialog = !message.empty();
    s.decisions.DialogMessage = std::move(message);
    return s;
}

TurnScenario Turn(std::vector<TutorialPlayerScenario> decisions, std::string message = {}) {
    TurnScenario t;
    t.playersScenarios = std::move(decisions);
    t.DialogMessage = std::move(message);
    return t;
}

// The characters by number: Duke 0-2, Assassin 3-5, Ambassador 6-8, Captain 9-11, Contessa
// 12-14.
Card Duke(int32_t n) { return {n, CardType::Duke}; }
// n runs from 0 to 2. Assassin(3) would get number 6, which is already Ambassador(0), so two
// characters would share a number.
Card Assassin(int32_t n) { return {3 + n, CardType::Assassin}; }
Card Ambassador(int32_t n) { return {6 + n, CardType::Ambassador}; }
Card Captain(int32_t n) { return {9 + n, CardType::Captain}; }
Card Contessa(int32_t n) { return {12 + n, CardType::Contessa}; }

TutorialScenario Basics() {
    TutorialScenario s;
    s.tutorialName = "First actions";
    s.StartDialogMessage = "TutorialBasicsStart";
    s.startMessageLength = MessageLength::ALot;
    s.availableMainActions = {MainActionType::Income};
    s.gameData.Players = {Seat(0, 2, {Duke(0), Captain(0)}), Seat(1, 2, {Duke(1), Assassin(0)}),
                          Seat(2, 2, {Contessa(0), Ambassador(0)}),
                          Seat(3, 2, {Captain(1), Contessa(1)})};
    // Seats 0, 1 and 2 take one turn each. A seat that is asked needs an entry even when it
    // declines: the Tax turn lists a refused challenge for the three other seats, the ForeignAid
    // turn a None for each of them.
    s.turnScenarios = {
        Turn({Main(0, MainActionType::Income, -1, "TutorialIncomeHint")}, "TutorialIncomeDone"),
        Turn({Main(1, MainActionType::Tax), Challenge(0, false, "TutorialTaxAcceptHint"),
              Challenge(2, false), Challenge(3, false)},
             "TutorialTaxDone"),
        Turn({Main(2, MainActionType::ForeignAid),
              Counter(0, CounterActionType::None, "TutorialForeignAidHint"),
              Counter(1, CounterActionType::None), Counter(3, CounterActionType::None)},
             "TutorialForeignAidDone"),
    };
    s.EndDialogMessage = "TutorialBasicsEnd";
    s.FillDeckCards();
    return s;
}

TutorialScenario ChallengeAndBlock() {
    TutorialScenario s;
    s.tutorialName = "A challenge and a block";
    s.StartDialogMessage = "TutorialChallengeStart";
    s.availableMainActions = {MainActionType::Income, MainActionType::Tax};
    s.gameData.Players = {Seat(0, 2, {Duke(0), Captain(0)}), Seat(1, 2, {Assassin(0), Contessa(0)}),
                          Seat(2, 2, {Ambassador(0), Duke(1)}),
                          Seat(3, 2, {Captain(1), Contessa(1)})};
    // Seat 0 really holds a Duke, so seat 1's challenge fails and costs it the Assassin. In the
    // second turn seats 2 and 3 are listed twice: they first let the steal pass and then, together
    // with seat 1, the block. Seat 0 blocks with the Captain it was dealt.
    s.turnScenarios = {
        Turn({Main(0, MainActionType::Tax, -1, "TutorialTaxHint"), Challenge(1, true),
              Challenge(2, false), Challenge(3, false),
              Cards(1, {CardType::Assassin}, "TutorialChallengeLost")},
             "TutorialChallengeDone"),
        Turn({Main(1, MainActionType::Steal, 0),
              Counter(0, CounterActionType::BlockStealing, "TutorialBlockHint", true),
              Challenge(2, false), Challenge(3, false), Challenge(1, false), Challenge(2, false),
              Challenge(3, false)},
             "TutorialBlockDone"),
    };
    s.EndDialogMessage = "TutorialChallengeEnd";
    s.FillDeckCards();
    return s;
}

TutorialScenario ExchangeAndContessa() {
    TutorialScenario s;
    s.tutorialName = "The exchange and the Contessa";
    s.StartDialogMessage = "TutorialExchangeStart";
    s.availableMainActions = {MainActionType::Income, MainActionType::Exchange};
    s.gameData.Players = {Seat(0, 2, {Ambassador(0), Contessa(0)}),
                          Seat(1, 3, {Assassin(0), Duke(0)}), Seat(2, 2, {Captain(0), Duke(1)}),
                          Seat(3, 2, {Contessa(1), Captain(1)})};
    // The exchange keeps the Contessa and the Ambassador, both dealt to seat 0 from the start, so
    // the pick is possible whatever is drawn. Keeping the Contessa also makes the block in the
    // next turn a true claim.
    s.turnScenarios = {
        Turn({Main(0, MainActionType::Exchange, -1, "TutorialExchangeHint"), Challenge(1, false),
              Challenge(2, false), Challenge(3, false),
              Cards(0, {CardType::Contessa, CardType::Ambassador}, "TutorialExchangePick")},
             "TutorialExchangeDone"),
        Turn({Main(1, MainActionType::Assassinate, 0),
              Counter(0, CounterActionType::BlockAssassination, "TutorialContessaHint"),
              Challenge(2, false), Challenge(3, false), Challenge(1, false), Challenge(2, false),
              Challenge(3, false)},
             "TutorialContessaDone"),
    };
    s.EndDialogMessage = "TutorialExchangeEnd";
    s.FillDeckCards();
    return s;
}

TutorialScenario ToTheEnd() {
    TutorialScenario s;
    s.tutorialName = "A game to its end";
    s.StartDialogMessage = "TutorialEndGameStart";
    s.startMessageLength = MessageLength::ALot;
    s.availableMainActions = {MainActionType::Income, MainActionType::Tax, MainActionType::Zelk};
    // Two seats are already out: the player and one rival play the last turns.
    s.gameData.Players = {
        Seat(0, 4, {Duke(0), Captain(0)}), Seat(1, 2, {Contessa(0), Ambassador(0)}),
        Seat(2, 0, {}, {Assassin(0), Duke(1)}), Seat(3, 0, {}, {Captain(1), Assassin(1)})};
    // Built apart because it needs a second message, for the choice of the target, which Main does
    // not take.
    auto zelk = Main(0, MainActionType::Zelk, 1, "TutorialZelkHint");
    zelk.decisions.ShowDialogBeforeTargetSelection = true;
    zelk.decisions.BeforeTargetSelectionDialogMessageKey = "TutorialZelkTarget";
    // Seat 1 holds no Duke, so the challenge of its Tax costs it the Ambassador, and Zelk then
    // takes the Contessa. As seats 2 and 3 start without cards, only seat 0 has any left. The
    // seats that are out get no decisions.
    s.turnScenarios = {
        Turn({Main(0, MainActionType::Tax, -1, "TutorialEndGameTaxHint"), Challenge(1, false)},
             "TutorialEndGameTaxDone"),
        Turn({Main(1, MainActionType::Tax), Challenge(0, true, "TutorialChallengeHint"),
              Cards(1, {CardType::Ambassador})},
             "TutorialEndGameChallengeDone"),
        Turn({zelk, Cards(1, {CardType::Contessa})}),
    };
    s.EndDialogMessage = "TutorialEndGameEnd";
    s.FillDeckCards();
    return s;
}

InMenuTutorialButton Button(InMenuTutorialButtonAction action, std::string key = {}) {
    return {std::move(key), std::move(action)};
}

} // namespace

// The order matters: StartTutorialStep on the menu pages counts from 0 into this list, so 0 is
// Basics and 3 is ToTheEnd. Moving or inserting a game means renumbering the pages.
std::vector<TutorialScenario> Scenarios() {
    return {Basics(), ChallengeAndBlock(), ExchangeAndContessa(), ToTheEnd()};
}

std::vector<InMenuGameTutorialScenario> NewInMenuPages() {
    InMenuGameTutorialScenario welcome{"TutorialMenuWelcome",
                                       {Button(NextStep{}), Button(KnowGame{})},
                                       "TutorialMenuWelcomeTitle",
                                       std::nullopt};
    InMenuGameTutorialScenario cards{"TutorialMenuCards",
                                     {Button(PreviousStep{}), Button(NextStep{})},
                                     std::nullopt,
                                     std::vector<CardType>{CardType::Duke, CardType::Assassin,
                                                           CardType::Ambassador, CardType::Captain,
                                                           CardType::Contessa}};
    InMenuGameTutorialScenario play{"TutorialMenuPlay",
                                    {Button(PreviousStep{}), Button(StartTutorialStep{3})},
                                    std::nullopt,
                                    std::nullopt};
    return {welcome, cards, play};
}

// A page made by `next` only moves on, one made by `play` starts the game of the given step.
// Neither offers a way back, unlike the later pages of the New variant.
std::vector<InMenuGameTutorialScenario> OldInMenuPages() {
    auto next = [](std::string key) {
        return InMenuGameTutorialScenario{
            std::move(key), {Button(NextStep{}, "TutorialLowerNext")}, std::nullopt, std::nullopt};
    };
    auto play = [](std::string key, int32_t step) {
        return InMenuGameTutorialScenario{std::move(key),
                                          {Button(StartTutorialStep{step}, "TutorialLowerPlay")},
                                          std::nullopt,
                                          std::nullopt};
    };
    // Built outside the list so that the card set, which `next` leaves unset, can be added.
    auto cards = next("TutorialMenuCards");
    cards.CardsSet = std::vector<CardType>{CardType::Duke, CardType::Assassin, CardType::Ambassador,
                                           CardType::Captain, CardType::Contessa};
    return {next("TutorialMenuWelcome"),          cards,
            play("TutorialMenuBasics", 0),        next("TutorialMenuChallenges"),
            play("TutorialMenuChallengePlay", 1), next("TutorialMenuExchange"),
            play("TutorialMenuExchangePlay", 2),  play("TutorialMenuPlay", 3)};
}

// Both containers are built on the first call, whichever variant asks, and later calls return the
// same ones. Each gets its own Scenarios(), so state kept in one container does not affect the
// other variant. A number other than 1 gives the Old variant.
std::shared_ptr<TutorialScenarioContainer> InGame(int32_t variant) {
    static auto oldGames = std::make_shared<TutorialScenarioContainer>(Scenarios());
    static auto newGames = std::make_shared<TutorialScenarioContainer>(Scenarios());
    return variant == 1 ? newGames : oldGames;
}

std::shared_ptr<InMenuGameTutorialScenarioContainer> InMenu(int32_t variant) {
    static auto oldPages = std::make_shared<InMenuGameTutorialScenarioContainer>(OldInMenuPages());
    static auto newPages = std::make_shared<InMenuGameTutorialScenarioContainer>(NewInMenuPages());
    return variant == 1 ? newPages : oldPages;
}

// One container serves both variants here.
std::shared_ptr<SettingsTutorialHandlerDataContainer> ReplayStep() {
    static auto step = std::make_shared<SettingsTutorialHandlerDataContainer>();
    return step;
}

} // namespace Tutorial::Content
