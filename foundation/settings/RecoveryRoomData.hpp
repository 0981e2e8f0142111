#pragma once
// The record of an interrupted online match, kept under "LastMatchStartedData" from the start
// command of a match until the match ends for the player, expires or the server says it no
// longer runs. The online room writes it; the online room and the loading screen read it to
// offer the match again. At most one exists.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wire/records/MatchRecords.hpp"
#include "platform/async/GameClock.hpp"
#include "realtime/commands/ServerCommands.hpp"
#include "rules/room/RoomMode.hpp"

namespace Foundation::Settings {

struct RecoveryRoomData {
    std::shared_ptr<Network::Game::Room::Commands::ServerCommands::StartGameCommand>
        startGameCommand;
    std::string matchId;
    // The catalog room of the session's last normal request.
    int32_t roomId = 0;
    Scenes::GameRoom::RoomType roomType = Scenes::GameRoom::RoomType::Online;
    Scenes::GameRoom::RoomMode roomMode = Scenes::GameRoom::RoomMode::Classic;
    std::vector<NetworkAdapter::Entities::MatchParticipant> participants;
    // When the start command arrived.
    Platform::Async::UtcTimePoint startGameTime{};
};

} // namespace Foundation::Settings
