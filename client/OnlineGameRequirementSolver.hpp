#pragma once
// The requirement solver of online matches: the server orders every decision, and each one,
// the local player's own included, is taken from the client game command it relays. For the
// local seat the solver also asks the local handler and sends its answer, applying nothing:
// the choice takes effect when the server relays it back.

#include <functional>
#include <string>
#include <vector>

#include "client/DecisionRequests.hpp"
#include "client/IMessageSender.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "rules/agents/IGameLogger.hpp"

namespace ClientGame {

class OnlineGameRequirementSolver final : public RequestSolver<OnlineGameRequirementSolver> {
public:
    using Participant = Network::Game::Room::Commands::DataModel::Participant;

    OnlineGameRequirementSolver(
        std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr> decisionsHandlers,
        Participant localParticipant, SendMessage sendMessage, ITimerControllerPtr timerController,
        GameLogic::Agents::IGameLoggerPtr gameLogger,
        std::shared_ptr<OnlineCommandsHandler> onlineCommandsHandler);

    // The one road of every decision (see DecisionRequests.hpp): the local seat's answer sent,
    // the relayed command taken.
    template <typename Request>
    GameLogic::Task<GameLogic::Phase::RequirementData<typename Request::Command::DataType>>
    Resolve(int32_t playerIndex, float decisionTime, GameLogic::CtsPtr ct, Request request);

    // Serialises the command and sends it reliably.
    void SendCommand(
        const Network::Game::Room::Commands::ClientCommands::ClientGameCommand& command) const;
    // The relayed command of type T of a seat, with the seat's countdown shown meanwhile.
    template <typename T>
    GameLogic::Task<std::shared_ptr<T>> WaitServerCommand(int32_t playerIndex, float time,
                                                          GameLogic::CtsPtr ct);
    void Dispose() {}

private:
    std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr> _playerDecisionsHandlers;
    Participant _localParticipant;
    SendMessage _sendMessage;
    ITimerControllerPtr _timerController;
    GameLogic::Agents::IGameLoggerPtr _gameLogger;
    std::shared_ptr<OnlineCommandsHandler> _onlineCommandsHandler;
};

} // namespace ClientGame
