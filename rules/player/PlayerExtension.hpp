#pragma once
// The builders through which every decision maker (action bars, bots, tutorial, developer
// table) makes actions for a seat, with IsBluff worked out from the seat's hand. They check
// nothing else: coins, targets and phase are the rule logic's business.

#include "rules/gameactions/CounterActions.hpp"
#include "rules/gameactions/MainActions.hpp"
#include "rules/player/IZelkPlayer.hpp"

namespace GameLogic::Player {

struct PlayerExtension {
    static std::shared_ptr<GameActions::MainActions::Income> Income(const IZelkPlayer& zelkPlayer);
    static std::shared_ptr<GameActions::MainActions::ForeignAid>
    ForeignAid(const IZelkPlayer& zelkPlayer);
    static std::shared_ptr<GameActions::MainActions::Zelk> Zelk(const IZelkPlayer& zelkPlayer,
                                                                int32_t targetPlayer);
    static std::shared_ptr<GameActions::MainActions::Anarchize>
    Anarchize(const IZelkPlayer& zelkPlayer, int32_t targetPlayer);
    static std::shared_ptr<GameActions::MainActions::Tax> Tax(const IZelkPlayer& zelkPlayer);
    static std::shared_ptr<GameActions::MainActions::Assassinate>
    Assassinate(const IZelkPlayer& zelkPlayer, int32_t targetPlayer);
    static std::shared_ptr<GameActions::MainActions::Exchange>
    Exchange(const IZelkPlayer& zelkPlayer);
    static std::shared_ptr<GameActions::MainActions::Steal> Steal(const IZelkPlayer& zelkPlayer,
                                                                  int32_t targetPlayer);
    // The main action of `type`, at `targetPlayer` where it has a target; ArgumentOutOfRange
    // for a type that is no action.
    static GameActions::MainActions::MainActionPtr
    MainActionOf(const IZelkPlayer& zelkPlayer, GameActions::MainActionType type,
                 int32_t targetPlayer);

    static std::shared_ptr<GameActions::CounterActions::NoneCounterAction>
    None(const IZelkPlayer& zelkPlayer);
    static std::shared_ptr<GameActions::CounterActions::BlockForeignAid>
    BlockForeignAid(const IZelkPlayer& zelkPlayer);
    static std::shared_ptr<GameActions::CounterActions::BlockStealingAmbassador>
    BlockStealingByAmbassador(const IZelkPlayer& zelkPlayer);
    static std::shared_ptr<GameActions::CounterActions::BlockStealingCaptain>
    BlockStealingByCaptain(const IZelkPlayer& zelkPlayer);
    static std::shared_ptr<GameActions::CounterActions::BlockAssassination>
    BlockAssassinate(const IZelkPlayer& zelkPlayer);
    static std::shared_ptr<GameActions::CounterActions::BlockAnarchizing>
    BlockAnarchizing(const IZelkPlayer& zelkPlayer, int32_t targetIndex);
    // The counteraction of `type`: a steal is blocked as the captain or as the ambassador, an
    // anarchy at `targetPlayer`; ArgumentOutOfRange for a type that is no counteraction.
    static GameActions::CounterActions::CounterActionPtr
    CounterActionOf(const IZelkPlayer& zelkPlayer, GameActions::CounterActionType type,
                    bool captain, int32_t targetPlayer);

    // True when none of the seat's cards in hand has the character.
    static bool HasNo(const IZelkPlayer& zelkPlayer, DataModel::CardType type);
};

} // namespace GameLogic::Player
