#pragma once
// One packet of the room session protocol: a type letter, and for the numbered letters
// (E, O, P, R, S) a message number and an acknowledgement: "<L><msgId>;<ackId>;<data>".
// Other letters are "<L>" or "<L><data>".

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace NetworkAdapter::Services {

// Text that is not a packet.
class PacketFormatException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct NetworkRoomPacket {
    static constexpr char TYPE_PING = 'P';
    static constexpr char TYPE_PONG = 'O';
    static constexpr char TYPE_RELIABLE_MESSAGE = 'R';
    static constexpr char TYPE_MESSAGE = 'M';
    static constexpr char TYPE_RESEND = 'E';
    static constexpr char TYPE_SKIP = 'S';
    static constexpr char TYPE_CONNECT = 'C';
    static constexpr char TYPE_DISCONNECT = 'D';
    static constexpr char TYPE_REJECT = 'J';
    static constexpr char TYPE_LEAVE = 'L';
    static constexpr char TYPE_ACCEPT = 'A';
    static constexpr char TYPE_RECOVERY = 'B';

    char type = 0;
    int64_t msgId = 0;
    int64_t ackId = 0;
    std::optional<std::string> data;

    NetworkRoomPacket() = default;
    NetworkRoomPacket(char letter, int64_t msg, int64_t ack, std::optional<std::string> payload)
        : type(letter), msgId(msg), ackId(ack), data(std::move(payload)) {}
    // Parses; throws PacketFormatException (or std::out_of_range for a number that does not
    // fit in 64 bits).
    explicit NetworkRoomPacket(const std::string& str);

    std::string Serialize() const;
    bool HasMsgId() const;
    bool HasAckId() const;
    // "k=v;k=v": throws PacketFormatException for an entry without '=' or a repeated key.
    std::map<std::string, std::string> GetDataDictionary() const;
    static char PeekType(const std::string& str);

    static NetworkRoomPacket Ping(int64_t ackId, int64_t msgId) {
        return {TYPE_PING, msgId, ackId, {}};
    }
    static NetworkRoomPacket Pong(int64_t ackId, int64_t msgId) {
        return {TYPE_PONG, msgId, ackId, {}};
    }
    static NetworkRoomPacket ReliableMessage(int64_t ackId, int64_t msgId, std::string message) {
        return {TYPE_RELIABLE_MESSAGE, msgId, ackId, std::move(message)};
    }
    static NetworkRoomPacket Message(std::string message) {
        return {TYPE_MESSAGE, 0, 0, std::move(message)};
    }
    static NetworkRoomPacket Resend(int64_t ackId) { return {TYPE_RESEND, 0, ackId, {}}; }
    static NetworkRoomPacket Skip(int64_t ackId, int64_t msgId) {
        return {TYPE_SKIP, msgId, ackId, {}};
    }
    static NetworkRoomPacket Connect(std::string sessionId) {
        return {TYPE_CONNECT, 0, 0, std::move(sessionId)};
    }
    static NetworkRoomPacket Disconnect() { return {TYPE_DISCONNECT, 0, 0, {}}; }
    static NetworkRoomPacket Reject() { return {TYPE_REJECT, 0, 0, {}}; }
    static NetworkRoomPacket Leave() { return {TYPE_LEAVE, 0, 0, {}}; }
    static NetworkRoomPacket Accept(const std::string& sessionId, int pingTimeout,
                                    int sessionTimeout);
    static NetworkRoomPacket Recovery() { return {TYPE_RECOVERY, 0, 0, {}}; }

    bool operator==(const NetworkRoomPacket&) const = default;
};

} // namespace NetworkAdapter::Services
