#pragma once
// The actions' class names, as room commands write them ("$type") and the logs show them. The
// kinds' own names are in ActionTypes.hpp.

#include "rules/datamodel/Enums.hpp"
#include "rules/gameactions/Challenge.hpp"
#include "rules/gameactions/CounterActions.hpp"
#include "rules/gameactions/GameAction.hpp"
#include "rules/gameactions/MainActions.hpp"
#include "rules/gameactions/types/ActionTypes.hpp"

namespace GameLogic::GameActions {

// The counteraction classes, by the kind they are and the character they claim.
struct CounterActionClassName {
    CounterActionType type;
    DataModel::CardType card;
    const char* name;
};
inline constexpr CounterActionClassName CounterActionClassNames[] = {
    {CounterActionType::None, DataModel::CardType::None, "NoneCounterAction"},
    {CounterActionType::BlockForeignAid, DataModel::CardType::Duke, "BlockForeignAid"},
    {CounterActionType::BlockStealing, DataModel::CardType::Ambassador, "BlockStealingAmbassador"},
    {CounterActionType::BlockStealing, DataModel::CardType::Captain, "BlockStealingCaptain"},
    {CounterActionType::BlockAssassination, DataModel::CardType::Contessa, "BlockAssassination"},
    {CounterActionType::BlockAnarchizing, DataModel::CardType::Contessa, "BlockAnarchizing"},
};

// nullptr for an action of no known kind. A main action's class is named after its kind.
const char* ClassName(const MainActions::MainAction& action);
const char* ClassName(const CounterActions::CounterAction& action);
const char* ClassName(const Challenge& challenge);
const char* ClassName(const GameAction& action);

} // namespace GameLogic::GameActions
