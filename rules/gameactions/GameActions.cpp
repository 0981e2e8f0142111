/*
 * Equality, hash and text all start from the one record GetIdentity returns, so a field that a
 * class adds there counts in comparing and hashing at once. ClassName goes another way: the
 * GameAction overload asks the As... accessors for the family, and the family's overload looks the
 * name up in a table.
 */
#include <string>
#include <typeinfo>

#include "rules/gameactions/ActionNames.hpp"
#include "rules/gameactions/Challenge.hpp"
#include "rules/gameactions/CounterActions.hpp"
#include "rules/gameactions/GameAction.hpp"
#include "rules/gameactions/MainActions.hpp"

namespace GameLogic::GameActions {

const char* ClassName(const MainActions::MainAction& action) {
    const auto type = action.MainActionType();
    // None has a row of its own in the table, so without this check the answer would be "None"
    // instead of null.
    if (type == MainActionType::None) return nullptr;
    for (const auto& row : MainActionTypeNames)
        if (row.type == type) return row.name;
    return nullptr;
}

// Kind and card must both match, since a steal can be blocked under either of two characters with
// the same kind.
const char* ClassName(const CounterActions::CounterAction& action) {
    for (const auto& row : CounterActionClassNames)
        if (row.type == action.CounterActionType() && row.card == action.CardType())
            return row.name;
    return nullptr;
}

const char* ClassName(const Challenge&) { return "Challenge"; }

const char* ClassName(const GameAction& action) {
    if (auto* main = action.AsMainAction()) return ClassName(*main);
    if (auto* counter = action.AsCounterAction()) return ClassName(*counter);
    if (auto* challenge = action.AsChallenge()) return ClassName(*challenge);
    return nullptr;
}

bool GameAction::Equals(const GameAction* other) const {
    if (!other) return false;
    if (other == this) return true;
    // Comparing the exact classes keeps the result the same from either side.
    return typeid(*this) == typeid(*other) && GetIdentity() == other->GetIdentity();
}

// Moving an Anarchize's target changes its hash, so it must not serve as a hashed key meanwhile.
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
    // -1 and -100 mark fields the class leaves unused. A Steal by seat 1 at seat 2 gives
    // "PlayerIndex: 1, MainActionType: Steal, TargetPlayer: 2"; the claimed card is not printed.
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
