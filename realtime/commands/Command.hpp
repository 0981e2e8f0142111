#pragma once
// The root of every room command: the application messages of the room socket. Each concrete
// command names itself with its short class name, which is its "$type" on the wire.

#include <memory>
#include <string>
#include <string_view>

namespace Network::Game::Room::Commands {

class Command {
public:
    virtual ~Command() = default;
    // The short class name, without namespace: the command's "$type".
    virtual std::string_view TypeName() const = 0;
    virtual std::string ToString() const { return std::string(TypeName()); }

protected:
    Command() = default;
    Command(const Command&) = default;
    Command& operator=(const Command&) = default;
};

using CommandPtr = std::shared_ptr<Command>;

} // namespace Network::Game::Room::Commands
