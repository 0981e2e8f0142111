#include <string>
#include <typeinfo>

#include "rules/gameactions/ActionTypes.hpp"
#include "rules/gameactions/GameAction.hpp"

namespace GameLogic::GameActions {

const char* ToString(MainActionType type) {
    switch (type) {
    case MainActionType::None:
        return "None";
    case MainActionType::Income:
        return "Income";
    case MainActionType::ForeignAid:
        return "ForeignAid";
    case MainActionType::Zelk:
        return "Zelk";
    case MainActionType::Tax:
        return "Tax";
    case MainActionType::Assassinate:
        return "Assassinate";
    case MainActionType::Exchange:
        return "Exchange";
    case MainActionType::Steal:
        return "Steal";
    case MainActionType::Anarchize:
        return "Anarchize";
    }
    return "?";
}

const char* ToString(CounterActionType type) {
    switch (type) {
    case CounterActionType::None:
        return "None";
    case CounterActionType::BlockForeignAid:
        return "BlockForeignAid";
    case CounterActionType::BlockStealing:
        return "BlockStealing";
    case CounterActionType::BlockAssassination:
        return "BlockAssassination";
    case CounterActionType::BlockAnarchizing:
        return "BlockAnarchizing";
    }
    return "?";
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
