#pragma once
// The rules that do not depend on the turn's progress: which main actions a seat may take,
// which actions may be challenged or blocked, and by which characters.

#include <vector>

#include "rules/gameactions/ChallengeResult.hpp"
#include "rules/gameactions/MainActions.hpp"
#include "rules/player/IZelkPlayer.hpp"
#include "rules/room/RoomMode.hpp"

namespace GameLogic::Utils {

struct LogicalExtension {
    static bool CanMainActionChallenged(const GameActions::MainActions::MainAction* action);
    static bool CanMainActionCountered(const GameActions::MainActions::MainAction* action);
    static const std::vector<DataModel::CardType>&
    GetCounterCardTypes(const GameActions::MainActions::MainAction& action);
    static GameActions::CounterActionType GetCounterAction(GameActions::MainActionType type);
    static bool IsTargetable(GameActions::MainActionType type);
    static bool IsTargetable(const GameActions::MainActions::MainAction* action);
    static bool IsTargetable(const GameActions::MainActions::MainAction* action,
                             const GameActions::ITargetableAction*& targetableAction);
    static bool IsHappened(const GameActions::CounterActions::CounterAction* counterAction);
    static bool IsHappened(const GameActions::Challenge* challenge);
    static bool IsChallengeHappened(const GameActions::ChallengeResult* challengeResult);
    static bool IsRelatedActionBluff(const GameActions::ChallengeResult* challengeResult);
    // In a fixed order: [Zelk with 7+ coins, alone with 10+], [Anarchize in Plus with 5+],
    // [Assassinate with 3+], Exchange, ForeignAid, Income, Steal, Tax.
    static std::vector<GameActions::MainActionType>
    GetAvailableActions(const Player::IZelkPlayer& zelkPlayer, Scenes::GameRoom::RoomMode roomMode);
};

} // namespace GameLogic::Utils
