#pragma once
// The IMessageSender of an online room: it holds the room socket while the room has one and
// hands each message straight to it. A reliable message made while the socket reconnects goes
// to the session's resend queue instead of being dropped.

#include <memory>

#include "client/IMessageSender.hpp"
#include "realtime/session/RoomSocketServices.hpp"

namespace ClientGame {

class RoomMessageSender final : public IMessageSender {
public:
    using RoomSocket = NetworkAdapter::Services::RoomSocketServices;

    void Attach(std::shared_ptr<RoomSocket> socket) { _socket = std::move(socket); }
    void Detach() { _socket.reset(); }
    void MessageSender(const std::string& data, bool reliable) override;

private:
    std::shared_ptr<RoomSocket> _socket;
};

} // namespace ClientGame
