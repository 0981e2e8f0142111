#pragma once
// How an online match ends for this player: by the server's end command, by the player's own
// leave, or by a failure of the match on this client (the road of the server's
// StartingMatchError). It keeps the end command, closes the room socket where the reason asks,
// deletes the recovery record, fires the end signal and the analytics events, updates the
// user's record from the results, shows the time-out and failure dialogs, and gives back an
// entry taken for a match that then failed to start.
//
// The leaver's own result is made here: the prize is what was won (after minus before), and
// the leaver's trophies are never below zero.

#include <functional>
#include <memory>
#include <string>

#include "contracts/rooms/GameRoomConfigBase.hpp"
#include "contracts/rooms/RoomSignals.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "platform/di/SignalBus.hpp"
#include "realtime/commands/ServerCommands.hpp"
#include "rooms/online/MonoNetworkRoom.hpp"
#include "rooms/online/RoomAnalytics.hpp"
#include "rooms/online/RoomDialogs.hpp"

namespace Scenes::GameRoom {

class MatchEnding {
public:
    using EndGameReason = Network::Game::Room::Commands::DataModel::EndGameReason;

    struct Services {
        std::shared_ptr<Foundation::InitData::ClientInitDataContainer> data;
        std::shared_ptr<Platform::DI::SignalBus> signalBus;
        std::shared_ptr<GameRoomConfigBase> roomConfig;
        // Before a failure is shown: no resynchronisation is asked any more.
        std::function<void()> stopResync;
        // The match is over for the player: the screen may sleep again.
        std::function<void()> matchOver;
    };

    MatchEnding(MonoNetworkRoom& network, RoomAnalytics& analytics, RoomDialogs& dialogs,
                Services services)
        : _network(network), _analytics(analytics), _dialogs(dialogs),
          _services(std::move(services)) {}

    // The server's end command.
    void Receive(std::shared_ptr<EndGameCommand> command);
    // The room socket's leave: the player's own result, as a Leaving end.
    void Left();
    // The player asks to leave: the kept end command again, else the leave request.
    void Leave();
    // The match cannot go on for this client.
    void Fail(const std::string& why);
    // Signs of lost step went unanswered: the match fails, or a player who lost and watches
    // stops watching. The entry of a match that was under way stays the server's to settle.
    void LostStep(const std::string& why);

    const std::shared_ptr<EndGameCommand>& Command() const { return _command; }
    bool HasEnded() const { return _command != nullptr; }
    // The entry the waiting view took from the user's coins when the table loaded.
    void EntryTaken(int32_t coins) { _entryTaken = coins; }
    void Release() { _services = {}; }

private:
    void End(const EndGameCommand& command);
    void FireEndGameData(const EndGameCommand& command);
    // The local player's result, when the command has one, into the user's figures.
    void UpdateUserData(const EndGameCommand& command);
    void FireLoseEndGameData(EndGameReason reason);
    void GiveEntryBack();

    MonoNetworkRoom& _network;
    RoomAnalytics& _analytics;
    RoomDialogs& _dialogs;
    Services _services;
    std::shared_ptr<EndGameCommand> _command;
    int32_t _entryTaken = 0;
};

} // namespace Scenes::GameRoom
