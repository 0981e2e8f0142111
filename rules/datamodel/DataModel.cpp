/*
 * Gives card characters and game phases their names, and translates between a character, the main
 * action it stands for and the blocks it supports. Nothing here keeps game state: each result
 * depends on the arguments alone, or on the card's own type. The two directions are separate
 * hand-written tables, so a rule changed in one has to be changed in its inverse too. For example,
 * Captain leads to BlockStealing, and BlockStealing leads back to both Ambassador and Captain.
 */
#include <string>

#include "platform/core/Errors.hpp"
#include "rules/datamodel/Card.hpp"

namespace GameLogic::DataModel {

using namespace GameActions;

const char* ToString(CardType type) {
    switch (type) {
    case CardType::None:
        return "None";
    case CardType::Duke:
        return "Duke";
    case CardType::Assassin:
        return "Assassin";
    case CardType::Ambassador:
        return "Ambassador";
    case CardType::Captain:
        return "Captain";
    case CardType::Contessa:
        return "Contessa";
    }
    // Reached by a value that no case lists, such as an integer cast to the enum. With no default
    // label, a compiler can warn when a new enumerator lacks a name.
    return "?";
}

const char* ToString(GamePhase phase) {
    switch (phase) {
    case GamePhase::StartGame:
        return "StartGame";
    case GamePhase::GettingMainAction:
        return "GettingMainAction";
    case GamePhase::CounterActingMainAction:
        return "CounterActingMainAction";
    case GamePhase::CalculateMainActionChallengingResult:
        return "CalculateMainActionChallengingResult";
    case GamePhase::GettingCounterAction:
        return "GettingCounterAction";
    case GamePhase::ChallengingCounterAction:
        return "ChallengingCounterAction";
    case GamePhase::CalculateCounterActionChallengingResult:
        return "CalculateCounterActionChallengingResult";
    case GamePhase::CalculateResult:
        return "CalculateResult";
    case GamePhase::EndTurn:
        return "EndTurn";
    case GamePhase::EndGame:
        return "EndGame";
    }
    return "?";
}

const std::vector<CounterActionType>& Card::GetCounterActionTypes() const {
    return CardExtension::GetCounterActionTypes(Type);
}

Card CardExtension::GetCard(CardType cardType, int32_t number) {
    // The range test relies on declaration order: a character whose value lies outside Duke to
    // Contessa is refused. The number is not checked.
    if (cardType < CardType::Duke || cardType > CardType::Contessa)
        throw Platform::Core::ArgumentOutOfRange("cardType",
                                                 std::to_string(static_cast<int32_t>(cardType)));
    return Card(number, cardType);
}

MainActionType CardExtension::GetMainActionType(CardType cardType) {
    switch (cardType) {
    case CardType::Duke:
        return MainActionType::Tax;
    case CardType::Assassin:
        return MainActionType::Assassinate;
    case CardType::Ambassador:
        return MainActionType::Exchange;
    case CardType::Captain:
        return MainActionType::Steal;
    // Contessa lands here along with CardType::None: it supports blocks but no main action.
    default:
        return MainActionType::None;
    }
}

// The reference stays valid until the program ends, so callers can keep it without copying.
const std::vector<CounterActionType>& CardExtension::GetCounterActionTypes(CardType cardType) {
    // Fixed lists, shared: the bots ask for each card of a hand at every block.
    static const std::vector<CounterActionType> duke{CounterActionType::BlockForeignAid};
    static const std::vector<CounterActionType> stealing{CounterActionType::BlockStealing};
    static const std::vector<CounterActionType> contessa{CounterActionType::BlockAssassination,
                                                         CounterActionType::BlockAnarchizing};
    // Characters without a block get a list holding one None, not an empty list, so a loop over
    // the result still runs once.
    static const std::vector<CounterActionType> none{CounterActionType::None};
    switch (cardType) {
    case CardType::Duke:
        return duke;
    case CardType::Ambassador:
    case CardType::Captain:
        return stealing;
    case CardType::Contessa:
        return contessa;
    default:
        return none;
    }
}

// The way back loses information: Tax gives Duke and Duke gives Tax, but Income gives None, which
// maps to MainActionType::None.
CardType CardExtension::GetCardType(MainActionType mainActionType) {
    switch (mainActionType) {
    case MainActionType::Tax:
        return CardType::Duke;
    case MainActionType::Assassinate:
        return CardType::Assassin;
    case MainActionType::Exchange:
        return CardType::Ambassador;
    case MainActionType::Steal:
        return CardType::Captain;
    case MainActionType::None:
    case MainActionType::Income:
    case MainActionType::ForeignAid:
    case MainActionType::Zelk:
    case MainActionType::Anarchize:
        return CardType::None;
    }
    // An unlisted value throws instead of passing for an action that needs no card.
    throw Platform::Core::ArgumentOutOfRange("mainActionType",
                                             std::to_string(static_cast<int32_t>(mainActionType)));
}

// The cards are alternatives: each one listed supports the block by itself.
std::vector<CardType> CardExtension::GetCardType(CounterActionType counterActionType) {
    switch (counterActionType) {
    case CounterActionType::None:
        return {CardType::None};
    case CounterActionType::BlockForeignAid:
        return {CardType::Duke};
    case CounterActionType::BlockStealing:
        return {CardType::Ambassador, CardType::Captain};
    case CounterActionType::BlockAssassination:
        return {CardType::Contessa};
    case CounterActionType::BlockAnarchizing:
        return {CardType::Contessa};
    }
    throw Platform::Core::ArgumentOutOfRange(
        "counterActionType", std::to_string(static_cast<int32_t>(counterActionType)));
}

} // namespace GameLogic::DataModel
