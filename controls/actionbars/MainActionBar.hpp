#pragma once
// The sub-bar on which the local player picks the turn's main action: income, foreign aid,
// Zelk, the Anarchist (only in Plus rooms) and one button per character action. The actions
// the rules engine offers this turn are active; the others are dimmed and tell by a toast why
// they are not available. A pick blinks the button, slides the bar away and reports the type
// once.

#include <functional>
#include <memory>
#include <vector>

#include "contracts/tutorial/ITutorialHandManager.hpp"
#include "controls/actionbars/ActionButtons.hpp"
#include "foundation/audio/GameAudioManager.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/ui/Layout.hpp"
#include "rules/agents/IGameManagerMediator.hpp"
#include "rules/gameactions/MainActions.hpp"
#include "rules/gameactions/types/ActionTypes.hpp"
#include "rules/player/IZelkPlayer.hpp"

namespace Scenes::Environment::LocalPlayer {

using GameLogic::GameActions::MainActionType;
using GameLogic::Player::IZelkPlayerPtr;

class MainActionBar final : public Platform::Scene::Component, public Platform::Scene::IInjectable {
public:
    using Callback = std::function<void()>;

    struct Services {
        std::shared_ptr<Foundation::UiKit::UiHighlighter> highlighter;
        int32_t localParticipantIndex = 0;
        std::shared_ptr<const GameLogic::Agents::IGameManagerMediator> gameManagerMediator;
        std::shared_ptr<Tutorial::ITutorialHandManager> handManager;
        std::shared_ptr<Foundation::Audio::IGameAudioPlayer> gameAudioPlayer;
    };

    // Template references.
    ComponentRef<ActionButton> _incomeButton;
    ComponentRef<ActionButton> _foreignAidButton;
    ComponentRef<ZelkActionButton> _zelkButton;
    ComponentRef<ActionButton> _anarchistButton;
    std::vector<ComponentRef<CardActionButton>> _cardActionButtons;
    // The row that slides; its rows' padding is set by Setup.
    NodeRef _mainActionButtonsParent;
    std::vector<ComponentRef<Platform::UI::LayoutGroup>> _rowLayouts;
    NodeRef downHiddenContainer;

    void Init(Services services) { _s = std::move(services); }
    void Inject(Platform::DI::Context& container) override;

    void Setup(bool isAnarchistRoom);
    void Show(IZelkPlayerPtr zelkPlayer, const std::vector<MainActionType>& availableActionTypes,
              std::function<void(MainActionType)> mainActionPicked);
    void Hide();
    SequencePtr ResetSelectedButton();
    // The tutorial's pointer at the scripted action once the bar has appeared (at once when it
    // has).
    void Highlight(MainActionType mainActionType, Callback highlighted, Callback released);

    void IncomeClicked();
    void ForeignAidClicked();
    void ZelkClicked();
    void AnarchistClicked();
    void MainActionButtonClicked(ActionButton& button, MainActionType mainActionType);
    void NotifyMainAction(MainActionType mainActionType);

    const std::vector<ActionButton*>& ActionButtons() const { return _actionButtons; }
    CardActionButton* CardButton(CardType type) const;
    ActionButton* ButtonOf(MainActionType type) const;

    void Awake() override;
    void OnDestroy() override;

private:
    void InitActionButtons(const std::vector<MainActionType>& available);
    CardActionButton& InitAndGetCardActionButton(MainActionType mainActionType, bool interactable);
    void SetToastKey(ActionButton& button);
    void AnimateShowingMainActionButtons();
    SequencePtr AnimateHidingMainActionButtons(ActionButton& selectedButton, Callback onComplete);
    void SetRowLayoutsEnabled(bool enabled);
    void SaveInitialPosition();

    Services _s;
    std::vector<ActionButton*> _actionButtons;
    std::function<void(MainActionType)> _mainActionPicked;
    IZelkPlayerPtr _zelkPlayer;
    Platform::Render::Vector2 _mainActionButtonsParentInitialPos;
    SequencePtr _showMainActionsSequence;
    SequencePtr _hideMainActionsSequence;
    ActionButton* _selectedButton = nullptr;
    bool _initialSaved = false;
};

} // namespace Scenes::Environment::LocalPlayer
