#pragma once
// The local seat's action bar in tutorial rooms: the regular bar, whose every question then
// points at the scripted answer (raised with the highlighter, the hand after four seconds) and
// shows the decision's message until the player presses it; targeted actions then guide the
// player to the scripted target. While a choice is forced only the scripted control responds
// (the bar's other controls are not interactable), so a stray tap cannot derail the script.

#include <memory>
#include <optional>

#include "controls/actionbars/ActionBar.hpp"
#include "table/screen/GameViewPresenter.hpp"
#include "tutorial/game/InGameTutorialController.hpp"

namespace Tutorial {

class TutorialActionBar final : public Scenes::Environment::LocalPlayer::ActionBar {
public:
    using MainActionPtr = GameLogic::GameActions::MainActions::MainActionPtr;
    using CounterActionPtr = GameLogic::GameActions::CounterActions::CounterActionPtr;

    void Init(std::shared_ptr<InGameTutorialController> controller,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization,
              Scenes::Environment::IGameViewMediator* gameViewMediator);
    void Inject(Platform::DI::Context& container) override;

    // Each shows the regular bar, points at the scripted answer, then ends with the answer.
    GameLogic::Task<MainActionPtr>
    ResolvePickingMainAction(std::vector<MainActionType> availableMainActions,
                             GameLogic::CtsPtr ct) override;
    GameLogic::Task<CounterActionPtr>
    ResolvePickingCounterAction(CounterActionType availableCounterAction,
                                GameLogic::CtsPtr ct) override;
    GameLogic::Task<GameLogic::GameActions::ChallengePtr>
    ResolveChallenging(GameLogic::CtsPtr ct) override;
    GameLogic::Task<std::shared_ptr<GameLogic::GameActions::ICounterAct>>
    ResolveChallengingOrPickingCounterAction(MainActionPtr gameAction,
                                             CounterActionType availableCounterAction,
                                             GameLogic::CtsPtr ct) override;

    // The offer of a tutorial main action: the scenario's list narrowed to what the rules allow,
    // in the scenario's order.
    static std::vector<MainActionType> Narrow(const std::vector<MainActionType>& scenario,
                                              const std::vector<MainActionType>& allowed);

    void OnDestroy() override;

private:
    enum class Kind { MainAction, CounterAction, Challenge, CounterAct };
    GameLogic::Task<> Force(Kind kind);
    // Forces `kind` on the regular bar's open question, then waits for its answer.
    template <typename T> GameLogic::Task<T> Forced(GameLogic::Task<T> answer, Kind kind);
    // Slot 0 is the decision's message, slot 1 the before-target message.
    GameLogic::Task<> ShowMessage(const std::string& key, MessageLength length, int slot);
    void CloseMessage(int slot);
    std::vector<Platform::Scene::Node*> AdditionalHighlights(const TutorialDecisions& d) const;
    // Only `keep` responds among the bar's controls (and, for a block by a character, only
    // that character's button); RestoreResponders gives the others back.
    void OnlyResponds(Platform::Scene::Node* keep,
                      std::optional<GameLogic::DataModel::CardType> character);
    void Disable(Platform::UI::Button* button);
    void RestoreResponders();
    void HighlightTarget(int32_t target, int slot);
    GameLogic::Task<> RestrictTargets(int32_t target);

    std::weak_ptr<InGameTutorialController> _controller;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    Scenes::Environment::IGameViewMediator* _gameViewMediator = nullptr;
    Foundation::Dialogs::IDialogContent* _dialog = nullptr;
    Foundation::Dialogs::IDialogContent* _decisionDialogBeforeTargetSelection = nullptr;
    std::vector<Platform::Scene::ComponentRef<Platform::UI::Button>> _disabled;
    // Awaited by a local record that asks to wait for another seat; nothing completes it.
    std::shared_ptr<Platform::Async::TaskCompletionSource<bool>> DecisionMade =
        std::make_shared<Platform::Async::TaskCompletionSource<bool>>();
};

// The action bar's template with the tutorial's bar.
Platform::Scene::Template MakeTutorialActionBarTemplate();

} // namespace Tutorial
