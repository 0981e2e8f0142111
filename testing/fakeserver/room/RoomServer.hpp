#pragma once
// The room socket of the fake server: /core/ws/room/<matchId> with the bearer check, and the
// server's side of the room session protocol per (match, user): accept, pings, numbering,
// acknowledgements, resend and skip; relaying of client commands to the other players; and
// the faults a test needs (gaps, duplicates, reordering, silence, drops, close reasons).
// Every operation may be called from any thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/fakeserver/FakeServer.hpp"

namespace Testing::FakeServer::Room {

struct RoomUserState {
    std::optional<std::string> sessionId;
    int64_t sendId = 0;
    int64_t recId = 0;
    std::vector<int64_t> queued;             // numbers of reliable messages not yet acknowledged
    int connections = 0;                     // upgrades accepted so far
    bool connected = false;                  // a connection is open now
    bool left = false;                       // the client sent L
    std::vector<std::string> received;       // every text message received, in order
    std::vector<WebSocketMessage> messages;  // the same with frames and raw payload
    std::vector<std::string> clientMessages; // reliable client commands delivered in order
    std::vector<std::string> unreliable;     // M payloads received
    std::vector<HttpRequest> handshakes;     // every upgrade request of this user
    std::vector<WebSocketCloseInfo> closes;  // how each connection ended
};

class RoomServer final : public IWebSocketHandler, public std::enable_shared_from_this<RoomServer> {
public:
    static constexpr const char* kPath = "/core/ws/room/";

    void Install(FakeServer& server);

    // Matches the server knows; any other id is closed with ROOM-NOT-FOUND.
    void AddMatch(const std::string& matchId);
    // Bearer token -> user id. A bad or missing token is closed with UNAUTHORIZED.
    void AddUser(const std::string& token, const std::string& userId);

    // The accept's time-outs (10000 / 300000 ms by default).
    void SetTimeouts(int pingTimeout, int sessionTimeout);
    // Wall time between pings; zero (the default for tests) sends one ping after the accept
    // only. The program uses pingTimeout / 2.
    void SetPingInterval(std::chrono::milliseconds interval);
    // Send the accept at once on upgrade instead of waiting for the greeting.
    void SetAcceptOnOpen(bool acceptOnOpen);
    // Every close from now on (ROOM-NOT-FOUND, UNAUTHORIZED, DUPLICATE, Close) sends its Close
    // frame and resets the connection at once, as a server or proxy that ends with a reset does.
    void SetResetAfterClose(bool reset);
    // Give every reconnection a new session id (the client then resets its numbering).
    void SetChangeSessionIdOnReconnect(bool change);
    // Relay each delivered client command to the other users of the match (on by default);
    // echo it back to its sender.
    void SetRelay(bool relay);
    void SetEcho(bool echo);
    // A silent user gets nothing at all any more (no answers, no pings).
    void SetSilent(const std::string& match, const std::string& user, bool silent);
    // The user's connections are accepted and get nothing else (no pings, no answers).
    void SetAcceptOnly(const std::string& match, const std::string& user, bool acceptOnly);
    // Keep every received message in the state (on by default; benchmarks turn it off).
    void SetRecording(bool record);

    // Called on the server's thread for every reliable command delivered in order.
    void SetOnClientMessage(
        std::function<void(const std::string& match, const std::string& user, const std::string&)>
            hook);

    // Called on the server's thread when a user sends the leave packet.
    void SetOnUserLeft(std::function<void(const std::string& match, const std::string& user)> hook);

    void SendReliable(const std::string& match, const std::string& user, const std::string& json);
    // A hostile server: every command SendReliable sends goes out as `rewrite` returns it (its
    // own text to leave it as it is). Called on the sender's thread, outside the server's lock;
    // it must not call back into the server. An empty function ends the rewriting.
    void
    SetOutgoingRewrite(std::function<std::string(const std::string& match, const std::string& user,
                                                 const std::string& json)>
                           rewrite);
    void SendUnreliable(const std::string& match, const std::string& user, const std::string& json);
    void SendRaw(const std::string& match, const std::string& user, const std::string& text);
    void SendRawFrames(const std::string& match, const std::string& user,
                       std::vector<uint8_t> payload, bool binary, std::vector<size_t> frameSizes);
    void Ping(const std::string& match, const std::string& user);
    void SendReject(const std::string& match, const std::string& user);
    // The next reliable message is numbered and kept but not sent (the client sees a gap).
    void InjectGap(const std::string& match, const std::string& user);
    // The last reliable message sent goes out once more.
    void DuplicateLast(const std::string& match, const std::string& user);
    // The next reliable message is held back and sent right after the one that follows it.
    void HoldNext(const std::string& match, const std::string& user);
    void Close(const std::string& match, const std::string& user, uint16_t code,
               const std::string& reason);
    void Drop(const std::string& match, const std::string& user);

    RoomUserState State(const std::string& match, const std::string& user) const;

    // IWebSocketHandler
    std::optional<HttpResponse> OnUpgrade(const HttpRequest& request) override;
    void OnOpen(const std::shared_ptr<WebSocketConnection>& connection) override;
    void OnMessage(const std::shared_ptr<WebSocketConnection>& connection,
                   const WebSocketMessage& message) override;
    void OnClosed(const std::shared_ptr<WebSocketConnection>& connection,
                  const WebSocketCloseInfo& info) override;

private:
    struct User {
        RoomUserState state;
        struct Sent {
            int64_t msgId;
            std::string data;
        };
        std::vector<Sent> queue;
        std::shared_ptr<WebSocketConnection> connection;
        bool silent = false;
        bool acceptOnly = false;
        bool gapNext = false;
        bool holdNext = false;
        std::optional<std::string> held;
        std::optional<std::string> lastReliable;
        uint64_t pingGeneration = 0;
    };
    using Key = std::pair<std::string, std::string>;

    User& UserOf(const std::string& match, const std::string& user);
    // Both under the lock.
    void Emit(User& user, const std::string& text);
    void SendReliableLocked(const std::string& match, User& user, const std::string& json);
    void Accept(User& user, const std::optional<std::string>& greeting);
    void HandlePacket(const std::string& match, const std::string& userId, User& user,
                      const std::string& text);
    void SchedulePing(const Key& key, uint64_t generation);
    // Under the lock.
    void CloseConnection(WebSocketConnection& connection, uint16_t code, const std::string& reason);

    FakeServer* _server = nullptr;
    mutable std::mutex _mutex;
    std::map<std::string, bool> _matches;
    std::map<std::string, std::string> _users; // token -> user id
    std::map<Key, User> _state;
    std::map<uint64_t, Key> _connections; // connection id -> (match, user)
    int _pingTimeout = 10000;
    int _sessionTimeout = 300000;
    std::chrono::milliseconds _pingInterval{0};
    bool _acceptOnOpen = false;
    bool _resetAfterClose = false;
    bool _changeSessionId = false;
    bool _relay = true;
    bool _echo = false;
    bool _record = true;
    std::function<void(const std::string&, const std::string&, const std::string&)> _hook;
    std::function<void(const std::string&, const std::string&)> _leftHook;
    std::function<std::string(const std::string&, const std::string&, const std::string&)> _rewrite;
};

} // namespace Testing::FakeServer::Room
