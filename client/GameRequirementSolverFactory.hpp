#pragma once
// Chooses each match's requirement solver: offline and tutorial rooms decide on the device,
// every other room takes its decisions from the server.

#include "client/OfflineGameRequirementSolver.hpp"
#include "client/OnlineGameRequirementSolver.hpp"
#include "rules/room/RoomMode.hpp"

namespace ClientGame {

class GameRequirementSolverFactory {
public:
    struct Inputs {
        Network::Game::Room::Commands::DataModel::Participant localParticipant;
        GameLogic::Agents::IGameLoggerPtr logger;
        Scenes::GameRoom::RoomType roomType = Scenes::GameRoom::RoomType::Offline;
        ITimerControllerPtr controllerController;               // absent on the developer table
        std::shared_ptr<OnlineCommandsHandler> commandsHandler; // online rooms only
        SendMessage sendMessage;                                // online rooms only
        // The match's seats, for the offline solver's answers when a handler fails.
        const GameLogic::Agents::IGameManagerMediator* mediator = nullptr;
    };

    explicit GameRequirementSolverFactory(Inputs inputs) : _inputs(std::move(inputs)) {}

    GameLogic::Phase::IGameRequirementSolverPtr
    Create(std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr> handlers) const {
        using Scenes::GameRoom::RoomType;
        if (_inputs.roomType == RoomType::Tutorial || _inputs.roomType == RoomType::Offline)
            return std::make_shared<OfflineGameRequirementSolver>(std::move(handlers),
                                                                  _inputs.controllerController,
                                                                  _inputs.mediator, _inputs.logger);
        return std::make_shared<OnlineGameRequirementSolver>(
            std::move(handlers), _inputs.localParticipant, _inputs.sendMessage,
            _inputs.controllerController, _inputs.logger, _inputs.commandsHandler);
    }

private:
    Inputs _inputs;
};

} // namespace ClientGame
