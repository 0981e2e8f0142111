/*
 * Keeps one room session going over a series of sockets. Init wires the session's callbacks,
 * starts the connection loop and arms the timer. Received text then goes from the broker through
 * HandleText and the session to OnMessage; sent packets go from the session through SendToSocket
 * to the broker. The session's callbacks also drive _isConnected and _isInit, while the loop reads
 * _shouldListen and _left to choose between connecting, pausing and ending. The loop holds a
 * shared pointer, so the object lives until Dispose, a leave or a final close reason ends it.
 */
#include "realtime/session/RoomSocketServices.hpp"

#include <algorithm>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Log.hpp"
#include "realtime/transport/Utils.hpp"
#include "realtime/transport/WebSocketBrocker.hpp"

namespace NetworkAdapter::Services {

using namespace Platform::Async;
using namespace Tools;

namespace {
constexpr auto kMovePause = std::chrono::milliseconds(7000);
}

std::shared_ptr<RoomSocketServices> RoomSocketServices::Create(std::function<std::string()> token,
                                                               const std::string& url,
                                                               std::string clientVersion,
                                                               RoomSocketOptions options) {
    return std::shared_ptr<RoomSocketServices>(new RoomSocketServices(
        std::move(token), url, std::move(clientVersion), std::move(options)));
}

RoomSocketServices::RoomSocketServices(std::function<std::string()> token, const std::string& url,
                                       std::string clientVersion, RoomSocketOptions options)
    : _token(std::move(token)), _url(getWebSocketUri(url)),
      _clientVersion(std::move(clientVersion)), _options(std::move(options)),
      _loop(&MainLoop::Current()) {}

RoomSocketServices::~RoomSocketServices() {
    StopTimer();
    if (_socketAdapter) _socketAdapter->Dispose();
}

std::string RoomSocketServices::getWebSocketUri(const std::string& uri) {
    if (uri.size() > 4 && uri.starts_with("http")) return "ws" + uri.substr(4);
    return uri;
}

void RoomSocketServices::Queue(std::function<void(RoomSocketServices&)> raise) {
    std::weak_ptr<RoomSocketServices> weak = weak_from_this();
    _loop->Post([weak, raise = std::move(raise)] {
        if (auto self = weak.lock()) raise(*self);
    });
}

void RoomSocketServices::Init() {
    std::weak_ptr<RoomSocketServices> weak = weak_from_this();
    _session.OnConnect = [this] { InvokeConnect(); };
    _session.OnDisconnect = [this] { InvokeDisconnect(); };
    _session.OnSend = [this](const NetworkRoomPacket& packet) {
        SendToSocket(packet.Serialize(), _greeting);
    };
    _session.OnMessage = [this, weak](const std::string& message, bool reliable) {
        // As Queue does, in one closure: this is the step every delivered message takes.
        _loop->Post([weak, message, reliable] {
            if (auto self = weak.lock(); self && self->OnMessage)
                self->OnMessage(message, reliable);
        });
    };
    _session.OnLeave = [this] { SessionLeft(); };
    _session.SetupClient();
    (void)Utils::LogExceptions(ConnectionLoop(shared_from_this()));
    // With the session's initial ping time-out of 10000 ms this checks every 2500 ms, until an
    // accept re-arms the timer with the server's value.
    const auto quarter = std::chrono::milliseconds(_session.PingTimeout() / 4);
    ArmTimer(quarter, quarter);
    if (_socketAdapter) _socketAdapter->Send(_session.SessionId().value_or(""));
}

// Text is dropped silently when the gate is closed or there is no broker. Reliable messages
// survive this, because the session has already queued them and can send them again when the peer
// asks.
void RoomSocketServices::SendToSocket(std::string text, bool bypassIsConnected) {
    if ((_isConnected || bypassIsConnected) && _socketAdapter)
        _socketAdapter->Send(std::move(text));
}

void RoomSocketServices::Send(const std::string& data, bool reliable) {
    _session.SendMessage(data, reliable);
}

void RoomSocketServices::SendRecovery() { _session.SendRecoveryMessage(); }

void RoomSocketServices::RequestLeave() { _session.Leave(); }

// Drops the connection but does not end the loop: with _shouldListen false its next turn waits
// kMovePause and then connects again. Clearing _isInit makes that connection raise OnConnect
// instead of OnReconect.
void RoomSocketServices::ForceClose() {
    _isInit = false;
    _shouldListen = false;
    DisposeBroker();
}

void RoomSocketServices::Dispose() {
    if (_disposed) return;
    _disposed = true;
    // The session's callbacks go first, so that nothing it does from here on reaches the socket or
    // raises an event. Events already queued still run if the object is alive by then.
    _session.OnConnect = nullptr;
    _session.OnDisconnect = nullptr;
    _session.OnSend = nullptr;
    _session.OnMessage = nullptr;
    _session.OnLeave = nullptr;
    if (_cancelSource && !_cancelSource->IsCancellationRequested()) _cancelSource->Cancel();
    StopTimer();
    _isInit = false;
}

void RoomSocketServices::DisposeBroker() {
    if (_socketAdapter) _socketAdapter->Dispose();
}

void RoomSocketServices::InvokeConnect() {
    if (_isConnected) return;
    _isConnected = true;
    // Read before _isInit is set, or the first connection would count as a reconnection.
    const bool reconnect = _isInit;
    _isInit = true;
    Queue([reconnect](RoomSocketServices& self) {
        auto& event = reconnect ? self.OnReconect : self.OnConnect;
        if (event) event();
    });
}

void RoomSocketServices::InvokeDisconnect() {
    DisposeBroker();
    if (!_isConnected) return;
    _isConnected = false;
    Queue([](RoomSocketServices& self) {
        if (self.OnDisconnect) self.OnDisconnect();
    });
}

void RoomSocketServices::SessionLeft() {
    if (OnLeave) OnLeave();
    _isInit = false;
    _shouldListen = false;
    _left = true;
    DisposeBroker();
}

void RoomSocketServices::HandleText(const std::string& text) {
    std::optional<NetworkRoomPacket> packet;
    try {
        packet.emplace(text);
    } catch (const std::exception& e) {
        Platform::Log::Warning("room socket: ignored a malformed packet: {}", e.what());
        return;
    }
    try {
        _session.HandlePacket(*packet);
    } catch (const std::exception& e) {
        Platform::Log::Warning("room socket: ignored a malformed accept: {}", e.what());
        return;
    }
    if (packet->type == NetworkRoomPacket::TYPE_ACCEPT) {
        if (_socketAdapter)
            _socketAdapter->readTimeout = std::chrono::milliseconds(_session.PingTimeout());
        // The first check comes after one second, then one every quarter of the server's ping
        // time-out: 8000 ms gives 2000. The lower bound of 1 keeps a time-out under 4 ms from
        // giving a period of zero.
        ArmTimer(std::chrono::milliseconds(1000),
                 std::chrono::milliseconds(std::max(1, _session.PingTimeout() / 4)));
    }
}

void RoomSocketServices::StopTimer() {
    if (_timerArmed) _loop->CancelTimer(_timer);
    _timerArmed = false;
}

// Each tick is a one-shot that arms the next, and stopping the old timer first keeps at most one
// pending. Once _disposed is set nothing is armed, which also ends the chain of ticks.
void RoomSocketServices::ArmTimer(Duration first, Duration period) {
    StopTimer();
    if (_disposed) return;
    std::weak_ptr<RoomSocketServices> weak = weak_from_this();
    _timerArmed = true;
    _timer = _loop->ScheduleAfter(first, [weak, period] {
        auto self = weak.lock();
        if (!self) return;
        self->_timerArmed = false;
        // Re-arm first: the check may re-arm or stop the timer itself.
        self->ArmTimer(period, period);
        self->_session.UpdateTime();
    });
}

Task<void> RoomSocketServices::ConnectionLoop(std::shared_ptr<RoomSocketServices> self) {
    self->_cancelSource = std::make_shared<CancellationTokenSource>();
    auto cancelSource = self->_cancelSource;
    const auto token = cancelSource->Token();
    int retry = 0;
    CancellationRegistration disposeOnCancel;
    try {
        while (!token.IsCancellationRequested() && !self->_left) {
            if (!self->_shouldListen) {
                // Reached after MOVE or ForceClose. The disconnect is raised before the pause, so
                // the owner does not believe itself connected for those seven seconds.
                self->_session.HandleClientDisconnect();
                co_await Delay(kMovePause, token);
                self->_shouldListen = true;
                continue;
            }
            auto broker = WebSocketBrocker::Create();
            self->_socketAdapter = broker;
            bool stop = false;
            bool move = false;
            try {
                broker->headers = {{"Authorization", "Bearer " + self->_token()},
                                   {"X-Language", "english"},
                                   {"ClientVersion", self->_clientVersion},
                                   {"Compressed", "true"}};
                broker->readTimeout = std::chrono::milliseconds(self->_session.PingTimeout());
                broker->tls = self->_options.tls;
                broker->allowPlainText = self->_options.allowPlainText;
                co_await broker->ConnectAsync(self->_url);
                std::weak_ptr<WebSocketBrocker> weakBroker = broker;
                disposeOnCancel = token.Register([weakBroker] {
                    if (auto b = weakBroker.lock()) b->Dispose();
                });
                retry = 0;
                // Opens the send gate for the connect packet alone, which the session emits inside
                // HandleClientConnect. Other packets need _isConnected, which is set only once the
                // session has heard from the server.
                self->_greeting = true;
                self->_session.HandleClientConnect();
                self->_greeting = false;
                std::weak_ptr<RoomSocketServices> weak = self;
                // The object owns the broker, so a strong pointer in the broker's callback would
                // make a cycle.
                broker->OnMessage = [weak](const std::string& text) {
                    if (auto owner = weak.lock()) owner->HandleText(text);
                };
                self->_closeReason = co_await broker->Process();
                const std::string reason = self->_closeReason.value_or("");
                const bool hasReason = self->_closeReason.has_value();
                // A close that ends the session, told to the owner through `callback`.
                auto stopWith = [&](std::function<void()> RoomSocketServices::*callback) {
                    self->Queue([callback](RoomSocketServices& s) {
                        if (s.*callback) (s.*callback)();
                    });
                    stop = true;
                };
                if (hasReason && reason == "ROOM-NOT-FOUND") {
                    // Cleared by hand so that the disconnect below raises no OnDisconnect beside
                    // OnRoomNotFound.
                    self->_isConnected = false;
                    stopWith(&RoomSocketServices::OnRoomNotFound);
                } else if (hasReason && reason == "UNAUTHORIZED") {
                    stopWith(&RoomSocketServices::OnAuthorizationFailed);
                } else if (hasReason && reason == "REJECT") {
                    stopWith(&RoomSocketServices::OnRoomJoinReject);
                } else if (hasReason && reason == "FORCE-CLOSE") {
                    stopWith(&RoomSocketServices::OnForceClosed);
                } else if (hasReason && reason == "MOVE") {
                    self->_shouldListen = false;
                    // Skips the retry delay below, so the wait is kMovePause alone and the
                    // back-off does not grow.
                    move = true;
                } else {
                    self->_session.HandleClientDisconnect();
                }
            } catch (...) {
                self->_greeting = false;
                // Time-outs, refused handshakes and broken sockets are all retried alike.
            }
            broker->Dispose();
            if (stop) {
                // Must come before Dispose, which clears the session's callbacks; the other way
                // round OnDisconnect would be lost.
                self->_session.HandleClientDisconnect();
                self->Dispose();
                break;
            }
            if (move) continue;
            if (token.IsCancellationRequested() || self->_left) break;
            // Needed for attempts that threw. After an ordinary close the session is already
            // disconnected and this does nothing.
            self->_session.HandleClientDisconnect();
            ++retry;
            // Linear back-off: 500 ms after the first failure, 1000 after the second, 5000 from
            // the tenth on. A successful connect resets retry, so a connection that drops later is
            // tried again after 500 ms.
            co_await Delay(std::chrono::milliseconds(std::min(5000, 500 * retry)), token);
        }
    } catch (const OperationCanceledException&) {
    }
    cancelSource->Dispose();
}

} // namespace NetworkAdapter::Services
