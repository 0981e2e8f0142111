/*
 * Hands room messages to the attached socket and offers a send callback that does not keep its
 * sender alive.
 */
#include "client/RoomMessageSender.hpp"

#include "platform/async/Log.hpp"

namespace ClientGame {

SendMessage SendThrough(const IMessageSenderPtr& sender) {
    std::weak_ptr<IMessageSender> weak = sender;
    return [weak](const std::string& data, bool reliable) {
        // Once the sender is gone, the callback does nothing.
        if (auto live = weak.lock()) live->MessageSender(data, reliable);
    };
}

void RoomMessageSender::MessageSender(const std::string& data, bool reliable) {
    if (_socket && (_socket->IsConnected() || (reliable && _socket->IsInit())))
        _socket->Send(data, reliable);
    Platform::Log::Info("Message sent: {}", data);
}

} // namespace ClientGame
