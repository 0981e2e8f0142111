#pragma once
// The tutorial's authored data: the scripted games played at the table (a deal and, turn by
// turn, every decision the rules engine will ask for, in the order it asks) and the in-menu
// pages. The records are plain data; the code only reads them, except the container's index of
// the scenario to play next.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/dialogs/DialogModels.hpp"
#include "rules/datamodel/PlayerData.hpp"
#include "rules/gameactions/types/ActionTypes.hpp"

namespace Tutorial {

using GameLogic::DataModel::CardType;
using GameLogic::GameActions::CounterActionType;
using GameLogic::GameActions::MainActionType;

// The size class of a tutorial message.
enum class MessageLength : int32_t { Less = 0, Medium = 1, ALot = 2 };

// Less -> Small, Medium -> Medium, ALot -> Large, both ways, with the close button shown; any
// other value is an ArgumentOutOfRange.
Foundation::Dialogs::DialogSetting GetDialogSetting(MessageLength messageLength);

struct HighlightData {
    std::vector<int32_t> playerIndexes;
};

// One scripted decision; the flag says which kind of question it answers.
struct TutorialDecisions {
    bool pickMainAction = false;
    MainActionType mainActionType = MainActionType::None;
    int32_t targetPlayer = -1;
    bool ShowDialogBeforeTargetSelection = false;
    std::string BeforeTargetSelectionDialogMessageKey;
    bool pickCounterAction = false;
    CounterActionType counterActionType = CounterActionType::None;
    bool blockStealingByCaptain = false;
    bool blockStealingByAmbassador = false;
    bool challenge = false;
    bool challengeAction = false;
    bool counteractAfterAnotherPlayer = false;
    int32_t indexToCounteractAfter = -1;
    bool resolveRequirement = false;
    std::vector<CardType> selectedCards;
    bool ShowingDialog = false;
    std::string DialogMessage;
    MessageLength messageLength = MessageLength::Medium;
    std::optional<HighlightData> highlightData;
};

struct TutorialPlayerScenario {
    int32_t playerIndex = 0;
    TutorialDecisions decisions;
};

struct TurnScenario {
    std::vector<TutorialPlayerScenario> playersScenarios;
    std::string DialogMessage;
    MessageLength messageLength = MessageLength::Medium;

    // ArgumentOutOfRange past the end.
    const TutorialPlayerScenario& GetPlayerScenario(size_t decisionIndex) const;
};

struct TutorialScenario {
    std::string tutorialName;
    std::string StartDialogMessage;
    MessageLength startMessageLength = MessageLength::Medium;
    std::vector<MainActionType> availableMainActions;
    GameLogic::DataModel::GameData gameData;
    std::vector<TurnScenario> turnScenarios;
    std::string EndDialogMessage;
    MessageLength endMessageLength = MessageLength::Medium;

    // None once the script is over.
    const TurnScenario* GetTurnScenario(int32_t turnIndex) const;
    // Completes the deck to the 15 cards (numbers 0..14; three of each character, in the order
    // Ambassador, Assassin, Captain, Contessa, Duke), unless the cards in play already total 15.
    void FillDeckCards();
};

class TutorialScenarioContainer {
public:
    TutorialScenarioContainer() = default;
    explicit TutorialScenarioContainer(std::vector<TutorialScenario> scenarios, bool active = true)
        : _active(active), _tutorialScenarios(std::move(scenarios)) {}

    bool Active() const { return _active; }
    // ArgumentOutOfRange outside the list.
    const TutorialScenario& GetActiveScenario() const;
    int32_t GetTutorialsCount() const { return static_cast<int32_t>(_tutorialScenarios.size()); }
    void SetActiveScenario(int32_t index) { _scenarioIndex = index; }
    int32_t GetActiveScenarioIndex() const { return _scenarioIndex; }
    const TutorialScenario& GetScenario(int32_t index) const;

private:
    bool _active = true;
    std::vector<TutorialScenario> _tutorialScenarios;
    int32_t _scenarioIndex = 0;
};

// In-menu pages.

struct NextStep {};
struct PreviousStep {};
struct StartTutorialStep {
    int32_t TutorialStep = 0;
};
struct KnowGame {};
// An empty action is the monostate.
using InMenuTutorialButtonAction =
    std::variant<std::monostate, NextStep, PreviousStep, StartTutorialStep, KnowGame>;

struct InMenuTutorialButton {
    std::string LowerButtonTextKey;
    InMenuTutorialButtonAction lowerButtonAction;
};

// A page; the kinds with a title or a card set carry them as optional fields.
struct InMenuGameTutorialScenario {
    std::string MessageKey;
    std::vector<InMenuTutorialButton> Buttons;
    std::optional<std::string> TitleKey;
    // The characters of the demonstration card set, when the page has one.
    std::optional<std::vector<CardType>> CardsSet;
};

class InMenuGameTutorialScenarioContainer {
public:
    InMenuGameTutorialScenarioContainer() = default;
    InMenuGameTutorialScenarioContainer(std::vector<InMenuGameTutorialScenario> scenarios,
                                        bool active = true)
        : _active(active), _scenarios(std::move(scenarios)) {}
    bool Active() const { return _active; }
    // ArgumentOutOfRange past the end.
    const InMenuGameTutorialScenario& GetScenario(int32_t step) const;
    int32_t GetScenariosCount() const { return static_cast<int32_t>(_scenarios.size()); }

private:
    bool _active = true;
    std::vector<InMenuGameTutorialScenario> _scenarios;
};

// The in-menu step of a tutorial replayed from the side menu, kept for the run.
struct SettingsTutorialHandlerDataContainer {
    int32_t activeStep = 0;
};

} // namespace Tutorial
