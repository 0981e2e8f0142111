#include <string>
#include <typeinfo>

#include "rules/gameactions/ActionNames.hpp"
#include "rules/gameactions/ActionTypes.hpp"
#include "rules/gameactions/Challenge.hpp"
#include "rules/gameactions/CounterActions.hpp"
#include "rules/gameactions/GameAction.hpp"
#include "rules/gameactions/MainActions.hpp"

namespace GameLogic::GameActions {

namespace {
// The tables are indexed by the kinds' numbers.
template <typename Row, size_t N> constexpr bool InNumberOrder(const Row (&rows)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (static_cast<size_t>(rows[i].type) != i) return false;
    return true;
}
static_assert(InNumberOrder(MainActionTypeNames));
static_assert(InNumberOrder(CounterActionTypeNames));

template <typename Row, size_t N, typename Type>
const char* NameIn(const Row (&rows)[N], Type type) {
    const auto i = static_cast<size_t>(type);
    return i < N ? rows[i].name : "?";
}
template <typename Row, size_t N>
auto TypeIn(const Row (&rows)[N], std::string_view name) -> std::optional<decltype(rows[0].type)> {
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

const char* ClassName(const GameAction& action) {
    if (auto* main = dynamic_cast<const MainActions::MainAction*>(&action)) {
        const auto type = main->MainActionType();
        return type == MainActionType::None ? nullptr : NameIn(MainActionTypeNames, type);
    }
    if (auto* counter = dynamic_cast<const CounterActions::CounterAction*>(&action)) {
        for (const auto& row : CounterActionClassNames)
            if (row.type == counter->CounterActionType() && row.card == counter->CardType())
                return row.name;
        return nullptr;
    }
    if (dynamic_cast<const Challenge*>(&action)) return "Challenge";
    return nullptr;
}

bool GameAction::Equals(const GameAction* other) const {
    if (!other) return false;
    if (other == this) return true;
    return typeid(*this) == typeid(*other) && GetIdentity() == other->GetIdentity();
}

size_t GameAction::GetHashCode() const {
    const auto id = GetIdentity();
    size_t h = static_cast<size_t>(static_cast<uint32_t>(id.playerIndex));
    for (int32_t v : {id.mainActionType, id.cardType, id.targetPlayer, id.counterActionType})
        h = h * 31 + static_cast<size_t>(static_cast<uint32_t>(v));
    return h;
}

std::string GameAction::ToString() const {
    const auto id = GetIdentity();
    std::string text = "PlayerIndex: " + std::to_string(id.playerIndex);
    if (id.mainActionType != -1)
        text += ", MainActionType: " +
                std::string(GameActions::ToString(static_cast<MainActionType>(id.mainActionType)));
    if (id.counterActionType != -1)
        text += ", CounterActionType: " +
                std::string(
                    GameActions::ToString(static_cast<CounterActionType>(id.counterActionType)));
    if (id.targetPlayer != -100) text += ", TargetPlayer: " + std::to_string(id.targetPlayer);
    return text;
}

bool GameAction::AreEqual(const GameAction* a, const GameAction* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return a->Equals(b);
}

} // namespace GameLogic::GameActions
