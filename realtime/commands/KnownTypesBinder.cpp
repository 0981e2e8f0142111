/*
 * Looks up rows of the constant type table by name. A registry built once, on first use, holds the
 * names in table order and a hash map from name to row; Find gives null for an unknown name, and
 * Bind and BindToType turn that into an exception.
 */
#include "realtime/commands/KnownTypesBinder.hpp"

#include <string>
#include <unordered_map>

#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/KnownTypes.hpp"

namespace Network::Game::Room::Commands::Serializer {

namespace {

struct Registry {
    Registry() {
        for (const KnownType& type : KnownTypeTable()) {
            names.push_back(type.name);
            // The map stores the row's address, not a copy. For a repeated name emplace would keep
            // the first row while names listed both.
            rows.emplace(type.name, &type);
        }
    }
    std::vector<std::string_view> names;
    std::unordered_map<std::string_view, const KnownType*> rows;
};

const Registry& TheRegistry() {
    static const Registry registry;
    return registry;
}

} // namespace

const std::vector<std::string_view>& KnownTypesBinder::KnownTypes() { return TheRegistry().names; }
std::string_view KnownTypesBinder::BindToType(std::string_view typeName) {
    return Bind(typeName).name;
}

const KnownType& KnownTypesBinder::Bind(std::string_view typeName) {
    const KnownType* type = Find(typeName);
    if (!type) throw UnknownTypeError(std::string(typeName));
    return *type;
}

const KnownType* KnownTypesBinder::Find(std::string_view typeName) {
    const auto& rows = TheRegistry().rows;
    auto it = rows.find(typeName);
    return it == rows.end() ? nullptr : it->second;
}

} // namespace Network::Game::Room::Commands::Serializer
