#pragma once
// The one serializer of room commands. Writing: indented JSON (two blanks, ": "), every object
// opened by "$type" with its short class name, enumerations as numbers, floats with a decimal
// point, absent records and texts as null, date-times as ISO 8601. Reading accepts exactly the
// known type names, requires "$type" first wherever it appears, matches member names without
// regard to letter case, and turns anything it cannot build into a CommandReadError: never an
// object of a type other than the one asked for.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "realtime/commands/Command.hpp"

namespace Network::Game::Room::Commands::Serializer {

using Json = nlohmann::ordered_json;

// Any failure to read a room command: bad JSON, a wrong shape, a value out of range, a type
// other than the one expected.
class CommandReadError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A "$type" that names no known type.
class UnknownTypeError final : public CommandReadError {
public:
    explicit UnknownTypeError(std::string typeName)
        : CommandReadError("There isn't type of " + typeName + " in the KnownTypes list."),
          _typeName(std::move(typeName)) {}
    const std::string& TypeName() const { return _typeName; }
    // The argument the registry was given.
    static constexpr std::string_view ParamName = "typeName";

private:
    std::string _typeName;
};

class GameSerializer {
public:
    static std::string Serialize(const Command& command);
    static Json ToJson(const Command& command);

    // The command the text describes; throws CommandReadError (UnknownTypeError for an unknown
    // "$type") when it cannot be read or is not a T.
    template <typename T = Command> static std::shared_ptr<T> Deserialize(std::string_view text) {
        auto command = DeserializeCommand(text);
        auto typed = std::dynamic_pointer_cast<T>(command);
        if (!typed)
            throw CommandReadError("The room command " + std::string(command->TypeName()) +
                                   " is not of the type asked for.");
        return typed;
    }
    static CommandPtr DeserializeCommand(std::string_view text);
    static CommandPtr FromJson(const Json& json);
};

} // namespace Network::Game::Room::Commands::Serializer
