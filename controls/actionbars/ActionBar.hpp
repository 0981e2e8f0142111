#pragma once
// The bar at the bottom of the local seat: the hand as card toggles, the burned cards, the
// coin counter, a header line with its countdown slider, and four sub-bars of which at most
// one shows: main action, targets, counteraction, watch or leave. Each resolve operation shows
// its sub-bar and returns at once; the person's choice comes back later, once, as a finished
// rules record, unless the caller's source was cancelled by then.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/actionbars/CounterActionBar.hpp"
#include "controls/actionbars/MainActionBar.hpp"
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

// One layout slot of the hand.
class PlayerCardsContainer final : public Platform::Scene::Component {
public:
    Platform::Render::Vector2 LocalPosition() const {
        return GetNode().Transform().LocalPosition();
    }
    Platform::Render::Vector2 SizeDelta() const { return GetNode().Transform().SizeDelta(); }
};

// The two layout sets of the hand: one card, two cards.
class PlayerCardsContainersPresenter final : public Platform::Scene::Component {
public:
    NodeRef _oneCardContainer;
    NodeRef _twoCardContainer;

    std::vector<PlayerCardsContainer*> GetContainers(Node& containerParent) const;
    std::vector<PlayerCardsContainer*> GetOneCardContainer();
    std::vector<PlayerCardsContainer*> GetTwoCardContainers();
    Node* ActiveCardContainer() const { return _activeCardContainer.Get(); }

private:
    NodeRef _activeCardContainer;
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

    // The four questions; the tutorial's bar overrides them and highlights the scripted answer.
    virtual GameLogic::Task<> ResolvePickingMainAction(
        std::vector<MainActionType> availableMainActions,
        std::function<void(MainActionPtr)> onActionPicked, CtsPtr ct);
    virtual GameLogic::Task<> ResolvePickingCounterAction(
        CounterActionType availableCounterAction,
        std::function<void(CounterActionPtr)> onCounterActionPicked, CtsPtr ct);
    virtual GameLogic::Task<>
    ResolveChallenging(std::function<void(GameLogic::GameActions::ChallengePtr)> onChallengePicked,
                       CtsPtr ct);
    virtual GameLogic::Task<> ResolveChallengingOrPickingCounterAction(
        MainActionPtr gameAction, CounterActionType availableCounterAction,
        std::function<void(std::shared_ptr<GameLogic::GameActions::ICounterAct>)>
            onCounterActionPicked,
        CtsPtr ct);

    void HideBars();
    MainActionPtr GetMainAction(MainActionType actionType, int32_t targetPlayer) const;
    CounterActionPtr GetCounterAction(CounterActionType actionType, bool captain,
                                      int32_t targetPlayer) const;

    // The hand.
    void AddCardToggles(const CardToggles& chosenCardToggles);
    SequencePtr TakeCardTogglesToCardContainer(const CardToggles& chosenCardToggles, float delay);
    SequencePtr ReformCardToggles(float delay);
    void ReformCardTogglesImmediately();
    void TakeCardTogglesToCardContainerImmediately(const CardToggles& chosenCardToggles);
    SequencePtr MoveCardToggleToCardContainer(CardToggle& cardToggle,
                                              Platform::Render::Vector2 localPosition,
                                              Platform::Render::Vector2 sizeDelta, float rotation,
                                              Node& parent);
    void MoveCardToggleToCardContainerImmediately(CardToggle& cardToggle,
                                                  Platform::Render::Vector2 localPosition,
                                                  Platform::Render::Vector2 sizeDelta,
                                                  float rotation, Node& parent);
    TweenPtr MoveCardToLocalPosition(CardToggle& cardToggle,
                                     Platform::Render::Vector2 targetLocalPosition);
    void MoveCardToLocalPositionImmediately(CardToggle& cardToggle,
                                            Platform::Render::Vector2 targetLocalPosition);
    void SetCardsClickable(bool clickable);
    SequencePtr RevealCards();
    CardToggle* TakeOutCardToggle(const Card& card);
    CardToggles TakeOutCardToggles();
    std::vector<Node*> GetTwoCardsContainerTransforms();
    std::vector<IColorChangable*> GetCardColorChangables() const;
    const CardToggles& Hand() const { return _cardToggles; }
    const CardToggles& Burned() const { return _burnedCardToggles; }

    // Burned cards.
    bool IsBurnedBefore(const Card& card) const;
    SequencePtr BurnCard(CardToggle& cardToggle);
    void BurnCardImmediately(CardToggle& cardToggle);
    SequencePtr ReformBurnedCards();
    void ReformBurnedCardsImmediately();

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
    SequencePtr GetNewSequence();
    void KillAllSequence();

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

    CardToggles _burnedCardToggles;
    CardToggles _cardToggles;
    int32_t _viewCoinsCount = 0;
    std::vector<SequencePtr> _sequences;
    uint64_t _helpListener = 0;
};

} // namespace Scenes::Environment::LocalPlayer
