#pragma once
// The game room's two signals to the table: a resynchronisation (the server's SyncCommand, or
// the offline room's developer panel) and the end of the match for the local player (the
// server's EndGameCommand, or the offline room's own). The game room declares both on the
// run's signal bus when it installs; the table's controller is their only receiver and
// subscribes with Subscribe<SyncCommand> / Subscribe<EndGameCommand>.

#include "platform/di/SignalBus.hpp"
#include "realtime/commands/ServerCommands.hpp"

namespace Scenes::GameRoom {

using SyncCommand = Network::Game::Room::Commands::ServerCommands::SyncCommand;
using EndGameCommand = Network::Game::Room::Commands::ServerCommands::EndGameCommand;

inline void DeclareRoomSignals(Platform::DI::SignalBus& bus) {
    bus.DeclareSignal<SyncCommand>();
    bus.DeclareSignal<EndGameCommand>();
}

} // namespace Scenes::GameRoom
