/*
 * Answers rule questions by switching on an action's type or looking at a few fields, without
 * changing anything. CanMainActionChallenged, CanMainActionCountered and GetCounterCardTypes first
 * pass the action through KnownType, which throws on bad input. The predicates on pointers take
 * null as a plain no instead. The blocking rules are spread over three switches that have to
 * agree: CanMainActionCountered, GetCounterCardTypes and GetCounterAction name the same four
 * actions.
 */
#include "rules/predicates/LogicalExtension.hpp"

#include "platform/core/Errors.hpp"

namespace GameLogic::Utils {

using namespace GameActions;
using namespace GameActions::MainActions;
using DataModel::CardType;

namespace {
// Rejects null and out-of-range types, so the default branch in its callers means a known action
// for which the answer is no. Income and Anarchize serve as the ends of the range; a type numbered
// outside them throws here until the bounds are moved.
MainActionType KnownType(const MainAction* action) {
    if (!action) throw Platform::Core::ArgumentOutOfRange("action");
    const auto type = action->MainActionType();
    if (type < MainActionType::Income || type > MainActionType::Anarchize)
        throw Platform::Core::ArgumentOutOfRange("action");
    return type;
}
} // namespace

bool LogicalExtension::CanMainActionChallenged(const MainAction* action) {
    switch (KnownType(action)) {
    case MainActionType::Tax:
    case MainActionType::Assassinate:
    case MainActionType::Exchange:
    case MainActionType::Steal:
        return true;
    // Income, ForeignAid, Zelk and Anarchize end up here; ForeignAid and Anarchize can still be
    // blocked.
    default:
        return false;
    }
}

bool LogicalExtension::CanMainActionCountered(const MainAction* action) {
    switch (KnownType(action)) {
    case MainActionType::ForeignAid:
    case MainActionType::Assassinate:
    case MainActionType::Steal:
    case MainActionType::Anarchize:
        return true;
    default:
        return false;
    }
}

// The lists are function-local statics, so the returned reference stays valid after the call. An
// action that cannot be blocked gives an empty list, not an exception.
const std::vector<CardType>& LogicalExtension::GetCounterCardTypes(const MainAction& action) {
    // Fixed lists, shared: a bot asks at every block it weighs.
    static const std::vector<CardType> duke{CardType::Duke};
    static const std::vector<CardType> contessa{CardType::Contessa};
    static const std::vector<CardType> stealing{CardType::Ambassador, CardType::Captain};
    static const std::vector<CardType> none;
    switch (KnownType(&action)) {
    case MainActionType::ForeignAid:
        return duke;
    case MainActionType::Assassinate:
    case MainActionType::Anarchize:
        return contessa;
    case MainActionType::Steal:
        return stealing;
    default:
        return none;
    }
}

CounterActionType LogicalExtension::GetCounterAction(MainActionType type) {
    switch (type) {
    case MainActionType::ForeignAid:
        return CounterActionType::BlockForeignAid;
    case MainActionType::Assassinate:
        return CounterActionType::BlockAssassination;
    case MainActionType::Steal:
        return CounterActionType::BlockStealing;
    case MainActionType::Anarchize:
        return CounterActionType::BlockAnarchizing;
    // These are spelled out rather than left to default, so that None means "no block exists" and
    // an unknown value still throws.
    case MainActionType::Income:
    case MainActionType::Zelk:
    case MainActionType::Tax:
    case MainActionType::Exchange:
        return CounterActionType::None;
    default:
        throw Platform::Core::ArgumentOutOfRange("mainActionType");
    }
}

bool LogicalExtension::IsTargetable(MainActionType type) {
    switch (type) {
    case MainActionType::Zelk:
    case MainActionType::Assassinate:
    case MainActionType::Steal:
    case MainActionType::Anarchize:
        return true;
    case MainActionType::Income:
    case MainActionType::ForeignAid:
    case MainActionType::Tax:
    case MainActionType::Exchange:
        return false;
    default:
        throw Platform::Core::ArgumentOutOfRange("actionType",
                                                 std::to_string(static_cast<int32_t>(type)));
    }
}

// Asks the object itself through AsTargetable(), not the type switch above, and never throws for
// null.
bool LogicalExtension::IsTargetable(const MainAction* action) {
    return action && action->AsTargetable() != nullptr;
}

bool LogicalExtension::IsTargetable(const MainAction* action,
                                    const ITargetableAction*& targetableAction) {
    // Written on failure as well, so the caller's pointer is null and not left over from an
    // earlier call.
    targetableAction = action ? action->AsTargetable() : nullptr;
    return targetableAction != nullptr;
}

bool LogicalExtension::IsHappened(const CounterActions::CounterAction* counterAction) {
    return counterAction && counterAction->CounterActionType() != CounterActionType::None;
}

bool LogicalExtension::IsHappened(const Challenge* challenge) {
    // A challenge object can exist without a challenger: index -1 means nobody challenged.
    return challenge && challenge->PlayerIndex() != -1;
}

bool LogicalExtension::IsChallengeHappened(const ChallengeResult* challengeResult) {
    return challengeResult && challengeResult->PlayerIndex != -1;
}

// Looks at Bluff alone, not at PlayerIndex, so it does not tell by itself whether a challenge took
// place.
bool LogicalExtension::IsRelatedActionBluff(const ChallengeResult* challengeResult) {
    return challengeResult && challengeResult->Bluff;
}

std::vector<MainActionType>
LogicalExtension::GetAvailableActions(const Player::IZelkPlayer& zelkPlayer,
                                      Scenes::GameRoom::RoomMode roomMode) {
    std::vector<MainActionType> actions;
    // Eight is the longest possible list: three conditional actions plus the five that are added
    // together.
    actions.reserve(8);
    const int32_t coins = zelkPlayer.Coins();
    if (coins > 6) {
        actions.push_back(MainActionType::Zelk);
        // From 10 coins on, Zelk is the only choice. With 7 coins in a Plus room the code goes on
        // and returns all eight actions; with 4 coins it skips Zelk and Anarchize and returns six.
        if (coins > 9) return actions;
    }
    if (roomMode == Scenes::GameRoom::RoomMode::Plus && coins > 4)
        actions.push_back(MainActionType::Anarchize);
    if (coins > 2) actions.push_back(MainActionType::Assassinate);
    actions.insert(actions.end(),
                   {MainActionType::Exchange, MainActionType::ForeignAid, MainActionType::Income,
                    MainActionType::Steal, MainActionType::Tax});
    return actions;
}

} // namespace GameLogic::Utils
