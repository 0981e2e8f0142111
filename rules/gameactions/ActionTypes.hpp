#pragma once
// The kinds of main action a turn holder may take and of counteraction (block) that may stop
// one. The numbers travel in room commands.

#include <cstdint>

namespace GameLogic::GameActions {

enum class MainActionType : int32_t {
    None = 0,
    Income = 1,
    ForeignAid = 2,
    Zelk = 3,
    Tax = 4,
    Assassinate = 5,
    Exchange = 6,
    Steal = 7,
    Anarchize = 8,
};

enum class CounterActionType : int32_t {
    None = 0,
    BlockForeignAid = 1,
    BlockStealing = 2,
    BlockAssassination = 3,
    BlockAnarchizing = 4,
};

const char* ToString(MainActionType type);
const char* ToString(CounterActionType type);

} // namespace GameLogic::GameActions
