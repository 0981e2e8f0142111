#pragma once
// The loopback server's side of a match's chat and likes: free-text chat commands become the
// server's pushes, edits and deletions, sent to every member of the match (the sender too);
// preset lines go to every member as DefaultChatMessageServerCommand; a like asked for over the
// event socket (LikeUser) is answered and relayed to the liker's match as a ServerLikeCommand.
// Every operation may be called from any thread.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "realtime/commands/ChatCommands.hpp"
#include "testing/fakeserver/event/EventServer.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"

namespace Testing::FakeServer::Chat {

class ChatRelay : public std::enable_shared_from_this<ChatRelay> {
public:
    // Takes the room server's client-message hook (turn its plain relay off with SetRelay(false)
    // so that chat commands are not also passed on as they came); a server that needs the hook
    // for more calls Handle from its own.
    void Attach(Room::RoomServer& rooms);
    // Sends through `rooms` without taking its hook: the owner of the hook feeds Handle.
    void SendThrough(Room::RoomServer& rooms);
    // Answers LikeUser requests of the event socket.
    void AttachLikes(Event::EventServer& events);

    void AddMember(const std::string& match, const std::string& userId);
    // The error text LikeUser answers with from now on (none: it succeeds).
    void SetLikeError(std::optional<std::string> error);

    // True when `json` was a chat command (then handled).
    bool Handle(const std::string& match, const std::string& userId, const std::string& json);
    // The same for a command already read (a server that reads every message itself).
    bool Handle(const std::string& match, const std::string& userId,
                const Network::Game::Room::Commands::Chat::ClientCommands::ClientChatCommand& chat);

    // Likes relayed so far: (liker, likee).
    std::vector<std::pair<std::string, std::string>> Likes() const;

private:
    void SendToMatch(const std::string& match, const std::string& json);
    Event::ApiReply Like(const Event::ApiRequest& request);

    mutable std::mutex _mutex;
    Room::RoomServer* _rooms = nullptr;
    std::map<std::string, std::vector<std::string>> _members; // match -> users
    struct Stored {
        std::string sender;
    };
    std::map<std::string, std::map<std::string, Stored>> _messages; // match -> id -> message
    int64_t _nextId = 0;
    std::optional<std::string> _likeError;
    std::vector<std::pair<std::string, std::string>> _likes;
};

} // namespace Testing::FakeServer::Chat
