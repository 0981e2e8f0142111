#pragma once
// The recovery record of an online match on the device: written when a match starts, read when
// a room opens to resume an interrupted match. A record past its expiry, and a friendly match's
// (no socket would open for it), is deleted instead of being resumed.

#include <optional>
#include <string>
#include <vector>

#include "contracts/rooms/GameRoomConfigBase.hpp"
#include "contracts/rooms/RecoveryRoomData.hpp"
#include "platform/async/GameClock.hpp"
#include "realtime/commands/ServerCommands.hpp"
#include "wire/records/MatchRecords.hpp"

namespace Scenes::GameRoom {

class RecoveryRecord {
public:
    using StartGameCommand = Network::Game::Room::Commands::ServerCommands::StartGameCommand;

    static bool Exists();
    // Deletes the record with the liked-user list.
    static void Drop();
    // The record a room may resume, with its start command.
    static std::optional<RecoveryRoomData> Resumable(Platform::Async::UtcTimePoint now,
                                                     std::optional<double> expiryMinutes);
    // A failure to write is logged: the match goes on without a way back.
    static void Save(const StartGameCommand& command, std::string matchId, int32_t roomId,
                     const GameRoomConfigBase* roomConfig,
                     std::vector<NetworkAdapter::Entities::MatchParticipant> participants,
                     Platform::Async::UtcTimePoint now);
};

} // namespace Scenes::GameRoom
