#pragma once
// The seats of an online client whose every player, the local one too, is played by a bot of the
// third generation.

#include <memory>
#include <string>
#include <vector>

#include "client/ClientGameAgent.hpp"
#include "client/HeadlessAnnouncementBus.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "client/players/ThirdGenerationBot.hpp"
#include "realtime/commands/RoomDataModel.hpp"

namespace ClientTest {

// Names the agent's seats after the participants, lets the buffer know who may send what, and
// returns one bot a seat, all of them looking at the agent's table.
inline std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr>
SeatBots(ClientGame::ClientGameAgent& agent, ClientGame::HeadlessAnnouncementBus& bus,
         ClientGame::OnlineCommandsHandler& buffer,
         const std::vector<Network::Game::Room::Commands::DataModel::Participant>& participants) {
    std::vector<std::string> names;
    for (const auto& p : participants)
        names.push_back(p.Username);
    agent.InitPlayersCount(static_cast<int32_t>(names.size()), names);
    std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr> handlers;
    for (size_t seat = 0; seat < names.size(); ++seat)
        handlers.push_back(std::make_shared<ClientGame::Players::ThirdGenerationBot>(
            agent.GetIZelkPlayer(static_cast<int32_t>(seat)), agent, bus, participants));
    buffer.SetParticipants(participants);
    return handlers;
}

} // namespace ClientTest
