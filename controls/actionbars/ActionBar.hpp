#pragma once
// The bar at the bottom of the local seat: the hand as card toggles, the burned cards, the
// coin counter, a header line with its countdown slider, and four sub-bars of which at most
// one shows: main action, targets, counteraction, watch or leave. Each resolve operation shows
// its sub-bar and ends with the person's choice, a finished rules record, or cancelled with
// the caller's source.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/actionbars/ActionBarHand.hpp"
#include "controls/actionbars/CounterActionBar.hpp"
#include "controls/actionbars/MainActionBar.hpp"
#include "controls/actionbars/PendingAnswer.hpp"
#include "controls/actionbars/SelectingTargetsBar.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/uikit/GemPresenter.hpp"
#include "rules/AsyncTypes.hpp"
#include "rules/gameactions/MainActions.hpp"
#include "table/cards/CardToggle.hpp"
#include "table/seats/PlayerView.hpp"

namespace Scenes::Environment::LocalPlayer {

using Foundation::Localization::LocalizeArg;
using GameLogic::CtsPtr;
using GameLogic::DataModel::Card;
using GameLogic::GameActions::CounterActions::CounterActionPtr;
using GameLogic::GameActions::MainActions::MainActionPtr;

class ActionBarText final : public Foundation::UiKit::DoTweenFadable {
public:
    ComponentRef<Foundation::Localization::RtlTmpLocalizer> _text;

    TweenPtr FadeIn(float duration, std::function<void()> onComplete) override;
    TweenPtr FadeOut(float duration, std::function<void()> onComplete) override;
    // A local move over 0.2 s (out-quad).
    TweenPtr MoveToLocalPosition(Platform::Render::Vector2 position);
    void SetText(const std::string& textKey, const std::vector<LocalizeArg>& args);
    void Clear();
    std::string Shown() const;
};

class ActionBarHeader final : public Platform::Scene::Component {
public:
    ComponentRef<ActionBarText> _actionBarText;
    NodeRef _actionMessageInitialContainer;
    NodeRef _actionMessageFinalContainer;
    ComponentRef<SliderTimer> _sliderTimer;

    SequencePtr ShowText(const std::string& textKey, const std::vector<LocalizeArg>& args);
    void ClearActionBarText();
    TweenPtr FadeInActionBarText();
    TweenPtr FadeOutActionBarText();
    TweenPtr AnimateMovingUp();
    void SetActiveSliderTimer(bool state);
    void StartSliderTimer(float amount);

    void Awake() override;

private:
    TweenPtr _animation;
};

class LeaveGameBar final : public Platform::Scene::Component {
public:
    ComponentRef<Platform::UI::Button> _continueButton;
    ComponentRef<Platform::UI::Button> _leaveButton;

    void Show(std::function<void()> continued, std::function<void()> leaved);
    void Hide();

    void Awake() override;
    void OnDestroy() override;

private:
    std::function<void()> _continued, _leaved;
    uint64_t _continueListener = 0, _leaveListener = 0;
};

class ActionBar : public Platform::Scene::Component, public Platform::Scene::IInjectable {
public:
    // Template references.
    NodeRef _burnedCardsContainer;
    ComponentRef<Foundation::UiKit::GemPresenter> _gemPresenter;
    ComponentRef<Platform::UI::CanvasGroup> _canvasGroup;
    ComponentRef<MainActionBar> _mainActionBar;
    ComponentRef<SelectingTargetsBar> _selectingTargetsBar;
    ComponentRef<ActionBarHeader> _actionBarHeader;
    ComponentRef<CounterActionBar> _counterActionBar;
    ComponentRef<LeaveGameBar> _leaveGameBar;
    ComponentRef<PlayerCardsContainersPresenter> playerCardsContainersPresenter;
    ComponentRef<Platform::UI::Button> _helpButton;
    NodeRef _bombContainer;

    void Init(std::shared_ptr<const GameLogic::Agents::IGameManagerMediator> gameManagerMediator,
              std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController,
              std::shared_ptr<Foundation::Audio::IGameAudioPlayer> audioPlayer);
    void Inject(Platform::DI::Context& container) override;
    void SetPlayer(IZelkPlayerPtr zelkPlayer);
    void Setup(bool isAnarchistRoom);

    // The four questions. Each shows its sub-bar and ends with the person's answer, a finished
    // rules record; it ends cancelled once `ct` is. A pick made after `ct` was cancelled is not
    // reported; a target chosen after the pick is not checked again. The tutorial's bar
    // overrides them to point at the scripted answer.
    virtual GameLogic::Task<MainActionPtr>
    ResolvePickingMainAction(std::vector<MainActionType> availableMainActions, CtsPtr ct);
    virtual GameLogic::Task<CounterActionPtr>
    ResolvePickingCounterAction(CounterActionType availableCounterAction, CtsPtr ct);
    virtual GameLogic::Task<GameLogic::GameActions::ChallengePtr> ResolveChallenging(CtsPtr ct);
    virtual GameLogic::Task<std::shared_ptr<GameLogic::GameActions::ICounterAct>>
    ResolveChallengingOrPickingCounterAction(MainActionPtr gameAction,
                                             CounterActionType availableCounterAction, CtsPtr ct);

    void HideBars();
    MainActionPtr GetMainAction(MainActionType actionType, int32_t targetPlayer) const;
    CounterActionPtr GetCounterAction(CounterActionType actionType, bool captain,
                                      int32_t targetPlayer) const;

    // The hand and the burned cards.
    ActionBarHand& Cards() { return _hand; }
    const CardToggles& Hand() const { return _hand.Hand(); }
    const CardToggles& Burned() const { return _hand.Burned(); }

    // Coins.
    void SetGems(int32_t gems);
    SequencePtr SumGems(int32_t amount, bool immediately);
    int32_t ShownGems() const { return _viewCoinsCount; }
    Node& GetCoinContainerTransform();
    Foundation::UiKit::IColorChangable* GetGemColorChangable() const { return _gemPresenter.Get(); }

    Node& GetBombContainerTransform();
    void SetInteractable(bool interactive);

    // The header.
    SequencePtr ShowActionBarText(const std::string& textKey, const std::vector<LocalizeArg>& args);
    // A question that names a player as its `{0}` (the name as typed, `args` from `{1}` on): a
    // name too long for the header's one line gives up its last letters for an ellipsis.
    SequencePtr ShowActionBarTextNaming(const std::string& textKey, const std::string& name,
                                        const std::vector<LocalizeArg>& args);
    void ShowWaitingForOthersText();
    SequencePtr SetActionBarTextByActionType(MainActionType actionType);
    void ClearActionBarText();
    void SetTimerSliderState(bool state);
    void StartSliderTimer(float duration);
    std::string HeaderText() const;

    void ResetSelectedButton();
    void DecideToWatchGameOrLeave(std::function<void()> continued, std::function<void()> leaved);
    void HideLeaveGameBar();

    void Flush();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    IZelkPlayerPtr _player;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogsController;
    std::shared_ptr<const GameLogic::Agents::IGameManagerMediator> _gameManagerMediator;
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> _audioPlayer;

private:
    void OnHelpClicked();
    std::vector<IZelkPlayerPtr> Players(const std::vector<int32_t>& indexes) const;
    // Hides the bars, then gives the answer to the question waiting on it.
    template <typename T> void Answer(const PendingAnswer<T>& answer, T record);

    ActionBarHand _hand{playerCardsContainersPresenter, _burnedCardsContainer};
    int32_t _viewCoinsCount = 0;
    uint64_t _helpListener = 0;
};

} // namespace Scenes::Environment::LocalPlayer
