#pragma once
// One end of the room session protocol: numbering, the queue of sent reliable packets not
// yet acknowledged, the connected and left flags and the silence time-outs. It knows nothing
// of sockets or timers: its owner feeds it received packets (HandlePacket), calls UpdateTime
// from a timer, and puts every emitted packet (OnSend) on the socket. Everything runs on the
// main loop, so the lock the protocol asks its owner to hold is not needed.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/GameClock.hpp"
#include "realtime/session/NetworkRoomPacket.hpp"

namespace NetworkAdapter::Services {

class UserSession {
public:
    static constexpr size_t backPressure = 100;

    // Without a clock: the current main loop's clock.
    explicit UserSession(std::shared_ptr<Platform::Async::GameClock> clock = nullptr);

    std::function<void(const NetworkRoomPacket&)> OnSend;
    std::function<void(const std::string&, bool)> OnMessage;
    std::function<void()> OnConnect;
    std::function<void()> OnDisconnect;
    std::function<void()> OnLeave;

    void SetupClient();
    void SetupServer(int pingTimeout, int sessionTimeout);
    // Throws for an accept packet whose data is malformed (what came before stays done).
    void HandlePacket(const NetworkRoomPacket& packet);
    void UpdateTime();
    void SendMessage(const std::string& message, bool reliable);
    void SendRecoveryMessage();
    void SendPacket(const NetworkRoomPacket& packet) { Emit(packet); }
    void HandleClientConnect();
    void HandleClientDisconnect() { Disconnect(); }
    void Leave();

    bool IsConnected() const { return connected; }
    bool IsLeft() const { return left; }
    int64_t SendId() const { return sendId; }
    int64_t RecId() const { return recId; }
    const std::optional<std::string>& SessionId() const { return sessionId; }
    int PingTimeout() const { return pingTimeout; }
    int SessionTimeout() const { return sessionTimeout; }
    const std::deque<NetworkRoomPacket>& SendQueue() const { return sendQ; }

    // A new session id: 32 lowercase hexadecimal digits.
    static std::string NewSessionId();

private:
    void Emit(const NetworkRoomPacket& packet);
    void Queue(const NetworkRoomPacket& packet);
    void Connect();
    void Disconnect();
    void LeaveLocally();
    void Reset();
    Platform::Async::TimePoint Now() const { return _clock->Now(); }

    std::shared_ptr<Platform::Async::GameClock> _clock;
    Platform::Async::TimePoint lastSentPing;
    // The last packet other than an accept (the session time-out counts from it), and the
    // last packet of any kind (the ping time-out, the connection's liveness).
    Platform::Async::TimePoint lastReceive;
    Platform::Async::TimePoint lastTraffic;
    bool connected = false;
    bool left = false;
    int64_t sendId = 0;
    int64_t recId = 0;
    std::optional<std::string> sessionId;
    std::deque<NetworkRoomPacket> sendQ;
    bool server = true;
    int pingTimeout = 10000;
    int sessionTimeout = 300000;
    bool _warnedFull = false;
};

} // namespace NetworkAdapter::Services
