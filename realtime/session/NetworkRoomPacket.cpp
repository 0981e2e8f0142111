/*
 * Converts room packets between text and fields, with IsNumbered deciding for both directions
 * whether two ids stand between the letter and the data. Parsing reports bad text as
 * PacketFormatException but lets an id beyond 64 bits through as std::out_of_range. Accept packets
 * carry key=value pairs in their data, which Accept builds and GetDataDictionary splits again.
 */
#include "realtime/session/NetworkRoomPacket.hpp"

#include <charconv>

#include "realtime/transport/StringCursor.hpp"

namespace NetworkAdapter::Services {
namespace {

bool IsNumbered(char type) {
    return type == NetworkRoomPacket::TYPE_RESEND || type == NetworkRoomPacket::TYPE_PONG ||
           type == NetworkRoomPacket::TYPE_PING ||
           type == NetworkRoomPacket::TYPE_RELIABLE_MESSAGE || type == NetworkRoomPacket::TYPE_SKIP;
}

int64_t ParseId(const std::string& text) {
    int64_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(begin, end, value);
    // Tested before the general check, which would otherwise report an overflow as a format error.
    if (error == std::errc::result_out_of_range)
        throw std::out_of_range("packet id out of range: " + text);
    if (text.empty() || error != std::errc() || at != end)
        throw PacketFormatException("packet id is not a decimal integer");
    return value;
}

} // namespace

NetworkRoomPacket::NetworkRoomPacket(const std::string& str) {
    Tools::StringCursor cursor(str);
    try {
        type = cursor.Read(1)[0];
        if (IsNumbered(type)) {
            msgId = ParseId(cursor.ReadTo(';', false));
            ackId = ParseId(cursor.ReadTo(';', false));
        }
    } catch (const PacketFormatException&) {
        throw;
    } catch (const std::out_of_range& e) {
        const std::string what = e.what();
        // Tells an overflow from ParseId apart from the cursor's own out_of_range by message
        // prefix, so the wording in ParseId must keep starting with "packet id".
        if (what.starts_with("packet id")) throw;
        throw PacketFormatException("not a room packet");
    }
    // Without remaining text data stays unset, so an empty payload comes back as nullopt, not as
    // "".
    if (!cursor.IsEnded()) data = cursor.ReadToEnd();
}

std::string NetworkRoomPacket::Serialize() const {
    std::string text(1, type);
    // Both ids are written even when unused: Resend(4) gives "E0;4;".
    if (IsNumbered(type)) {
        text += std::to_string(msgId);
        text += ';';
        text += std::to_string(ackId);
        text += ';';
    }
    if (data) text += *data;
    return text;
}

// Resend is left out although its text has the field, because only its ackId carries meaning.
bool NetworkRoomPacket::HasMsgId() const {
    return type == TYPE_PONG || type == TYPE_PING || type == TYPE_RELIABLE_MESSAGE ||
           type == TYPE_SKIP;
}

bool NetworkRoomPacket::HasAckId() const { return IsNumbered(type); }

std::map<std::string, std::string> NetworkRoomPacket::GetDataDictionary() const {
    std::map<std::string, std::string> entries;
    // Unset data gives an empty map, but set and empty data throws, as its single entry lacks '='.
    if (!data) return entries;
    size_t start = 0;
    for (;;) {
        const size_t end = data->find(';', start);
        const std::string entry = data->substr(start, end == std::string::npos ? end : end - start);
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) throw PacketFormatException("accept entry without '='");
        auto key = entry.substr(0, equals);
        // Only the first '=' splits, so "a=b=c" stores "b=c".
        if (!entries.emplace(key, entry.substr(equals + 1)).second)
            throw PacketFormatException("repeated accept key: " + key);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return entries;
}

// Looks at the letter alone; neither its validity nor the rest of the text is checked.
char NetworkRoomPacket::PeekType(const std::string& str) {
    if (str.empty()) throw PacketFormatException("empty packet");
    return str[0];
}

NetworkRoomPacket NetworkRoomPacket::Accept(const std::string& sessionId, int pingTimeout,
                                            int sessionTimeout) {
    // sessionId is inserted unescaped, so it must not contain ';' if GetDataDictionary is to read
    // the pairs back.
    return {TYPE_ACCEPT, 0, 0,
            "sessionId=" + sessionId + ";pingTimeout=" + std::to_string(pingTimeout) +
                ";sessionTimeout=" + std::to_string(sessionTimeout)};
}

} // namespace NetworkAdapter::Services
