#pragma once
// Sending a serialized room command over the room socket. Only the online room has one; it
// sends when the socket is connected and drops the text otherwise, logging "Message sent: "
// with the text either way. SendMessage is the same send as a callback, without the log line
// (the chat and the solvers take it).

#include <string>

#include "client/OnlineGameRequirementSolver.hpp"

namespace Scenes::GameRoom {

using SendMessage = ClientGame::SendMessage;

class IMessageSender {
public:
    virtual ~IMessageSender() = default;
    virtual void MessageSender(const std::string& data, bool reliable) = 0;
};

} // namespace Scenes::GameRoom
