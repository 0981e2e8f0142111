/*
 * Converts room commands to JSON text and back, leaving each type's fields to the known-types
 * registry. Writing finds the type by TypeName() and calls its write function. Reading repairs the
 * UTF-8, parses within a depth limit, checks the outer shape and then hands over to ReadKnown.
 */
#include "realtime/commands/GameSerializer.hpp"

#include <string>
#include <variant>

#include "realtime/commands/KnownTypes.hpp"
#include "realtime/commands/KnownTypesBinder.hpp"
#include "realtime/commands/RecordReaders.hpp"
#include "wire/json/Json.hpp"

namespace Network::Game::Room::Commands::Serializer {

using ClientCommands::ClientGameCommand;

namespace {

// Bytes that are not UTF-8 become U+FFFD, as the socket's text decoding does on every peer.
std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length; a stray continuation byte matches no case and
        // gets 0.
        size_t length = c < 0x80           ? 1
                        : (c >> 5) == 0x6  ? 2
                        : (c >> 4) == 0xE  ? 3
                        : (c >> 3) == 0x1E ? 4
                                           : 0;
        bool ok = length > 0 && i + length <= text.size();
        uint32_t code = 0;
        if (ok) {
            // The mask keeps the lead byte's payload bits. For C3 A9 the length is 2 and the mask
            // 0x1F, so 3 shifted by six bits, joined with 0x29, gives 0xE9.
            code = length == 1 ? c : c & (0x7F >> length);
            for (size_t k = 1; k < length && ok; ++k) {
                auto next = static_cast<unsigned char>(text[i + k]);
                ok = (next & 0xC0) == 0x80;
                code = (code << 6) | (next & 0x3F);
            }
        }
        if (ok) {
            // Indexed by length, this rejects overlong forms: C0 80 decodes to 0, below 0x80.
            static constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
            ok =
                code >= smallest[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        }
        if (ok) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            // Skipping a single byte keeps a valid character that follows a broken one: E2 41
            // becomes U+FFFD and "A".
            ++i;
        }
    }
    return out;
}

// The text as JSON, after the bytes that are not UTF-8 are replaced.
Json Parse(std::string_view text) {
    try {
        return NetworkAdapter::Json::ParseWithinDepth(ValidUtf8(text));
    } catch (const NetworkAdapter::Json::JsonNestingError& error) {
        throw CommandReadError(std::string("Cannot read the room command: ") + error.what());
    } catch (const Json::exception& error) {
        throw CommandReadError(std::string("Cannot read the room command: malformed JSON (") +
                               error.what() + ").");
    }
}

// What every room command is: an object opened by "$type".
void RequireCommandObject(const Json& json) {
    if (!json.is_object()) Fail("", "a room command must be a JSON object");
    // ordered_json keeps members in text order, so begin() is the member written first; a
    // key-sorted object would lose that.
    if (json.empty() || json.begin().key() != "$type")
        Fail("", "a room command must begin with \"$type\"");
}

} // namespace

Json GameSerializer::ToJson(const Command& command) {
    if (const KnownType* type = KnownTypesBinder::Find(command.TypeName())) {
        // get_if gives null when the codec is of another kind; if neither kind fits, a known name
        // ends in the same exception as an unknown one.
        if (auto* kind = std::get_if<CommandKind<Command>>(&type->codec))
            return kind->write(command);
        if (auto* kind = std::get_if<CommandKind<ClientGameCommand>>(&type->codec))
            return kind->write(command);
    }
    throw std::invalid_argument("A room command of no known kind cannot be written.");
}

std::string GameSerializer::Serialize(const Command& command) {
    // The replace handler substitutes invalid UTF-8 in a string, where dump's default would throw.
    return ToJson(command).dump(2, ' ', false, Json::error_handler_t::replace);
}

CommandPtr GameSerializer::FromJson(const Json& json) {
    RequireCommandObject(json);
    return ReadKnown<Command>(&json, "", "Command", true);
}

CommandPtr GameSerializer::DeserializeCommand(std::string_view text) {
    return FromJson(Parse(text));
}

} // namespace Network::Game::Room::Commands::Serializer
