#pragma once
// Reading one JSON object of a room command, for the serializer's own files: members by name
// without regard to letter case, each value checked against the member's type, "$type"
// resolved through the registry, and every failure a CommandReadError naming where it
// happened.

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "platform/async/GameClock.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/KnownTypesBinder.hpp"

namespace Network::Game::Room::Commands::Serializer {

// The root error of one read, with where in the text it happened.
[[noreturn]] void Fail(const std::string& path, const std::string& what);
[[noreturn]] void WrongType(const std::string& path, std::string_view name,
                            std::string_view expected);
std::string Indexed(const std::string& path, size_t index);

// Date-times as ISO 8601: read with any offset, written in UTC with up to seven fraction
// digits.
// ISO 8601 within the wire's years 1 to 9999 (in UTC); anything else is a CommandReadError.
WireTime ParseUtc(const std::string& text, const std::string& path);
std::string FormatUtc(WireTime time);

class ObjectReader {
public:
    ObjectReader(const Json& json, std::string path) : _json(json), _path(std::move(path)) {
        if (!_json.is_object()) Fail(_path, "expected an object");
    }

    const std::string& Path() const { return _path; }
    std::string PathOf(std::string_view member) const {
        return _path.empty() ? std::string(member) : _path + "." + std::string(member);
    }

    // The member of that name: exactly, else without regard to letter case; null when absent.
    const Json* Find(std::string_view name) const {
        auto it = _json.find(std::string(name));
        if (it != _json.end()) return &*it;
        for (auto i = _json.begin(); i != _json.end(); ++i) {
            const std::string& key = i.key();
            if (key.size() != name.size()) continue;
            bool same = true;
            for (size_t k = 0; k < key.size() && same; ++k)
                same = std::tolower(static_cast<unsigned char>(key[k])) ==
                       std::tolower(static_cast<unsigned char>(name[k]));
            if (same) return &i.value();
        }
        return nullptr;
    }

    // The registry's name for the object's "$type", which must come first when present;
    // `declared` when absent and the declared type is concrete.
    std::string_view TypeName(std::string_view declared, bool isAbstract) const {
        if (const std::string* text = TypeText(isAbstract))
            return KnownTypesBinder::BindToType(*text);
        return declared;
    }
    // The registry's row of the same name.
    const KnownType& Type(std::string_view declared, bool isAbstract) const {
        if (const std::string* text = TypeText(isAbstract)) return KnownTypesBinder::Bind(*text);
        return KnownTypesBinder::Bind(declared);
    }

    int32_t Int(std::string_view name) const {
        const Json* value = Find(name);
        if (!value) return 0;
        return IntOf(*value, PathOf(name));
    }
    static int32_t IntOf(const Json& value, const std::string& path) {
        if (value.is_number_unsigned()) {
            auto v = value.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                Fail(path, "the number is out of the range of a 32-bit integer");
            return static_cast<int32_t>(v);
        }
        if (value.is_number_integer()) {
            auto v = value.get<int64_t>();
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                Fail(path, "the number is out of the range of a 32-bit integer");
            return static_cast<int32_t>(v);
        }
        Fail(path, "expected a 32-bit integer");
    }

    float Float(std::string_view name) const {
        const Json* value = Find(name);
        if (!value) return 0;
        if (!value->is_number()) Fail(PathOf(name), "expected a number");
        double v = value->get<double>();
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
            Fail(PathOf(name), "the number is out of the range of a 32-bit float");
        return static_cast<float>(v);
    }

    bool Bool(std::string_view name) const {
        const Json* value = Find(name);
        if (!value) return false;
        if (!value->is_boolean()) Fail(PathOf(name), "expected true or false");
        return value->get<bool>();
    }

    std::string String(std::string_view name) const {
        auto text = OptionalString(name);
        return text ? *text : std::string();
    }
    std::optional<std::string> OptionalString(std::string_view name) const {
        const Json* value = Find(name);
        if (!value || value->is_null()) return std::nullopt;
        if (!value->is_string()) Fail(PathOf(name), "expected a string");
        return value->get<std::string>();
    }

    // A date-time member; absent or null gives the epoch.
    WireTime Time(std::string_view name) const {
        auto text = OptionalString(name);
        return text ? ParseUtc(*text, PathOf(name)) : WireTime{};
    }

    // An enumeration member: an integer that names one of its values.
    template <typename E> E Enum(std::string_view name, int32_t lowest, int32_t highest) const {
        const Json* value = Find(name);
        if (!value) return static_cast<E>(0);
        int32_t v = IntOf(*value, PathOf(name));
        if (v < lowest || v > highest) Fail(PathOf(name), fmt::format("{} names no value", v));
        return static_cast<E>(v);
    }

    // A member that must hold an array, or null when `nullable`.
    const Json* Array(std::string_view name, bool nullable) const {
        const Json* value = Find(name);
        if (!value || value->is_null()) {
            if (nullable) return nullptr;
            return &EmptyArray();
        }
        if (!value->is_array()) Fail(PathOf(name), "expected an array");
        return value;
    }
    // A member that holds an object, or null (absent counts as null).
    const Json* NullableObject(std::string_view name) const {
        const Json* value = Find(name);
        if (!value || value->is_null()) return nullptr;
        if (!value->is_object()) Fail(PathOf(name), "expected an object");
        return value;
    }
    // A member of a value type: an object; absent gives the default, null is an error.
    const Json* ValueObject(std::string_view name) const {
        const Json* value = Find(name);
        if (!value) return nullptr;
        if (!value->is_object()) Fail(PathOf(name), "expected an object");
        return value;
    }

private:
    // The text of "$type", which must be the first member; null when absent, which only a
    // concrete declared type allows.
    const std::string* TypeText(bool isAbstract) const {
        auto first = _json.begin();
        if (first != _json.end() && first.key() == "$type") {
            if (!first.value().is_string()) Fail(_path, "\"$type\" must be a string");
            return &first.value().get_ref<const std::string&>();
        }
        if (_json.contains("$type")) Fail(_path, "\"$type\" must be the first member");
        if (isAbstract) Fail(_path, "the object has no \"$type\"");
        return nullptr;
    }

    static const Json& EmptyArray() {
        static const Json empty = Json::array();
        return empty;
    }

    const Json& _json;
    std::string _path;
};

// A record of one fixed type: its "$type", when present, must name exactly that type.
inline void RequireName(const ObjectReader& r, std::string_view expected) {
    auto name = r.TypeName(expected, false);
    if (name != expected) WrongType(r.Path(), name, expected);
}

} // namespace Network::Game::Room::Commands::Serializer
