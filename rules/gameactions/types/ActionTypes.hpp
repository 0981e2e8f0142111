#pragma once
// The kinds of main action a turn holder may take and of counteraction (block) that may stop
// one. The numbers travel in room commands.

#include <cstdint>
#include <optional>
#include <string_view>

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

// Each kind's name, as the logs and the room commands write it, in the order of the numbers.
struct MainActionTypeName {
    MainActionType type;
    const char* name;
};
inline constexpr MainActionTypeName MainActionTypeNames[] = {
    {MainActionType::None, "None"},
    {MainActionType::Income, "Income"},
    {MainActionType::ForeignAid, "ForeignAid"},
    {MainActionType::Zelk, "Zelk"},
    {MainActionType::Tax, "Tax"},
    {MainActionType::Assassinate, "Assassinate"},
    {MainActionType::Exchange, "Exchange"},
    {MainActionType::Steal, "Steal"},
    {MainActionType::Anarchize, "Anarchize"},
};
struct CounterActionTypeName {
    CounterActionType type;
    const char* name;
};
inline constexpr CounterActionTypeName CounterActionTypeNames[] = {
    {CounterActionType::None, "None"},
    {CounterActionType::BlockForeignAid, "BlockForeignAid"},
    {CounterActionType::BlockStealing, "BlockStealing"},
    {CounterActionType::BlockAssassination, "BlockAssassination"},
    {CounterActionType::BlockAnarchizing, "BlockAnarchizing"},
};

// The kind's name; "?" for a value of no known kind.
const char* ToString(MainActionType type);
const char* ToString(CounterActionType type);
// The kind of that name, if there is one.
std::optional<MainActionType> MainActionTypeNamed(std::string_view name);
std::optional<CounterActionType> CounterActionTypeNamed(std::string_view name);

} // namespace GameLogic::GameActions
