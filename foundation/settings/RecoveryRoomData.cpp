/*
 * Turns the record of an interrupted match into JSON text and back, and decides when such a record
 * is too old. Write strips the type annotations from the start command and shortens names before
 * storing; Read puts one annotation back at the top, so that GameSerializer can rebuild the
 * command. The two must change together, because Read demands each member it asks for by name and
 * throws when one is absent. All helpers work on JSON values and keep no state.
 */
#include "foundation/settings/RecoveryRoomData.hpp"

#include <chrono>
#include <stdexcept>

#include "platform/core/TextCut.hpp"
#include "realtime/commands/GameSerializer.hpp"

namespace Foundation::Settings {

namespace {

using Json = NetworkAdapter::Json::Value;
using Network::Game::Room::Commands::Serializer::GameSerializer;
using Network::Game::Room::Commands::ServerCommands::StartGameCommand;
using NetworkAdapter::Json::DateTime;

// The serializer's form of the start command without its type annotations: every record in it
// is of one fixed type, so nothing is lost.
void DropTypes(Json& json) {
    if (json.is_object()) {
        // The key goes before the walk over the members, since erasing during the iteration would
        // invalidate its iterators.
        json.erase("$type");
        for (auto& [key, value] : json.items())
            DropTypes(value);
    } else if (json.is_array()) {
        for (auto& item : json)
            DropTypes(item);
    }
}

// The record keeps the players' names as the table shows them, never a hostile server's
// megabytes (the preferences file must stay within what it reads back).
void LimitNames(Json& command) {
    auto participants = command.find("Participants");
    if (participants == command.end() || !participants->is_array()) return;
    for (auto& participant : *participants) {
        if (!participant.is_object()) continue;
        auto name = participant.find("Username");
        if (name != participant.end() && name->is_string())
            *name = Platform::Core::CutText(name->get_ref<const std::string&>(),
                                            NetworkAdapter::Entities::TextLimits::Name);
    }
}

// Null stands for a record without a start command, which is how Write stores an empty pointer;
// any other non-object throws.
std::shared_ptr<StartGameCommand> ReadStartGameCommand(const Json& json) {
    if (json.is_null()) return nullptr;
    if (!json.is_object()) throw std::invalid_argument("startGameCommand is not an object");
    // The annotation DropTypes removed is needed again to pick the class, and the input is const,
    // so a new object is built: {"A":1} becomes {"$type":Name,"A":1}.
    Json typed = Json::object();
    typed["$type"] = StartGameCommand::Name;
    for (const auto& [key, value] : json.items())
        typed[key] = value;
    // The cast yields null for a command of another class as well as for an empty result, so both
    // end in the throw below.
    auto command = std::dynamic_pointer_cast<StartGameCommand>(GameSerializer::FromJson(typed));
    if (!command) throw std::invalid_argument("startGameCommand is no start command");
    return command;
}

// The reference points into the given object and is valid only as long as that object lives.
const Json& Member(const Json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) throw std::invalid_argument(std::string("no member ") + name);
    return *it;
}

// Both bounds are inclusive, and the check comes before the cast so that no number outside them
// becomes an enumerator. With bounds -1 and 2, a stored -1 passes and 3 throws.
template <typename E> E EnumMember(const Json& object, const char* name, int32_t min, int32_t max) {
    int32_t value = 0;
    NetworkAdapter::Json::FromJson(Member(object, name), value);
    if (value < min || value > max)
        throw std::invalid_argument(std::string(name) + " is out of range");
    return static_cast<E>(value);
}

} // namespace

bool RecoveryRoomData::IsExpired(Platform::Async::UtcTimePoint startGameTime,
                                 Platform::Async::UtcTimePoint now, double expiryMinutes) {
    // Minutes are counted as a double, so parts of a minute survive: 90 seconds give 1.5. With an
    // expiry of 5, 299 seconds are still fresh and 300 are not. A start time later than now gives
    // a negative age, which stays below a positive expiry.
    const auto age = std::chrono::duration<double, std::ratio<60>>(now - startGameTime).count();
    return age >= expiryMinutes;
}

std::string SettingJson<RecoveryRoomData>::Write(const RecoveryRoomData& record) {
    Json json = Json::object();
    Json command = nullptr;
    if (record.startGameCommand) {
        // Both helpers edit this JSON value, so the command held by the record keeps its full
        // names.
        command = GameSerializer::ToJson(*record.startGameCommand);
        DropTypes(command);
        LimitNames(command);
    }
    json["startGameCommand"] = std::move(command);
    json["matchId"] = record.matchId;
    json["roomId"] = record.roomId;
    json["roomType"] = static_cast<int32_t>(record.roomType);
    json["roomMode"] = static_cast<int32_t>(record.roomMode);
    auto participants = record.participants;
    for (auto& participant : participants)
        if (participant.metaData) NetworkAdapter::Entities::LimitTexts(*participant.metaData);
    json["participants"] = NetworkAdapter::Json::ToJson(participants);
    json["startGameTime"] = DateTime::FromUtc(record.startGameTime).ToIsoString();
    return json.dump();
}

RecoveryRoomData SettingJson<RecoveryRoomData>::Read(std::string_view text) {
    const Json json = NetworkAdapter::Json::ParseText(text);
    if (!json.is_object()) throw std::invalid_argument("the record is not an object");
    using namespace Scenes::GameRoom;
    // The record is filled locally and returned only at the end, so a throw from a later member
    // never leaves the caller with a half-read one.
    RecoveryRoomData record;
    record.startGameCommand = ReadStartGameCommand(Member(json, "startGameCommand"));
    NetworkAdapter::Json::FromJson(Member(json, "matchId"), record.matchId);
    NetworkAdapter::Json::FromJson(Member(json, "roomId"), record.roomId);
    record.roomType = EnumMember<RoomType>(json, "roomType", -1, 2);
    record.roomMode = EnumMember<RoomMode>(json, "roomMode", -1, 1);
    NetworkAdapter::Json::FromJson(Member(json, "participants"), record.participants);
    DateTime start;
    NetworkAdapter::Json::FromJson(Member(json, "startGameTime"), start);
    record.startGameTime = start.ToUtcTimePoint();
    return record;
}

} // namespace Foundation::Settings
