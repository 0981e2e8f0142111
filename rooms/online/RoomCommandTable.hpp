#pragma once
// The room's dispatch of room messages: one handler per command kind, found by the "$type"
// name the serializer read the command by. A kind is registered under its name only when the
// serializer's table reads that name as a command, so a handler is never handed an object of
// another type; kinds without a handler are ignored.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "realtime/commands/Command.hpp"

namespace Scenes::GameRoom {

class RoomCommandTable {
public:
    using CommandPtr = Network::Game::Room::Commands::CommandPtr;

    template <typename T> void On(std::function<void(const std::shared_ptr<T>&)> handler) {
        Add(T::Name, [handler = std::move(handler)](const CommandPtr& command) {
            handler(std::static_pointer_cast<T>(command));
        });
    }
    // One handler for several kinds, taken as their common base.
    template <typename Base, typename... Kinds>
    void OnEach(const std::function<void(const std::shared_ptr<Base>&)>& handler) {
        (On<Kinds>([handler](const std::shared_ptr<Kinds>& c) { handler(c); }), ...);
    }
    // The kind's handler; false when the kind has none.
    bool Dispatch(const CommandPtr& command) const;
    bool Handles(std::string_view typeName) const;

private:
    // Refuses a name the serializer does not read as a command, and a second handler.
    void Add(std::string_view typeName, std::function<void(const CommandPtr&)> handler);

    std::map<std::string, std::function<void(const CommandPtr&)>, std::less<>> _handlers;
};

} // namespace Scenes::GameRoom
