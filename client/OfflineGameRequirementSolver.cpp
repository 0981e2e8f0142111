#include "client/OfflineGameRequirementSolver.hpp"

#include <algorithm>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "rules/player/PlayerExtension.hpp"

namespace ClientGame {

using namespace GameLogic;
using namespace GameLogic::GameActions;
using GameLogic::Player::PlayerExtension;
using Platform::Async::SwitchToMainThread;

OfflineGameRequirementSolver::OfflineGameRequirementSolver(
    std::vector<AI::IPlayerDecisionsHandlerPtr> decisionsHandlers,
    ITimerControllerPtr timerController, const Agents::IGameManagerMediator* mediator,
    Agents::IGameLoggerPtr logger)
    : _playerDecisionsHandlers(std::move(decisionsHandlers)),
      _timerController(std::move(timerController)), _mediator(mediator),
      _logger(std::move(logger)) {}

AI::IPlayerDecisionsHandler& OfflineGameRequirementSolver::Handler(int32_t playerIndex) const {
    if (playerIndex < 0 || playerIndex >= static_cast<int32_t>(_playerDecisionsHandlers.size()) ||
        !_playerDecisionsHandlers[playerIndex])
        throw Platform::Core::ArgumentOutOfRange("playerIndex", std::to_string(playerIndex));
    return *_playerDecisionsHandlers[playerIndex];
}

CtsPtr OfflineGameRequirementSolver::StartTimer(bool isCircular, int32_t playerIndex, float seconds,
                                                const CtsPtr& ct) const {
    if (!_timerController) return nullptr;
    return _timerController->StartTimer(isCircular, playerIndex, seconds, ct);
}

namespace {
void Stop(const CtsPtr& countdown) {
    if (countdown && !countdown->IsCancellationRequested()) countdown->Cancel();
}
} // namespace

bool OfflineGameRequirementSolver::TakeFallback(int32_t playerIndex, const char* decision,
                                                std::exception_ptr error) const {
    // A withdrawn question stays withdrawn.
    if (Platform::Async::IsCancellation(error) || !_mediator) return false;
    std::string line = "Seat " + std::to_string(playerIndex) + " failed to decide " + decision +
                       ": " + Platform::Async::DescribeException(error) +
                       "; it takes the plainest answer.";
    if (_logger)
        _logger->Error(line);
    else
        Platform::Log::Error("{}", line);
    return true;
}

Task<Phase::MainActionAnswer>
OfflineGameRequirementSolver::ResolveMainAction(int32_t playerIndex,
                                                std::vector<MainActionType> availableMainActions,
                                                float decisionTime, CtsPtr ct) {
    co_await SwitchToMainThread();
    auto countdown = StartTimer(true, playerIndex, decisionTime, ct);
    std::exception_ptr failure;
    try {
        auto answer = co_await Handler(playerIndex).PickAnAction(availableMainActions, ct);
        Stop(countdown);
        co_return Phase::MainActionAnswer(std::move(answer));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!TakeFallback(playerIndex, "a main action", failure)) std::rethrow_exception(failure);
    Stop(countdown);
    const auto& self = *_mediator->GetIZelkPlayer(playerIndex);
    if (std::find(availableMainActions.begin(), availableMainActions.end(),
                  MainActionType::Income) != availableMainActions.end())
        co_return Phase::MainActionAnswer(PlayerExtension::Income(self));
    // Only Zelk is offered (ten coins or more): aim it at the first other seat in the game.
    for (int32_t seat : _mediator->GetInGamePlayersIndexes())
        if (seat != playerIndex)
            co_return Phase::MainActionAnswer(PlayerExtension::Zelk(self, seat));
    std::rethrow_exception(failure);
}

Task<Phase::CounterActionAnswer> OfflineGameRequirementSolver::ResolveCounterAction(
    int32_t playerIndex, MainActions::MainActionPtr mainAction,
    CounterActionType availableCounterAction, float decisionTime, CtsPtr ct) {
    co_await SwitchToMainThread();
    auto countdown = StartTimer(false, playerIndex, decisionTime, ct);
    std::exception_ptr failure;
    try {
        auto answer = co_await Handler(playerIndex)
                          .PickACounterAction(mainAction, availableCounterAction, ct);
        Stop(countdown);
        co_return Phase::CounterActionAnswer(std::move(answer));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!TakeFallback(playerIndex, "a counteraction", failure)) std::rethrow_exception(failure);
    Stop(countdown);
    co_return Phase::CounterActionAnswer(
        PlayerExtension::None(*_mediator->GetIZelkPlayer(playerIndex)));
}

Task<Phase::ChallengeAnswer> OfflineGameRequirementSolver::ResolveChallenge(
    int32_t playerIndex, std::shared_ptr<ICardAction> action, float decisionTime, CtsPtr ct) {
    co_await SwitchToMainThread();
    auto countdown = StartTimer(false, playerIndex, decisionTime, ct);
    std::exception_ptr failure;
    try {
        auto answer = co_await Handler(playerIndex).DecideToChallenge(action, ct);
        Stop(countdown);
        co_return Phase::ChallengeAnswer(std::move(answer));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!TakeFallback(playerIndex, "a challenge", failure)) std::rethrow_exception(failure);
    Stop(countdown);
    co_return Phase::ChallengeAnswer(std::make_shared<Challenge>(playerIndex, false));
}

Task<Phase::CounterActAnswer> OfflineGameRequirementSolver::ResolveCounterAct(
    int32_t playerIndex, MainActions::MainActionPtr mainAction,
    CounterActionType availableCounterAction, float decisionTime, CtsPtr ct) {
    co_await SwitchToMainThread();
    auto countdown = StartTimer(false, playerIndex, decisionTime, ct);
    std::exception_ptr failure;
    try {
        auto answer =
            co_await Handler(playerIndex).PickACounterAct(mainAction, availableCounterAction, ct);
        Stop(countdown);
        co_return Phase::CounterActAnswer(std::move(answer));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!TakeFallback(playerIndex, "a reaction", failure)) std::rethrow_exception(failure);
    Stop(countdown);
    co_return Phase::CounterActAnswer(
        PlayerExtension::None(*_mediator->GetIZelkPlayer(playerIndex)));
}

Task<Phase::ExchangeAnswer>
OfflineGameRequirementSolver::ResolveExchangeCards(int32_t playerIndex,
                                                   std::vector<DataModel::Card> additionalCards,
                                                   float decisionTime, CtsPtr ct) {
    co_await SwitchToMainThread();
    auto countdown = StartTimer(false, playerIndex, decisionTime, ct);
    std::exception_ptr failure;
    try {
        auto answer =
            co_await Handler(playerIndex).ExchangeCardsWithAdditionalCards(additionalCards, ct);
        Stop(countdown);
        co_return Phase::ExchangeAnswer(std::move(answer));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!TakeFallback(playerIndex, "the cards to keep", failure)) std::rethrow_exception(failure);
    Stop(countdown);
    co_return Phase::ExchangeAnswer(_mediator->GetIZelkPlayer(playerIndex)->Cards());
}

Task<Phase::CardAnswer> OfflineGameRequirementSolver::ResolveCardExpiring(
    int32_t playerIndex, DataModel::ExpiringCardReason::ExpiringCardReasonPtr reason,
    float decisionTime, CtsPtr ct) {
    co_await SwitchToMainThread();
    auto countdown = StartTimer(false, playerIndex, decisionTime, ct);
    std::exception_ptr failure;
    try {
        auto answer = co_await Handler(playerIndex).PickOneCardForExpiring(reason, ct);
        Stop(countdown);
        co_return Phase::CardAnswer(answer);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!TakeFallback(playerIndex, "the card to lose", failure)) std::rethrow_exception(failure);
    Stop(countdown);
    const auto& cards = _mediator->GetIZelkPlayer(playerIndex)->Cards();
    if (cards.empty()) std::rethrow_exception(failure);
    co_return Phase::CardAnswer(cards.front());
}

} // namespace ClientGame
