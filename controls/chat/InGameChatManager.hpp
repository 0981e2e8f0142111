#pragma once
// The client side of a match's free-text chat: the server's chat commands from the room socket
// become an ordered message store with events, and the local player's push, edit and delete
// requests become client chat commands sent over the room socket. The online room makes one
// per room, switches it on from the match configuration and feeds it the received commands.

#include <memory>
#include <string>

#include "client/chat/ChatManager.hpp"
#include "contracts/rooms/IMessageSender.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "realtime/commands/ChatCommands.hpp"
#include "controls/chat/ChatInterfaces.hpp"

namespace Scenes::Environment::LocalPlayer {

class InGameChatManager final : public IChatSender, public IChatListener {
public:
    using ServerChatCommand =
        Network::Game::Room::Commands::Chat::ServerCommands::ServerChatCommand;

    InGameChatManager(
        std::string userId, Scenes::GameRoom::SendMessage sendMessage,
        std::shared_ptr<Foundation::InitData::ClientInitDataContainer> clientInitDataContainer);

    bool Active() const { return _active; }
    void SetActive(bool status) { _active = status; }
    // A received push, edit or delete; nothing while chat is off. Any other kind (none
    // included) is an ArgumentOutOfRange naming "chatCommand".
    void TryDoChatCommand(const std::shared_ptr<const ServerChatCommand>& chatCommand);

    // IChatSender: the store changes only when the server's command comes back.
    bool PushMessage(const std::string& content) override;
    bool EditMessage(const std::string& messageId, const std::string& content) override;
    bool DeleteMessage(const std::string& messageId) override;

    // IChatListener
    Platform::Core::Event<const MessagePtr&>& MessageReceived() override { return _received; }
    Platform::Core::Event<const std::string&, const std::string&>& MessageEdited() override {
        return _edited;
    }
    Platform::Core::Event<const std::string&>& MessageDeleted() override { return _deleted; }

    const ChatSystem::ChatManager& Store() const { return _chatManager; }

private:
    void
    ApplyPush(const Network::Game::Room::Commands::Chat::ServerCommands::PushMessageServerCommand&
                  command);
    void Send(const Network::Game::Room::Commands::Command& command);

    Platform::Core::Event<const MessagePtr&> _received;
    Platform::Core::Event<const std::string&, const std::string&> _edited;
    Platform::Core::Event<const std::string&> _deleted;
    bool _active = false;
    std::string _userId;
    Scenes::GameRoom::SendMessage _sendMessage;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _clientInitDataContainer;
    ChatSystem::ChatManager _chatManager;
};

} // namespace Scenes::Environment::LocalPlayer
