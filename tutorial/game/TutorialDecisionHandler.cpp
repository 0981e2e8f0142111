/*
 * Answers the questions the rules put to a seat from that seat's scripted decision. An answer
 * usually goes through the same steps: fetch and copy the decision, wait for another seat if the
 * script asks for it, check that its kind fits the question, show its message, then build the
 * result. The methods that wait share one completion source, which the controller's
 * CounterActionChallenged event completes, and they renew it before they return. A decision that
 * does not fit the question ends in Fail.
 */
#include "tutorial/game/TutorialDecisionHandler.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/async/MainLoop.hpp"
#include "platform/core/Errors.hpp"
#include "rules/player/PlayerExtension.hpp"
#include "tutorial/game/TutorialDialogs.hpp"

namespace Tutorial {

using namespace GameLogic::GameActions;
using namespace GameLogic;
using GameLogic::DataModel::Card;
using GameLogic::Player::PlayerExtension;

TutorialDecisionHandler::TutorialDecisionHandler(
    GameLogic::Player::IZelkPlayerPtr player, std::shared_ptr<TutorialDecisionSource> controller,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer,
    std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController)
    : _player(std::move(player)), _controller(controller),
      _localizationContainer(std::move(localizationContainer)),
      _dialogsController(std::move(dialogsController)),
      _priorChallengeDecisionMade(std::make_shared<Platform::Async::TaskCompletionSource<bool>>()) {
    // The listener gets the address of the member, not the source itself, because Renew puts a new
    // source there. This also ties the listener to the object: it has to be removed before the
    // handler is gone, which the destructor does.
    auto source = &_priorChallengeDecisionMade;
    auto* waitFor = &_playerIndexToWaitFor;
    _challengedListener = controller->CounterActionChallenged.Add(
        [source, waitFor](const GameLogic::DataModel::ChallengeStat& stat) {
            // Already complete (that seat decided again first): stays complete.
            if (stat.PlayerIndex == *waitFor && *source) (*source)->TrySetResult(true);
        });
}

TutorialDecisionHandler::~TutorialDecisionHandler() {
    if (auto controller = _controller.lock())
        controller->CounterActionChallenged.Remove(_challengedListener);
}

// Never returns, so callers need no branch after it. The failure is reported first if the
// controller still exists.
void TutorialDecisionHandler::Fail() {
    if (auto controller = _controller.lock())
        controller->ScriptFailed(std::string(NotByThePlan) + " (seat " +
                                 std::to_string(_player->GetIndex()) + ")");
    throw std::runtime_error(NotByThePlan);
}

// The pointer comes from the controller, so callers copy the decision at once, before they wait
// for anything else.
Task<const TutorialDecisions*> TutorialDecisionHandler::Fetch() {
    auto controller = _controller.lock();
    if (!controller) throw Platform::Async::OperationCanceledException();
    const auto* decision = controller->GetTutorialDecision(_player->GetIndex());
    if (!decision) {
        // No turn of the script: no answer; the game ends at the end check.
        auto stopped = controller->WhenStopped();
        // Let go before the wait, so that this suspended coroutine does not keep the controller
        // alive.
        controller.reset();
        co_await stopped;
        throw Platform::Async::OperationCanceledException();
    }
    co_return decision;
}

Task<void> TutorialDecisionHandler::Wait(const TutorialDecisions& d) {
    if (!d.counteractAfterAnotherPlayer) co_return;
    // Stored before the wait, since the listener compares each event with it and ignores the other
    // seats.
    _playerIndexToWaitFor = d.indexToCounteractAfter;
    auto task = _priorChallengeDecisionMade->GetTask();
    co_await task;
}

// A completed source stays complete, so without a new one the next Wait would pass at once.
void TutorialDecisionHandler::Renew() {
    _priorChallengeDecisionMade = std::make_shared<Platform::Async::TaskCompletionSource<bool>>();
}

Task<void> TutorialDecisionHandler::ShowDecisionDialog(const TutorialDecisions& d) {
    if (!d.ShowingDialog || !_dialogsController) co_return;
    auto& frames = Platform::Async::MainLoop::Current().Frames();
    // Nearly stops scaled time while the message is open: one scaled second takes 1000 real ones.
    // Both ways out, the exception included, set the scale to 1 again.
    frames.SetTimeScale(0.001f);
    std::vector<Foundation::Dialogs::ButtonSetPtr> buttons{
        std::make_shared<Foundation::Dialogs::NeutralButtonSet>(
            TutorialText(_localizationContainer.get(), "Ok", "Ok"), true, false, false,
            std::function<void()>{})};
    auto shown = ShowMessageAndWait(*_dialogsController,
                                    TutorialText(_localizationContainer.get(), d.DialogMessage),
                                    std::move(buttons), GetDialogSetting(d.messageLength));
    try {
        co_await shown;
    } catch (...) {
        frames.SetTimeScale(1);
        throw;
    }
    frames.SetTimeScale(1);
}

MainActions::MainActionPtr
TutorialDecisionHandler::MainActionOf(const GameLogic::Player::IZelkPlayer& p,
                                      const TutorialDecisions& d) {
    return PlayerExtension::MainActionOf(p, d.mainActionType, d.targetPlayer);
}

CounterActions::CounterActionPtr
TutorialDecisionHandler::CounterActionOf(const GameLogic::Player::IZelkPlayer& p,
                                         const TutorialDecisions& d) {
    switch (d.counterActionType) {
    case CounterActionType::None:
        return PlayerExtension::None(p);
    case CounterActionType::BlockForeignAid:
        return PlayerExtension::BlockForeignAid(p);
    case CounterActionType::BlockStealing:
        // Stealing can be blocked by two characters. The Captain flag alone decides here, and
        // without it the Ambassador is claimed.
        if (d.blockStealingByCaptain) return PlayerExtension::BlockStealingByCaptain(p);
        return PlayerExtension::BlockStealingByAmbassador(p);
    case CounterActionType::BlockAssassination:
        return PlayerExtension::BlockAssassinate(p);
    default:
        throw Platform::Core::ArgumentOutOfRange("counterActionType");
    }
}

// Cards come out in the script's order, and the hand is searched before the drawn cards. With
// Ambassador 6 and Contessa 12 in hand, Contessa 14 drawn and Contessa, Ambassador listed, the
// result is 12, then 6. The listed types have to differ: a type listed twice finds the same card
// again, the counts disagree and this throws, as it does for a type that is missing.
std::vector<Card> TutorialDecisionHandler::KeptCards(const std::vector<Card>& hand,
                                                     const std::vector<Card>& drawn,
                                                     const TutorialDecisions& d) {
    std::vector<Card> pool = hand;
    pool.insert(pool.end(), drawn.begin(), drawn.end());
    std::vector<Card> kept;
    for (auto type : d.selectedCards) {
        auto it = std::find_if(pool.begin(), pool.end(),
                               [type](const Card& c) { return c.Type == type; });
        if (it == pool.end()) continue;
        if (std::find(kept.begin(), kept.end(), *it) == kept.end()) kept.push_back(*it);
    }
    if (kept.size() != d.selectedCards.size()) throw std::runtime_error(NotByThePlan);
    return kept;
}

// The offered actions are not consulted: the script's choice is returned as it stands. This
// question waits for no other seat, so there is nothing to renew.
Task<MainActions::MainActionPtr> TutorialDecisionHandler::PickAnAction(std::vector<MainActionType>,
                                                                       CtsPtr) {
    auto fetch = Fetch();
    const TutorialDecisions d = *co_await fetch;
    if (!d.pickMainAction) Fail();
    auto dialog = ShowDecisionDialog(d);
    co_await dialog;
    co_return MainActionOf(*_player, d);
}

Task<CounterActions::CounterActionPtr>
TutorialDecisionHandler::PickACounterAction(MainActions::MainActionPtr, CounterActionType, CtsPtr) {
    auto fetch = Fetch();
    const TutorialDecisions d = *co_await fetch;
    auto wait = Wait(d);
    co_await wait;
    if (!d.pickCounterAction) Fail();
    auto dialog = ShowDecisionDialog(d);
    co_await dialog;
    Renew();
    co_return CounterActionOf(*_player, d);
}

// Letting the claim pass is also a Challenge object, with false in it, not a null.
Task<ChallengePtr> TutorialDecisionHandler::DecideToChallenge(std::shared_ptr<ICardAction>,
                                                              CtsPtr) {
    auto fetch = Fetch();
    const TutorialDecisions d = *co_await fetch;
    auto wait = Wait(d);
    co_await wait;
    if (!d.challenge) Fail();
    Renew();
    co_return std::make_shared<Challenge>(_player->GetIndex(), d.challengeAction);
}

// One question with two kinds of answer: a counter action wins if both flags are set, and a
// decision with neither fails.
Task<std::shared_ptr<ICounterAct>>
TutorialDecisionHandler::PickACounterAct(MainActions::MainActionPtr, CounterActionType, CtsPtr) {
    auto fetch = Fetch();
    const TutorialDecisions d = *co_await fetch;
    auto wait = Wait(d);
    co_await wait;
    auto dialog = ShowDecisionDialog(d);
    co_await dialog;
    Renew();
    if (d.pickCounterAction) co_return CounterActionOf(*_player, d);
    if (!d.challenge) Fail();
    co_return std::make_shared<Challenge>(_player->GetIndex(), d.challengeAction);
}

Task<std::vector<Card>>
TutorialDecisionHandler::ExchangeCardsWithAdditionalCards(std::vector<Card> additionalCards,
                                                          CtsPtr) {
    auto fetch = Fetch();
    const TutorialDecisions d = *co_await fetch;
    if (!d.resolveRequirement || d.selectedCards.empty()) Fail();
    std::vector<Card> kept;
    // KeptCards throws without telling the controller; Fail adds that report. It runs before the
    // dialog, so a script that does not match the cards shows no message first.
    try {
        kept = KeptCards(_player->Cards(), additionalCards, d);
    } catch (const std::runtime_error&) {
        Fail();
    }
    auto dialog = ShowDecisionDialog(d);
    co_await dialog;
    co_return kept;
}

Task<Card> TutorialDecisionHandler::PickOneCardForExpiring(
    GameLogic::DataModel::ExpiringCardReason::ExpiringCardReasonPtr, CtsPtr) {
    auto fetch = Fetch();
    const TutorialDecisions d = *co_await fetch;
    if (!d.resolveRequirement || d.selectedCards.empty()) Fail();
    const auto& cards = _player->Cards();
    auto it = std::find_if(cards.begin(), cards.end(),
                           [&](const Card& c) { return c.Type == d.selectedCards.front(); });
    if (it == cards.end()) Fail();
    // Copied before the dialog is awaited, because `it` points into the player's hand, which may
    // not stay the same while the message is open.
    const Card lost = *it;
    auto dialog = ShowDecisionDialog(d);
    co_await dialog;
    co_return lost;
}

} // namespace Tutorial
