/*
 * Converts event-socket packets between wire text and type, id and data. The first letter decides
 * which of the two optional fields are filled, and Serialize chooses by the same letter what to
 * write back. Settings packets take a further step: ReadPingTimeout has GetDataDictionary split
 * their data into pairs, then checks the one number it needs. Malformed input ends in
 * PacketParseError at each stage.
 */
#include "realtime/event/NetworkEventPacket.hpp"

#include <charconv>

namespace Network::EventSocket {

NetworkEventPacket::NetworkEventPacket(std::string_view str) {
    if (str.empty()) throw PacketParseError("empty event-socket packet");
    type = str[0];
    const std::string_view rest = str.substr(1);
    switch (type) {
    case TYPE_ACKED_EVENT:
    case TYPE_API:
    case TYPE_QUERY:
    case TYPE_QUERY_ACK: {
        // Only the first ';' separates, so data may contain more: "I42;a;b" gives id "42" and data
        // "a;b".
        const size_t semicolon = rest.find(';');
        if (semicolon == std::string_view::npos)
            throw PacketParseError(std::string("packet '") + type + "' without ';'");
        id = std::string(rest.substr(0, semicolon));
        data = std::string(rest.substr(semicolon + 1));
        break;
    }
    case TYPE_EVENT:
    case TYPE_SETTINGS:
        data = std::string(rest);
        break;
    case TYPE_EVENT_ACK:
        id = std::string(rest);
        break;
    // Pings, pongs and unknown letters are accepted with id and data unset; text after the letter
    // is dropped.
    default:
        break;
    }
}

std::string NetworkEventPacket::Serialize() const {
    std::string out(1, type);
    switch (type) {
    case TYPE_ACKED_EVENT:
    case TYPE_API:
    case TYPE_QUERY:
    case TYPE_QUERY_ACK:
        out += id.value_or("");
        out += ';';
        out += data.value_or("");
        break;
    case TYPE_EVENT_ACK:
        out += id.value_or("");
        break;
    case TYPE_PING:
    case TYPE_PONG:
        break;
    default:
        out += data.value_or("");
        break;
    }
    return out;
}

std::map<std::string, std::string> NetworkEventPacket::GetDataDictionary() const {
    std::map<std::string, std::string> pairs;
    const std::string text = data.value_or("");
    size_t start = 0;
    // Runs once even for empty text, so missing data throws rather than giving an empty map. A
    // trailing ';' also leaves an empty last piece, which throws.
    for (;;) {
        const size_t end = text.find(';', start);
        const std::string piece =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t equals = piece.find('=');
        if (equals == std::string::npos)
            throw PacketParseError("settings piece without '=': '" + piece + "'");
        // The value ends at a second '=': "a=b=c" stores "b" under "a".
        const size_t second = piece.find('=', equals + 1);
        std::string key = piece.substr(0, equals);
        std::string value = piece.substr(
            equals + 1, second == std::string::npos ? std::string::npos : second - equals - 1);
        if (!pairs.emplace(key, std::move(value)).second)
            throw PacketParseError("settings key given twice: '" + key + "'");
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pairs;
}

int32_t ReadPingTimeout(const NetworkEventPacket& settings) {
    const auto pairs = settings.GetDataDictionary();
    const auto it = pairs.find("timeout");
    if (it == pairs.end()) throw PacketParseError("settings without 'timeout'");
    int32_t value = 0;
    const char* first = it->second.data();
    const char* last = first + it->second.size();
    // from_chars does not accept a leading '+', so it is skipped here: "+60000" reads as 60000.
    if (!it->second.empty() && *first == '+') ++first;
    const auto [ptr, error] = std::from_chars(first, last, value);
    // Requiring ptr to reach the end rejects trailing text such as "60000ms".
    if (error != std::errc() || ptr != last || first == last)
        throw PacketParseError("settings 'timeout' is not a 32-bit integer: '" + it->second + "'");
    // Half of it is the ping period: a period of zero would ping without pause.
    if (value < 2) throw PacketParseError("settings 'timeout' too small: " + it->second);
    return value;
}

} // namespace Network::EventSocket
