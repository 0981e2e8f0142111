/*
 * Maps the type name of a room message to its handler. Handlers are registered first, with wrong
 * names refused by an exception, and each incoming command is then looked up and handled
 * synchronously.
 */
#include "rooms/online/RoomCommandTable.hpp"

#include <variant>

#include "realtime/commands/KnownTypes.hpp"
#include "realtime/commands/KnownTypesBinder.hpp"

namespace Scenes::GameRoom {

using namespace Network::Game::Room::Commands;

void RoomCommandTable::Add(std::string_view typeName,
                           std::function<void(const CommandPtr&)> handler) {
    const auto* row = Serializer::KnownTypesBinder::Find(typeName);
    // The typed wrapper made by On casts statically, without a check at run time, so it relies on
    // this test.
    if (!row || !std::holds_alternative<Serializer::CommandKind<Command>>(row->codec))
        throw std::invalid_argument("The serializer reads no room command named " +
                                    std::string(typeName) + ".");
    // emplace leaves an existing entry alone, so the first handler stays when a second is refused.
    if (!_handlers.emplace(std::string(typeName), std::move(handler)).second)
        throw std::invalid_argument("The room command " + std::string(typeName) +
                                    " has a handler already.");
}

bool RoomCommandTable::Dispatch(const CommandPtr& command) const {
    if (!command) return false;
    auto it = _handlers.find(command->TypeName());
    if (it == _handlers.end()) return false;
    it->second(command);
    return true;
}

bool RoomCommandTable::Handles(std::string_view typeName) const {
    return _handlers.find(typeName) != _handlers.end();
}

} // namespace Scenes::GameRoom
