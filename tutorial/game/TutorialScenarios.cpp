/*
 * Gives checked access to the scripted scenarios and completes a scenario's deck from the cards
 * already dealt. A bad index throws, except for turns, where running past the end is the normal
 * finish and yields null. The results refer to elements inside the owners' vectors, so they hold
 * only while those vectors are alive and unchanged.
 */
#include "tutorial/game/TutorialScenarios.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/Errors.hpp"

namespace Tutorial {

using namespace Foundation::Dialogs;
using GameLogic::DataModel::Card;
using Platform::Core::ArgumentOutOfRange;

DialogSetting GetDialogSetting(MessageLength messageLength) {
    DialogSize size = DialogSize::Medium;
    switch (messageLength) {
    case MessageLength::Less:
        size = DialogSize::Small;
        break;
    case MessageLength::Medium:
        size = DialogSize::Medium;
        break;
    case MessageLength::ALot:
        size = DialogSize::Large;
        break;
    default:
        // Reached by a number cast to the enum, such as 3; without it such a value would pass as
        // Medium.
        throw ArgumentOutOfRange("messageLength");
    }
    DialogSetting setting = DialogSetting::Identity();
    setting.horizontalDialogSize = size;
    setting.verticalDialogSize = size;
    return setting;
}

const TutorialPlayerScenario& TurnScenario::GetPlayerScenario(size_t decisionIndex) const {
    // The index is unsigned, so a negative number converted to it becomes huge and throws as well.
    if (decisionIndex >= playersScenarios.size()) throw ArgumentOutOfRange("decisionIndex");
    return playersScenarios[decisionIndex];
}

const TurnScenario* TutorialScenario::GetTurnScenario(int32_t turnIndex) const {
    if (turnIndex < 0 || turnIndex >= static_cast<int32_t>(turnScenarios.size())) return nullptr;
    return &turnScenarios[static_cast<size_t>(turnIndex)];
}

void TutorialScenario::FillDeckCards() {
    size_t inPlay = gameData.DeckCards.size();
    for (const auto& p : gameData.Players)
        inPlay += p.Cards.size() + p.BurnedCard.size();
    // Only an exact total of 15 keeps an authored deck; with any other total the deck is rebuilt
    // from scratch, not topped up.
    if (inPlay == 15) return;
    std::vector<int32_t> free;
    for (int32_t n = 0; n < 15; ++n)
        free.push_back(n);
    std::vector<std::pair<CardType, int>> remaining = {{CardType::Ambassador, 3},
                                                       {CardType::Assassin, 3},
                                                       {CardType::Captain, 3},
                                                       {CardType::Contessa, 3},
                                                       {CardType::Duke, 3}};
    auto use = [&](const Card& card) {
        // A number that is repeated or outside 0 to 14 removes nothing here, yet its character is
        // still counted as used.
        if (auto it = std::find(free.begin(), free.end(), card.Number); it != free.end())
            free.erase(it);
        for (auto& [type, count] : remaining)
            if (type == card.Type) --count;
    };
    for (const auto& p : gameData.Players) {
        for (const auto& c : p.Cards)
            use(c);
        for (const auto& c : p.BurnedCard)
            use(c);
    }
    std::vector<Card> deck;
    // With Duke 0, Captain 1, Duke 2 and Assassin 3 dealt, the deck is Ambassador 4 to 6, Assassin
    // 7 and 8, Captain 9 and 10, Contessa 11 to 13 and Duke 14.
    for (const auto& [type, count] : remaining)
        for (int i = 0; i < count && !free.empty(); ++i) {
            deck.emplace_back(free.front(), type);
            free.erase(free.begin());
        }
    gameData.DeckCards = std::move(deck);
}

const TutorialScenario& TutorialScenarioContainer::GetActiveScenario() const {
    // SetActiveScenario stores its index unchecked, so a bad one throws only here, as does any
    // index on an empty container.
    return GetScenario(_scenarioIndex);
}

const TutorialScenario& TutorialScenarioContainer::GetScenario(int32_t index) const {
    if (index < 0 || index >= GetTutorialsCount()) throw ArgumentOutOfRange("index");
    return _tutorialScenarios[static_cast<size_t>(index)];
}

const InMenuGameTutorialScenario&
InMenuGameTutorialScenarioContainer::GetScenario(int32_t step) const {
    if (step < 0 || step >= GetScenariosCount()) throw ArgumentOutOfRange("step");
    return _scenarios[static_cast<size_t>(step)];
}

} // namespace Tutorial
