/*
 * Holds the local player to the scripted move by wrapping the ordinary action bar's questions.
 * Each Resolve override creates the base bar's answer task and hands it to Forced, which runs
 * Force before awaiting that answer. Force fetches the seat's scripted decision, highlights the
 * matching button, disables the others and shows the scripted messages. The player's own press
 * still produces the answer. Buttons switched off are remembered in _disabled and open messages in
 * two dialog slots, and the press callbacks and OnDestroy undo the restrictions through these.
 */
#include "tutorial/game/TutorialActionBar.hpp"

#include <algorithm>
#include <stdexcept>

#include "controls/actionbars/ActionBarTemplates.hpp"
#include "controls/actionbars/ActionButtons.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/core/Errors.hpp"
#include "rules/predicates/LogicalExtension.hpp"
#include "tutorial/game/TutorialDecisionHandler.hpp"
#include "tutorial/game/TutorialDialogs.hpp"

namespace Tutorial {

using GameLogic::Task;
using namespace Platform::Scene;
using Types = Scenes::Environment::LocalPlayer::CounterActionStaticButtonTypes;

void TutorialActionBar::Init(
    std::shared_ptr<InGameTutorialController> controller,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization,
    Scenes::Environment::IGameViewMediator* gameViewMediator) {
    // Kept as a weak reference, locked at each use, so the bar doesn't prolong the controller's
    // life. The mediator below is a plain pointer the bar doesn't own, so it must stay valid for
    // as long as the bar reads player views.
    _controller = controller;
    _localizationContainer = std::move(localization);
    _gameViewMediator = gameViewMediator;
}

void TutorialActionBar::Inject(Platform::DI::Context& container) {
    ActionBar::Inject(container);
    // TryResolve may yield nothing. Without a controller, Force returns at once and the bar
    // behaves like the ordinary one; without a presenter, no extra player views are highlighted.
    auto presenter = container.TryResolve<Scenes::Environment::GameViewPresenter>();
    Init(container.TryResolve<InGameTutorialController>(),
         container.TryResolve<Foundation::Localization::ILocalizationContainer>(), presenter.get());
}

void TutorialActionBar::OnDestroy() {
    RestoreResponders();
    ActionBar::OnDestroy();
}

// The result follows the scenario's order, not the order of the allowed list: scenario {A, B, C}
// with allowed {C, A} gives {A, C}. No overlap gives an empty list.
std::vector<MainActionType> TutorialActionBar::Narrow(const std::vector<MainActionType>& scenario,
                                                      const std::vector<MainActionType>& allowed) {
    std::vector<MainActionType> offer;
    for (auto type : scenario)
        if (std::find(allowed.begin(), allowed.end(), type) != allowed.end()) offer.push_back(type);
    return offer;
}

// If Force throws, as it does on a script mismatch, the exception leaves here and the base answer
// is never awaited.
template <typename T> Task<T> TutorialActionBar::Forced(Task<T> answer, Kind kind) {
    // The coroutine uses this after its suspensions, so it holds a strong reference to the bar
    // until it ends.
    auto keep = shared_from_this();
    auto force = Force(kind);
    co_await force;
    co_return co_await answer;
}

Task<TutorialActionBar::MainActionPtr>
TutorialActionBar::ResolvePickingMainAction(std::vector<MainActionType> availableMainActions,
                                            GameLogic::CtsPtr ct) {
    // Narrowing happens before the base bar sees the list, so it is asked to offer just the
    // scenario's actions that the rules also allow. Without a controller the list passes
    // unchanged.
    if (auto controller = _controller.lock())
        availableMainActions =
            Narrow(controller->GetTutorialScenario().availableMainActions, availableMainActions);
    return Forced(ActionBar::ResolvePickingMainAction(std::move(availableMainActions), ct),
                  Kind::MainAction);
}

Task<TutorialActionBar::CounterActionPtr>
TutorialActionBar::ResolvePickingCounterAction(CounterActionType availableCounterAction,
                                               GameLogic::CtsPtr ct) {
    return Forced(ActionBar::ResolvePickingCounterAction(availableCounterAction, ct),
                  Kind::CounterAction);
}

Task<GameLogic::GameActions::ChallengePtr>
TutorialActionBar::ResolveChallenging(GameLogic::CtsPtr ct) {
    return Forced(ActionBar::ResolveChallenging(ct), Kind::Challenge);
}

// One question with two kinds of answer: the script may set a counter action or a challenge
// decision, and Force takes the counter action when both are set.
Task<std::shared_ptr<GameLogic::GameActions::ICounterAct>>
TutorialActionBar::ResolveChallengingOrPickingCounterAction(
    MainActionPtr gameAction, CounterActionType availableCounterAction, GameLogic::CtsPtr ct) {
    return Forced(ActionBar::ResolveChallengingOrPickingCounterAction(std::move(gameAction),
                                                                      availableCounterAction, ct),
                  Kind::CounterAct);
}

std::vector<Node*> TutorialActionBar::AdditionalHighlights(const TutorialDecisions& d) const {
    std::vector<Node*> nodes;
    if (!d.highlightData || !_gameViewMediator) return nodes;
    const auto& views = _gameViewMediator->PlayerViews();
    for (int32_t index : d.highlightData->playerIndexes) {
        auto it = views.find(index);
        // A scripted index without a live view is treated as a script error and throws, rather
        // than being skipped.
        if (it == views.end() || !it->second)
            throw Platform::Core::ArgumentOutOfRange("playerIndexes");
        nodes.push_back(&it->second->ViewNode());
    }
    return nodes;
}

void TutorialActionBar::Disable(Platform::UI::Button* button) {
    // Buttons that are already off are not recorded, so RestoreResponders can't switch on
    // something that was disabled for another reason. This also makes a repeated call on the same
    // button harmless.
    if (!button || !button->IsInteractable()) return;
    button->SetInteractable(false);
    _disabled.emplace_back(*button);
}

void TutorialActionBar::RestoreResponders() {
    for (auto& ref : _disabled)
        if (auto* button = ref.Get()) button->SetInteractable(true);
    _disabled.clear();
}

void TutorialActionBar::OnlyResponds(Node* keep,
                                     std::optional<GameLogic::DataModel::CardType> character) {
    // The kept node may be an ancestor of the button, so the whole parent chain is searched. With
    // a null keep nothing matches, and all the main and static buttons get disabled.
    auto owns = [keep](Node& node) {
        for (Node* n = &node; n; n = n->Parent())
            if (n == keep) return true;
        return false;
    };
    if (auto* main = _mainActionBar.Get())
        for (auto* button : main->ActionButtons())
            if (button && !owns(button->GetNode())) Disable(button->_button.Get());
    if (auto* counter = _counterActionBar.Get()) {
        if (auto* panel = counter->StaticButtons())
            for (auto type : {Types::AcceptButton, Types::ChallengeButton, Types::BlockButton,
                              Types::PassButton, Types::DiffuseButton})
                for (auto* node : panel->GetButtonTransforms(type))
                    if (node && !owns(*node)) Disable(node->GetComponent<Platform::UI::Button>());
        // Character buttons are filtered by card and not by node. With Captain given, the
        // Ambassador button goes off; with no character given, they are left alone.
        for (auto* button : counter->PerCharacterButtons())
            if (button && character && button->GetCardType() != *character)
                Disable(button->_button.Get());
    }
}

Task<> TutorialActionBar::RestrictTargets(int32_t target) {
    auto keep = shared_from_this();
    // The targets bar fills its tokens right after the press that released the action.
    auto frame = Platform::Async::NextFrame();
    co_await frame;
    // The bar may have been torn down during the awaited frame; the strong reference keeps the
    // object alive but not its component state.
    if (IsDestroyed()) co_return;
    if (auto* targets = _selectingTargetsBar.Get())
        for (auto* token : targets->Buttons())
            if (token && token->Player() && token->Player()->GetIndex() != target)
                Disable(token->_button.Get());
}

void TutorialActionBar::HighlightTarget(int32_t target, int slot) {
    ComponentRef<TutorialActionBar> self(*this);
    if (auto* targets = _selectingTargetsBar.Get())
        targets->HighLight(target, [self, slot] {
            // Pressing the target closes the message still open in the given slot and lifts the
            // limits set by RestrictTargets.
            if (auto* bar = self.Get()) {
                bar->CloseMessage(slot);
                bar->RestoreResponders();
            }
        });
    Platform::Async::Forget(RestrictTargets(target));
}

void TutorialActionBar::CloseMessage(int slot) {
    auto*& dialog = slot == 0 ? _dialog : _decisionDialogBeforeTargetSelection;
    auto* open = dialog;
    // The slot is emptied before closing, so a Closed handler that runs during CloseDialog finds
    // nothing of its own to clear.
    dialog = nullptr;
    if (open && _dialogsController) _dialogsController->CloseDialog(open);
}

Task<> TutorialActionBar::ShowMessage(const std::string& key, MessageLength length, int slot) {
    if (!_dialogsController) co_return;
    ComponentRef<TutorialActionBar> self(*this);
    auto shown = ShowMessageAndWait(
        *_dialogsController, TutorialText(_localizationContainer.get(), key), {},
        GetDialogSetting(length), [self, slot](Foundation::Dialogs::IDialogContent* content) {
            auto* bar = self.Get();
            if (!bar || !content) return;
            (slot == 0 ? bar->_dialog : bar->_decisionDialogBeforeTargetSelection) = content;
            content->Closed().Add([self, slot, content] {
                if (auto* owner = self.Get()) {
                    auto*& open =
                        slot == 0 ? owner->_dialog : owner->_decisionDialogBeforeTargetSelection;
                    // Clears the slot only if it still holds this dialog, so a late close can't
                    // wipe out a newer message stored there.
                    if (open == content) open = nullptr;
                }
            });
        });
    co_await shown;
}

Task<> TutorialActionBar::Force(Kind kind) {
    auto keep = shared_from_this();
    // Limits left from an earlier question are lifted first, before the early returns, so they
    // can't leak into this one.
    RestoreResponders();
    auto controller = _controller.lock();
    if (!controller || !_player) co_return;
    const auto* found = controller->GetTutorialDecision(_player->GetIndex());
    if (!found) {
        // Past the script: no answer is given; the game stops at the end check.
        SetInteractable(false);
        auto stopped = controller->WhenStopped();
        controller.reset();
        co_await stopped;
        co_return;
    }
    // Copied because the coroutine suspends below while the controller may move on to another
    // decision or turn.
    const TutorialDecisions d = *found;
    // The combined question accepts either flag, whereas a plain challenge question with just
    // pickCounterAction set fails the script.
    const bool kindSet = kind == Kind::MainAction      ? d.pickMainAction
                         : kind == Kind::CounterAction ? d.pickCounterAction
                         : kind == Kind::Challenge     ? d.challenge
                                                       : (d.pickCounterAction || d.challenge);
    if (!kindSet) {
        controller->ScriptFailed(std::string(TutorialDecisionHandler::NotByThePlan) +
                                 " (the local seat)");
        throw std::runtime_error(TutorialDecisionHandler::NotByThePlan);
    }
    // Released before the waits below so that a suspended question doesn't keep the controller
    // alive.
    controller.reset();
    if (kind != Kind::MainAction && d.counteractAfterAnotherPlayer) {
        auto wait = DecisionMade->GetTask();
        co_await wait;
    }
    std::vector<Node*> additional;
    if (kind == Kind::Challenge || kind == Kind::CounterAct) additional = AdditionalHighlights(d);

    auto highlightedSource = std::make_shared<Platform::Async::TaskCompletionSource<void>>();
    auto highlightedTask = highlightedSource->GetTask();
    ComponentRef<TutorialActionBar> self(*this);
    // The bar stays off until the highlight callback turns it on. That callback enables first and
    // restricts second, because Disable ignores buttons that are not interactable.
    SetInteractable(false);
    auto closeDialog = [self] {
        if (auto* bar = self.Get()) {
            bar->CloseMessage(0);
            bar->RestoreResponders();
        }
    };
    const bool targeted = kind == Kind::MainAction &&
                          GameLogic::Utils::LogicalExtension::IsTargetable(d.mainActionType);
    if (kind == Kind::MainAction) {
        auto* main = _mainActionBar.Get();
        auto* button = main ? main->ButtonOf(d.mainActionType) : nullptr;
        Node* keepNode = button ? &button->GetNode() : nullptr;
        auto highlighted = [self, highlightedSource, keepNode] {
            if (auto* bar = self.Get()) {
                bar->SetInteractable(true);
                bar->OnlyResponds(keepNode, std::nullopt);
            }
            highlightedSource->TrySetResult();
        };
        std::function<void()> released = closeDialog;
        if (targeted) {
            const int32_t target = d.targetPlayer;
            const bool before = d.ShowDialogBeforeTargetSelection;
            // After the action press, the limits are lifted and the target is highlighted. With a
            // separate target message, slot 0 closes now and slot 1 closes on the target press;
            // otherwise the slot 0 message stays up until the target is pressed.
            released = [self, target, before] {
                auto* bar = self.Get();
                if (!bar) return;
                bar->RestoreResponders();
                if (before) bar->CloseMessage(0);
                bar->HighlightTarget(target, before ? 1 : 0);
            };
        }
        if (main) main->Highlight(d.mainActionType, highlighted, released);
    } else {
        auto* counter = _counterActionBar.Get();
        auto* panel = counter ? counter->StaticButtons() : nullptr;
        // For the combined question a scripted counter action wins over a challenge. For example,
        // pickCounterAction with type None selects the accept button even if challengeAction is
        // set.
        const bool block =
            kind == Kind::CounterAction || (kind == Kind::CounterAct && d.pickCounterAction);
        // A pass is the accept button; a block its block button.
        const bool accept = block && d.counterActionType == CounterActionType::None;
        const Types type = accept              ? Types::AcceptButton
                           : block             ? Types::BlockButton
                           : d.challengeAction ? Types::ChallengeButton
                                               : Types::AcceptButton;
        Node* keepNode = nullptr;
        if (panel)
            if (auto nodes = panel->GetButtonTransforms(type); !nodes.empty())
                keepNode = nodes.front();
        std::optional<GameLogic::DataModel::CardType> character;
        // Stealing can be blocked by two characters, so the script's choice is needed to tell
        // their buttons apart; other blocks leave character empty.
        if (block && d.counterActionType == CounterActionType::BlockStealing)
            character = d.blockStealingByCaptain ? GameLogic::DataModel::CardType::Captain
                                                 : GameLogic::DataModel::CardType::Ambassador;
        auto highlighted = [self, highlightedSource, keepNode, character] {
            if (auto* bar = self.Get()) {
                bar->SetInteractable(true);
                bar->OnlyResponds(keepNode, character);
            }
            highlightedSource->TrySetResult();
        };
        if (counter) {
            if (block && !accept)
                counter->Highlight(d.counterActionType, highlighted, closeDialog,
                                   d.blockStealingByCaptain);
            else if (block)
                counter->Highlight(false, {}, highlighted, closeDialog);
            else
                counter->Highlight(d.challengeAction, additional, highlighted, closeDialog);
        }
    }
    // Leaves the highlight callbacks as the source's owners, so this waiting frame doesn't keep it
    // alive itself.
    highlightedSource.reset();
    co_await highlightedTask;
    if (d.ShowingDialog) {
        auto message = ShowMessage(d.DialogMessage, d.messageLength, 0);
        co_await message;
    }
    // Runs after the first message's wait has returned, so the target message follows the action
    // message instead of covering it.
    if (targeted && d.ShowDialogBeforeTargetSelection) {
        auto message =
            ShowMessage(d.BeforeTargetSelectionDialogMessageKey, MessageLength::Medium, 1);
        co_await message;
    }
}

// Reuses the ordinary bar's template and swaps just the component added to its root.
Platform::Scene::Template MakeTutorialActionBarTemplate() {
    return Scenes::Environment::LocalPlayer::MakeActionBarTemplate(
        [](Node& root) -> Scenes::Environment::LocalPlayer::ActionBar& {
            return root.AddComponent<TutorialActionBar>();
        });
}

} // namespace Tutorial
