/*
 * Settles a decision by asking the seat's handler and, if that fails, by building a simple answer
 * from the table. Resolve is a template that takes the question, its name and its answer type from
 * Request, while overload resolution on the request picks the matching PlainestAnswer. Failures
 * from finding the handler, asking it or reading its result are gathered in one exception pointer,
 * so they share one path. Cancellation leaves that path early and reaches the caller as a failure.
 */
#include "client/OfflineGameRequirementSolver.hpp"

#include <algorithm>
#include <optional>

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

// Negative and too large indexes and an empty handler slot end in the same exception. Resolve
// calls this inside its try block, so a seat without a handler is treated like a handler that
// failed.
AI::IPlayerDecisionsHandler& OfflineGameRequirementSolver::Handler(int32_t playerIndex) const {
    if (playerIndex < 0 || playerIndex >= static_cast<int32_t>(_playerDecisionsHandlers.size()) ||
        !_playerDecisionsHandlers[playerIndex])
        throw Platform::Core::ArgumentOutOfRange("playerIndex", std::to_string(playerIndex));
    return *_playerDecisionsHandlers[playerIndex];
}

// False means that the caller must end with the original error, and nothing is logged here in that
// case. True also guarantees that _mediator is set, which Resolve relies on when it dereferences
// it.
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

namespace {

// The plainest legal answer of each decision, for a seat whose handler failed; none when
// there is none (the decision then fails).
std::optional<MainActions::MainActionPtr> PlainestAnswer(const Agents::IGameManagerMediator& table,
                                                         int32_t seat,
                                                         const MainActionRequest& request) {
    const auto& self = *table.GetIZelkPlayer(seat);
    // Income is preferred because it needs no target. Otherwise the first listed seat other than
    // this one is aimed at: for seat 0 with seats 0, 2 and 3 in the game, the target is seat 2.
    if (request.incomeOffered) return PlayerExtension::Income(self);
    // Only Zelk is offered (ten coins or more): aim it at the first other seat in the game.
    for (int32_t other : table.GetInGamePlayersIndexes())
        if (other != seat) return PlayerExtension::Zelk(self, other);
    // With no other seat in the game there is nobody to aim at, and Resolve rethrows the handler's
    // failure.
    return std::nullopt;
}

std::optional<CounterActions::CounterActionPtr>
PlainestAnswer(const Agents::IGameManagerMediator& table, int32_t seat,
               const CounterActionRequest&) {
    return PlayerExtension::None(*table.GetIZelkPlayer(seat));
}

std::optional<ChallengePtr> PlainestAnswer(const Agents::IGameManagerMediator&, int32_t seat,
                                           const ChallengeRequest&) {
    return Platform::Async::MakePooled<Challenge>(seat, false);
}

std::optional<std::shared_ptr<ICounterAct>>
PlainestAnswer(const Agents::IGameManagerMediator& table, int32_t seat, const CounterActRequest&) {
    return PlayerExtension::None(*table.GetIZelkPlayer(seat));
}

std::optional<std::vector<DataModel::Card>>
PlainestAnswer(const Agents::IGameManagerMediator& table, int32_t seat, const ExchangeRequest&) {
    return table.GetIZelkPlayer(seat)->Cards();
}

std::optional<DataModel::Card> PlainestAnswer(const Agents::IGameManagerMediator& table,
                                              int32_t seat, const CardExpiringRequest&) {
    const auto& cards = table.GetIZelkPlayer(seat)->Cards();
    // front() on an empty hand would be undefined behaviour, so an empty hand gives no answer.
    if (cards.empty()) return std::nullopt;
    return cards.front();
}

} // namespace

template <typename Request>
Task<Phase::RequirementData<typename Request::Command::DataType>>
OfflineGameRequirementSolver::Resolve(int32_t playerIndex, float decisionTime, CtsPtr ct,
                                      Request request) {
    using Answer = Phase::RequirementData<typename Request::Command::DataType>;
    // The switch comes first, so that the countdown is started and the handler asked after it.
    co_await SwitchToMainThread();
    auto countdown =
        StartCountdown(_timerController, Request::TurnRing, playerIndex, decisionTime, ct);
    std::exception_ptr failure;
    // The handler's outcome is looked at rather than thrown here: a withdrawn question (the
    // common failure) passes on without unwinding.
    Task<typename Request::Command::DataType> asked;
    try {
        // The countdown has already been given ct, so this last use may move it. A handler can
        // throw before it returns a task, which is why the call itself is guarded.
        asked = request.Ask(Handler(playerIndex), std::move(ct));
    } catch (...) {
        failure = std::current_exception();
    }
    // Without a failure so far, asked holds the handler's task. After an exception it is still
    // default-constructed and must not be awaited.
    if (!failure) {
        co_await Platform::Async::Settled(asked);
        failure = asked.State()->Error();
    }
    if (!failure) {
        // Reading the result or building the answer can still throw, and such an error gets the
        // same fallback as a failed handler.
        try {
            StopCountdown(countdown);
            co_return Answer(asked.GetResult());
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The coroutine ends here with the failure when no fallback is allowed. The code below
    // therefore runs only with a mediator present.
    if (!TakeFallback(playerIndex, Request::Decision, failure))
        co_await Platform::Async::EndWith(failure);
    StopCountdown(countdown);
    auto plainest = PlainestAnswer(*_mediator, playerIndex, request);
    if (!plainest) std::rethrow_exception(failure);
    co_return Answer(std::move(*plainest));
}

// The six decisions RequestSolver hands over, made here where the road is written.
ZELK_RESOLVE_EVERY_REQUEST(OfflineGameRequirementSolver)

} // namespace ClientGame
