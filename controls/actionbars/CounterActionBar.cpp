/*
 * Puts a question to the local player and turns the click into an argument for the caller's
 * callback. Each Pick method goes through Enter, which shows the bar and the right fixed buttons,
 * and then stores one callback. Blocking may take a second step, in which the fixed row fades out
 * and a row of character buttons from the factory fades in. The click handlers tell the questions
 * apart by which callback is set, so the bar has to be disabled between questions, which clears
 * all three.
 */
#include "controls/actionbars/CounterActionBar.hpp"

#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "rules/datamodel/Card.hpp"
#include "rules/player/PlayerExtension.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;
using GameLogic::DataModel::CardExtension;
using GameLogic::Player::PlayerExtension;
using Types = CounterActionStaticButtonTypes;

// The fixed row -------------------------------------------------------------------------------

void CounterActionStaticButtonsPanel::Awake() {
    // The order here is the order in which GetButtonTransforms returns nodes. A button missing
    // from the template gets an empty NodeRef, which the lookups skip.
    _typedButtons = {
        {Types::AcceptButton, _acceptButton ? NodeRef(_acceptButton->GetNode()) : NodeRef()},
        {Types::ChallengeButton,
         _challengeButton ? NodeRef(_challengeButton->GetNode()) : NodeRef()},
        {Types::BlockButton, _blockButton ? NodeRef(_blockButton->GetNode()) : NodeRef()},
        {Types::PassButton, _passButton ? NodeRef(_passButton->GetNode()) : NodeRef()},
        {Types::DiffuseButton, _diffuseButton ? NodeRef(_diffuseButton->GetNode()) : NodeRef()},
    };
    // The inner lambda captures the panel's own event by reference, so a handler must not outlive
    // the panel; the entries in _unbind remove it in OnDestroy.
    auto raise = [](Core::Event<>& event) {
        return [&event] {
            if (event.HasListeners()) event.Raise();
        };
    };
    if (auto* accept = _acceptButton.Get()) {
        auto id = accept->OnClick().Add(raise(AcceptButtonClicked));
        // Keeps the ref and the handler id, not a raw pointer, because the button may be gone
        // before OnDestroy runs this.
        _unbind.push_back([ref = _acceptButton, id] {
            if (auto* b = ref.Get()) b->OnClick().Remove(id);
        });
    }
    if (auto* challenge = _challengeButton.Get()) {
        auto id = challenge->OnClick().Add(raise(ChallengeButtonClicked));
        _unbind.push_back([ref = _challengeButton, id] {
            if (auto* b = ref.Get()) b->OnClick().Remove(id);
        });
    }
    for (auto [ref, event] : {std::pair{_blockButton, &BlockButtonClicked},
                              std::pair{_passButton, &PassButtonClicked},
                              std::pair{_diffuseButton, &DiffuseButtonClicked}})
        if (auto* button = ref.Get()) {
            auto id = button->Clicked().Add(raise(*event));
            _unbind.push_back([ref, id] {
                if (auto* b = ref.Get()) b->Clicked().Remove(id);
            });
        }
}

void CounterActionStaticButtonsPanel::OnDestroy() {
    for (auto& unbind : _unbind)
        unbind();
    _unbind.clear();
}

// Tests each button's bit against the set. For AcceptButton | BlockButton the set is 1 + 4 = 5:
// block gives 4 & 5 = 4 and is shown, challenge gives 2 & 5 = 0 and is hidden.
void CounterActionStaticButtonsPanel::ActivateButtons(Types activeButtonTypes) {
    for (auto& [type, ref] : _typedButtons)
        if (auto* node = ref.Get()) node->SetActive(Within(type, activeButtonTypes));
}

// Expects a single member: the comparison is for equality, so a combined set such as 5 matches no
// entry and gives false.
bool CounterActionStaticButtonsPanel::IsShown(Types type) const {
    for (const auto& [member, ref] : _typedButtons)
        if (member == type) {
            auto* node = ref.Get();
            return node && node->ActiveInHierarchy();
        }
    return false;
}

TweenPtr CounterActionStaticButtonsPanel::FadeIn(float duration) {
    GetNode().SetActive(true);
    auto* group = _canvasGroup.Get();
    if (!group) throw std::logic_error("the fixed buttons have no canvas group");
    auto tween = Tween::DOFade(*group, 1, duration);
    ComponentRef<Platform::UI::CanvasGroup> ref = _canvasGroup;
    tween->OnComplete([ref] {
        if (auto* g = ref.Get()) g->SetInteractable(true);
    });
    return tween;
}

TweenPtr CounterActionStaticButtonsPanel::FadeOut(float duration) {
    auto* group = _canvasGroup.Get();
    if (!group) throw std::logic_error("the fixed buttons have no canvas group");
    group->SetInteractable(false);
    auto tween = Tween::DOFade(*group, 0, duration);
    NodeRef self(GetNode());
    tween->OnComplete([self] {
        if (auto* node = self.Get()) node->SetActive(false);
    });
    return tween;
}

// Missing buttons are left out, so the result can be empty and must be checked before front() is
// used. Buttons that are switched off are still included.
std::vector<Node*> CounterActionStaticButtonsPanel::GetButtonTransforms(Types buttonTypes) const {
    std::vector<Node*> nodes;
    for (const auto& [type, ref] : _typedButtons)
        if (auto* node = ref.Get(); node && Within(type, buttonTypes)) nodes.push_back(node);
    return nodes;
}

void CounterActionStaticButtonsPanel::SetBlockButtonNotSafeSignActive(bool active) {
    for (auto* button : {_blockButton.Get(), _passButton.Get(), _diffuseButton.Get()})
        if (button) button->SetNotSafeSignActive(active);
}

void CounterActionStaticButtonsPanel::SetNameForBlockButton(const std::string& newName) {
    if (auto* block = _blockButton.Get()) block->SetButtonText(newName);
}

void CounterActionStaticButtonsPanel::SetInteractable(bool interactable) {
    if (auto* group = _canvasGroup.Get()) group->SetInteractable(interactable);
}

void CounterActionStaticButtonsPanel::SetLayoutEnabled(bool enabled) {
    if (auto* layout = _layout.Get()) layout->SetEnabled(enabled);
}

// The bar -------------------------------------------------------------------------------------

void CounterActionBar::Init(
    std::shared_ptr<CounterActionButton::Factory> factory,
    std::shared_ptr<Foundation::UiKit::UiHighlighter> highlighter,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization,
    std::shared_ptr<Tutorial::ITutorialHandManager> handManager) {
    _factory = std::move(factory);
    _highlighter = std::move(highlighter);
    _localizationContainer = std::move(localization);
    _handManager = std::move(handManager);
}

// Without a highlighter or hand manager that part of the tutorial pointing is skipped, and without
// localization the block button reads "Block". The factory is the exception, as AddButton throws
// without it.
void CounterActionBar::Inject(DI::Context& container) {
    Init(container.TryResolve<CounterActionButton::Factory>(),
         container.TryResolve<Foundation::UiKit::UiHighlighter>(),
         container.TryResolve<Foundation::Localization::ILocalizationContainer>(),
         container.TryResolve<Tutorial::ITutorialHandManager>());
}

void CounterActionBar::Awake() {
    if (auto* panel = _staticButtonsPanel.Get()) {
        panel->AcceptButtonClicked.Add([this] { AcceptButtonClicked(); });
        panel->ChallengeButtonClicked.Add([this] { ChallengeButtonClicked(); });
        panel->BlockButtonClicked.Add([this] { BlockButtonClicked(); });
        panel->PassButtonClicked.Add([this] { PassButtonClicked(); });
        // Defusing shares the block handler; the _counterActionType stored by PickCounterAction is
        // what tells the two apart.
        panel->DiffuseButtonClicked.Add([this] { BlockButtonClicked(); });
    }
    FadeoutCounterActionBar();
}

void CounterActionBar::OnDestroy() {
    if (_staticButtonsFadeTween) _staticButtonsFadeTween->Kill();
    if (_containerFadeTween) _containerFadeTween->Kill();
}

// Hide leads here by deactivating the node. The fixed row is brought back because a block or pass
// has faded it out and left it inactive. The callbacks must go too: a leftover _challengeResult
// would be chosen ahead of the next question's own callback.
void CounterActionBar::OnDisable() {
    FadeoutCounterActionBar();
    FadeinStaticButtons();
    ClearCallbacks();
    ClearButtons();
    _highlightCounterAction = false;
}

// Without a player this is false, the same as not holding the card. SetPlayer therefore has to
// come before a Pick call that offers a block, which reads the cards for the sign.
bool CounterActionBar::Holds(CardType type) const {
    if (!_zelkPlayer) return false;
    for (const auto& card : _zelkPlayer->Cards())
        if (card.Type == type) return true;
    return false;
}

void CounterActionBar::Enter(Types set) {
    GetNode().SetActive(true);
    FadeinStaticButtons();
    FadeoutCounterActionBar();
    if (auto* panel = _staticButtonsPanel.Get()) panel->ActivateButtons(set);
}

void CounterActionBar::PickChallenge(ChallengePick challengeResult) {
    Enter(Types::AcceptButton | Types::ChallengeButton);
    _challengeResult = std::move(challengeResult);
}

void CounterActionBar::PickCounterAction(CounterActionType counterActionType,
                                         std::vector<IZelkPlayerPtr> availableCounterActionTargets,
                                         CounterActionPick counterActionPicked) {
    Types set = Types::AcceptButton | Types::BlockButton;
    // A bomb can be passed if there is someone to pass it to. With no targets the set is 1 + 16 =
    // 17, accept and diffuse; with at least one it is 1 + 8 + 16 = 25, which adds pass. Other
    // types keep 1 + 4 = 5.
    if (counterActionType == CounterActionType::BlockAnarchizing)
        set = availableCounterActionTargets.empty()
                  ? Types::AcceptButton | Types::DiffuseButton
                  : Types::AcceptButton | Types::PassButton | Types::DiffuseButton;
    Enter(set);
    _counterActionType = counterActionType;
    _availableCounterActionTargets = std::move(availableCounterActionTargets);
    _counterActionPicked = std::move(counterActionPicked);
    SetBlockButtonName(counterActionType);
    SetupNotSafeSignForBlockButton(counterActionType);
}

void CounterActionBar::PickCounterAct(std::vector<IZelkPlayerPtr> availableCounterActionTargets,
                                      CounterActionType availableCounterAction,
                                      CounterActPick action) {
    Enter(Types::AcceptButton | Types::ChallengeButton | Types::BlockButton);
    _counterActionType = availableCounterAction;
    _availableCounterActionTargets = std::move(availableCounterActionTargets);
    _counterActPicked = std::move(action);
    SetBlockButtonName(availableCounterAction);
    SetupNotSafeSignForBlockButton(availableCounterAction);
}

void CounterActionBar::Hide() { GetNode().SetActive(false); }

// Ends any tutorial pointing before the answer is handled, and lets the layout group that
// PointAtStaticButtons switched off arrange the row again.
void CounterActionBar::OnAButtonClickedGenerally() {
    if (_highlighter) _highlighter->Release(this);
    if (auto* panel = _staticButtonsPanel.Get()) panel->SetLayoutEnabled(true);
}

// Accepting is reported in the form the question expects: a Challenge built with false, the type
// None with both flags false, or the player's None act. The first callback found wins, in that
// order.
void CounterActionBar::AcceptButtonClicked() {
    OnAButtonClickedGenerally();
    if (!_zelkPlayer) return;
    // Calls a copy of the callback. The receiver may hide the bar, and OnDisable then empties the
    // member while the call is still running.
    if (auto challenge = _challengeResult)
        challenge(std::make_shared<GameLogic::GameActions::Challenge>(_zelkPlayer->GetIndex(), false));
    else if (auto pick = _counterActionPicked)
        pick(CounterActionType::None, false, false);
    else if (auto act = _counterActPicked)
        act(PlayerExtension::None(*_zelkPlayer));
}

// A Challenge also serves as a counter act, so the same object fits both callbacks. If neither is
// set, no answer is sent.
void CounterActionBar::ChallengeButtonClicked() {
    OnAButtonClickedGenerally();
    if (!_zelkPlayer) return;
    auto challenge = std::make_shared<GameLogic::GameActions::Challenge>(_zelkPlayer->GetIndex(), true);
    if (auto result = _challengeResult)
        result(challenge);
    else if (auto act = _counterActPicked)
        act(challenge);
}

// A block that fewer than two characters can make is reported at once. With two or more the player
// must say which one, so the answer waits for a click in the character row.
void CounterActionBar::BlockButtonClicked() {
    OnAButtonClickedGenerally();
    FadeoutStaticButtons();
    const auto cardTypes = CardExtension::GetCardType(_counterActionType);
    if (cardTypes.size() < 2)
        CounterActionSelected(_counterActionType, false, -1);
    else
        ShowCounterActionButtons(_counterActionType, cardTypes);
}

void CounterActionBar::PassButtonClicked() {
    OnAButtonClickedGenerally();
    FadeoutStaticButtons();
    if (auto pick = _counterActionPicked) pick(CounterActionType::BlockAnarchizing, true, false);
}

void CounterActionBar::ShowCounterActionButtons(CounterActionType counterActionType,
                                                const std::vector<CardType>& cardTypes) {
    // The fade starts first, but the buttons are added within the same call, so they exist when
    // the fade's completion looks for the one to highlight.
    FadeinCounterActionButtons();
    for (auto type : cardTypes) {
        const bool isCaptain = type == CardType::Captain;
        // The buttons all report the same block type and the flag carries the choice: the
        // Captain's button gives true, any other gives false.
        AddButton(type, [this, counterActionType, isCaptain] {
            CounterActionSelected(counterActionType, isCaptain, -1);
        });
    }
}

void CounterActionBar::AddButton(CardType cardType, Callback clicked) {
    auto* container = _actionButtonContainer.Get();
    if (!_factory || !container) throw std::logic_error("the counteraction bar cannot make buttons");
    auto& button = _factory->Create(cardType, container->GetNode());
    button.Init(std::move(clicked), true);
    button.SetNotSafeSign(Holds(cardType));
    _actionButtons.push_back(&button);
}

// Final step of a block, reached from the block button or a character button. Both pass -1 as the
// target, so the target flag comes out false; a passed bomb reports true through
// PassButtonClicked.
void CounterActionBar::CounterActionSelected(CounterActionType counterActionType, bool isCaptain,
                                             int32_t targetPlayer) {
    // Needed here because a character button comes straight to this method, without
    // OnAButtonClickedGenerally.
    if (_highlighter) _highlighter->Release(this);
    if (auto pick = _counterActionPicked)
        pick(counterActionType, targetPlayer != -1, isCaptain);
    else if (auto act = _counterActPicked)
        act(PlayerExtension::CounterActionOf(*_zelkPlayer, counterActionType, isCaptain, -1));
}

void CounterActionBar::ClearButtons() {
    for (auto it = _actionButtons.rbegin(); it != _actionButtons.rend(); ++it)
        (*it)->GetNode().Destroy();
    _actionButtons.clear();
}

void CounterActionBar::ClearCallbacks() {
    _counterActionPicked = nullptr;
    _challengeResult = nullptr;
    _counterActPicked = nullptr;
}

void CounterActionBar::FadeinStaticButtons() {
    // A fade still running is finished first, so that two tweens don't drive the same alpha and an
    // older fade out can't hide the row after it has been shown.
    if (_staticButtonsFadeTween && _staticButtonsFadeTween->IsActive()) _staticButtonsFadeTween->Complete();
    auto* panel = _staticButtonsPanel.Get();
    if (!panel) return;
    _staticButtonsFadeTween = panel->FadeIn(1.0f);
    _afterStaticFade = nullptr;
}

void CounterActionBar::FadeoutStaticButtons() {
    if (_staticButtonsFadeTween && _staticButtonsFadeTween->IsActive()) _staticButtonsFadeTween->Complete();
    auto* panel = _staticButtonsPanel.Get();
    if (!panel) return;
    _staticButtonsFadeTween = panel->FadeOut(_fadeTime);
    _afterStaticFade = nullptr;
}

// Hides the character row at once, without a tween. The layout is enabled because a tutorial
// highlight may have left it off, and alpha 0 is the starting point for the next fade in.
void CounterActionBar::FadeoutCounterActionBar() {
    if (_containerFadeTween) _containerFadeTween->Kill();
    auto* container = _actionButtonContainer.Get();
    if (!container) return;
    container->GetNode().SetActive(false);
    if (auto* layout = container->GetNode().GetComponent<Platform::UI::HorizontalLayoutGroup>())
        layout->SetEnabled(true);
    container->SetAlpha(0);
}

void CounterActionBar::FadeinCounterActionButtons() {
    auto* container = _actionButtonContainer.Get();
    if (!container) return;
    container->GetNode().SetActive(true);
    if (_containerFadeTween) _containerFadeTween->Kill();
    _containerFadeTween = Tween::DOFade(*container, 1, _fadeTime);
    ComponentRef<CounterActionBar> self(*this);
    _containerFadeTween->OnComplete([self] {
        auto* bar = self.Get();
        // Without a tutorial request the completion does nothing. The flag is cleared next, so one
        // request points at a character button once.
        if (!bar || !bar->_highlightCounterAction) return;
        bar->_highlightCounterAction = false;
        auto* group = bar->_actionButtonContainer.Get();
        if (group)
            if (auto* layout = group->GetNode().GetComponent<Platform::UI::HorizontalLayoutGroup>())
                layout->SetEnabled(false);
        // The row opens for types with two or more characters, so the list has a front as long as
        // the type does not change during the fade. For BlockStealing the captain flag decides
        // instead: true selects Captain, false Ambassador.
        CardType card = CardExtension::GetCardType(bar->_counterActionType).front();
        if (bar->_counterActionType == CounterActionType::BlockStealing)
            card = bar->_highlightCaptainCounterAction ? CardType::Captain : CardType::Ambassador;
        for (auto* button : bar->_actionButtons)
            if (button->GetCardType() == card) {
                auto hand = bar->_handManager;
                if (hand) hand->ShowHand(NodeRef(button->GetNode()), {0, 0}, 4000);
                auto released = bar->_released;
                if (bar->_highlighter)
                    bar->_highlighter->Highlight(
                        {&button->GetNode()},
                        [released, hand] {
                            if (released) released();
                            if (hand) hand->HideHand();
                        },
                        bar, false);
                return;
            }
    });
}

void CounterActionBar::SetBlockButtonName(CounterActionType type) {
    const char* key = type == CounterActionType::BlockAssassination ? "BlockByCountessa"
                      : type == CounterActionType::BlockForeignAid  ? "BlockByDuke"
                                                                    : "Block";
    const std::string text =
        _localizationContainer ? _localizationContainer->GetLocalizedText(key, "Block") : "Block";
    if (auto* panel = _staticButtonsPanel.Get()) panel->SetNameForBlockButton(text);
}

// The sign goes on when the player holds none of the characters that can make this block. If two
// characters fit and the player holds one, holdsAny is true and the sign stays off.
void CounterActionBar::SetupNotSafeSignForBlockButton(CounterActionType type) {
    bool holdsAny = false;
    for (auto card : CardExtension::GetCardType(type))
        holdsAny = holdsAny || Holds(card);
    if (auto* panel = _staticButtonsPanel.Get()) panel->SetBlockButtonNotSafeSignActive(!holdsAny);
}

void CounterActionBar::Highlight(CounterActionType counterActionType, Callback highlighted,
                                 Callback released, bool captain) {
    // With several possible characters the block button is just the first stop, so released is
    // held back here and runs from the character button's highlight. With one character it runs
    // from the block button. The type read is the one stored by the Pick call, so Highlight has to
    // follow that call.
    const Callback releasedAction =
        CardExtension::GetCardType(_counterActionType).size() > 1 ? Callback{} : released;
    PointAtStaticButtons(
        [counterActionType, released, captain](CounterActionBar& bar,
                                               CounterActionStaticButtonsPanel& panel) {
            // Stored when the pointing starts, not when Highlight is called; the completion in
            // FadeinCounterActionButtons reads these values after the block click.
            bar._highlightCounterAction = true;
            bar._counterActionType = counterActionType;
            bar._released = released;
            bar._highlightCaptainCounterAction = captain;
            return panel.GetButtonTransforms(Types::BlockButton);
        },
        highlighted, releasedAction);
}

void CounterActionBar::Highlight(bool challenge, std::vector<Node*> additionalHighlights,
                                 Callback highlighted, Callback released) {
    PointAtStaticButtons(
        [challenge, additionalHighlights](CounterActionBar&,
                                          CounterActionStaticButtonsPanel& panel) {
            auto elements =
                panel.GetButtonTransforms(challenge ? Types::ChallengeButton : Types::AcceptButton);
            std::vector<Node*> targets = additionalHighlights;
            // The answer button goes last. With one additional node the hand points at that node,
            // because it comes first; with none it points at the answer button.
            if (!elements.empty()) targets.push_back(elements.front());
            return targets;
        },
        [highlighted, challenge] {
            if (highlighted) highlighted();
            Log::Info("should {} get challenged.", challenge ? "" : "not");
        },
        released);
}

// The pointing may run after this call returns, so the lambda holds copies and a ref it checks.
// Without a panel it ends without calling highlighted.
void CounterActionBar::PointAtStaticButtons(
    std::function<std::vector<Node*>(CounterActionBar&, CounterActionStaticButtonsPanel&)> pick,
    Callback highlighted, Callback released) {
    ComponentRef<CounterActionBar> self(*this);
    auto point = [self, pick, highlighted, released] {
        auto* bar = self.Get();
        auto* panel = bar ? bar->_staticButtonsPanel.Get() : nullptr;
        if (!panel) return;
        auto targets = pick(*bar, *panel);
        panel->SetLayoutEnabled(false);
        auto hand = bar->_handManager;
        if (hand && !targets.empty()) hand->ShowHand(NodeRef(*targets.front()), {0, 0}, 4000);
        if (bar->_highlighter)
            bar->_highlighter->Highlight(
                targets,
                [released, hand] {
                    if (released) released();
                    if (hand) hand->HideHand();
                },
                bar, false);
        if (highlighted) highlighted();
    };
    // A fade that has already ended points at once (the scripted step would wait forever).
    if (!_staticButtonsFadeTween || !_staticButtonsFadeTween->IsActive() ||
        _staticButtonsFadeTween->IsComplete())
        point();
    else
        _staticButtonsFadeTween->OnComplete(point);
}

} // namespace Scenes::Environment::LocalPlayer
