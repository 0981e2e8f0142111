/*
 * Keeps one web socket to the server open and carries pushes, queries and API answers over it.
 * StartSocket launches RunLoop, which calls Attempt again and again; an attempt connects, reads
 * until the connection ends and reports how it ended, and DecideAfterClose picks between retrying,
 * renewing the session and stopping. Packets go through HandleMessage, and most reach the owner's
 * events through Post, as later steps of the main loop. The state sits in a shared Impl that
 * running coroutines keep alive, so they can finish after the service object is gone.
 */
#include "realtime/event/EventSocketServices.hpp"

#include <algorithm>
#include <chrono>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "realtime/event/LogRedaction.hpp"
#include "realtime/event/NetworkEventPacket.hpp"
#include "realtime/transport/Utils.hpp"
#include "realtime/transport/WebSocketBrocker.hpp"
#include "wire/config/NetworkConfig.hpp"

namespace Network::EventSocket {

using namespace Platform::Async;
using namespace Network::EventSocket;
using NetworkAdapter::Tools::WebSocketBrocker;
namespace Log = Platform::Log;

namespace {
std::string TextOr(const NetworkAdapter::Json::Text& text) { return text.value_or(""); }
Duration Ms(int64_t ms) { return std::chrono::milliseconds(ms); }
} // namespace

// Maps the reason in the server's Close frame to the next step; the second field says whether
// OnAuthorizationFailed is raised. An absent or unlisted reason, such as after a network failure,
// matches none of the texts and leads to a plain retry.
CloseDecision DecideAfterClose(const std::optional<std::string>& closeReason, bool mayRenew) {
    if (closeReason == "UNAUTHORIZED")
        return {mayRenew ? AfterClose::RenewSession : AfterClose::Stop, true};
    if (closeReason == "DUPLICATE") return {AfterClose::Stop, true};
    if (closeReason == "FORCE-CLOSE") return {AfterClose::Stop, false};
    if (closeReason == "MOVE") return {AfterClose::RetryAfterMove, false};
    return {AfterClose::Retry, false};
}

// Grows by half a second per failure up to a ceiling: 1 gives 500 ms, 3 gives 1500 ms, and 10 or
// more give 5000 ms.
int32_t RetryWaitMs(int failures) { return std::min(5000, 500 * failures); }

struct EventSocketServices::Impl : std::enable_shared_from_this<Impl> {
    // Cleared by the service's destructor; code that may run later has to test it before raising
    // an event.
    EventSocketServices* owner = nullptr;
    MainLoop* loop = nullptr;
    std::string url;
    EventSocketOptions options;
    Network::EventSocket::EventSocketListeners listeners;
    // Not owned; whoever registers it has to detach it before it dies.
    ISocketMessageReceived* receiver = nullptr;

    // Also serves as the identity of the running loop: Stopped compares it to find out whether a
    // newer start or a stop has overtaken it.
    std::shared_ptr<CancellationTokenSource> cancelSource; // the running loop's stop signal
    bool running = false;
    std::shared_ptr<WebSocketBrocker> socketAdapter;
    bool isConnected = false;
    // Counts opened connections, so two equal values mean the same connection.
    uint64_t connections = 0;
    int32_t pingTimeout = DefaultPingTimeoutMs;
    // Set when the server ended the socket for good, and cleared by the next StartSocket.
    std::optional<std::string> stoppedBy;

    TimerId pingTimer = 0;
    int32_t pingPeriod = 0;
    // Liveness: when a ping went out with nothing received since.
    std::optional<TimePoint> unansweredSince;
    bool receivedOnConnection = false;

    // Waiters of WaitForConnection: completed on connect, failed on a failed attempt.
    std::shared_ptr<TaskCompletionSource<void>> nextOutcome =
        std::make_shared<TaskCompletionSource<void>>();

    // Asks the provider anew on each call, so a renewed session is picked up by the next attempt
    // without being passed in.
    std::shared_ptr<const NetworkAdapter::Entities::UserInfo> Session() const {
        if (!options.userInfo) return nullptr;
        return options.userInfo();
    }
    std::string UserId() const {
        auto info = Session();
        return info ? TextOr(info->userId) : std::string();
    }

    // Runs `raise` on the owner as a later loop step, unless the owner is gone by then.
    void Post(std::function<void(EventSocketServices&)> raise) {
        // A weak reference, so that a queued step does not prolong the life of the state.
        std::weak_ptr<Impl> weak = weak_from_this();
        loop->Post([weak, raise = std::move(raise)] {
            auto self = weak.lock();
            if (!self || !self->owner) return;
            // A handler that throws is logged here, so its exception does not travel into the main
            // loop.
            try {
                raise(*self->owner);
            } catch (...) {
                Log::Error("event-socket handler failed: {}",
                           DescribeException(std::current_exception()));
            }
        });
    }

    void SetConnected(bool connected) {
        // Raises events on a change only, so a failed attempt that never connected does not report
        // a disconnect.
        if (isConnected == connected) return;
        isConnected = connected;
        // Raised at once, while OnConnect and OnDisconnect follow as later loop steps; the flag is
        // already updated for handlers that ask.
        if (owner) owner->OnConnectionChanged.Raise(connected);
        if (connected)
            Post([](EventSocketServices& s) { s.OnConnect.Raise(); });
        else
            Post([](EventSocketServices& s) { s.OnDisconnect.Raise(); });
    }

    void CompleteOutcome(std::exception_ptr error) {
        // The fresh source goes in before the old one completes, so a waiter that resumes and
        // waits again gets the next outcome and not the finished one.
        auto done = std::exchange(nextOutcome, std::make_shared<TaskCompletionSource<void>>());
        if (error) {
            done->TrySetException(error);
            // Nobody may be waiting; that is no failure to report.
            done->GetTask().State()->MarkObserved();
        } else
            done->TrySetResult();
    }

    // --- ping timer -------------------------------------------------------------------
    void ArmPing(int32_t firstMs, int32_t periodMs) {
        // Drops the earlier timer first; otherwise two chains of ticks would run side by side.
        CancelPing();
        // Halving a time-out of 1 ms gives 0, which would make the timer fire without pause.
        pingPeriod = std::max(1, periodMs);
        std::weak_ptr<Impl> weak = weak_from_this();
        pingTimer = loop->ScheduleAfter(Ms(firstMs), [weak] {
            if (auto self = weak.lock()) self->PingTick();
        });
    }
    void CancelPing() {
        if (pingTimer) loop->CancelTimer(pingTimer);
        pingTimer = 0;
    }
    void PingTick() {
        std::weak_ptr<Impl> weak = weak_from_this();
        // The next tick is scheduled before the work, so the early returns below do not end the
        // chain.
        pingTimer = loop->ScheduleAfter(Ms(pingPeriod), [weak] {
            if (auto self = weak.lock()) self->PingTick();
        });
        if (!socketAdapter) return;
        const TimePoint now = loop->Clock().Now();
        // With a time-out of 10000 ms and a tick each 5000 ms, a ping at 0 starts the count, the
        // tick at 5000 pings again, and the tick at 10000 ends the link if nothing came in
        // between.
        if (isConnected && unansweredSince && now - *unansweredSince >= Ms(pingTimeout)) {
            // Nothing came back, not even "O": the link is dead (a half-open connection
            // would otherwise never end). Ending it sends the loop to its retry.
            Log::Warning("event socket: nothing received for {} ms after a ping; reconnecting",
                         pingTimeout);
            unansweredSince.reset();
            socketAdapter->Dispose();
            return;
        }
        socketAdapter->Send(NetworkEventPacket::Ping().Serialize());
        // Keeps the time of the first unanswered ping; overwriting it on each tick would restart
        // the count and the limit would not be reached.
        if (isConnected && !unansweredSince) unansweredSince = now;
    }

    // --- received packets ----------------------------------------------------------------
    void Deliver(std::string text) {
        Post([text = std::move(text)](EventSocketServices& s) { s.OnEventReceived.Raise(text); });
    }

    void HandleMessage(const std::shared_ptr<WebSocketBrocker>& broker, const std::string& text) {
        // A message from a connection that has since been replaced must not touch the state of the
        // current one.
        if (broker != socketAdapter) return;
        // Whatever arrives counts as a sign of life, even a packet that cannot be parsed below.
        receivedOnConnection = true;
        unansweredSince.reset();
        std::optional<NetworkEventPacket> parsed;
        try {
            parsed.emplace(text);
        } catch (const PacketParseError& e) {
            Log::Error("event socket: unreadable packet: {}", e.what());
            return;
        }
        const NetworkEventPacket& packet = *parsed;
        switch (packet.type) {
        case NetworkEventPacket::TYPE_PING:
            broker->Send(NetworkEventPacket::Pong().Serialize());
            break;
        case NetworkEventPacket::TYPE_PONG:
            break;
        case NetworkEventPacket::TYPE_EVENT:
            Deliver(packet.data.value_or(""));
            break;
        case NetworkEventPacket::TYPE_ACKED_EVENT:
            Deliver(packet.data.value_or(""));
            // Deliver merely queues the event, so the acknowledgement confirms receipt and not
            // that handlers have finished.
            broker->Send(NetworkEventPacket::EventAck(packet.id.value_or("")).Serialize());
            break;
        case NetworkEventPacket::TYPE_QUERY:
            Deliver(packet.data.value_or(""));
            // The reply carries the user id of the current session, or an empty one when there is
            // no session.
            broker->Send(
                NetworkEventPacket::QueryAck(packet.id.value_or(""), UserId()).Serialize());
            break;
        case NetworkEventPacket::TYPE_QUERY_ACK:
            // An answer to a query is never answered: a peer that answers Q with R, as we
            // do, would otherwise ping-pong with us for ever.
            Deliver(packet.data.value_or(""));
            break;
        case NetworkEventPacket::TYPE_SETTINGS: {
            int32_t timeout = 0;
            try {
                // Read into a local first, so a bad settings packet leaves the time-out and timer
                // in use as they were.
                timeout = ReadPingTimeout(packet);
            } catch (const PacketParseError& e) {
                Log::Error("event socket: bad settings packet: {}", e.what());
                return;
            }
            pingTimeout = timeout;
            broker->readTimeout = Ms(timeout);
            // The first ping follows after a second, the rest at half the time-out, which leaves
            // room for two pings before the limit.
            ArmPing(1000, timeout / 2);
            break;
        }
        case NetworkEventPacket::TYPE_API: {
            const std::string data = packet.data.value_or("");
            // The receiver is called directly and not through Post, so it runs inside the read of
            // this packet.
            if (receiver)
                receiver->DataReceived(data);
            else
                Log::Error("event socket: an answer arrived with no socket API to take it");
            // Tested after the receiver has run, so a service destroyed during that call gets no
            // event.
            if (owner) owner->OnApiDataRecieved.Raise(data);
            break;
        }
        default:
            // Other packets are passed on as their whole text, not just the data part; a text of a
            // single character is dropped.
            if (text.size() >= 2) Deliver(text);
            break;
        }
    }

    // --- the connection loop ----------------------------------------------------------------
    // How one connection attempt ended.
    struct AttemptOutcome {
        // Stays true when the connection breaks later, so RunLoop can tell a failed connect from a
        // lost connection.
        bool opened = false;
        // Opened, had traffic and lasted a ping time-out: the session was accepted.
        bool sessionAccepted = false;
        std::optional<std::string> closeReason; // the reason text of the server's Close frame
        std::exception_ptr error;               // the connect or the read failed
    };

    // One connection: connects with the session of the moment, reads until the connection
    // ends, and leaves the socket disconnected.
    static Task<AttemptOutcome> Attempt(std::shared_ptr<Impl> self, CancellationToken token) {
        auto broker = WebSocketBrocker::Create();
        // Makes this broker the current one; HandleMessage and the end of this coroutine compare
        // against it.
        self->socketAdapter = broker;
        auto info = self->Session();
        broker->headers = {{"Authorization", "Bearer " + (info ? TextOr(info->token) : "")},
                           {"X-Language", info ? TextOr(info->lang) : ""},
                           {"ClientVersion", info ? TextOr(info->clientVersion) : ""},
                           {"Compressed", "true"}};
        // Starts from the last time-out the server announced, which outlives the connection it
        // came on.
        broker->readTimeout = Ms(self->pingTimeout);
        broker->tls = self->options.tls;
        broker->allowPlainText = self->options.allowPlainText;

        AttemptOutcome outcome;
        TimePoint openedAt{};
        {
            // Stopping the loop disposes the broker, which ends a connect or read in progress;
            // without it the coroutine would wait until the server spoke or a time-out struck.
            auto disposeOnStop = token.Register([broker] { broker->Dispose(); });
            try {
                auto connecting = broker->ConnectAsync(self->url);
                co_await connecting;
                outcome.opened = true;
                openedAt = self->loop->Clock().Now();
                // Advanced before the connection is announced, so handlers and waiters that read
                // the number see the new one.
                ++self->connections;
                self->receivedOnConnection = false;
                self->unansweredSince.reset();
                // The broker stores this handler and the Impl stores the broker, so strong
                // captures would form cycles and neither would be freed.
                std::weak_ptr<Impl> weak = self;
                std::weak_ptr<WebSocketBrocker> weakBroker = broker;
                broker->OnMessage = [weak, weakBroker](const std::string& text) {
                    auto s = weak.lock();
                    auto b = weakBroker.lock();
                    if (s && b) s->HandleMessage(b, text);
                };
                // The flag is set before the waiters are released, so they find the socket
                // connected when they resume.
                self->SetConnected(true);
                self->CompleteOutcome(nullptr);
                auto processing = broker->Process();
                outcome.closeReason = co_await processing;
            } catch (...) {
                outcome.error = std::current_exception();
                // A stop breaks the read on purpose, so its error is kept in the outcome but not
                // logged.
                if (!token.IsCancellationRequested())
                    Log::Error("event socket: {}", DescribeException(outcome.error));
            }
        }
        // Reached on success and failure alike, since the catch above swallows the error after
        // recording it.
        broker->Dispose();
        // A loop that was stopped may finish after a new one started: leave its state be.
        if (self->socketAdapter == broker) self->SetConnected(false);
        outcome.sessionAccepted = outcome.opened && self->receivedOnConnection &&
                                  self->loop->Clock().Now() - openedAt >= Ms(self->pingTimeout);
        co_return outcome;
    }

    // True when the owner put a new session in place.
    static Task<bool> Renew(std::shared_ptr<Impl> self) {
        // A renewal that throws counts as one that returned false, and RunLoop then stops the
        // socket.
        try {
            auto renewing = self->options.renewSession();
            co_return co_await renewing;
        } catch (...) {
            Log::Error("event socket: session renewal failed: {}",
                       DescribeException(std::current_exception()));
        }
        co_return false;
    }

    // Repeats attempts until the token is cancelled or the server says to stop. It holds `self`
    // and `stop` by value because the coroutine can outlast the call that started it. After each
    // wait it tests the token before touching shared state, since a newer loop may own that state
    // by then.
    static Task<void> RunLoop(std::shared_ptr<Impl> self,
                              std::shared_ptr<CancellationTokenSource> stop) {
        int failures = 0;
        bool renewed = false;
        const auto token = stop->Token();
        while (!token.IsCancellationRequested()) {
            auto attempt = Attempt(self, token);
            const AttemptOutcome outcome = co_await attempt;
            if (token.IsCancellationRequested()) break;
            // Only a connection that lasted ends the run of failures: a server that closes
            // every connection as soon as it opens still gets a growing wait.
            if (outcome.sessionAccepted) failures = 0;
            // A session the server accepted for a while may be renewed again when it expires;
            // a refusal right after a renewal stops the socket (no renewal storm).
            if (outcome.sessionAccepted) renewed = false;

            // Renewal is on offer only when a callback is set and none has been tried since the
            // last accepted session. Two UNAUTHORIZED closes in quick succession therefore renew
            // once and then stop.
            const CloseDecision decision = DecideAfterClose(
                outcome.closeReason, !renewed && static_cast<bool>(self->options.renewSession));
            if (decision.authorizationFailed)
                self->Post([](EventSocketServices& s) { s.OnAuthorizationFailed.Raise(); });
            bool reconnectNow = false;
            bool stopped = decision.next == AfterClose::Stop;
            if (decision.next == AfterClose::RenewSession) {
                renewed = true;
                auto renewing = Renew(self);
                const bool ok = co_await renewing;
                if (token.IsCancellationRequested()) break;
                reconnectNow = ok;
                stopped = !ok;
            }
            if (stopped) {
                // The reason has a value here: both ways to `stopped` start from a decision that
                // matched a reason text.
                Log::Warning("event socket stopped by the server: {}", *outcome.closeReason);
                self->Stopped(stop, *outcome.closeReason);
                co_return;
            }
            // Fails those waiting on this attempt while the loop goes on retrying. Once a
            // connection has opened, its waiters were already released.
            if (!outcome.opened) {
                std::string message = "Could not connect to the server";
                if (outcome.error) message += ": " + DescribeException(outcome.error);
                self->CompleteOutcome(
                    std::make_exception_ptr(EventSocketConnectException(message, std::nullopt)));
            }
            // A renewed session is tried at once, without a wait and without counting as a
            // failure.
            if (reconnectNow) continue;
            try {
                // A move adds its own pause in front of the usual retry wait.
                if (decision.next == AfterClose::RetryAfterMove) {
                    auto moving = Delay(Ms(MoveWaitMs), token);
                    co_await moving;
                }
                ++failures;
                auto retry = Delay(Ms(RetryWaitMs(failures)), token);
                co_await retry;
            } catch (const OperationCanceledException&) {
                break;
            }
        }
    }

    // The loop ended for good on the server's word; StartSocket may start a new one.
    void Stopped(const std::shared_ptr<CancellationTokenSource>& stop, const std::string& reason) {
        // StopSocket or a newer start has replaced the source, so this loop's ending no longer
        // concerns the service.
        if (cancelSource != stop) return;
        stoppedBy = reason;
        running = false;
        cancelSource.reset();
        CancelPing();
        // Callers waiting for a connection get the server's reason, where those of a failed
        // attempt get none.
        CompleteOutcome(std::make_exception_ptr(
            EventSocketConnectException("The server closed the connection: " + reason, reason)));
        Post([reason](EventSocketServices& s) { s.OnStopped.Raise(reason); });
    }

    static Task<void> SendWhenConnected(std::shared_ptr<Impl> self, std::string packet,
                                        CancellationToken callEnded,
                                        std::function<void(uint64_t)> onSent) {
        // Ends the wait on whichever comes first, the end of the call or the time limit.
        auto limit = CancellationTokenSource::CreateLinkedTokenSource(callEnded);
        limit->CancelAfter(Ms(SendWaitMs));
        std::weak_ptr<Impl> weak = self;
        try {
            std::function<bool()> connected = [weak] {
                auto s = weak.lock();
                return !s || s->isConnected;
            };
            auto waiting = WaitUntil(connected, Ms(SendPollMs), limit->Token());
            co_await waiting;
        } catch (const OperationCanceledException&) {
            // Both causes arrive as the same exception, so the caller's own token tells them
            // apart.
            if (callEnded.IsCancellationRequested())
                Log::Info("event socket: request dropped, its call has ended");
            else
                Log::Error("event socket: no connection within {} ms; request dropped", SendWaitMs);
            co_return;
        }
        // The call may have ended in the same moment the connection came up; its request is then
        // dropped unsent.
        if (callEnded.IsCancellationRequested()) co_return;
        if (!self->socketAdapter) co_return;
        self->socketAdapter->Send(std::move(packet));
        // Tells the caller which connection carried the request, for comparison with
        // ConnectionNumber later.
        if (onSent) onSent(self->connections);
    }
};

EventSocketServices::EventSocketServices(std::string baseUrl, EventSocketOptions options)
    : _impl(std::make_shared<Impl>()) {
    _impl->owner = this;
    // Binds the service to the loop current at construction, which then runs its timers and posted
    // events.
    _impl->loop = &MainLoop::Current();
    _impl->url = getWebSocketUri(baseUrl + "/core/ws/event");
    _impl->options = std::move(options);
    // The raw pointer is enough: the event belongs to this object, which also holds the Impl.
    OnEventReceived.Add([impl = _impl.get()](const std::string& text) {
        try {
            impl->listeners.CompileEvent(text);
        } catch (const std::exception& e) {
            Log::Error("event socket: push dropped: {}", e.what());
        }
    });
}

// Plain text is allowed when either the options or the configuration allow it; the configuration
// cannot switch it off.
EventSocketServices::EventSocketServices(const Network::NetworkConfig& config,
                                         EventSocketOptions options)
    : EventSocketServices(config.BaseUrl(), [&] {
          options.allowPlainText = options.allowPlainText || config.AllowsPlainText();
          return std::move(options);
      }()) {}

// Stops the loop first, then clears both pointers, so coroutines still winding down and events
// already queued find no owner and skip their raise.
EventSocketServices::~EventSocketServices() {
    Dispose();
    _impl->owner = nullptr;
    _impl->receiver = nullptr;
}

std::string EventSocketServices::getWebSocketUri(const std::string& uri) {
    if (uri.size() > 4 && uri.compare(0, 4, "http") == 0) return "ws" + uri.substr(4);
    return uri;
}

void EventSocketServices::StartSocket() {
    // A second start while running does nothing, so there is one loop per start.
    if (_impl->running) return;
    _impl->running = true;
    _impl->stoppedBy.reset();
    // A cancelled source stays cancelled, so a restart needs a new one.
    _impl->cancelSource = std::make_shared<CancellationTokenSource>();
    Forget(Impl::RunLoop(_impl, _impl->cancelSource));
    // A fresh timer each start, so a start after Dispose pings again.
    _impl->ArmPing(_impl->pingTimeout / 2, _impl->pingTimeout / 2);
}

void EventSocketServices::StopSocket() {
    if (!_impl->running) return;
    _impl->running = false;
    // Taken out before cancelling, so whatever runs during Cancel already sees the socket as
    // stopped. The connected flag is left to Attempt, which clears it when its connection ends.
    auto stop = std::exchange(_impl->cancelSource, nullptr);
    if (stop && !stop->IsCancellationRequested()) stop->Cancel();
    _impl->CancelPing();
    _impl->CompleteOutcome(std::make_exception_ptr(
        EventSocketConnectException("The event socket was stopped", std::nullopt)));
}

void EventSocketServices::Dispose() { StopSocket(); }

// Waits for the outcome of one attempt, not for eventual success: a failed attempt throws although
// the loop keeps retrying. It throws at once when the socket is not running, since no outcome
// would come.
Task<void> EventSocketServices::WaitForConnection(CancellationToken token) {
    auto impl = _impl;
    if (impl->isConnected) co_return;
    if (!impl->running) {
        if (impl->stoppedBy)
            throw EventSocketConnectException(
                "The server closed the connection: " + *impl->stoppedBy, impl->stoppedBy);
        throw EventSocketConnectException("The event socket is not started", std::nullopt);
    }
    // Holds on to the current source, because CompleteOutcome swaps the member for a new one.
    auto outcome = impl->nextOutcome;
    TaskCompletionSource<void> cancelled;
    auto registration = token.Register([cancelled]() mutable { cancelled.TrySetCanceled(); });
    auto waited = outcome->GetTask();
    if (token.CanBeCanceled()) {
        // Completed by the outcome or by the cancellation, whichever is first; later completions
        // have no effect.
        TaskCompletionSource<void> first;
        waited.State()->OnCompleted([first]() mutable { first.TrySetResult(); });
        cancelled.GetTask().State()->OnCompleted([first]() mutable { first.TrySetResult(); });
        co_await first.GetTask();
        // An outcome that is already there wins over a cancellation. Otherwise the abandoned task
        // is marked observed, so its later failure is not reported as unhandled.
        if (token.IsCancellationRequested() && !waited.IsCompleted()) {
            waited.State()->MarkObserved();
            throw OperationCanceledException();
        }
    }
    co_await waited;
}

void EventSocketServices::Send(std::string message, CancellationToken callEnded,
                               std::function<void(uint64_t)> onSent) {
    Log::Info("Socket Request Sending => Message : {}", RedactForLog(message));
    // Built once, here, so a request that has to wait still carries the user id of the moment it
    // was made.
    std::string packet = NetworkEventPacket::API(_impl->UserId(), std::move(message)).Serialize();
    if (callEnded.IsCancellationRequested()) return;
    if (_impl->isConnected && _impl->socketAdapter) {
        _impl->socketAdapter->Send(std::move(packet));
        if (onSent) onSent(_impl->connections);
        return;
    }
    // Not connected yet: the request waits in its own coroutine and is dropped if no connection
    // comes in time.
    Forget(Impl::SendWhenConnected(_impl, std::move(packet), callEnded, std::move(onSent)));
}

void EventSocketServices::Send(const RestSocketModel& message) {
    NetworkAdapter::Json::Value json = NetworkAdapter::Json::Value::object();
    json["type"] = static_cast<int32_t>(message.type);
    NetworkAdapter::Json::Value header = NetworkAdapter::Json::Value::array();
    // Each header entry becomes an object, so a key "a" with value "b" is written as {"Item1":
    // "a", "Item2": "b"}.
    for (const auto& [key, value] : message.header)
        header.push_back({{"Item1", key}, {"Item2", value}});
    json["header"] = header;
    json["data"] = message.data;
    json["errorMessage"] = NetworkAdapter::Json::ToJson(message.errorMessage);
    std::string packet =
        NetworkEventPacket::API(_impl->UserId(), NetworkAdapter::Json::Dump(json)).Serialize();
    if (_impl->isConnected && _impl->socketAdapter) {
        _impl->socketAdapter->Send(std::move(packet));
        return;
    }
    // The empty token cannot be cancelled, which leaves the time limit as the one thing that ends
    // the wait early.
    Forget(Impl::SendWhenConnected(_impl, std::move(packet), {}, {}));
}

// Passing null detaches the receiver; API answers then log an error but still raise
// OnApiDataRecieved.
void EventSocketServices::SetISocketMessageReceived(ISocketMessageReceived* receiver) {
    _impl->receiver = receiver;
}
ISocketMessageReceived* EventSocketServices::SocketMessageReceiver() const {
    return _impl->receiver;
}
bool EventSocketServices::IsConnect() const { return _impl->isConnected; }
bool EventSocketServices::IsRunning() const { return _impl->running; }
// Is 0 until the first connection opens and keeps its value after a disconnect.
uint64_t EventSocketServices::ConnectionNumber() const { return _impl->connections; }
int32_t EventSocketServices::PingTimeoutMs() const { return _impl->pingTimeout; }
const std::string& EventSocketServices::Url() const { return _impl->url; }
std::optional<std::string> EventSocketServices::StoppedBy() const { return _impl->stoppedBy; }
Network::EventSocket::EventSocketListeners& EventSocketServices::EventListeners() {
    return _impl->listeners;
}

} // namespace Network::EventSocket
