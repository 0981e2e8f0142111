#pragma once
// The main action of a type for a seat, for the solvers that pick their types at random.

#include <cstdint>

#include "rules/player/PlayerExtension.hpp"

namespace RulesTest {

// `target` is read only by the actions that aim at a seat; any type not named is an anarchy.
inline GameLogic::GameActions::MainActions::MainActionPtr
MainActionOf(const GameLogic::Player::IZelkPlayer& player,
             GameLogic::GameActions::MainActionType type, int32_t target) {
    using GameLogic::GameActions::MainActionType;
    using GameLogic::Player::PlayerExtension;
    switch (type) {
    case MainActionType::Income:
        return PlayerExtension::Income(player);
    case MainActionType::ForeignAid:
        return PlayerExtension::ForeignAid(player);
    case MainActionType::Zelk:
        return PlayerExtension::Zelk(player, target);
    case MainActionType::Tax:
        return PlayerExtension::Tax(player);
    case MainActionType::Assassinate:
        return PlayerExtension::Assassinate(player, target);
    case MainActionType::Exchange:
        return PlayerExtension::Exchange(player);
    case MainActionType::Steal:
        return PlayerExtension::Steal(player, target);
    default:
        return PlayerExtension::Anarchize(player, target);
    }
}

} // namespace RulesTest
