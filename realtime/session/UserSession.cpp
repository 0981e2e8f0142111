/*
 * Runs either end of a numbered packet exchange in which each side acknowledges how far it has
 * got. Sent reliable packets wait in sendQ until an acknowledgement covers them, and recId holds
 * the last number received or skipped. HandlePacket first deals with the packets that open or end
 * a session for its role, then with the traffic both roles share. UpdateTime turns silence into a
 * disconnect, which a later packet can undo, and silence past the session time-out into a leave,
 * which is final.
 */
#include "realtime/session/UserSession.hpp"

#include <charconv>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Random.hpp"

namespace NetworkAdapter::Services {

namespace {
// The packet's data without a copy of it.
const std::string& DataOf(const NetworkRoomPacket& packet) {
    static const std::string none;
    return packet.data ? *packet.data : none;
}

// The whole text must be a number that fits: "10000" passes, while an empty text, "10000ms" and
// "99999999999" throw.
int ParseTimeout(const std::map<std::string, std::string>& entries, const std::string& key) {
    auto it = entries.find(key);
    if (it == entries.end()) throw PacketFormatException("accept without " + key);
    int value = 0;
    const auto& text = it->second;
    auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || at != text.data() + text.size())
        throw PacketFormatException("accept " + key + " is not a 32-bit integer");
    return value;
}
} // namespace

UserSession::UserSession(std::shared_ptr<Platform::Async::GameClock> clock)
    : _clock(clock ? std::move(clock) : Platform::Async::MainLoop::Current().ClockPtr()),
      lastSentPing(_clock->Now()), lastReceive(_clock->Now()), lastTraffic(_clock->Now()) {}

std::string UserSession::NewSessionId() {
    static const char* digits = "0123456789abcdef";
    auto& random = Platform::Async::Random::Global();
    std::string id(32, '0');
    for (auto& c : id)
        c = digits[random.Range(0, 16)];
    return id;
}

void UserSession::SetupClient() {
    server = false;
    sessionId = NewSessionId();
}

void UserSession::SetupServer(int ping, int session) {
    pingTimeout = ping;
    sessionTimeout = session;
    server = true;
}

void UserSession::Emit(const NetworkRoomPacket& packet) {
    if (OnSend) OnSend(packet);
}

void UserSession::Queue(const NetworkRoomPacket& packet) {
    // A full queue keeps every packet: dropping the oldest would lose a player's command that
    // the peer then skips without anyone noticing.
    sendQ.push_back(packet);
    if (sendQ.size() > backPressure && !_warnedFull) {
        _warnedFull = true;
        Platform::Log::Warning("room session: {} packets wait for an acknowledgement",
                               sendQ.size());
    }
    if (sendQ.size() <= backPressure) _warnedFull = false;
}

void UserSession::Connect() {
    if (connected) return;
    connected = true;
    if (OnConnect) OnConnect();
}

void UserSession::Disconnect() {
    if (!connected) return;
    connected = false;
    if (OnDisconnect) OnDisconnect();
}

void UserSession::LeaveLocally() {
    if (left) return;
    left = true;
    if (OnLeave) OnLeave();
}

void UserSession::Reset() {
    sendId = 0;
    recId = 0;
    sendQ.clear();
}

void UserSession::SendMessage(const std::string& message, bool reliable) {
    if (!reliable) {
        Emit(NetworkRoomPacket::Message(message));
        return;
    }
    // Numbers start at 1, so recId 0 means nothing received yet. The packet is queued before it is
    // emitted, so one that the owner cannot put on the wire can still be resent.
    ++sendId;
    auto packet = NetworkRoomPacket::ReliableMessage(recId, sendId, message);
    Queue(packet);
    Emit(packet);
}

void UserSession::SendRecoveryMessage() {
    auto packet = NetworkRoomPacket::Recovery();
    Queue(packet);
    Emit(packet);
}

void UserSession::HandleClientConnect() {
    Emit(NetworkRoomPacket::Connect(sessionId.value_or("")));
}

void UserSession::Leave() {
    // Emitted first, since OnLeave may make the owner close the socket this packet needs.
    Emit(NetworkRoomPacket::Leave());
    LeaveLocally();
}

void UserSession::HandlePacket(const NetworkRoomPacket& packet) {
    using P = NetworkRoomPacket;
    if (!server) {
        if (packet.type == P::TYPE_REJECT) {
            LeaveLocally();
            return;
        }
        if (packet.type == P::TYPE_ACCEPT) {
            const auto entries = packet.GetDataDictionary();
            auto id = entries.find("sessionId");
            if (id == entries.end()) throw PacketFormatException("accept without sessionId");
            // The same id means the server still knows this session, so numbers and unacknowledged
            // packets are kept. Under another id they would not match the peer's count.
            if (sessionId && *sessionId != id->second) Reset();
            sessionId = id->second;
            pingTimeout = ParseTimeout(entries, "pingTimeout");
            sessionTimeout = ParseTimeout(entries, "sessionTimeout");
            // The accept is traffic too: without this a reconnection after a silence is
            // disconnected again by the first check. It does not keep the session itself
            // alive, though: a server that only ever accepts has let the session go.
            lastTraffic = Now();
            Connect();
            return;
        }
    } else {
        if (packet.type == P::TYPE_LEAVE) {
            LeaveLocally();
            return;
        }
        if (packet.type == P::TYPE_DISCONNECT) {
            Disconnect();
            return;
        }
        if (packet.type == P::TYPE_CONNECT) {
            const std::string id = packet.data.value_or("");
            if (sessionId && *sessionId != id) Reset();
            sessionId = id;
            Connect();
            Emit(P::Accept(id, pingTimeout, sessionTimeout));
            return;
        }
    }

    lastReceive = lastTraffic = Now();
    Connect();
    if (packet.HasAckId()) {
        // Acknowledgements are cumulative: ackId 7 removes 5, 6 and 7 and leaves 8. This precedes
        // the switch so that a resend request finds only what the peer still lacks.
        while (!sendQ.empty() && sendQ.front().msgId <= packet.ackId)
            sendQ.pop_front();
    }
    switch (packet.type) {
    case P::TYPE_RESEND: {
        if (sendQ.empty()) {
            Emit(P::Skip(recId, sendId));
            break;
        }
        const int64_t oldest = sendQ.front().msgId;
        // Numbers before the oldest queued packet cannot be sent again, so the peer is told to
        // pass over them. If it has 3 and the queue starts at 6, it skips to 5 and then gets 6
        // onwards.
        if (packet.ackId + 1 < oldest) Emit(P::Skip(recId, oldest - 1));
        // Emit runs the owner's code, which might change sendQ, so the loop walks a copy. Each
        // packet gets the current recId, as the one it was queued with may be old.
        const auto queued = sendQ;
        for (auto copy : queued) {
            copy.ackId = recId;
            Emit(copy);
        }
        break;
    }
    case P::TYPE_MESSAGE:
        if (OnMessage) OnMessage(DataOf(packet), false);
        break;
    case P::TYPE_PONG:
        // The peer has sent up to msgId, so a number above recId shows a loss. With recId 4 and
        // msgId 6, Resend(4) asks for 5 and 6.
        if (packet.msgId > recId) Emit(P::Resend(recId));
        break;
    case P::TYPE_PING:
        Emit(P::Pong(recId, sendId));
        if (packet.msgId > recId) Emit(P::Resend(recId));
        break;
    case P::TYPE_RELIABLE_MESSAGE:
        if (packet.msgId <= recId) break;
        if (packet.msgId == recId + 1) {
            // Moved before OnMessage, so a reliable reply sent from the handler already
            // acknowledges this message. With recId 4, message 4 is ignored as a duplicate, 5 is
            // delivered, and 7 is dropped with a resend request.
            recId = packet.msgId;
            if (OnMessage) OnMessage(DataOf(packet), true);
        } else {
            Emit(P::Resend(recId));
        }
        break;
    case P::TYPE_SKIP:
        if (packet.msgId > recId) recId = packet.msgId;
        break;
    default:
        break;
    }
}

void UserSession::UpdateTime() {
    using namespace std::chrono;
    const auto now = Now();
    const double sincePing = duration<double, std::milli>(now - lastSentPing).count();
    const double silence = duration<double, std::milli>(now - lastTraffic).count();
    const double sessionSilence = duration<double, std::milli>(now - lastReceive).count();
    // Only the server end pings, once half the ping time-out has passed: 5000 ms by default.
    if (server && sincePing >= pingTimeout / 2) {
        Emit(NetworkRoomPacket::Ping(recId, sendId));
        lastSentPing = now;
    }
    if (connected && silence >= pingTimeout) Disconnect();
    if (!left && sessionSilence >= sessionTimeout) Leave();
}

} // namespace NetworkAdapter::Services
