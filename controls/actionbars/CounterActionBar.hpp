#pragma once
// The sub-bar on which the local player answers another player's move: accept, challenge the
// claimed character, block (with a chosen character when two can block), or against the
// Anarchist's bomb pass it on or defuse it. Every answer goes back once through the question's
// callback; hiding the bar clears it for the next question.

#include <functional>
#include <memory>
#include <vector>

#include "contracts/tutorial/ITutorialHandManager.hpp"
#include "controls/actionbars/ActionButtons.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Layout.hpp"
#include "rules/gameactions/Challenge.hpp"
#include "rules/gameactions/CounterActions.hpp"
#include "rules/player/IZelkPlayer.hpp"

namespace Scenes::Environment::LocalPlayer {

using GameLogic::GameActions::CounterActionType;
using GameLogic::Player::IZelkPlayerPtr;

// A set of fixed buttons is the sum of its members.
enum class CounterActionStaticButtonTypes : int32_t {
    None = 0,
    AcceptButton = 1,
    ChallengeButton = 2,
    BlockButton = 4,
    PassButton = 8,
    DiffuseButton = 16,
};
constexpr CounterActionStaticButtonTypes operator|(CounterActionStaticButtonTypes a,
                                                   CounterActionStaticButtonTypes b) {
    return static_cast<CounterActionStaticButtonTypes>(static_cast<int32_t>(a) |
                                                       static_cast<int32_t>(b));
}
constexpr bool Within(CounterActionStaticButtonTypes member, CounterActionStaticButtonTypes set) {
    return (static_cast<int32_t>(member) & static_cast<int32_t>(set)) != 0;
}

// The row of fixed buttons: accept, challenge, block, pass, defuse.
class CounterActionStaticButtonsPanel final : public Platform::Scene::Component {
public:
    ComponentRef<Platform::UI::Button> _acceptButton;
    ComponentRef<Platform::UI::Button> _challengeButton;
    ComponentRef<BlockButton> _blockButton;
    ComponentRef<Platform::UI::CanvasGroup> _canvasGroup;
    ComponentRef<Platform::UI::HorizontalLayoutGroup> _layout;
    ComponentRef<BlockButton> _passButton;
    ComponentRef<BlockButton> _diffuseButton;

    Platform::Core::Event<> AcceptButtonClicked, ChallengeButtonClicked, BlockButtonClicked,
        PassButtonClicked, DiffuseButtonClicked;

    void ActivateButtons(CounterActionStaticButtonTypes activeButtonTypes);
    // Shown, then interactable when the fade ends / not interactable at once, hidden at the end.
    TweenPtr FadeIn(float duration);
    TweenPtr FadeOut(float duration);
    std::vector<Node*> GetButtonTransforms(CounterActionStaticButtonTypes buttonTypes) const;
    void SetBlockButtonNotSafeSignActive(bool active);
    void SetNameForBlockButton(const std::string& newName);
    void SetInteractable(bool interactable);
    void SetLayoutEnabled(bool enabled);
    bool IsShown(CounterActionStaticButtonTypes type) const;

    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<std::pair<CounterActionStaticButtonTypes, NodeRef>> _typedButtons;
    std::vector<std::function<void()>> _unbind;
};

class CounterActionBar final : public Platform::Scene::Component, public Platform::Scene::IInjectable {
public:
    using Callback = std::function<void()>;
    // The picked type, whether a target is still to be chosen (the bomb passed on), whether
    // the Captain blocks.
    using CounterActionPick = std::function<void(CounterActionType, bool, bool)>;
    using CounterActPick = std::function<void(std::shared_ptr<GameLogic::GameActions::ICounterAct>)>;
    using ChallengePick = std::function<void(GameLogic::GameActions::ChallengePtr)>;

    // Template references and values.
    ComponentRef<Platform::UI::CanvasGroup> _actionButtonContainer;
    ComponentRef<CounterActionStaticButtonsPanel> _staticButtonsPanel;
    float _fadeTime = 0.25f;

    void Init(std::shared_ptr<CounterActionButton::Factory> factory,
              std::shared_ptr<Foundation::UiKit::UiHighlighter> highlighter,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization,
              std::shared_ptr<Tutorial::ITutorialHandManager> handManager);
    void Inject(Platform::DI::Context& container) override;
    void SetPlayer(IZelkPlayerPtr zelkPlayer) { _zelkPlayer = std::move(zelkPlayer); }

    void PickChallenge(ChallengePick challengeResult);
    void PickCounterAction(CounterActionType counterActionType,
                           std::vector<IZelkPlayerPtr> availableCounterActionTargets,
                           CounterActionPick counterActionPicked);
    void PickCounterAct(std::vector<IZelkPlayerPtr> availableCounterActionTargets,
                        CounterActionType availableCounterAction, CounterActPick action);
    void Hide();
    // The tutorial's pointers at the expected answer.
    void Highlight(CounterActionType counterActionType, Callback highlighted, Callback released,
                   bool captain);
    void Highlight(bool challenge, std::vector<Node*> additionalHighlights, Callback highlighted,
                   Callback released);

    void AcceptButtonClicked();
    void ChallengeButtonClicked();
    void BlockButtonClicked();
    void PassButtonClicked();

    const std::vector<CounterActionButton*>& PerCharacterButtons() const { return _actionButtons; }
    CounterActionStaticButtonsPanel* StaticButtons() const { return _staticButtonsPanel.Get(); }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Enter(CounterActionStaticButtonTypes set);
    void OnAButtonClickedGenerally();
    void CounterActionSelected(CounterActionType counterActionType, bool isCaptain,
                               int32_t targetPlayer);
    void ShowCounterActionButtons(CounterActionType counterActionType,
                                  const std::vector<CardType>& cardTypes);
    void AddButton(CardType cardType, Callback clicked);
    void ClearButtons();
    void ClearCallbacks();
    void FadeinStaticButtons();
    void FadeoutStaticButtons();
    void FadeinCounterActionButtons();
    void FadeoutCounterActionBar();
    void SetBlockButtonName(CounterActionType type);
    void SetupNotSafeSignForBlockButton(CounterActionType type);
    // Points the hand and the highlighter at what `pick` chooses once the fixed row has faded in.
    void PointAtStaticButtons(
        std::function<std::vector<Node*>(CounterActionBar&, CounterActionStaticButtonsPanel&)> pick,
        Callback highlighted, Callback released);
    bool Holds(CardType type) const;

    std::shared_ptr<CounterActionButton::Factory> _factory;
    std::vector<CounterActionButton*> _actionButtons;
    CounterActionPick _counterActionPicked;
    ChallengePick _challengeResult;
    CounterActPick _counterActPicked;
    IZelkPlayerPtr _zelkPlayer;
    std::shared_ptr<Foundation::UiKit::UiHighlighter> _highlighter;
    CounterActionType _counterActionType = CounterActionType::None;
    bool _highlightCounterAction = false;
    bool _highlightCaptainCounterAction = false;
    TweenPtr _staticButtonsFadeTween;
    TweenPtr _containerFadeTween;
    Callback _released;
    std::vector<IZelkPlayerPtr> _availableCounterActionTargets;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Tutorial::ITutorialHandManager> _handManager;
    // Runs when the fixed row's current fade ends (the tutorial's pointers).
    Callback _afterStaticFade;
};

} // namespace Scenes::Environment::LocalPlayer
