#pragma once
// A catalog room, an offline room, the tutorial or a resumed match: the server's room id (-1 for
// offline and tutorial rooms) and how long matchmaking may wait.

#include <cstdint>

#include "contracts/rooms/GameRoomConfigBase.hpp"
#include "platform/async/GameClock.hpp"

namespace Scenes::GameRoom {

class NormalRoomConfig final : public GameRoomConfigBase {
public:
    // Where no wait applies (offline, tutorial, resumed match). It means "no limit": never add
    // it to a time point.
    static constexpr Platform::Async::Duration NoTimeout = Platform::Async::Duration::max();
    static constexpr int32_t NoRoomId = -1;

    NormalRoomConfig(GameRoom::RoomType roomType, Platform::Async::Duration timeoutDuration,
                     int32_t roomId, GameRoom::RoomMode roomMode)
        : GameRoomConfigBase(roomType, roomMode), RoomId(roomId), TimeoutDuration(timeoutDuration) {
    }

    int32_t RoomId;
    Platform::Async::Duration TimeoutDuration;
};

} // namespace Scenes::GameRoom
