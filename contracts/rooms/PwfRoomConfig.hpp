#pragma once
// A friendly match's room: whether the local user created it (only the creator shares the code,
// starts early and cancels it on the server) and the match it serves.

#include "contracts/rooms/GameRoomConfigBase.hpp"
#include "contracts/rooms/PwfMatchConfig.hpp"

namespace Scenes::GameRoom {

class PwfRoomConfig final : public GameRoomConfigBase {
public:
    PwfRoomConfig(GameRoom::RoomType roomType, PwfMatchConfig matchConfig, bool isCreator,
                  GameRoom::RoomMode roomMode)
        : GameRoomConfigBase(roomType, roomMode), IsCreator(isCreator),
          MatchConfig(std::move(matchConfig)) {}

    bool IsCreator;
    PwfMatchConfig MatchConfig;
};

} // namespace Scenes::GameRoom
