#pragma once
// The online room (catalog and friendly matches) as the table reaches it: leaving, the way back
// to the menu, the resumed start, resynchronisation, and what the end-of-match views read and
// send.

#include <optional>
#include <string>
#include <vector>

#include "contracts/rooms/IGameRoom.hpp"
#include "platform/core/Event.hpp"
#include "realtime/commands/EndMatchTag.hpp"
#include "wire/records/MatchRecords.hpp"

namespace Scenes::GameRoom {

class IOnlineGameRoom : public IGameRoom {
public:
    using EndMatchTagActionDto =
        Network::Game::Room::Commands::DataModel::EndMatchUserFeedbackDTO::EndMatchTagActionDto;

    // True when the room was opened to resume an interrupted match.
    virtual bool IsStartingRecoveryRoom() const = 0;
    // Makes the room session send its recovery packet (the server resets the user's receive
    // sequence).
    virtual void SendRoomRecoveryResetUserReceiveSequenceId() = 0;
    // Sends a SyncRequestCommand with the local user id, reliably; the server answers with a
    // SyncCommand.
    virtual void SendSyncRequest() = 0;
    // Handles an end-of-match command already received again; otherwise leaves the room (the
    // leave request, the room socket closed, the recovery record deleted).
    virtual void LeaveGame() = 0;
    // Starts the way back to the main menu and returns at once.
    virtual void BackToMenu() = 0;
    // The catalog room's id, or the friendly room's record id.
    virtual int32_t GetRoomId() const = 0;
    // The distinctions of the last end-of-match tag command; none before one arrives.
    virtual std::optional<std::vector<EndMatchTagActionDto>> GetEndMatchTagActions() const = 0;
    virtual std::vector<NetworkAdapter::Entities::MatchParticipant>
    GetMatchParticipants() const = 0;
    // (liker id, liked id) for every like the server relays, raised on the main loop.
    virtual Platform::Core::Event<std::string, std::string>& OnServerLikeRecievedAction() = 0;
    // Sends the local player's like of `likeeUserId` on the room socket.
    virtual void SendClientLikeCommand(const std::string& likeeUserId) = 0;
};

} // namespace Scenes::GameRoom
