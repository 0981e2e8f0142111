/*
 * Plays the server side of a numbered room protocol over WebSocket, keeping one record per pair of
 * match and user that outlives single connections. OnOpen ties a connection to its record,
 * OnMessage hands each text to HandlePacket, and Accept starts or resumes the session. Reliable
 * messages wait in a queue until the peer's ack covers them, so an E request can have them sent
 * again. Test switches such as gap, hold and silence act on the way out, after numbering. One
 * mutex guards all records and settings, while the test's hooks and the rewrite run outside it.
 */
#include "testing/fakeserver/room/RoomServer.hpp"

#include <algorithm>
#include <charconv>
#include <random>

#include "platform/async/Log.hpp"
#include "testing/fakeserver/detail/StoreLocked.hpp"

namespace Testing::FakeServer::Room {
namespace {

// Tells a bare session id from a packet: 32 digits or lowercase hex letters. The packet letters
// handled here are uppercase, so no such packet can pass for a greeting.
bool IsGreeting(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Packets with these letters carry two numbers, "msgId;ackId;", ahead of their data; the others
// have data straight after the letter.
bool IsNumbered(char letter) {
    return letter == 'E' || letter == 'O' || letter == 'P' || letter == 'R' || letter == 'S';
}

struct Packet {
    char letter = 0;
    int64_t msgId = 0;
    int64_t ackId = 0;
    std::string data;
};

// The whole text must be a number that fits 64 bits: "12" gives 12, while "", "12x" and an
// overflowing value give nothing.
std::optional<int64_t> ParseNumber(const std::string& text) {
    int64_t value = 0;
    auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || at != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Splits "R5;3;{}" into letter R, msgId 5, ackId 3 and data "{}". Just the first two semicolons
// separate, so the data may hold more of them. "Mabc" has no numbers: its data is "abc" and both
// ids stay 0.
std::optional<Packet> Parse(const std::string& text) {
    if (text.empty()) return std::nullopt;
    Packet packet;
    packet.letter = text[0];
    size_t at = 1;
    if (IsNumbered(packet.letter)) {
        const size_t first = text.find(';', at);
        if (first == std::string::npos) return std::nullopt;
        const size_t second = text.find(';', first + 1);
        if (second == std::string::npos) return std::nullopt;
        auto msg = ParseNumber(text.substr(at, first - at));
        auto ack = ParseNumber(text.substr(first + 1, second - first - 1));
        if (!msg || !ack) return std::nullopt;
        packet.msgId = *msg;
        packet.ackId = *ack;
        at = second + 1;
    }
    packet.data = text.substr(at);
    return packet;
}

// The counterpart of Parse for numbered packets. Both semicolons are written even without data, as
// in "P4;2;", since Parse refuses a numbered packet that lacks one.
std::string Numbered(char letter, int64_t msgId, int64_t ackId, const std::string& data = "") {
    return std::string(1, letter) + std::to_string(msgId) + ";" + std::to_string(ackId) + ";" +
           data;
}

std::string NewSessionId() {
    // The fixed seed makes the sequence of ids the same in every run of the process.
    static std::mt19937_64 generator(0x5eed);
    static const char* digits = "0123456789abcdef";
    std::string id(32, '0');
    for (auto& c : id)
        c = digits[generator() % 16];
    return id;
}

// Gives an empty string when the header is absent or has another scheme; OnOpen then looks that up
// like any other token.
std::string BearerToken(const HttpRequest& request) {
    const auto header = request.Header("Authorization").value_or("");
    if (!header.starts_with("Bearer ")) return "";
    return header.substr(7);
}

} // namespace

void RoomServer::Install(FakeServer& server) {
    // Pings are scheduled through this pointer, so none are sent before Install. It does not own
    // the server.
    _server = &server;
    // shared_from_this needs this object to be held by a shared_ptr already.
    server.AddWebSocket(kPath, shared_from_this());
}

void RoomServer::AddMatch(const std::string& matchId) {
    std::lock_guard lock(_mutex);
    // The key's presence is what counts; OnOpen does not read the value.
    _matches[matchId] = true;
}

// Several tokens may lead to the same user id. They then share one record per match, and a second
// connection replaces the first.
void RoomServer::AddUser(const std::string& token, const std::string& userId) {
    std::lock_guard lock(_mutex);
    _users[token] = userId;
}

// Both values go out in the answer Accept sends, so a client accepted earlier learns of a change
// at its next accept.
void RoomServer::SetTimeouts(int pingTimeout, int sessionTimeout) {
    std::lock_guard lock(_mutex);
    _pingTimeout = pingTimeout;
    _sessionTimeout = sessionTimeout;
}

void RoomServer::SetPingInterval(std::chrono::milliseconds interval) {
    StoreLocked(_mutex, _pingInterval, interval);
}

void RoomServer::SetAcceptOnOpen(bool acceptOnOpen) {
    StoreLocked(_mutex, _acceptOnOpen, acceptOnOpen);
}

void RoomServer::SetResetAfterClose(bool reset) { StoreLocked(_mutex, _resetAfterClose, reset); }

// Called with the mutex held. The user's record keeps its connection until OnClosed reports the
// end.
void RoomServer::CloseConnection(WebSocketConnection& connection, uint16_t code,
                                 const std::string& reason) {
    if (_resetAfterClose)
        connection.CloseAndReset(code, reason);
    else
        connection.Close(code, reason);
}

void RoomServer::SetChangeSessionIdOnReconnect(bool change) {
    StoreLocked(_mutex, _changeSessionId, change);
}

void RoomServer::SetRelay(bool relay) { StoreLocked(_mutex, _relay, relay); }

// Stops the relay for this match, even with SetRelay on: clients' messages are recorded and passed
// to the hook, but not forwarded to the other users.
void RoomServer::SetHosted(const std::string& matchId) {
    std::lock_guard lock(_mutex);
    _hosted[matchId] = true;
}

void RoomServer::SetEcho(bool echo) { StoreLocked(_mutex, _echo, echo); }

// Covers the raw received texts and messages; the accepted reliable and unreliable data are
// collected regardless.
void RoomServer::SetRecording(bool record) { StoreLocked(_mutex, _record, record); }

// Works both ways: Emit sends nothing to the user, and OnMessage records what arrives without
// handling it, so its acks do not count either.
void RoomServer::SetSilent(const std::string& match, const std::string& user, bool silent) {
    std::lock_guard lock(_mutex);
    UserOf(match, user).silent = silent;
}

void RoomServer::SetAcceptOnly(const std::string& match, const std::string& user, bool acceptOnly) {
    std::lock_guard lock(_mutex);
    UserOf(match, user).acceptOnly = acceptOnly;
}

void RoomServer::SetOnClientMessage(
    std::function<void(const std::string&, const std::string&, const std::string&)> hook) {
    std::lock_guard lock(_mutex);
    _hook = std::move(hook);
}

// Creates the record at first mention, so a test can set switches or queue messages before the
// user connects. The caller must hold the mutex.
RoomServer::User& RoomServer::UserOf(const std::string& match, const std::string& user) {
    return _state[{match, user}];
}

// The gate for outgoing text: without an open connection the text is dropped here, and a reliable
// message survives because it was queued first. With acceptOnly set, just texts starting with 'A'
// pass, so a client gets its accept and then nothing.
void RoomServer::Emit(User& user, const std::string& text) {
    if (user.silent || !user.connection || !user.connection->IsOpen()) return;
    if (user.acceptOnly && !text.starts_with('A')) return;
    user.connection->SendText(text);
}

// Numbers and queues the message before looking at any switch, so one that is swallowed, held or
// sent to nobody can still be fetched with E. The caller must hold the mutex.
void RoomServer::SendReliableLocked(const std::string&, User& user, const std::string& json) {
    auto& state = user.state;
    ++state.sendId;
    user.queue.push_back({state.sendId, json});
    state.queued.push_back(state.sendId);
    const std::string text = Numbered('R', state.sendId, state.recId, json);
    // Suppose the next number is 5: it is used up but not sent, so the client sees R6 follow R4
    // and has a gap to ask about.
    if (user.gapNext) {
        user.gapNext = false;
        return;
    }
    // Keeps this text back until the next reliable message has gone out: with 5 held, the client
    // gets 6 and then 5. If a gap is also pending, the gap takes this message and the hold the one
    // after.
    if (user.holdNext) {
        user.holdNext = false;
        user.held = text;
        return;
    }
    Emit(user, text);
    user.lastReliable = text;
    if (user.held) {
        Emit(user, *user.held);
        user.held.reset();
    }
}

void RoomServer::SendReliable(const std::string& match, const std::string& user,
                              const std::string& json) {
    std::function<std::string(const std::string&, const std::string&, const std::string&)> rewrite;
    {
        std::lock_guard lock(_mutex);
        if (!_rewrite) {
            SendReliableLocked(match, UserOf(match, user), json);
            return;
        }
        // Copied under the lock so that SetOutgoingRewrite may replace it while this call is
        // running.
        rewrite = _rewrite;
    }
    // Outside the lock: the rewrite may be slow, and it must not hold up the other users.
    const std::string sent = rewrite(match, user, json);
    // The number is given only now, so parallel calls are numbered in the order their rewrites
    // finish.
    std::lock_guard lock(_mutex);
    SendReliableLocked(match, UserOf(match, user), sent);
}

void RoomServer::SetOutgoingRewrite(
    std::function<std::string(const std::string& match, const std::string& user,
                              const std::string& json)>
        rewrite) {
    std::lock_guard lock(_mutex);
    _rewrite = std::move(rewrite);
}

// Has no number and no place in the queue: if the user is offline or silent, the message is lost.
void RoomServer::SendUnreliable(const std::string& match, const std::string& user,
                                const std::string& json) {
    std::lock_guard lock(_mutex);
    Emit(UserOf(match, user), "M" + json);
}

void RoomServer::SendRaw(const std::string& match, const std::string& user,
                         const std::string& text) {
    std::lock_guard lock(_mutex);
    Emit(UserOf(match, user), text);
}

// Goes to the connection directly rather than through Emit, so silent and acceptOnly do not hold
// these frames back.
void RoomServer::SendRawFrames(const std::string& match, const std::string& user,
                               std::vector<uint8_t> payload, bool binary,
                               std::vector<size_t> frameSizes) {
    std::lock_guard lock(_mutex);
    auto& state = UserOf(match, user);
    if (state.connection)
        state.connection->SendFrames(std::move(payload), binary, std::move(frameSizes));
}

void RoomServer::Ping(const std::string& match, const std::string& user) {
    std::lock_guard lock(_mutex);
    auto& state = UserOf(match, user);
    Emit(state, Numbered('P', state.state.sendId, state.state.recId));
}

void RoomServer::SendReject(const std::string& match, const std::string& user) {
    SendRaw(match, user, "J");
}

void RoomServer::InjectGap(const std::string& match, const std::string& user) {
    std::lock_guard lock(_mutex);
    UserOf(match, user).gapNext = true;
}

void RoomServer::DuplicateLast(const std::string& match, const std::string& user) {
    std::lock_guard lock(_mutex);
    auto& state = UserOf(match, user);
    // Repeats the text exactly, including its old number and ack. A message that was swallowed or
    // held does not count as the last one.
    if (state.lastReliable) Emit(state, *state.lastReliable);
}

void RoomServer::HoldNext(const std::string& match, const std::string& user) {
    std::lock_guard lock(_mutex);
    UserOf(match, user).holdNext = true;
}

void RoomServer::Close(const std::string& match, const std::string& user, uint16_t code,
                       const std::string& reason) {
    std::lock_guard lock(_mutex);
    auto& state = UserOf(match, user);
    if (state.connection) CloseConnection(*state.connection, code, reason);
}

void RoomServer::Drop(const std::string& match, const std::string& user) {
    std::lock_guard lock(_mutex);
    auto& state = UserOf(match, user);
    if (state.connection) state.connection->Drop();
}

RoomUserState RoomServer::State(const std::string& match, const std::string& user) const {
    std::lock_guard lock(_mutex);
    // Uses find, not UserOf, so asking about an unknown user gives an empty state and creates no
    // record.
    auto it = _state.find({match, user});
    return it == _state.end() ? RoomUserState{} : it->second.state;
}

std::optional<HttpResponse> RoomServer::OnUpgrade(const HttpRequest&) {
    // Refusals travel as close reasons after the upgrade, which is what the clients read.
    return std::nullopt;
}

void RoomServer::OnOpen(const std::shared_ptr<WebSocketConnection>& connection) {
    const auto& request = connection->Request();
    const std::string match = request.path.substr(std::string(kPath).size());
    std::unique_lock lock(_mutex);
    // A refused connection never enters _connections, so OnMessage and OnClosed ignore it later.
    if (!_matches.count(match)) {
        CloseConnection(*connection, 4004, "ROOM-NOT-FOUND");
        return;
    }
    auto token = _users.find(BearerToken(request));
    if (token == _users.end()) {
        CloseConnection(*connection, 4001, "UNAUTHORIZED");
        return;
    }
    const Key key{match, token->second};
    auto& user = _state[key];
    // One user has one live connection per match; the newcomer wins. The old one's close may be
    // reported after the replacement, which OnClosed allows for.
    if (user.connection && user.connection->IsOpen())
        CloseConnection(*user.connection, 4000, "DUPLICATE");
    user.connection = connection;
    user.state.handshakes.push_back(request);
    ++user.state.connections;
    user.state.connected = true;
    _connections[connection->Id()] = key;
    if (_acceptOnOpen) Accept(user, std::nullopt);
}

// Decides between a fresh and a resumed session. A greeting equal to the stored id, or none at
// all, keeps the numbers and the queue, so unacknowledged messages outlast a reconnect. The caller
// must hold the mutex.
void RoomServer::Accept(User& user, const std::optional<std::string>& greeting) {
    auto& state = user.state;
    if (!state.sessionId) {
        state.sessionId = greeting.value_or(NewSessionId());
    } else if (_changeSessionId && state.connections > 1 && greeting == state.sessionId) {
        state.sessionId = NewSessionId();
        state.sendId = state.recId = 0;
        state.queued.clear();
        user.queue.clear();
    } else if (greeting && *greeting != *state.sessionId) {
        // A new session of the client: its numbering starts again.
        state.sessionId = *greeting;
        state.sendId = state.recId = 0;
        state.queued.clear();
        user.queue.clear();
    }
    Emit(user, "AsessionId=" + *state.sessionId + ";pingTimeout=" + std::to_string(_pingTimeout) +
                   ";sessionTimeout=" + std::to_string(_sessionTimeout));
    // Follows the accept at once with the current numbers, so a client that missed messages while
    // away can see it and ask for them.
    Emit(user, Numbered('P', state.sendId, state.recId));
    if (_pingInterval.count() > 0) {
        // Accept has just the record, so its key is found by address. Raising the generation ends
        // the ping chain of an earlier accept; otherwise two chains would run side by side.
        for (auto& [key, candidate] : _state)
            if (&candidate == &user) SchedulePing(key, ++user.pingGeneration);
    }
}

void RoomServer::SchedulePing(const Key& key, uint64_t generation) {
    if (!_server) return;
    // A weak pointer keeps a pending timer from holding the room server alive.
    auto weak = weak_from_this();
    _server->PostAfter(_pingInterval, [weak, key, generation] {
        auto self = weak.lock();
        if (!self) return;
        std::lock_guard lock(self->_mutex);
        auto& user = self->_state[key];
        // The chain ends here when a newer accept has started its own or the connection is gone;
        // otherwise it sends one ping and schedules the next.
        if (user.pingGeneration != generation || !user.connection || !user.connection->IsOpen())
            return;
        self->Emit(user, Numbered('P', user.state.sendId, user.state.recId));
        self->SchedulePing(key, generation);
    });
}

void RoomServer::OnMessage(const std::shared_ptr<WebSocketConnection>& connection,
                           const WebSocketMessage& message) {
    std::function<void(const std::string&, const std::string&, const std::string&)> hook;
    std::function<void(const std::string&, const std::string&)> leftHook;
    std::vector<std::string> delivered;
    Key key;
    {
        std::lock_guard lock(_mutex);
        auto it = _connections.find(connection->Id());
        if (it == _connections.end()) return;
        key = it->second;
        auto& user = _state[key];
        if (_record) {
            user.state.received.push_back(message.text);
            user.state.messages.push_back(message);
        }
        if (message.inflateFailed) {
            Platform::Log::Warning("fake room server: a message that does not inflate");
            return;
        }
        // A replaced connection may still deliver messages; they are recorded above but must not
        // change the session of the new one.
        if (user.connection != connection || user.silent) return;
        // HandlePacket appends each accepted reliable message to clientMessages, so whatever lies
        // past this size afterwards is new and goes to the hook. Duplicates and messages after a
        // gap add nothing.
        const size_t before = user.state.clientMessages.size();
        const bool wasLeft = user.state.left;
        HandlePacket(key.first, key.second, user, message.text);
        // The hook is called for the change to left, so a repeated L does not call it again.
        if (!wasLeft && user.state.left) leftHook = _leftHook;
        delivered.assign(user.state.clientMessages.begin() + static_cast<long>(before),
                         user.state.clientMessages.end());
        hook = _hook;
    }
    // Called after the lock is released, so a hook may call SendReliable or other methods here
    // without deadlocking on the mutex.
    if (hook)
        for (const auto& json : delivered)
            hook(key.first, key.second, json);
    if (leftHook) leftHook(key.first, key.second);
}

void RoomServer::SetOnUserLeft(
    std::function<void(const std::string& match, const std::string& user)> hook) {
    std::lock_guard lock(_mutex);
    _leftHook = std::move(hook);
}

// Runs under the mutex held by OnMessage. Greetings come first, then packets without numbers, and
// numbered ones last, after their ack has trimmed the queue.
void RoomServer::HandlePacket(const std::string& match, const std::string& userId, User& user,
                              const std::string& text) {
    auto& state = user.state;
    if (IsGreeting(text)) {
        Accept(user, text);
        return;
    }
    auto packet = Parse(text);
    if (!packet) {
        Platform::Log::Warning("fake room server: ignored a malformed packet");
        return;
    }
    switch (packet->letter) {
    case 'C':
        Accept(user, packet->data);
        return;
    // Marks the user as left without closing the connection; OnMessage sees the change and calls
    // the hook.
    case 'L':
        state.left = true;
        return;
    case 'B':
        Platform::Log::Info("fake room server: recovery from {}; numbering to it starts again",
                            userId);
        // Restarts just the outgoing numbering, so the next reliable message is 1. recId stays,
        // and the client's own numbering goes on.
        state.sendId = 0;
        state.queued.clear();
        user.queue.clear();
        return;
    case 'M':
        state.unreliable.push_back(packet->data);
        if (_relay && !_hosted.count(match))
            for (auto& [key, other] : _state)
                if (key.first == match && key.second != userId) Emit(other, "M" + packet->data);
        return;
    default:
        break;
    }
    if (!IsNumbered(packet->letter)) return;
    // Every numbered packet acknowledges, whatever its letter. With 3, 4 and 5 queued, ack 4
    // leaves 5. The queue and state.queued hold the same numbers in the same order and must shrink
    // together.
    while (!user.queue.empty() && user.queue.front().msgId <= packet->ackId) {
        user.queue.erase(user.queue.begin());
        state.queued.erase(state.queued.begin());
    }
    switch (packet->letter) {
    case 'E':
        // Nothing is left to resend, so S tells the client to move its count up to sendId.
        if (user.queue.empty()) {
            Emit(user, Numbered('S', state.sendId, state.recId));
            break;
        }
        // Some numbers after the client's ack are no longer queued. With ack 1 and a queue of 4
        // and 5, S3 moves it past 2 and 3, then R4 and R5 follow.
        if (packet->ackId + 1 < user.queue.front().msgId)
            Emit(user, Numbered('S', user.queue.front().msgId - 1, state.recId));
        for (const auto& sent : user.queue)
            Emit(user, Numbered('R', sent.msgId, state.recId, sent.data));
        break;
    case 'P':
        Emit(user, Numbered('O', state.sendId, state.recId));
        [[fallthrough]];
    case 'O':
        // The peer has sent up to msgId but less has arrived, so E asks for everything after
        // recId. A P gets its O first and then shares this check.
        if (packet->msgId > state.recId) Emit(user, Numbered('E', 0, state.recId));
        break;
    case 'S':
        // Skips forward, never back; a later R at or below the new recId counts as a duplicate.
        if (packet->msgId > state.recId) state.recId = packet->msgId;
        break;
    case 'R':
        // Accepts exactly the next number. With recId 4, R4 is dropped as a duplicate, R6 is
        // dropped and answered with "E0;4;", and R5 is taken. There is no separate ack: recId
        // travels in the next numbered packet sent.
        if (packet->msgId <= state.recId) break;
        if (packet->msgId > state.recId + 1) {
            Emit(user, Numbered('E', 0, state.recId));
            break;
        }
        state.recId = packet->msgId;
        state.clientMessages.push_back(packet->data);
        // Each other user of the match gets the message under their own numbering, and it is
        // queued even while they are offline. These copies do not pass through the outgoing
        // rewrite.
        if (_relay && !_hosted.count(match))
            for (auto& [key, other] : _state)
                if (key.first == match && key.second != userId)
                    SendReliableLocked(match, other, packet->data);
        if (_echo) SendReliableLocked(match, user, packet->data);
        break;
    default:
        break;
    }
}

void RoomServer::OnClosed(const std::shared_ptr<WebSocketConnection>& connection,
                          const WebSocketCloseInfo& info) {
    std::lock_guard lock(_mutex);
    auto it = _connections.find(connection->Id());
    if (it == _connections.end()) return;
    auto& user = _state[it->second];
    user.state.closes.push_back(info);
    // When a newer connection has taken over, the old one's close is recorded but must not mark
    // the user as disconnected.
    if (user.connection == connection) {
        user.connection.reset();
        user.state.connected = false;
    }
    _connections.erase(it);
}

} // namespace Testing::FakeServer::Room
