/*
 * Plain data carriers for chat traffic in both directions. Each concrete class moves its
 * constructor arguments into public fields and reports its own Name through TypeName(), the
 * "$type" it has on the wire. Client commands share a UserId through their base, whereas a server
 * command has a user id only where its own class declares one. The constructors check nothing, so
 * a command holds whatever it was given.
 */
#pragma once
// The in-match chat's commands: free text pushed, edited and deleted, and preset lines.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "realtime/commands/Command.hpp"

namespace Network::Game::Room::Commands::Chat {

// Adds no members; it lets a cast tell chat from other room commands. It stays abstract because
// TypeName() is still pure.
class ChatCommand : public Command {};

namespace ServerCommands {

// DefaultChatMessageServerCommand, at global scope, derives from this too, so a cast to this type
// matches it as well.
class ServerChatCommand : public ChatCommand {};

// Both a command of its own and the base of the player and action variants. A dynamic_cast to this
// type also matches those two, so code that must tell them apart has to test the derived types
// first or compare TypeName().
class PushMessageServerCommand : public ServerChatCommand {
public:
    // The variants declare their own Name, which hides this one instead of overriding it; through
    // a base reference only TypeName() gives the object's real name.
    static constexpr std::string_view Name = "PushMessageServerCommand";
    PushMessageServerCommand(std::string messageId, std::string content, WireTime createdAt)
        : MessageId(std::move(messageId)), Content(std::move(content)), CreatedAt(createdAt) {}
    std::string_view TypeName() const override { return Name; }

    std::string MessageId;
    std::string Content;
    // Counts 100-nanosecond ticks, so 10,000,000 of them make one second; ToClockTime converts it
    // for use with the system clock.
    WireTime CreatedAt;
};

class PushPlayerMessageServerCommand final : public PushMessageServerCommand {
public:
    static constexpr std::string_view Name = "PushPlayerMessageServerCommand";
    PushPlayerMessageServerCommand(std::string messageId, std::string senderId, std::string content,
                                   WireTime createdAt)
        : PushMessageServerCommand(std::move(messageId), std::move(content), createdAt),
          SenderId(std::move(senderId)) {}
    // GameSerializer::ToJson looks a command up by this name, so without the override a player
    // message would be looked up as a plain PushMessageServerCommand.
    std::string_view TypeName() const override { return Name; }

    std::string SenderId;
};

class PushActionMessageServerCommand final : public PushMessageServerCommand {
public:
    static constexpr std::string_view Name = "PushActionMessageServerCommand";
    // The action's kind, as the chat system numbers it.
    PushActionMessageServerCommand(std::string messageId, int32_t actionType, std::string content,
                                   WireTime createdAt, std::optional<std::string> actionDoerName,
                                   std::optional<std::string> actionReceiverName)
        : PushMessageServerCommand(std::move(messageId), std::move(content), createdAt),
          ActionType(actionType), ActionDoerName(std::move(actionDoerName)),
          ActionReceiverName(std::move(actionReceiverName)) {}
    std::string_view TypeName() const override { return Name; }

    // The constructor stores any int32_t, so this class alone does not guarantee the range.
    int32_t ActionType = 0; // MessageActionType of the chat model, 0 to 8
    // An empty optional differs from an empty string: the serializer writes absent texts as null.
    std::optional<std::string> ActionDoerName;
    std::optional<std::string> ActionReceiverName;
};

// Not derived from the push command, so code that handles pushes by type does not catch an edit.
class EditMessageServerCommand final : public ServerChatCommand {
public:
    static constexpr std::string_view Name = "EditMessageServerCommand";
    EditMessageServerCommand(std::string messageId, std::string content)
        : MessageId(std::move(messageId)), Content(std::move(content)) {}
    std::string_view TypeName() const override { return Name; }

    std::string MessageId;
    std::string Content;
};

class DeleteMessageServerCommand final : public ServerChatCommand {
public:
    static constexpr std::string_view Name = "DeleteMessageServerCommand";
    // explicit keeps a bare string from converting into a delete command unnoticed.
    explicit DeleteMessageServerCommand(std::string messageId) : MessageId(std::move(messageId)) {}
    std::string_view TypeName() const override { return Name; }

    std::string MessageId;
};

} // namespace ServerCommands

namespace ClientCommands {

class ClientChatCommand : public ChatCommand {
public:
    std::string UserId;

protected:
    // Protected, so only derived commands can be built, and each of them must supply a user id.
    explicit ClientChatCommand(std::string userId) : UserId(std::move(userId)) {}
};

// Holds no message id and no creation time. PushMessageServerCommand requires both, so whoever
// builds one from this command has to supply them.
class PushMessageClientCommand final : public ClientChatCommand {
public:
    static constexpr std::string_view Name = "PushMessageClientCommand";
    PushMessageClientCommand(std::string userId, std::string content)
        : ClientChatCommand(std::move(userId)), Content(std::move(content)) {}
    std::string_view TypeName() const override { return Name; }

    std::string Content;
};

class EditMessageClientCommand final : public ClientChatCommand {
public:
    static constexpr std::string_view Name = "EditMessageClientCommand";
    // All three parameters are strings, so the compiler does not notice swapped arguments: the
    // order is user, message, content.
    EditMessageClientCommand(std::string userId, std::string messageId, std::string content)
        : ClientChatCommand(std::move(userId)), MessageId(std::move(messageId)),
          Content(std::move(content)) {}
    std::string_view TypeName() const override { return Name; }

    std::string MessageId;
    std::string Content;
};

class DeleteMessageClientCommand final : public ClientChatCommand {
public:
    static constexpr std::string_view Name = "DeleteMessageClientCommand";
    DeleteMessageClientCommand(std::string userId, std::string messageId)
        : ClientChatCommand(std::move(userId)), MessageId(std::move(messageId)) {}
    std::string_view TypeName() const override { return Name; }

    std::string MessageId;
};

// A preset chat line by its id.
class DefaultChatCommand final : public ClientChatCommand {
public:
    static constexpr std::string_view Name = "DefaultChatCommand";
    DefaultChatCommand(std::string userId, int32_t chatId)
        : ClientChatCommand(std::move(userId)), ChatId(chatId) {}
    std::string_view TypeName() const override { return Name; }

    int32_t ChatId = 0;
};

} // namespace ClientCommands

} // namespace Network::Game::Room::Commands::Chat

// A preset chat line sent by a player, relayed by the server.
class DefaultChatMessageServerCommand final
    : public Network::Game::Room::Commands::Chat::ServerCommands::ServerChatCommand {
public:
    static constexpr std::string_view Name = "DefaultChatMessageServerCommand";
    // Takes the preset's id first and the user second, the reverse of DefaultChatCommand's
    // constructor.
    DefaultChatMessageServerCommand(int32_t messageId, std::string userId)
        : Id(messageId), UserId(std::move(userId)) {}
    std::string_view TypeName() const override { return Name; }

    int32_t Id = 0;     // the preset line
    std::string UserId; // the sender
};
