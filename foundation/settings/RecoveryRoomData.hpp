#pragma once
// The record of an interrupted online match, kept under "LastMatchStartedData" from the start
// command of a match until the match ends for the player, expires or the server says it no
// longer runs. The online room writes it; the online room and the loading screen read it to
// offer the match again. At most one exists.
//
// Its JSON form: one object with the members below in this order, enumerations as numbers, no
// type annotations (the start command's members as the room commands name them, without
// "$type"), the start time in ISO 8601 UTC, the players' names (and addresses) cut to their
// limits (wire/records/TextLimits.hpp). Only the app reads it back; a text that does not read as
// a record counts as no record (ClientOfflineDataContainer drops it).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "wire/records/MatchRecords.hpp"
#include "platform/async/GameClock.hpp"
#include "realtime/commands/ServerCommands.hpp"
#include "rules/room/RoomMode.hpp"
#include "wire/records/MatchRecords.hpp"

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

    // Minutes a record stays fresh: 60 with the production server, 5 with any other.
    static float ExpiryMinutes(bool production) { return production ? 60.f : 5.f; }
    // A record as old as the expiry, or older, is expired.
    static bool IsExpired(Platform::Async::UtcTimePoint startGameTime,
                          Platform::Async::UtcTimePoint now, double expiryMinutes);
    bool IsExpired(Platform::Async::UtcTimePoint now, double expiryMinutes) const {
        return IsExpired(startGameTime, now, expiryMinutes);
    }
};

template <> struct SettingJson<RecoveryRoomData> {
    static std::string Write(const RecoveryRoomData& record);
    // Throws on anything that is not a whole record.
    static RecoveryRoomData Read(std::string_view text);
};

} // namespace Foundation::Settings
