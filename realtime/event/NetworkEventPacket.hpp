#pragma once
// One event-socket packet: a short text whose first character names its type, one packet per
// web-socket message, with no length or terminator.

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Network::EventSocket {

// A received text that is not a packet (empty, or an id packet without ';'), or settings
// that cannot be read.
class PacketParseError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

struct NetworkEventPacket {
    static constexpr char TYPE_PING = 'P';
    static constexpr char TYPE_PONG = 'O';
    static constexpr char TYPE_EVENT = 'E';
    static constexpr char TYPE_ACKED_EVENT = 'A';
    static constexpr char TYPE_EVENT_ACK = 'K';
    static constexpr char TYPE_QUERY = 'Q';
    static constexpr char TYPE_QUERY_ACK = 'R';
    static constexpr char TYPE_SETTINGS = 'S';
    static constexpr char TYPE_API = 'I';

    char type = 0;
    std::optional<std::string> id;
    std::optional<std::string> data;

    NetworkEventPacket(char type, std::optional<std::string> id, std::optional<std::string> data)
        : type(type), id(std::move(id)), data(std::move(data)) {}
    // Parses one received text; throws PacketParseError.
    explicit NetworkEventPacket(std::string_view str);

    std::string Serialize() const;
    // `data` as key=value pairs joined by ';'. Throws PacketParseError on a piece without
    // '=' (an empty piece included) or a key given twice.
    std::map<std::string, std::string> GetDataDictionary() const;

    static NetworkEventPacket Ping() { return {TYPE_PING, std::nullopt, std::nullopt}; }
    static NetworkEventPacket Pong() { return {TYPE_PONG, std::nullopt, std::nullopt}; }
    static NetworkEventPacket Query(std::string replySubject, std::string userId) {
        return {TYPE_QUERY, std::move(replySubject), std::move(userId)};
    }
    static NetworkEventPacket QueryAck(std::string replySubject, std::string userId) {
        return {TYPE_QUERY_ACK, std::move(replySubject), std::move(userId)};
    }
    static NetworkEventPacket Event(std::string data) {
        return {TYPE_EVENT, std::nullopt, std::move(data)};
    }
    static NetworkEventPacket AckedEvent(std::string id, std::string data) {
        return {TYPE_ACKED_EVENT, std::move(id), std::move(data)};
    }
    static NetworkEventPacket EventAck(std::string id) {
        return {TYPE_EVENT_ACK, std::move(id), std::nullopt};
    }
    static NetworkEventPacket Settings(int32_t pingTimeout) {
        return {TYPE_SETTINGS, std::nullopt, "timeout=" + std::to_string(pingTimeout)};
    }
    static NetworkEventPacket API(std::string id, std::string data) {
        return {TYPE_API, std::move(id), std::move(data)};
    }
};

// The "timeout" of a settings packet in milliseconds; throws PacketParseError when it is
// missing, not a 32-bit integer, or too small to ping with (below 2 ms).
int32_t ReadPingTimeout(const NetworkEventPacket& settings);

} // namespace Network::EventSocket
