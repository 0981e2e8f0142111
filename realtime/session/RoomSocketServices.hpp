#pragma once
// The client of one match's room socket: a room session in the client role, a connection
// loop that opens one broker per attempt and reacts to the server's close reason, and a
// timer for the session's silence checks. Events are posted to the main loop (as steps of
// their own, in order), except OnLeave, raised at once.
//
// Differences from a naive reading of the protocol, each to keep a match alive:
// - every connection greets the server with C<sessionId> past the send gate (the first one
//   also with the bare id), so a reconnection is recognised;
// - connect vs. reconnect is decided when the event is queued, not when it runs;
// - a left session ends the connection loop instead of reconnecting after a pause.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/CancellationToken.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Task.hpp"
#include "platform/net/TlsOptions.hpp"
#include "realtime/session/UserSession.hpp"
#include "realtime/transport/WebSocketBrocker.hpp"

namespace NetworkAdapter::Services {

struct RoomSocketOptions {
    Platform::Net::TlsOptions tls;
    bool allowPlainText = false; // the local server type only
};

class RoomSocketServices : public std::enable_shared_from_this<RoomSocketServices> {
public:
    // `token` is read at every connection attempt (a renewed session is used from the next).
    static std::shared_ptr<RoomSocketServices> Create(std::function<std::string()> token,
                                                      const std::string& url,
                                                      std::string clientVersion,
                                                      RoomSocketOptions options = {});
    ~RoomSocketServices();

    std::function<void()> OnConnect, OnReconect, OnDisconnect, OnRoomNotFound, OnRoomJoinReject,
        OnAuthorizationFailed, OnForceClosed, OnLeave;
    std::function<void(const std::string&, bool)> OnMessage;

    bool IsConnected() const { return _isConnected; }
    bool IsInit() const { return _isInit; }
    const std::string& Url() const { return _url; }
    const std::optional<std::string>& CloseReason() const { return _closeReason; }
    const UserSession& Session() const { return _session; }

    static std::string getWebSocketUri(const std::string& uri);

    void Init();
    void Send(const std::string& data, bool reliable);
    void SendRecovery();
    void RequestLeave();
    void ForceClose();
    void Dispose();

private:
    RoomSocketServices(std::function<std::string()> token, const std::string& url,
                       std::string clientVersion, RoomSocketOptions options);

    static Platform::Async::Task<void> ConnectionLoop(std::shared_ptr<RoomSocketServices> self);
    void SendToSocket(std::string text, bool bypassIsConnected);
    void HandleText(const std::string& text);
    void ArmTimer(Platform::Async::Duration first, Platform::Async::Duration period);
    void StopTimer();
    void Queue(std::function<void(RoomSocketServices&)> raise);
    void DisposeBroker();
    void InvokeConnect();
    void InvokeDisconnect();
    void SessionLeft();

    std::function<std::string()> _token;
    std::string _url;
    std::string _clientVersion;
    RoomSocketOptions _options;
    UserSession _session;
    std::shared_ptr<Platform::Async::CancellationTokenSource> _cancelSource;
    std::shared_ptr<Tools::WebSocketBrocker> _socketAdapter;
    std::optional<std::string> _closeReason = std::string("UNEXPECTED");
    Platform::Async::MainLoop* _loop = nullptr;
    uint64_t _timer = 0;
    bool _timerArmed = false;
    bool _isConnected = false;
    bool _isInit = false;
    bool _shouldListen = true;
    bool _left = false;
    bool _greeting = false;
    bool _disposed = false;
};

} // namespace NetworkAdapter::Services
