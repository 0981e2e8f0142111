/*
 * Wraps the regular panel's two ways of raising cards so that a scripted choice can be forced on
 * the local seat. Both overrides lead to Force, which fetches the seat's decision, lets the base
 * class raise the cards, and gives it a callback that disables the other cards and highlights the
 * scripted ones. The message goes up after that callback has run, and the highlight's own callback
 * closes it through the shared _dialog pointer. Without a controller or a decision the base
 * behaviour is used unchanged.
 */
#include "tutorial/game/TutorialCardPanelPresenter.hpp"

#include <algorithm>
#include <stdexcept>

#include "foundation/dialogs/GenericDialogs.hpp"
#include "platform/async/Forget.hpp"
#include "tutorial/game/TutorialDecisionHandler.hpp"
#include "tutorial/game/TutorialDialogs.hpp"

namespace Tutorial {

using GameLogic::Task;
using Platform::Scene::ComponentRef;
using namespace Scenes::Environment;

void TutorialCardPanelPresenter::Inject(Platform::DI::Context& container) {
    CardPanelPresenter::Inject(container);
    // Any of these may resolve to nothing: Force then falls back to the regular panel, and
    // ShowMessage returns at once without a dialogs controller.
    _controller = container.TryResolve<InGameTutorialController>();
    _localizationContainer =
        container.TryResolve<Foundation::Localization::ILocalizationContainer>();
    _dialogsController = container.TryResolve<Foundation::Dialogs::IDialogsController>();
}

// The result follows the order of `toggles`, not of the script. With Ambassador, Duke and Contessa
// raised and Contessa, Ambassador listed, an exchange gives Ambassador, then Contessa, while a
// card loss gives just the Contessa. It is empty when nothing is listed or nothing matches.
CardToggles TutorialCardPanelPresenter::ScriptedToggles(const CardToggles& toggles,
                                                        const TutorialDecisions& d, bool exchange) {
    CardToggles chosen;
    if (d.selectedCards.empty()) return chosen;
    for (auto* toggle : toggles) {
        if (!toggle) continue;
        const auto type = toggle->GetCard().Type;
        if (exchange) {
            if (std::find(d.selectedCards.begin(), d.selectedCards.end(), type) !=
                d.selectedCards.end())
                chosen.push_back(toggle);
        } else if (type == d.selectedCards.front()) {
            chosen.push_back(toggle);
            break;
        }
    }
    return chosen;
}

// _dialog is cleared before the dialog is asked to close, so the Closed handler no longer finds
// its content there and a second call does nothing.
void TutorialCardPanelPresenter::CloseMessage() {
    auto* open = _dialog;
    _dialog = nullptr;
    if (open && _dialogsController) _dialogsController->CloseDialog(open);
}

namespace {

// Puts the open message below the cards on show, or above them when there is no room below, so
// that it hides none of them and none of them hides its text.
void PlaceClearOf(Foundation::Dialogs::IDialogContent* content,
                  const std::vector<ComponentRef<CardToggle>>& cards) {
    static constexpr float Gap = 40;
    auto* dialog = dynamic_cast<Foundation::Dialogs::MessageDialog*>(content);
    auto* card = dialog ? dialog->_safeAreaRect.Get() : nullptr;
    if (!card) return;
    bool any = false;
    float top = 0, bottom = 0;
    for (const auto& ref : cards) {
        auto* toggle = ref.Get();
        if (!toggle || !toggle->GetNode().ActiveInHierarchy()) continue;
        const auto r = toggle->GetNode().Transform().WorldRect();
        top = any ? std::max(top, r.yMax()) : r.yMax();
        bottom = any ? std::min(bottom, r.y) : r.y;
        any = true;
    }
    if (!any) return;
    auto& place = card->Transform();
    const auto screen = dialog->GetNode().Transform().WorldRect();
    const auto now = place.WorldRect();
    // Its full height: the card only shrinks around its text from there.
    const float x = now.Center().x, height = now.height;
    // World y grows upwards. With the screen from 0 to 1000, a height of 300 and cards from 400 to
    // 700, 400 - 40 - 300 = 60 fits, and the top edge goes to 360. With cards from 200 to 600 that
    // sum is below 0, but 600 + 40 + 300 = 940 fits, and the bottom edge goes to 640. When neither
    // fits, the message stays where it was.
    if (bottom - Gap - height >= screen.y) {
        // The pivot moves to the edge that faces the cards, so the position set next is the
        // position of that edge.
        place.SetPivot({0.5f, 1});
        place.SetPosition({x, bottom - Gap});
    } else if (top + Gap + height <= screen.yMax()) {
        place.SetPivot({0.5f, 0});
        place.SetPosition({x, top + Gap});
    }
}

} // namespace

// Everything needed from `d` is read before the co_await. Keep it so: Force does not await its
// last call, which can still be waiting when Force's own copy of the decision is gone.
Task<void> TutorialCardPanelPresenter::ShowMessage(const TutorialDecisions& d,
                                                   std::vector<ComponentRef<CardToggle>> clearOf) {
    if (!d.ShowingDialog || !_dialogsController) co_return;
    ComponentRef<TutorialCardPanelPresenter> self(*this);
    std::vector<Foundation::Dialogs::ButtonSetPtr> buttons{
        std::make_shared<Foundation::Dialogs::NeutralButtonSet>(
            TutorialText(_localizationContainer.get(), "Ok", "Ok"), true, false, false,
            std::function<void()>{})};
    auto shown = ShowMessageAndWait(
        *_dialogsController, TutorialText(_localizationContainer.get(), d.DialogMessage),
        std::move(buttons), GetDialogSetting(d.messageLength),
        [self, clearOf](Foundation::Dialogs::IDialogContent* content) {
            auto* panel = self.Get();
            if (!panel || !content) return;
            PlaceClearOf(content, clearOf);
            panel->_dialog = content;
            // A message that closes late must not clear the pointer to a newer one, hence the
            // comparison.
            content->Closed().Add([self, content] {
                if (auto* owner = self.Get(); owner && owner->_dialog == content)
                    owner->_dialog = nullptr;
            });
        });
    co_await shown;
}

Task<Platform::Tween::SequencePtr>
TutorialCardPanelPresenter::Force(CardToggles cardToggles, std::function<void()> onComplete,
                                  bool exchange) {
    auto keep = shared_from_this();
    auto controller = _controller.lock();
    const TutorialDecisions* found =
        controller ? controller->GetTutorialDecision(_s.localParticipantIndex) : nullptr;
    if (!found) {
        // No script (or past it): the regular panel.
        auto base =
            exchange ? CardPanelPresenter::MaximizeCardTogglesForExchange(cardToggles, onComplete)
                     : CardPanelPresenter::MaximizeCardTogglesForExpiry(cardToggles, onComplete);
        co_return co_await base;
    }
    // Copied so that nothing after the awaits depends on the controller, which is let go below.
    const TutorialDecisions d = *found;
    if (!d.resolveRequirement || d.selectedCards.empty()) {
        controller->ScriptFailed(std::string(TutorialDecisionHandler::NotByThePlan) +
                                 " (the local cards)");
        throw std::runtime_error(TutorialDecisionHandler::NotByThePlan);
    }
    controller.reset();
    const CardToggles scripted = ScriptedToggles(cardToggles, d, exchange);
    if (scripted.empty()) throw std::runtime_error(TutorialDecisionHandler::NotByThePlan);
    // An exchange shows its message twice: here, awaited before any card is raised, and again with
    // the raised cards.
    if (exchange) {
        auto first = ShowMessage(d);
        co_await first;
    }
    auto raisedSource = std::make_shared<Platform::Async::TaskCompletionSource<void>>();
    auto raised = raisedSource->GetTask();
    std::vector<ComponentRef<CardToggle>> all(cardToggles.begin(), cardToggles.end());
    std::vector<ComponentRef<CardToggle>> chosen(scripted.begin(), scripted.end());
    ComponentRef<TutorialCardPanelPresenter> self(*this);
    // The panel and the toggles are looked up again when this runs, as they may be gone by then.
    // The source is completed even without a panel; otherwise the wait on `raised` would never
    // end.
    auto completion = [self, all, chosen, onComplete, raisedSource] {
        auto* panel = self.Get();
        if (panel) {
            CardToggles toggles;
            for (const auto& ref : chosen)
                if (auto* t = ref.Get()) toggles.push_back(t);
            // Only the scripted cards respond.
            for (const auto& ref : all)
                if (auto* t = ref.Get();
                    t && std::find(toggles.begin(), toggles.end(), t) == toggles.end())
                    t->SetClickable(false);
            panel->Highlight(toggles, [self] {
                if (auto* owner = self.Get()) owner->CloseMessage();
            });
        }
        if (onComplete) onComplete();
        raisedSource->TrySetResult();
    };
    // The qualified calls reach the base class directly; unqualified ones would come back through
    // the overrides into Force.
    auto base = exchange
                    ? CardPanelPresenter::MaximizeCardTogglesForExchange(cardToggles, completion)
                    : CardPanelPresenter::MaximizeCardTogglesForExpiry(cardToggles, completion);
    Platform::Tween::SequencePtr sequence = co_await base;
    raisedSource.reset();
    co_await raised;
    // Shown, not awaited: the panel's selection starts only once this returns, and the press
    // that closes the message must already count as the choice.
    Platform::Async::Forget(ShowMessage(d, all));
    co_return sequence;
}

Task<Platform::Tween::SequencePtr>
TutorialCardPanelPresenter::MaximizeCardTogglesForExpiry(const CardToggles& cardToggles,
                                                         std::function<void()> onComplete) {
    // Force takes the list by value, so its coroutine does not depend on the caller's list once it
    // is suspended.
    return Force(cardToggles, std::move(onComplete), false);
}

Task<Platform::Tween::SequencePtr>
TutorialCardPanelPresenter::MaximizeCardTogglesForExchange(const CardToggles& cardToggles,
                                                           std::function<void()> onComplete) {
    return Force(cardToggles, std::move(onComplete), true);
}

Platform::Scene::Template MakeTutorialCardPanelTemplate() {
    return Scenes::Environment::MakeCardPanelTemplate(
        [](Platform::Scene::Node& root) -> Scenes::Environment::CardPanelPresenter& {
            return root.AddComponent<TutorialCardPanelPresenter>();
        });
}

} // namespace Tutorial
