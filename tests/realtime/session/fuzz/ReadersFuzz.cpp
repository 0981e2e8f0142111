// libFuzzer target: whatever a server sends is refused cleanly, never a crash: room and event
// packets, the raw DEFLATE inflater, room commands (the start command and its deal also through
// the checks the room makes before a match starts) and the JSON records; and a chat message as
// long as the input repeated makes it (up to 1 MB) is cut to what the chat shows.
//   build: ninja fuzz_readers (only when clang with libFuzzer is present)
//   run:   tests/realtime/session/readers_fuzzer -max_total_time=60
// Each input is read as it is and once more nested deep, as a hostile server would send it:
// its first two bytes give the depth (up to 65,536 levels, a thousand times what the readers
// accept), the third arrays or objects and whether to nest at all (half the inputs stay
// small, so the fuzzer also runs fast) and whether to make a long chat message of it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/TextCut.hpp"
#include "realtime/commands/ChatCommands.hpp"
#include "realtime/commands/CommandChecks.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/ServerCommands.hpp"
#include "realtime/event/NetworkEventPacket.hpp"
#include "realtime/session/NetworkRoomPacket.hpp"
#include "realtime/socketapi/SocketModels.hpp"
#include "realtime/transport/DeflateCompression.hpp"
#include "wire/json/Json.hpp"
#include "wire/records/InitDataRecords.hpp"
#include "wire/records/TextLimits.hpp"
#include "wire/records/UserInfo.hpp"

namespace {

using NetworkAdapter::Json::JsonReadError;

void ReadPackets(const std::string& text) {
    using NetworkAdapter::Services::NetworkRoomPacket;
    try {
        NetworkRoomPacket packet(text);
        (void)packet.Serialize();
        if (packet.type == NetworkRoomPacket::TYPE_ACCEPT) (void)packet.GetDataDictionary();
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    try {
        Network::EventSocket::NetworkEventPacket packet(text);
        (void)packet.Serialize();
    } catch (const std::out_of_range&) {
    }
}

// A command as the room takes it: read, then its structure checked.
void ReadCommand(const std::string& text) {
    namespace Commands = Network::Game::Room::Commands;
    (void)Commands::Checks::LeadingTypeName(text);
    try {
        auto command = Commands::Serializer::GameSerializer::DeserializeCommand(text);
        if (auto start =
                std::dynamic_pointer_cast<Commands::ServerCommands::StartGameCommand>(command))
            (void)Commands::Checks::FindStartProblem(*start, "u");
        else if (auto event =
                     std::dynamic_pointer_cast<Commands::ServerCommands::ClientEventCommand>(
                         command);
                 event && event->ClientGameCommand)
            (void)Commands::Checks::DecisionSeat(*event->ClientGameCommand);
    } catch (const Commands::Serializer::CommandReadError&) {
    }
}

// The command reader and a few records the servers send, from the largest down.
void ReadJson(const std::string& text) {
    ReadCommand(text);
    try {
        (void)NetworkAdapter::Json::Deserialize<NetworkAdapter::Entities::GameInitDataVM>(text);
    } catch (const JsonReadError&) {
    }
    try {
        (void)NetworkAdapter::Json::Deserialize<NetworkAdapter::Entities::UserInfo>(text);
    } catch (const JsonReadError&) {
    }
    try {
        (void)NetworkAdapter::Json::Deserialize<Network::Socket::SocketPacketRespondDTO>(text);
    } catch (const JsonReadError&) {
    }
}

// Characters as the chat counts them at the least (a byte that is no UTF-8 counts one there).
size_t LeadBytes(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

// The input repeated into a long chat message, pushed by the server: what is read is at most a
// chat message long and begins as the message did.
void ReadLongChat(const std::string& text) {
    if (text.empty()) return;
    using namespace Network::Game::Room::Commands;
    constexpr size_t limit = NetworkAdapter::Entities::TextLimits::ChatMessage;
    const size_t repeat = std::min<size_t>(size_t{1} << 16, (size_t{1} << 20) / text.size());
    std::string content;
    content.reserve(text.size() * repeat);
    for (size_t i = 0; i < repeat; ++i)
        content += text;
    const auto cut = Platform::Core::CutText(content, limit);
    const bool whole = cut == content;
    const size_t kept = whole ? cut.size() : cut.size() - Platform::Core::kEllipsis.size();
    if (LeadBytes(cut) > limit || (!whole && !cut.ends_with(Platform::Core::kEllipsis)) ||
        content.compare(0, kept, cut, 0, kept) != 0)
        __builtin_trap();
    const std::string json = Serializer::GameSerializer::Serialize(
        Chat::ServerCommands::PushPlayerMessageServerCommand("m-1", "u-1", content, {}));
    try {
        auto command = std::dynamic_pointer_cast<Chat::ServerCommands::PushMessageServerCommand>(
            Serializer::GameSerializer::DeserializeCommand(json));
        if (!command || LeadBytes(command->Content) > limit) __builtin_trap();
    } catch (const Serializer::CommandReadError&) {
    }
}

// `inner` inside `depth` arrays, or objects whose first member holds the next one and whose
// later members make the ordered object grow.
std::string Nest(const std::string& inner, size_t depth, bool objects) {
    std::string text;
    text.reserve(inner.size() + depth * 16);
    for (size_t i = 0; i < depth; ++i)
        text += objects ? "{\"Data\":" : "[";
    text += inner;
    for (size_t i = 0; i < depth; ++i)
        text += objects ? ",\"A\":1,\"B\":2}" : "]";
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadPackets(text);
    ReadJson(text);
    // A quarter of the inputs, so that the fuzzer still runs fast.
    if (size >= 3 && (data[2] & 12) == 12) ReadLongChat(text.substr(3));
    // The input as the start command's deal and as its seats, so that the checks see tables
    // of every shape.
    ReadCommand(R"({"$type":"StartGameCommand","Data":)" + text + "}");
    ReadCommand(R"({"$type":"StartGameCommand","Data":{"$type":"GameData","Players":)" + text +
                R"(},"Participants":[{"$type":"Participant","UserId":"u"}]})");
    NetworkAdapter::Tools::DeflateCompression inflater(1 << 20);
    try {
        (void)inflater.Decompress(std::vector<uint8_t>(data, data + size));
    } catch (const NetworkAdapter::Tools::InvalidDataException&) {
    }
    if (size >= 3 && (data[2] & 2) != 0) {
        const size_t depth = ((size_t{data[0]} << 8) | data[1]) + 1;
        const std::string deep = Nest(text.substr(3), depth, (data[2] & 1) != 0);
        ReadJson(deep);
        ReadJson(R"({"$type":"PickMainActionGameCommand","UserId":"u","Data":)" + deep +
                 R"(,"A":1})");
    }
    return 0;
}
