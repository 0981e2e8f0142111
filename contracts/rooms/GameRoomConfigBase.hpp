#pragma once
// The game room's configuration, which every caller that opens the game-room screen binds into
// its context (GameRoomBindings.hpp). The kind of room and its rule set; the derived records add
// what a catalog room or a friendly match needs.

#include "rules/room/RoomMode.hpp"

namespace Scenes::GameRoom {

class GameRoomConfigBase {
public:
    GameRoomConfigBase(GameRoom::RoomType roomType, GameRoom::RoomMode roomMode)
        : RoomType(roomType), RoomMode(roomMode) {}
    virtual ~GameRoomConfigBase() = default;

    GameRoom::RoomType RoomType;
    GameRoom::RoomMode RoomMode;
};

} // namespace Scenes::GameRoom
