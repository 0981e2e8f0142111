#pragma once
// The closed registry of type names that a "$type" may carry. A name outside it fails the read;
// a name inside it that is not the kind a member expects fails it too.

#include <string_view>
#include <vector>

namespace Network::Game::Room::Commands::Serializer {

struct KnownType;

class KnownTypesBinder {
public:
    // Every known short name, each once.
    static const std::vector<std::string_view>& KnownTypes();
    // The registry's entry for the name; throws UnknownTypeError when there is none.
    static std::string_view BindToType(std::string_view typeName);
    // The table's row of the name (KnownTypes.hpp); throws UnknownTypeError when there is none.
    static const KnownType& Bind(std::string_view typeName);
    // The table's row of the name, or null.
    static const KnownType* Find(std::string_view typeName);
};

} // namespace Network::Game::Room::Commands::Serializer
