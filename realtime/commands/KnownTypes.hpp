#pragma once
// The closed registry of "$type" names as one table: a row per name, holding the reader and
// the writer of each kind the serializer chooses by name. Commands carry both. Actions,
// counteractions and effects carry their reader; RecordJson writes them inside the commands.
// All other names (records of one fixed type, abstract types, server records that never
// travel in a room command) only resolve.

#include <memory>
#include <span>
#include <string_view>
#include <variant>

#include "realtime/commands/ClientCommands.hpp"
#include "realtime/commands/Command.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "rules/gameactions/ActionEffects.hpp"

namespace Network::Game::Room::Commands::Serializer {

class ObjectReader;

// Builds the named kind from the members of its object ("$type" already resolved).
template <typename Base> using Reader = std::shared_ptr<Base> (*)(const ObjectReader&);

// A command kind: read from its object, and written as one with "$type" first. The writer
// refuses an object that is not of the row's kind.
template <typename Base> struct CommandKind {
    Reader<Base> read;
    Json (*write)(const Command&);
};

// A kind of action, counteraction or effect: read here, written by RecordJson.
template <typename Base> struct RecordKind { Reader<Base> read; };

// What reading a name can build. Which kinds a member accepts follows from the classes: a
// member declared as a Command takes client game commands too, one declared as an ICounterAct
// takes a Challenge or a counteraction.
using TypeCodec =
    std::variant<std::monostate, CommandKind<ClientCommands::ClientGameCommand>,
                 CommandKind<Command>, RecordKind<GameLogic::GameActions::MainActions::MainAction>,
                 RecordKind<GameLogic::GameActions::CounterActions::CounterAction>,
                 RecordKind<GameLogic::GameActions::Challenge>,
                 RecordKind<const GameLogic::GameActions::ActionEffects::ActionEffect>>;

struct KnownType {
    std::string_view name;
    TypeCodec codec = {};
};

// Every known name once, by family.
std::span<const KnownType> KnownTypeTable();

} // namespace Network::Game::Room::Commands::Serializer
