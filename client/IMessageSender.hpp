#pragma once
// The one door of room messages. Every sender of an online match (the solver's answers, the
// chat, the preset lines, the room's own requests) goes through an IMessageSender, which sends
// a serialized room command when the room socket can take it, drops it otherwise, and logs
// "Message sent: " with the text once either way.

#include <functional>
#include <memory>
#include <string>

namespace ClientGame {

class IMessageSender {
public:
    virtual ~IMessageSender() = default;
    // Reliable messages are numbered and resent until the server acknowledges them.
    virtual void MessageSender(const std::string& data, bool reliable) = 0;
};

using IMessageSenderPtr = std::shared_ptr<IMessageSender>;

// The callback form of the door, for those that take a callback (the chat, the solvers).
using SendMessage = std::function<void(const std::string& data, bool reliable)>;

// The callback that sends through `sender` while it lives; it holds the sender weakly.
SendMessage SendThrough(const IMessageSenderPtr& sender);

} // namespace ClientGame
