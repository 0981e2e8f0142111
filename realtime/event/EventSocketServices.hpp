#pragma once
// The one event socket of the run: a connection loop that connects, reads until the
// connection ends, decides by the server's close reason whether to reconnect, and retries
// with a growing delay; a ping timer that also notices a dead link; and the dispatch of
// received packets (pushes to EventListeners, "I" data to the socket API).
//
// Everything runs on the main loop. Pings, back-off waits and the liveness check use the
// loop's clock, so tests on the manual clock control them exactly.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/CancellationToken.hpp"
#include "platform/async/Task.hpp"
#include "platform/core/Event.hpp"
#include "platform/net/TlsOptions.hpp"
#include "realtime/event/EventSocketListeners.hpp"
#include "wire/config/NetworkConfig.hpp"
#include "wire/records/UserInfo.hpp"

namespace Network::EventSocket {

// Receiver of the data of "I" packets (the socket API).
class ISocketMessageReceived {
public:
    virtual ~ISocketMessageReceived() = default;
    virtual void DataReceived(const std::string& message) = 0;
};

// The socket could not connect, or the server ended it for good; the message says why (the
// close reason, or the connection error). The start-up shows it with Retry.
class EventSocketConnectException : public std::runtime_error {
public:
    EventSocketConnectException(const std::string& message, std::optional<std::string> reason)
        : std::runtime_error(message), _reason(std::move(reason)) {}
    // The server's close reason when it ended the socket, e.g. "DUPLICATE".
    const std::optional<std::string>& CloseReason() const { return _reason; }

private:
    std::optional<std::string> _reason;
};

// What the connection loop does once a connection has ended.
enum class AfterClose {
    Retry,          // reconnect after the retry wait
    RetryAfterMove, // "MOVE": wait MoveWaitMs more, then as Retry
    RenewSession,   // "UNAUTHORIZED" with a renewal left: renew; reconnect at once if it worked
    Stop,           // the server ended the socket for good
};

struct CloseDecision {
    AfterClose next = AfterClose::Retry;
    bool authorizationFailed = false; // raise OnAuthorizationFailed
    bool operator==(const CloseDecision&) const = default;
};

// The close policy, by the server's close reason (none after a failed connect or a dropped
// link). `mayRenew`: no renewal since a session last lasted a ping time-out with traffic, and
// the owner can renew.
CloseDecision DecideAfterClose(const std::optional<std::string>& closeReason, bool mayRenew);

// The wait before the next attempt after `failures` failed attempts in a row.
int32_t RetryWaitMs(int failures);

enum class MethodTypeRest : int32_t { MatchMaking = 0 };

struct RestSocketModel {
    MethodTypeRest type = MethodTypeRest::MatchMaking;
    std::vector<std::pair<std::string, std::string>> header;
    NetworkAdapter::Json::Value data;
    NetworkAdapter::Json::Text errorMessage;
};

struct EventSocketOptions {
    // The session record of the moment (token, user id, language, client version).
    std::function<std::shared_ptr<const NetworkAdapter::Entities::UserInfo>()> userInfo;
    // Renews the game-server session after "UNAUTHORIZED"; true when a new token is in place.
    std::function<Platform::Async::Task<bool>()> renewSession;
    Platform::Net::TlsOptions tls;
    bool allowPlainText = false; // ws:// for the local server type only
};

class EventSocketServices {
public:
    static constexpr int32_t DefaultPingTimeoutMs = 60000;
    static constexpr int32_t MoveWaitMs = 7000;
    static constexpr int32_t SendWaitMs = 20000;
    static constexpr int32_t SendPollMs = 20;

    // `baseUrl` is the game server's base URL; the socket is at baseUrl + "/core/ws/event".
    EventSocketServices(std::string baseUrl, EventSocketOptions options);
    EventSocketServices(const Network::NetworkConfig& config, EventSocketOptions options);
    ~EventSocketServices();
    EventSocketServices(const EventSocketServices&) = delete;
    EventSocketServices& operator=(const EventSocketServices&) = delete;

    // "ws" + uri without "http" when uri starts with "http" (so https gives wss).
    static std::string getWebSocketUri(const std::string& uri);

    // Starts the connection loop and the ping timer; nothing while a loop runs. Works after
    // StopSocket, Dispose and a fatal close alike.
    void StartSocket();
    void StopSocket();
    void Dispose();

    // Completes once the socket is connected; fails with EventSocketConnectException when the
    // next connection attempt fails, when the server ended the socket for good, or when the
    // socket is not started. The loop goes on retrying in the background.
    Platform::Async::Task<void> WaitForConnection(Platform::Async::CancellationToken token = {});

    // Sends "I" + user id + ";" + message, now or once connected (at most 20000 ms later).
    // The request is dropped, never sent late, when `callEnded` fires first. `onSent` gets the
    // connection number the packet went out on.
    void Send(std::string message, Platform::Async::CancellationToken callEnded = {},
              std::function<void(uint64_t connection)> onSent = {});
    void Send(const RestSocketModel& message);

    void SetISocketMessageReceived(ISocketMessageReceived* receiver);
    ISocketMessageReceived* SocketMessageReceiver() const;

    bool IsConnect() const;
    bool IsConnected() const { return IsConnect(); }
    bool IsRunning() const;
    // Counts the connections that opened; answers belong to the current one.
    uint64_t ConnectionNumber() const;
    int32_t PingTimeoutMs() const;
    const std::string& Url() const;
    // The close reason that stopped the socket for good, if any.
    std::optional<std::string> StoppedBy() const;

    Network::EventSocket::EventSocketListeners& EventListeners();

    // Raised on the main loop as steps of their own (after the packet or change that caused
    // them), as the main-thread dispatcher would. Listeners are added there too (no other
    // thread touches these events), so they take no lock.
    Platform::Core::Event<std::string> OnEventReceived;
    Platform::Core::Event<std::string> OnApiDataRecieved;
    Platform::Core::Event<std::string> OnSendApiData; // never raised
    Platform::Core::Event<> OnAuthorizationFailed;
    Platform::Core::Event<> OnConnect;
    Platform::Core::Event<> OnDisconnect;
    // The socket stopped for good ("DUPLICATE", "FORCE-CLOSE", or "UNAUTHORIZED" after the
    // one renewal); the argument is the close reason.
    Platform::Core::Event<std::string> OnStopped;
    // Raised at once (not posted) whenever IsConnected changes; the socket API uses it.
    Platform::Core::Event<bool> OnConnectionChanged;

    struct Impl;

private:
    std::shared_ptr<Impl> _impl;
};

} // namespace Network::EventSocket
