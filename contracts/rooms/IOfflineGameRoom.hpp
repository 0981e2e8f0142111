#pragma once
// The offline and tutorial room as the table reaches it (bound for the table as this
// interface; an online match binds IOnlineGameRoom instead).

#include "contracts/rooms/IGameRoom.hpp"

namespace Scenes::GameRoom {

class IOfflineGameRoom : public IGameRoom {
public:
    // The player asked to leave: builds once, and keeps, the end command with reason Leaving
    // (the local user as the loser) and raises it as the EndGameCommand signal; a later call
    // raises the kept command again.
    virtual void LeaveGame() = 0;
};

} // namespace Scenes::GameRoom
