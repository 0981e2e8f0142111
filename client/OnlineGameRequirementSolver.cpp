/*
 * Settles each decision with the command that the server relays, including the local player's own.
 * For the local seat Resolve also asks the handler on the side and sends its answer, but it
 * returns only what WaitServerCommand delivers. The side question has its own cancellation source,
 * cancelled by the caller's token or once the server's command has arrived. A failing local
 * handler is logged and does not end the wait.
 */
#include "client/OnlineGameRequirementSolver.hpp"

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "rules/Errors.hpp"

namespace ClientGame {

using namespace GameLogic;
using namespace GameLogic::GameActions;
using namespace Network::Game::Room::Commands::ClientCommands;
using Network::Game::Room::Commands::Serializer::GameSerializer;

OnlineGameRequirementSolver::OnlineGameRequirementSolver(
    std::vector<AI::IPlayerDecisionsHandlerPtr> decisionsHandlers, Participant localParticipant,
    SendMessage sendMessage, ITimerControllerPtr timerController, Agents::IGameLoggerPtr gameLogger,
    std::shared_ptr<OnlineCommandsHandler> onlineCommandsHandler)
    : _playerDecisionsHandlers(std::move(decisionsHandlers)),
      _localParticipant(std::move(localParticipant)), _sendMessage(std::move(sendMessage)),
      _timerController(std::move(timerController)), _gameLogger(std::move(gameLogger)),
      _onlineCommandsHandler(std::move(onlineCommandsHandler)) {}

// Without a send callback the command is dropped silently; otherwise it goes out as a reliable
// message.
void OnlineGameRequirementSolver::SendCommand(const ClientGameCommand& command) const {
    if (_sendMessage) _sendMessage(GameSerializer::Serialize(command), true);
}

template <typename T>
Task<std::shared_ptr<T>> OnlineGameRequirementSolver::WaitServerCommand(int32_t playerIndex,
                                                                        float time, CtsPtr ct) {
    // The log counts players from one, so seat 0 appears as player 1.
    if (_gameLogger)
        _gameLogger->Info("Waiting for player: " + std::to_string(playerIndex + 1) +
                              " command with type " + std::string(T::Name) + " ",
                          Agents::LogColor::Yellow());
    // Only the main action is shown with the turn ring; the other decisions use the slider.
    auto countdown = StartCountdown(_timerController, std::is_same_v<T, PickMainActionGameCommand>,
                                    playerIndex, time, ct);
    auto command = co_await _onlineCommandsHandler->WaitForCommand<T>(playerIndex, ct);
    StopCountdown(countdown);
    co_return command;
}

template <typename Request>
Task<Phase::RequirementData<typename Request::Command::DataType>>
OnlineGameRequirementSolver::Resolve(int32_t playerIndex, float decisionTime, CtsPtr ct,
                                     Request request) {
    using Command = typename Request::Command;
    using Value = typename Command::DataType;
    // Held until the decision is settled, as the local question may still be running.
    auto handler = playerIndex >= 0 && playerIndex < int32_t(_playerDecisionsHandlers.size())
                       ? _playerDecisionsHandlers[playerIndex]
                       : nullptr;
    co_await Platform::Async::SwitchToMainThread();
    // A separate source lets the local question be withdrawn when the server has decided, without
    // cancelling the caller's ct. The registration passes a cancellation of ct on to it.
    auto viewCs = std::make_shared<CancellationTokenSource>();
    auto registration = TokenOf(ct).Register([viewCs] {
        if (!viewCs->IsCancellationRequested()) viewCs->Cancel();
    });
    // Other seats are not asked here, even if they have a handler; their decisions come only from
    // the server.
    if (playerIndex == _localParticipant.Index && handler) {
        // The callbacks hold what they need by value: the solver may be gone when they run.
        auto send = _sendMessage;
        auto logger = _gameLogger;
        auto user = _localParticipant.UserId;
        Task<Value> local;
        try {
            local = request.Ask(*handler, viewCs);
        } catch (...) {
            // An exception thrown by the call itself becomes a failed task, so that it reaches the
            // error callback below instead of ending the decision.
            local = Task<Value>::FromException(std::current_exception());
        }
        Platform::Async::ForgetAndCallBack<Value>(
            std::move(local),
            [send, logger, user, viewCs](const Value& answer) {
                // A decision the server has already settled is not sent late.
                if (viewCs->IsCancellationRequested() || !send) return;
                send(GameSerializer::Serialize(Command(user, answer)), true);
            },
            [logger](std::exception_ptr error) {
                try {
                    // Rethrowing sorts the error by type: a withdrawn question is expected and
                    // stays quiet, anything else is logged.
                    std::rethrow_exception(error);
                } catch (const Platform::Async::OperationCanceledException&) {
                } catch (...) {
                    auto text = Platform::Async::DescribeException(error);
                    if (logger)
                        logger->Error(text);
                    else
                        Platform::Log::Error("{}", text);
                }
            });
    }
    // The wait starts without awaiting the local answer, so the server can settle the decision
    // while the player is still choosing.
    auto command = co_await WaitServerCommand<Command>(playerIndex, decisionTime, ct);
    // The link to ct is cut first, as the decision is settled. Cancelling viewCs then withdraws a
    // question still open and makes the send callback discard a late answer.
    registration.Dispose();
    if (!viewCs->IsCancellationRequested()) viewCs->Cancel();
    co_return Phase::RequirementData<Value>(command->Data);
}

// The six decisions RequestSolver hands over, made here where the road is written.
ZELK_RESOLVE_EVERY_REQUEST(OnlineGameRequirementSolver)

} // namespace ClientGame
