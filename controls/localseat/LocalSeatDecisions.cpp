/*
 * Runs the questions put to the local player, each as a coroutine that ends with an answer or an
 * exception. The public methods only fill in Steps: an optional `show`, an `ask` that starts the
 * question and a `close` that tidies up after an answer. Decide drives them in that order, once
 * the deal is over and earlier leftovers are cleared. Each question has its own cancellation
 * source, cancelled by the caller's token, by the seat's end or by Decide itself when the question
 * is over. Card choices go through the card panel and borrow the hand's toggles, which
 * CancelOperations returns if the choice is cut short.
 */
#include "controls/localseat/LocalSeatDecisions.hpp"

#include <algorithm>
#include <optional>

#include "platform/async/WithCancellation.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;
using namespace Platform::Async;

namespace {
const Color kWhite{1, 1, 1, 1};
} // namespace

// Loops because another deal may have begun while this one was awaited; it ends only when _dealing
// is empty. `keep` holds the seat's object in memory across the wait, but the seat may still have
// been destroyed on screen, which counts as a cancellation.
GameLogic::Task<> LocalSeatDecisions::WaitForTheDeal(CtsPtr ct) {
    auto keep = KeepSeat();
    while (auto dealing = _dealing) {
        auto dealt = Platform::Async::WithCancellation(dealing->GetTask(), GameLogic::TokenOf(ct));
        co_await dealt;
    }
    if (SeatGone()) throw OperationCanceledException();
}

// `ct` may be null, and then only the seat itself can cancel the question. `close` runs only after
// an answer: a failed or cancelled question leaves by the rethrow before it.
template <typename T> GameLogic::Task<T> LocalSeatDecisions::Decide(CtsPtr ct, Steps<T> steps) {
    auto keep = KeepSeat();
    auto dealt = WaitForTheDeal(ct);
    co_await dealt;
    // Has to come before `show`, since it hides the bars and would wipe a text just put up.
    CancelOperations();
    if (steps.show) steps.show();
    auto decision = std::make_shared<CancellationTokenSource>();
    // The list holds weak references, so finished decisions drop out here and it does not grow
    // over a match.
    std::erase_if(_waiting, [](const auto& weak) { return weak.expired(); });
    _waiting.push_back(decision);
    _open = decision;
    // Everything is dropped before the waiting decision resumes as cancelled.
    Async::CancellationRegistration registration;
    if (ct)
        registration =
            ct->Token().Register([drop = WhileThere([this] { CancelOperations(); }), decision] {
                drop();
                decision->Cancel();
            });
    // A token cancelled during the deal must not open a question, so `ask` is never reached.
    if (ct && ct->IsCancellationRequested()) throw OperationCanceledException();
    std::optional<T> choice;
    std::exception_ptr failed;
    try {
        auto answer = steps.ask(decision);
        choice.emplace(co_await answer);
    } catch (...) {
        // Kept instead of handled here, so that success and failure both pass through the cancel
        // below before the error goes on to the caller.
        failed = std::current_exception();
    }
    // Whatever still listens to the decision (a question left open by a failure) ends with it.
    decision->Cancel();
    if (failed) std::rethrow_exception(failed);
    // The answer may arrive after the seat was destroyed; its bar and panel are then left alone,
    // but the choice is still returned.
    if (!SeatGone()) {
        steps.close();
        // A newer decision may have taken _open meanwhile, and must not be cleared by this one.
        if (_open == decision) _open = nullptr;
    }
    co_return std::move(*choice);
}

// Two waits in a row: the panel first gives the receipt of its selection, then the player's choice
// completes `answer`. The receipt is stored at once because CancelOperations needs it to find the
// open selection and recover its toggles.
template <typename T>
GameLogic::Task<T> LocalSeatDecisions::AwaitSelection(GameLogic::Task<std::string> selection,
                                                      PendingAnswer<T> answer, CtsPtr ct) {
    _receipt = co_await selection;
    auto chosen = AwaitAnswer(std::move(answer), std::move(ct));
    co_return co_await chosen;
}

GameLogic::Task<MainActionPtr>
LocalSeatDecisions::PickAnAction(std::vector<MainActionType> availableMainActions, CtsPtr ct) {
    Steps<MainActionPtr> steps;
    steps.ask = [this, availableMainActions](CtsPtr decision) {
        AnimateMaximizingLowerPanel();
        return _actionBar->ResolvePickingMainAction(availableMainActions, decision);
    };
    steps.close = [this] {
        // Runs after the panel has been lowered, when the seat may be gone, hence WhileThere and
        // the second check of the bar.
        AnimateMinimizingLowerPanel(WhileThere([this] {
            if (auto* bar = _actionBar.Get()) {
                bar->ShowWaitingForOthersText();
                bar->ResetSelectedButton();
            }
        }));
    };
    return Decide(std::move(ct), std::move(steps));
}

GameLogic::Task<CounterActionPtr>
LocalSeatDecisions::PickACounterAction(MainActionPtr mainAction,
                                       CounterActionType availableCounterAction, CtsPtr ct) {
    Steps<CounterActionPtr> steps;
    steps.show = [this, mainAction] {
        const auto type = GameLogic::GameActions::ToString(mainAction->MainActionType());
        _actionBar->ShowActionBarText("ActionBarPickCounterAction",
                                      {LocalizeArg(std::string(type), true)});
    };
    steps.ask = [this, availableCounterAction](CtsPtr decision) {
        AnimateMaximizingLowerPanel();
        return _actionBar->ResolvePickingCounterAction(availableCounterAction, decision);
    };
    steps.close = [this] { AnimateMinimizingLowerPanel({}); };
    return Decide(std::move(ct), std::move(steps));
}

GameLogic::Task<ChallengePtr>
LocalSeatDecisions::DecideToChallenge(std::shared_ptr<ICardAction> action, CtsPtr ct) {
    Steps<ChallengePtr> steps;
    steps.show = [this, action] {
        std::string name;
        // Without a mediator the name stays empty and the question is still shown.
        if (_s.gameManagerMediator)
            name = _s.gameManagerMediator->GetIZelkPlayer(action->PlayerIndex())->Name();
        const auto card = GameLogic::DataModel::ToString(action->CardType());
        _actionBar->ShowActionBarTextNaming("ActionBarChallengeCard", name,
                                            {LocalizeArg(std::string(card), true)});
    };
    steps.ask = [this](CtsPtr decision) {
        AnimateMaximizingLowerPanel();
        return _actionBar->ResolveChallenging(decision);
    };
    steps.close = [this] { AnimateMinimizingLowerPanel({}); };
    return Decide(std::move(ct), std::move(steps));
}

GameLogic::Task<std::shared_ptr<ICounterAct>>
LocalSeatDecisions::PickACounterAct(MainActionPtr mainAction,
                                    CounterActionType availableCounterAction, CtsPtr ct) {
    Steps<std::shared_ptr<ICounterAct>> steps;
    steps.ask = [this, mainAction, availableCounterAction](CtsPtr decision) {
        AnimateMaximizingLowerPanel();
        return _actionBar->ResolveChallengingOrPickingCounterAction(
            mainAction, availableCounterAction, decision);
    };
    steps.close = [this] { AnimateMinimizingLowerPanel({}); };
    return Decide(std::move(ct), std::move(steps));
}

GameLogic::Task<std::vector<Card>>
LocalSeatDecisions::ExchangeCardsWithAdditionalCards(std::vector<Card> additionalCards, CtsPtr ct) {
    Steps<std::vector<Card>> steps;
    steps.ask = [this, additionalCards](CtsPtr decision) {
        SetCardsMaximized(true);
        auto& hand = _actionBar->Cards();
        // Takes the cards out of the seat's recolouring while the hand still has their toggles;
        // CancelOperations registers them again if the choice is cut short.
        for (auto* item : hand.GetCardColorChangables())
            RemoveCardFromColorChangables(item);
        auto cardsToMaximize = hand.TakeOutCardToggles();
        KillActionBarCardsSequence();
        // Counts the cards the player holds now, not the additional ones: a player down to one
        // card gets 1, however many are offered.
        const auto allowed = static_cast<int32_t>(_zelkPlayer->Cards().size());
        auto answer = NewPendingAnswer<std::vector<Card>>();
        // The panel's callback holds the answer weakly, so a callback that outlives the question
        // neither keeps the answer alive nor completes one already gone.
        std::weak_ptr<Async::TaskCompletionSource<std::vector<Card>>> weak = answer;
        auto selection =
            _cardPanel->ExchangeSelectionTask(cardsToMaximize, allowed, additionalCards,
                                              [weak, decision](const std::vector<Card>& cards) {
                                                  if (decision->IsCancellationRequested()) return;
                                                  if (auto live = weak.lock())
                                                      live->TrySetResult(cards);
                                              });
        return AwaitSelection(std::move(selection), std::move(answer), decision);
    };
    steps.close = [this] { CloseCardChoice(true); };
    return Decide(std::move(ct), std::move(steps));
}

GameLogic::Task<Card> LocalSeatDecisions::PickOneCardForExpiring(
    GameLogic::DataModel::ExpiringCardReason::ExpiringCardReasonPtr reason, CtsPtr ct) {
    Steps<Card> steps;
    steps.ask = [this, reason](CtsPtr decision) {
        KillActionBarCardsSequence();
        if (Colors()) Colors()->AnimateColor(SeatIndex(), Section::All, kWhite, 0.25f);
        SetCardsMaximized(true);
        auto cardsToMaximize = _actionBar->Cards().TakeOutCardToggles();
        auto answer = NewPendingAnswer<Card>();
        std::weak_ptr<Async::TaskCompletionSource<Card>> weak = answer;
        auto selection = _cardPanel->ExpireSelectionTask(
            cardsToMaximize, reason, [weak, decision](const std::vector<Card>& cards) {
                if (decision->IsCancellationRequested()) return;
                // An empty selection is ignored and the question stays open; otherwise the first
                // card is the answer.
                if (auto live = weak.lock(); live && !cards.empty())
                    live->TrySetResult(cards.front());
            });
        return AwaitSelection(std::move(selection), std::move(answer), decision);
    };
    steps.close = [this] { CloseCardChoice(false); };
    return Decide(std::move(ct), std::move(steps));
}

// Shared ending of both card choices; the flag only decides whether the bars are hidden before or
// after the seats leave their maximized state.
void LocalSeatDecisions::CloseCardChoice(bool barsFirst) {
    AnimateMinimizingLowerPanel({});
    if (barsFirst) _actionBar->HideBars();
    SetCardsMaximized(false);
    if (!barsFirst) _actionBar->HideBars();
    if (auto* panel = _cardPanel.Get()) panel->ResetCardPanel(0.5f);
}

// Clears whatever question is on show, at once and without animation. Decide calls it before each
// new question and when the caller's token is cancelled, so it must also work with nothing open,
// or with the bar or panel already gone.
void LocalSeatDecisions::CancelOperations() {
    MinimizeLowerPanelImmediately();
    if (auto* bar = _actionBar.Get()) bar->HideBars();
    if (auto* panel = _cardPanel.Get()) panel->ResetCardPanel(0);
    // A card choice that was cut short gives the hand back to the bar and the other seats
    // their usual place.
    if (_cardsMaximized) {
        // Only a selection still running has toggles to recover; a completed one is left to the
        // normal closing.
        if (auto* panel = _cardPanel.Get())
            if (auto* task = panel->TaskOf(_receipt); task && !task->IsComplete())
                if (auto* bar = _actionBar.Get()) {
                    CardToggles own;
                    // Sorts the borrowed toggles by whether the player holds their card. With A
                    // and B in hand and C and D offered, A and B go back to the bar, while C and D
                    // are disposed of unless they already sit under the bar.
                    for (auto* toggle : task->CardTogglesList())
                        if (_zelkPlayer &&
                            std::find(_zelkPlayer->Cards().begin(), _zelkPlayer->Cards().end(),
                                      toggle->GetCard()) != _zelkPlayer->Cards().end())
                            own.push_back(toggle);
                        else if (toggle->GetNode().Parent() != &bar->GetNode())
                            toggle->Dispose();
                    // Deselected without notifying, so that clearing the marks is not taken for a
                    // new selection.
                    for (auto* toggle : own)
                        toggle->DeselectWithoutNotify();
                    bar->Cards().TakeCardTogglesToCardContainerImmediately(own);
                    AddCardsToColorChangables(bar->Cards().GetCardColorChangables());
                }
        SetCardsMaximized(false);
    }
    // Comes last, when the hand and panel are back in place, and runs whether or not a card choice
    // was open.
    FlushCompletionSources();
}

void LocalSeatDecisions::EndDecisions() {
    // A question still open ends with its screen, while the match that asked it is still
    // there: left to the loop's shutdown it would resume into a match already gone.
    _open = nullptr;
    // The list is emptied before the loop, because cancelling can resume code that touches
    // _waiting while it is being walked.
    for (const auto& weak : std::exchange(_waiting, {}))
        if (auto decision = weak.lock()) decision->Cancel();
    EndTheDeal();
}

} // namespace Scenes::Environment::LocalPlayer
