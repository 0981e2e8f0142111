/*
 * Converts action kinds to names and back through the two tables of the header, by index one way
 * and by search the other.
 */
#include "rules/gameactions/types/ActionTypes.hpp"

#include <cstddef>

namespace GameLogic::GameActions {

namespace {
// The tables are indexed by the kinds' numbers.
template <typename Row, size_t N> constexpr bool InNumberOrder(const Row (&rows)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (static_cast<size_t>(rows[i].type) != i) return false;
    return true;
}
// Adding a kind out of order stops the build here, before NameIn could return a neighbour's name.
static_assert(InNumberOrder(MainActionTypeNames));
static_assert(InNumberOrder(CounterActionTypeNames));

template <typename Row, size_t N, typename Type>
const char* NameIn(const Row (&rows)[N], Type type) {
    // A negative number becomes a huge index, so the single upper bound check turns it away too.
    const auto i = static_cast<size_t>(type);
    return i < N ? rows[i].name : "?";
}
template <typename Row, size_t N>
auto TypeIn(const Row (&rows)[N], std::string_view name) -> std::optional<decltype(rows[0].type)> {
    // The match is exact, including case: "tax" finds nothing.
    for (const auto& row : rows)
        if (name == row.name) return row.type;
    return std::nullopt;
}
} // namespace

const char* ToString(MainActionType type) { return NameIn(MainActionTypeNames, type); }
const char* ToString(CounterActionType type) { return NameIn(CounterActionTypeNames, type); }
std::optional<MainActionType> MainActionTypeNamed(std::string_view name) {
    return TypeIn(MainActionTypeNames, name);
}
std::optional<CounterActionType> CounterActionTypeNamed(std::string_view name) {
    return TypeIn(CounterActionTypeNames, name);
}

} // namespace GameLogic::GameActions
