/*
 * Turns clients' chat commands and like requests into server commands and sends them to the
 * members of a match. Messages come in through the room server's hook or a direct call to Handle,
 * likes through the event server's handler, and both end in SendToMatch. One mutex guards the
 * members, message senders, likes and the room server pointer, and stays held while sending.
 * Members have to be added first, since a match without any receives nothing.
 */
#include "testing/fakeserver/chat/ChatRelay.hpp"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "platform/async/Log.hpp"
#include "realtime/commands/ChatCommands.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/InteractionCommands.hpp"
#include "realtime/socketapi/SocketModels.hpp"
#include "testing/fakeserver/detail/StoreLocked.hpp"

namespace Testing::FakeServer::Chat {

using namespace Network::Game::Room::Commands::Chat;
using Network::Game::Room::Commands::Serializer::GameSerializer;

// Only a plain pointer is kept, so `rooms` must outlive any later send.
void ChatRelay::SendThrough(Room::RoomServer& rooms) { StoreLocked(_mutex, _rooms, &rooms); }

void ChatRelay::Attach(Room::RoomServer& rooms) {
    SendThrough(rooms);
    // The hook holds a weak reference and so does not keep the relay alive; once the relay is
    // gone, messages are ignored. The relay must already be owned by a shared_ptr here, or the
    // reference is empty from the start.
    std::weak_ptr<ChatRelay> weak = weak_from_this();
    rooms.SetOnClientMessage(
        [weak](const std::string& match, const std::string& user, const std::string& json) {
            if (auto self = weak.lock()) self->Handle(match, user, json);
        });
}

void ChatRelay::AttachLikes(Event::EventServer& events) {
    std::weak_ptr<ChatRelay> weak = weak_from_this();
    events.SetHandler(static_cast<int>(Network::Socket::MethodType::LikeUser),
                      [weak](const Event::ApiRequest& request) {
                          auto self = weak.lock();
                          return self ? self->Like(request) : Event::ApiReply::Error("gone");
                      });
}

void ChatRelay::AddMember(const std::string& match, const std::string& userId) {
    std::lock_guard lock(_mutex);
    // Duplicates are not filtered: a user added twice gets each message twice.
    _members[match].push_back(userId);
}

void ChatRelay::SetLikeError(std::optional<std::string> error) {
    StoreLocked(_mutex, _likeError, std::move(error));
}

std::vector<std::pair<std::string, std::string>> ChatRelay::Likes() const {
    std::lock_guard lock(_mutex);
    return _likes;
}

// The caller must hold `_mutex`, which is not recursive, so this method must not lock it itself.
// An unknown match or an unset room server means nothing is sent.
void ChatRelay::SendToMatch(const std::string& match, const std::string& json) {
    // Under the lock: the room server takes its own, never ours.
    auto it = _members.find(match);
    if (it == _members.end() || !_rooms) return;
    for (const auto& user : it->second)
        _rooms->SendReliable(match, user, json);
}

bool ChatRelay::Handle(const std::string& match, const std::string& userId,
                       const std::string& json) {
    std::shared_ptr<ClientCommands::ClientChatCommand> command;
    try {
        command = GameSerializer::Deserialize<ClientCommands::ClientChatCommand>(json);
    } catch (const std::exception&) {
        // JSON that cannot be read as a chat command is reported as not handled, so a caller with
        // its own hook can try it as something else.
        return false;
    }
    return Handle(match, userId, *command);
}

bool ChatRelay::Handle(const std::string& match, const std::string& userId,
                       const ClientCommands::ClientChatCommand& chat) {
    // A dynamic_cast on a pointer gives null on a mismatch, where one on the reference would
    // throw.
    const auto* command = &chat;
    std::lock_guard lock(_mutex);
    const auto now =
        std::chrono::time_point_cast<Network::Game::Room::Commands::WireTime::duration>(
            std::chrono::system_clock::now());
    if (auto* push = dynamic_cast<const ClientCommands::PushMessageClientCommand*>(command)) {
        // Padding to 12 digits (the first id is 000000000001) makes text order match numeric
        // order. The counter is shared by all matches, so ids do not repeat between them.
        const std::string id = fmt::format("{:012}", ++_nextId);
        // Only the sender is remembered, which is what edits and deletions are checked against;
        // the content is not kept.
        _messages[match][id] = {userId};
        SendToMatch(match, GameSerializer::Serialize(ServerCommands::PushPlayerMessageServerCommand(
                               id, userId, push->Content, now)));
    } else if (auto* edit =
                   dynamic_cast<const ClientCommands::EditMessageClientCommand*>(command)) {
        auto& messages = _messages[match];
        auto it = messages.find(edit->MessageId);
        // An edit of an unknown id or of someone else's message is dropped without a reply, yet
        // still counts as handled.
        if (it != messages.end() && it->second.sender == userId)
            SendToMatch(match, GameSerializer::Serialize(ServerCommands::EditMessageServerCommand(
                                   edit->MessageId, edit->Content)));
    } else if (auto* remove =
                   dynamic_cast<const ClientCommands::DeleteMessageClientCommand*>(command)) {
        auto& messages = _messages[match];
        auto it = messages.find(remove->MessageId);
        if (it != messages.end() && it->second.sender == userId) {
            // Once erased, the id can no longer be edited or deleted again.
            messages.erase(it);
            SendToMatch(match, GameSerializer::Serialize(
                                   ServerCommands::DeleteMessageServerCommand(remove->MessageId)));
        }
    } else if (auto* preset = dynamic_cast<const ClientCommands::DefaultChatCommand*>(command)) {
        SendToMatch(match, GameSerializer::Serialize(
                               DefaultChatMessageServerCommand(preset->ChatId, userId)));
    } else {
        return false;
    }
    return true;
}

Event::ApiReply ChatRelay::Like(const Event::ApiRequest& request) {
    std::string likee;
    try {
        auto data = nlohmann::json::parse(request.dataJson);
        // The data must be a JSON string: "u2" in quotes gives the user u2. Malformed JSON or
        // another type leaves `likee` empty, which is answered with an error below.
        if (data.is_string()) likee = data.get<std::string>();
    } catch (const std::exception&) {
    }
    std::lock_guard lock(_mutex);
    // A configured error wins over the other checks, and the like is neither recorded nor relayed.
    if (_likeError) return Event::ApiReply::Error(*_likeError);
    if (likee.empty()) return Event::ApiReply::Error("no user to like");
    _likes.emplace_back(request.userId, likee);
    // The like goes to every match that lists the liker, the liker included. With no such match it
    // is still recorded and answered as a success.
    for (const auto& [match, users] : _members)
        if (std::find(users.begin(), users.end(), request.userId) != users.end())
            SendToMatch(match, GameSerializer::Serialize(ServerLikeCommand(request.userId, likee)));
    return Event::ApiReply::Data("1");
}

} // namespace Testing::FakeServer::Chat
