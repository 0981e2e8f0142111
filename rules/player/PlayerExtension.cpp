/*
 * Builds action objects from a seat and a choice. Each builder takes the seat's index from the
 * player, and those that claim a character also ask HasNo about the hand and store the answer as
 * the bluff flag. MainActionOf and CounterActionOf choose the builder from a kind, for callers
 * that hold the choice as a value. The flag is a snapshot: if the hand changes afterwards, an
 * action already built keeps its old answer.
 */
#include "rules/player/PlayerExtension.hpp"

#include <algorithm>
#include <string>

#include "platform/async/BlockPool.hpp"
#include "platform/core/Errors.hpp"

namespace GameLogic::Player {

using namespace GameActions::MainActions;
using namespace GameActions::CounterActions;
using DataModel::CardType;

// Looks at the hand only, not at burned cards. With a Duke and a Captain in hand it is false for
// Duke and true for Contessa; with an empty hand it is true for every character, so each claim
// counts as a bluff.
bool PlayerExtension::HasNo(const IZelkPlayer& p, CardType type) {
    const auto& cards = p.Cards();
    return std::none_of(cards.begin(), cards.end(),
                        [type](const auto& c) { return c.Type == type; });
}

std::shared_ptr<GameActions::MainActions::Income> PlayerExtension::Income(const IZelkPlayer& p) {
    // The class name is spelled out because inside this member the bare name means the builder
    // function, not the action class.
    return Platform::Async::MakePooled<GameActions::MainActions::Income>(p.GetIndex());
}
std::shared_ptr<GameActions::MainActions::ForeignAid>
PlayerExtension::ForeignAid(const IZelkPlayer& p) {
    return Platform::Async::MakePooled<GameActions::MainActions::ForeignAid>(p.GetIndex());
}
std::shared_ptr<GameActions::MainActions::Zelk> PlayerExtension::Zelk(const IZelkPlayer& p,
                                                                      int32_t target) {
    return Platform::Async::MakePooled<GameActions::MainActions::Zelk>(p.GetIndex(), target);
}
// Claims no character, so there is no bluff flag to work out. The new action has no previous
// target, so its GetTargetIndex answers `target` until the rule logic changes it.
std::shared_ptr<GameActions::MainActions::Anarchize>
PlayerExtension::Anarchize(const IZelkPlayer& p, int32_t target) {
    return Platform::Async::MakePooled<GameActions::MainActions::Anarchize>(p.GetIndex(), target);
}
std::shared_ptr<GameActions::MainActions::Tax> PlayerExtension::Tax(const IZelkPlayer& p) {
    return Platform::Async::MakePooled<GameActions::MainActions::Tax>(p.GetIndex(),
                                                                      HasNo(p, CardType::Duke));
}
std::shared_ptr<GameActions::MainActions::Assassinate>
PlayerExtension::Assassinate(const IZelkPlayer& p, int32_t target) {
    // The order is seat, target, bluff. An integer and a bool convert into each other implicitly,
    // so swapped arguments might go unnoticed by the compiler.
    return Platform::Async::MakePooled<GameActions::MainActions::Assassinate>(
        p.GetIndex(), target, HasNo(p, CardType::Assassin));
}
std::shared_ptr<GameActions::MainActions::Exchange>
PlayerExtension::Exchange(const IZelkPlayer& p) {
    return Platform::Async::MakePooled<GameActions::MainActions::Exchange>(
        p.GetIndex(), HasNo(p, CardType::Ambassador));
}
std::shared_ptr<GameActions::MainActions::Steal> PlayerExtension::Steal(const IZelkPlayer& p,
                                                                        int32_t target) {
    return Platform::Async::MakePooled<GameActions::MainActions::Steal>(
        p.GetIndex(), target, HasNo(p, CardType::Captain));
}
// `target` is ignored for Income, ForeignAid, Tax and Exchange, so a caller may pass any number
// with those.
MainActionPtr PlayerExtension::MainActionOf(const IZelkPlayer& p, GameActions::MainActionType type,
                                            int32_t target) {
    using GameActions::MainActionType;
    switch (type) {
    case MainActionType::Income:
        return Income(p);
    case MainActionType::ForeignAid:
        return ForeignAid(p);
    case MainActionType::Zelk:
        return Zelk(p, target);
    case MainActionType::Tax:
        return Tax(p);
    case MainActionType::Assassinate:
        return Assassinate(p, target);
    case MainActionType::Exchange:
        return Exchange(p);
    case MainActionType::Steal:
        return Steal(p, target);
    case MainActionType::Anarchize:
        return Anarchize(p, target);
    // None ends up here as well as numbers outside the enum: a turn holder has to do something, so
    // there is no empty main action to build.
    default:
        break;
    }
    throw Platform::Core::ArgumentOutOfRange("actionType",
                                             std::to_string(static_cast<int32_t>(type)));
}
// Unlike in MainActionOf, None is a real choice here and gets an object of its own; it claims
// nothing, so the hand is not looked at.
std::shared_ptr<NoneCounterAction> PlayerExtension::None(const IZelkPlayer& p) {
    return Platform::Async::MakePooled<NoneCounterAction>(p.GetIndex());
}
std::shared_ptr<GameActions::CounterActions::BlockForeignAid>
PlayerExtension::BlockForeignAid(const IZelkPlayer& p) {
    return Platform::Async::MakePooled<GameActions::CounterActions::BlockForeignAid>(
        p.GetIndex(), HasNo(p, CardType::Duke));
}
// This and the captain's builder make the same kind of block but test different cards. A seat
// holding a Captain and no Ambassador bluffs with this one and is honest with the other.
std::shared_ptr<BlockStealingAmbassador>
PlayerExtension::BlockStealingByAmbassador(const IZelkPlayer& p) {
    return Platform::Async::MakePooled<BlockStealingAmbassador>(p.GetIndex(),
                                                                HasNo(p, CardType::Ambassador));
}
std::shared_ptr<BlockStealingCaptain>
PlayerExtension::BlockStealingByCaptain(const IZelkPlayer& p) {
    return Platform::Async::MakePooled<BlockStealingCaptain>(p.GetIndex(),
                                                             HasNo(p, CardType::Captain));
}
std::shared_ptr<BlockAssassination> PlayerExtension::BlockAssassinate(const IZelkPlayer& p) {
    return Platform::Async::MakePooled<BlockAssassination>(p.GetIndex(),
                                                           HasNo(p, CardType::Contessa));
}
std::shared_ptr<GameActions::CounterActions::BlockAnarchizing>
PlayerExtension::BlockAnarchizing(const IZelkPlayer& p, int32_t targetIndex) {
    // The target sits between the seat and the bluff flag, as in the targeted main actions; the
    // Contessa is checked in the blocker's own hand.
    return Platform::Async::MakePooled<GameActions::CounterActions::BlockAnarchizing>(
        p.GetIndex(), targetIndex, HasNo(p, CardType::Contessa));
}
CounterActionPtr PlayerExtension::CounterActionOf(const IZelkPlayer& p,
                                                  GameActions::CounterActionType type,
                                                  bool captain, int32_t target) {
    using GameActions::CounterActionType;
    switch (type) {
    case CounterActionType::None:
        return None(p);
    case CounterActionType::BlockForeignAid:
        return BlockForeignAid(p);
    case CounterActionType::BlockStealing:
        // The kind alone does not say which character is claimed, so `captain` decides; the other
        // kinds ignore it.
        if (captain) return BlockStealingByCaptain(p);
        return BlockStealingByAmbassador(p);
    case CounterActionType::BlockAssassination:
        return BlockAssassinate(p);
    case CounterActionType::BlockAnarchizing:
        return BlockAnarchizing(p, target);
    }
    // Reached only by a number outside the enum, such as 5, since every named kind returns above.
    throw Platform::Core::ArgumentOutOfRange("actionType",
                                             std::to_string(static_cast<int32_t>(type)));
}

} // namespace GameLogic::Player
