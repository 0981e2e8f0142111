#pragma once
// The room chat as the table's chat view reaches it: IChatSender asks the server to post,
// change or remove a message, IChatListener reports what the server did. The local controls'
// room chat (InGameChatManager) implements both; the online room binds them only when the
// match has chat.

#include <string>

#include "client/chat/Message.hpp"
#include "platform/core/Event.hpp"

namespace Scenes::Environment {

using ChatSystem::MessagePtr;

class IChatSender {
public:
    virtual ~IChatSender() = default;
    // True when the request went to the room's send (it still goes nowhere while the room
    // socket is down); false when chat is off, or the message is not the local user's own.
    virtual bool PushMessage(const std::string& content) = 0;
    virtual bool EditMessage(const std::string& messageId, const std::string& content) = 0;
    virtual bool DeleteMessage(const std::string& messageId) = 0;
};

class IChatListener {
public:
    virtual ~IChatListener() = default;
    // Raised after the store changed, on the main loop.
    virtual Platform::Core::Event<const MessagePtr&>& MessageReceived() = 0;
    virtual Platform::Core::Event<const std::string&, const std::string&>& MessageEdited() = 0;
    virtual Platform::Core::Event<const std::string&>& MessageDeleted() = 0;
};

} // namespace Scenes::Environment
