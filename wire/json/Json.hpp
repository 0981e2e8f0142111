#pragma once
// The JSON form of the REST, account-service and socket-API records: compact, members in
// declaration order under their own names (misspellings included), every member written
// (null included), enumerations as numbers, date-times as ISO 8601 text. Reading matches a
// key exactly, else without regard to letter case, ignores unknown keys and leaves absent
// members at their defaults.
//
// A record declares its members once with ZELK_JSON_RECORD(Type, member, ...). A record that
// declares `void LimitTexts(Type&)` beside it (found by argument-dependent lookup) has it called
// after every read.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/async/GameClock.hpp"

namespace NetworkAdapter::Json {

using Value = nlohmann::ordered_json;

// A text that may be absent (JSON null).
using Text = std::optional<std::string>;

// The reader's failure: bad JSON, or JSON of the wrong shape for the record.
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A calendar date and time as the wire carries it: the clock reading as written, with its
// kind (UTC "Z", an offset, or none). Comparisons go through UtcTicks.
struct DateTime {
    enum class Kind { Unspecified, Utc, Local };
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;

    // 100-nanosecond ticks since 0001-01-01T00:00:00 of the written clock reading.
    int64_t ticks = 0;
    Kind kind = Kind::Unspecified;
    // Local only: minutes east of UTC.
    int32_t offsetMinutes = 0;

    static DateTime MinValue() { return {}; }
    static DateTime FromUtc(Platform::Async::UtcTimePoint time);
    static DateTime Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // Text without a zone is taken as UTC: the server sends UTC.
    int64_t UtcTicks() const;
    // The clock's time of this date; JsonReadError outside the clock's years (1678 to 2262),
    // such as 0001-01-01, a server's usual "no date".
    Platform::Async::UtcTimePoint ToUtcTimePoint() const;
    // ISO 8601 with up to seven fraction digits, trailing zeros left out.
    std::string ToIsoString() const;
    // Throws JsonReadError on anything but yyyy-MM-ddTHH:mm:ss[.f{1,7}][Z|+hh:mm|-hh:mm].
    static DateTime Parse(std::string_view text);

    bool operator==(const DateTime&) const = default;
};

// A duration as the wire carries it: [-][d.]hh:mm:ss[.fffffff].
struct TimeSpan {
    int64_t ticks = 0;
    static TimeSpan FromSeconds(double seconds);
    std::string ToString() const;
    static TimeSpan Parse(std::string_view text);
    bool operator==(const TimeSpan&) const = default;
};

// Enumerations: numbers on the wire, names accepted when reading. Specialise EnumNames for
// each enumeration with a table of {value, name}.
template <typename E> struct EnumNames;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::table;
};

template <typename E> std::string EnumToName(E value) {
    for (const auto& [v, name] : EnumNames<E>::table)
        if (v == value) return std::string(name);
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

template <typename E> std::optional<E> EnumFromName(std::string_view text) {
    for (const auto& [v, name] : EnumNames<E>::table)
        if (name == text) return v;
    for (const auto& [v, name] : EnumNames<E>::table)
        if (EqualsIgnoreCase(name, text)) return v;
    return std::nullopt;
}

namespace detail {
[[noreturn]] void ThrowWrongType(const Value& json, std::string_view expected);
int64_t ReadInteger(const Value& json, int64_t min, int64_t max, std::string_view type);
const Value* FindMember(const Value& object, std::string_view name);
} // namespace detail

// Records: declared with ZELK_JSON_RECORD, found by ADL.
template <typename T>
concept Record = requires(T& t, int& v) {
    VisitFields(v, t);
};

// ToJson / FromJson for every supported member type.
Value ToJson(bool value);
Value ToJson(int32_t value);
Value ToJson(int64_t value);
Value ToJson(double value);
Value ToJson(const std::string& value);
Value ToJson(const DateTime& value);
Value ToJson(const TimeSpan& value);
inline Value ToJson(const Value& value) { return value; }
inline Value ToJson(const char* value) { return Value(value); }
inline Value ToJson(std::nullptr_t) { return Value(nullptr); }

void FromJson(const Value& json, bool& out);
void FromJson(const Value& json, int32_t& out);
void FromJson(const Value& json, int64_t& out);
void FromJson(const Value& json, double& out);
void FromJson(const Value& json, std::string& out);
void FromJson(const Value& json, DateTime& out);
void FromJson(const Value& json, TimeSpan& out);
inline void FromJson(const Value& json, Value& out) { out = json; }

// Declared before their definitions so that each finds the others for nested members.
template <NamedEnum E> Value ToJson(E value);
template <NamedEnum E> void FromJson(const Value& json, E& out);
template <typename T> Value ToJson(const std::optional<T>& value);
template <typename T> void FromJson(const Value& json, std::optional<T>& out);
template <typename T> Value ToJson(const std::vector<T>& values);
template <typename T> void FromJson(const Value& json, std::vector<T>& out);
template <Record T> Value ToJson(const T& record);
template <Record T> void FromJson(const Value& json, T& out);

template <NamedEnum E> Value ToJson(E value) {
    return Value(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)));
}
template <NamedEnum E> void FromJson(const Value& json, E& out) {
    if (json.is_string()) {
        auto named = EnumFromName<E>(json.get<std::string>());
        if (!named)
            throw JsonReadError("Requested value '" + json.get<std::string>() + "' was not found.");
        out = *named;
        return;
    }
    using U = std::underlying_type_t<E>;
    out = static_cast<E>(
        static_cast<U>(detail::ReadInteger(json, INT32_MIN, INT32_MAX, "an enumeration")));
}

template <typename T> Value ToJson(const std::optional<T>& value) {
    if (!value) return Value(nullptr);
    return ToJson(*value);
}
template <typename T> void FromJson(const Value& json, std::optional<T>& out) {
    if (json.is_null()) {
        out.reset();
        return;
    }
    T inner{};
    FromJson(json, inner);
    out = std::move(inner);
}

template <typename T> Value ToJson(const std::vector<T>& values) {
    Value array = Value::array();
    for (const auto& v : values)
        array.push_back(ToJson(v));
    return array;
}
template <typename T> void FromJson(const Value& json, std::vector<T>& out) {
    out.clear();
    if (json.is_null()) return;
    if (!json.is_array()) detail::ThrowWrongType(json, "an array");
    out.reserve(json.size());
    for (const auto& item : json) {
        T value{};
        FromJson(item, value);
        out.push_back(std::move(value));
    }
}

namespace detail {
struct Writer {
    Value& object;
    template <typename F> void operator()(const char* name, const F& field) {
        object[name] = ToJson(field);
    }
};
struct Reader {
    const Value& object;
    template <typename F> void operator()(const char* name, F& field) {
        if (const Value* member = FindMember(object, name)) {
            try {
                FromJson(*member, field);
            } catch (const JsonReadError& e) {
                throw JsonReadError(std::string("member '") + name + "': " + e.what());
            }
        }
    }
};
} // namespace detail

template <Record T> Value ToJson(const T& record) {
    Value object = Value::object();
    detail::Writer writer{object};
    VisitFields(writer, const_cast<T&>(record));
    return object;
}
template <Record T> void FromJson(const Value& json, T& out) {
    if (!json.is_object()) detail::ThrowWrongType(json, "an object");
    detail::Reader reader{json};
    VisitFields(reader, out);
    // A record with texts from outside cuts them to the lengths it is shown and kept at.
    if constexpr (requires { LimitTexts(out); }) LimitTexts(out);
}

// JSON from outside nests at most this deep (the records nest a few levels); deeper text is
// refused while it is read, since copying a value that nests thousands deep exhausts the stack.
constexpr int MaxNestingDepth = 64;

// A text that nests deeper than MaxNestingDepth.
class JsonNestingError : public JsonReadError {
public:
    JsonNestingError();
};

// Parses JSON text, refusing deeper nesting with JsonNestingError; the JSON reader's own
// errors (nlohmann::json::exception) pass as they are, for readers with messages of their own.
Value ParseWithinDepth(std::string_view text);
// Parses JSON text; the JSON reader's errors become JsonReadError (JsonNestingError for too
// deep a text).
Value ParseText(std::string_view text);
// Compact text, invalid UTF-8 replaced.
std::string Dump(const Value& json);

template <typename T> std::string Serialize(const T& value) { return Dump(ToJson(value)); }
// Reads `text` into a T (a record read from the literal null stays at its defaults).
template <typename T> T Deserialize(std::string_view text) {
    T value{};
    Value json = ParseText(text);
    if constexpr (Record<T>) {
        if (json.is_null()) return value;
    }
    FromJson(json, value);
    return value;
}

} // namespace NetworkAdapter::Json

// Names the values of an enumeration for reading them as text (at global scope).
#define ZELK_ENUM_NAMES(E, ...)                                                                    \
    template <> struct NetworkAdapter::Json::EnumNames<E> {                                        \
        using enum E;                                                                              \
        static constexpr std::pair<E, std::string_view> table[] = {__VA_ARGS__};                   \
    };

#define ZELK_JSON_VISIT_ONE(field) visitor(#field, record.field);
// Declares the JSON members of a record, in declaration order, named as the fields.
#define ZELK_JSON_RECORD(Type, ...)                                                                \
    template <typename Visitor> void VisitFields(Visitor& visitor, Type& record) {                 \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ZELK_JSON_VISIT_ONE, __VA_ARGS__))                \
    }
