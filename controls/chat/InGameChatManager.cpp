/*
 * Moves chat between the room socket and a local message store along two separate paths. Received
 * commands go through TryDoChatCommand into the store, and an event follows only when the store's
 * call returns true, so listeners always read the changed state. Requests from the local user are
 * checked, serialized and handed to the send callback without touching the store. One flag, false
 * at construction, gates both paths.
 */
#include "controls/chat/InGameChatManager.hpp"

#include "platform/core/Errors.hpp"
#include "realtime/commands/GameSerializer.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Network::Game::Room::Commands::Chat;
using Network::Game::Room::Commands::ToClockTime;
using Network::Game::Room::Commands::Serializer::GameSerializer;

InGameChatManager::InGameChatManager(
    std::string userId, Scenes::GameRoom::SendMessage sendMessage,
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> clientInitDataContainer)
    : _userId(std::move(userId)), _sendMessage(std::move(sendMessage)),
      _clientInitDataContainer(std::move(clientInitDataContainer)) {}

void InGameChatManager::TryDoChatCommand(
    const std::shared_ptr<const ServerChatCommand>& chatCommand) {
    if (!_active) return;
    if (auto* push =
            dynamic_cast<const ServerCommands::PushMessageServerCommand*>(chatCommand.get())) {
        ApplyPush(*push);
        return;
    }
    if (auto* remove =
            dynamic_cast<const ServerCommands::DeleteMessageServerCommand*>(chatCommand.get())) {
        if (_chatManager.DeleteMessage(remove->MessageId)) _deleted.Raise(remove->MessageId);
        return;
    }
    if (auto* edit =
            dynamic_cast<const ServerCommands::EditMessageServerCommand*>(chatCommand.get())) {
        if (_chatManager.EditMessage(edit->MessageId, edit->Content))
            _edited.Raise(edit->MessageId, edit->Content);
        return;
    }
    // A null command ends here too, because dynamic_cast of a null pointer yields null in all
    // three tests above.
    throw Platform::Core::ArgumentOutOfRange("chatCommand");
}

void InGameChatManager::ApplyPush(const ServerCommands::PushMessageServerCommand& command) {
    MessagePtr message;
    if (auto* action =
            dynamic_cast<const ServerCommands::PushActionMessageServerCommand*>(&command)) {
        // A main action is for everybody, and so is an action with no receiver. Other actions are
        // kept only by the client whose user name equals the receiver's: one addressed to "Ann" is
        // dropped where the own name is "Bob", before the store sees it.
        const bool mainAction =
            action->ActionType == static_cast<int32_t>(ChatSystem::MessageActionType::MainAction);
        bool forUs = mainAction || !action->ActionReceiverName.has_value();
        if (!forUs) {
            // An empty receiver name is a name too, compared as it stands.
            const auto* init = _clientInitDataContainer.get();
            // The conditional yields a temporary optional; binding it to a const reference keeps
            // it alive for the uses below.
            const auto& user = init ? init->User() : std::nullopt;
            const std::string ownName = user && user->name ? *user->name : std::string();
            forUs = *action->ActionReceiverName == ownName;
        }
        if (!forUs) return;
        message = std::make_shared<ChatSystem::ActionMessage>(
            action->MessageId, static_cast<ChatSystem::MessageActionType>(action->ActionType),
            action->Content, ToClockTime(action->CreatedAt),
            action->ActionDoerName.value_or(std::string()),
            action->ActionReceiverName.value_or(std::string()));
    } else if (auto* player =
                   dynamic_cast<const ServerCommands::PushPlayerMessageServerCommand*>(&command)) {
        message = std::make_shared<ChatSystem::PlayerMessage>(
            player->MessageId, player->Content, ToClockTime(player->CreatedAt), player->SenderId);
    } else {
        // A push that is neither an action nor a player message is dropped quietly, unlike an
        // unknown command kind in TryDoChatCommand, which throws.
        return;
    }
    if (_chatManager.PushMessage(message)) _received.Raise(message);
}

void InGameChatManager::Send(const Network::Game::Room::Commands::Command& command) {
    if (_sendMessage) _sendMessage(GameSerializer::Serialize(command), true);
}

bool InGameChatManager::PushMessage(const std::string& content) {
    if (!_active) return false;
    Send(ClientCommands::PushMessageClientCommand(_userId, content));
    return true;
}

bool InGameChatManager::EditMessage(const std::string& messageId, const std::string& content) {
    // Ownership is looked up in the store by user id and message id, so a refused request never
    // reaches the socket.
    if (!_active || !_chatManager.IsOwnerOfMessage(_userId, messageId)) return false;
    Send(ClientCommands::EditMessageClientCommand(_userId, messageId, content));
    return true;
}

bool InGameChatManager::DeleteMessage(const std::string& messageId) {
    if (!_active || !_chatManager.IsOwnerOfMessage(_userId, messageId)) return false;
    Send(ClientCommands::DeleteMessageClientCommand(_userId, messageId));
    return true;
}

} // namespace Scenes::Environment::LocalPlayer
