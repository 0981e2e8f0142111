#pragma once
// What a room binds into the table screen's context when it adds the table (the table also
// resolves, through the game room's context, RoomType, RoomMode, GameRoomConfigBase and the
// two signals of RoomSignals.hpp):
//   GameData                          the deal
//   std::vector<Participant>          the seats, the participant of seat i at position i
//   Participant                       the local participant
//   DecisionTimesConfig, AnnouncementTimesConfig
//   GameStartTime                     below
//   ClientGameAgent                   under its interfaces and its own type
//   IOnlineGameRoom or IOfflineGameRoom, and IConnectionEvent   the room object
//   SendMessage and IMessageSender    online rooms only
// Offline and tutorial rooms also bind their offline room configuration.

#include "platform/async/GameClock.hpp"

namespace Scenes::GameRoom {

// When play starts: now plus the start command's delay (online), or plus the room's fixed
// delay (offline).
struct GameStartTime {
    Platform::Async::UtcTimePoint Utc{};
    bool operator==(const GameStartTime&) const = default;
};

} // namespace Scenes::GameRoom
