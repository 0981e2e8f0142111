// One table of action names: the kinds both ways, and the classes.

#include <gtest/gtest.h>

#include "rules/gameactions/ActionNames.hpp"
#include "rules/gameactions/Challenge.hpp"
#include "rules/gameactions/CounterActions.hpp"
#include "rules/gameactions/MainActions.hpp"

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using T = MainActionType;

TEST(ActionNames, KindsAndClassesByName) {
    // Goes from kind to name and back for each row, so two kinds sharing a name would fail here.
    for (const auto& row : MainActionTypeNames)
        EXPECT_EQ(MainActionTypeNamed(ToString(row.type)), row.type) << row.name;
    for (const auto& row : CounterActionTypeNames)
        EXPECT_EQ(CounterActionTypeNamed(ToString(row.type)), row.type) << row.name;
    EXPECT_STREQ(ToString(T::ForeignAid), "ForeignAid");
    EXPECT_STREQ(ToString(CounterActionType::BlockStealing), "BlockStealing");
    // A value outside the table gives a placeholder text instead of throwing, so a name can be
    // asked for without checking first.
    EXPECT_STREQ(ToString(static_cast<T>(9)), "?");
    EXPECT_STREQ(ToString(static_cast<CounterActionType>(-1)), "?");
    // Names match by exact case. BlockStealingCaptain is a class, not a kind, since both blocks of
    // a steal share the kind BlockStealing; an unknown name gives an empty optional.
    EXPECT_EQ(MainActionTypeNamed("income"), std::nullopt);
    EXPECT_EQ(CounterActionTypeNamed("BlockStealingCaptain"), std::nullopt);

    // A class of its own for each block of a steal; the pass is a class too.
    const std::pair<std::shared_ptr<GameAction>, const char*> classes[] = {
        {std::make_shared<Anarchize>(0, 1), "Anarchize"},
        {std::make_shared<Steal>(0, 1, true), "Steal"},
        {std::make_shared<BlockStealingAmbassador>(1, false), "BlockStealingAmbassador"},
        {std::make_shared<BlockStealingCaptain>(1, false), "BlockStealingCaptain"},
        {std::make_shared<BlockAnarchizing>(1, 2, false), "BlockAnarchizing"},
        {std::make_shared<BlockAssassination>(1, false), "BlockAssassination"},
        {std::make_shared<BlockForeignAid>(1, false), "BlockForeignAid"},
        {std::make_shared<NoneCounterAction>(1), "NoneCounterAction"},
        {std::make_shared<Challenge>(1, false), "Challenge"},
    };
    // Each action is held through its base class, so the name has to come from the object's real
    // type. STREQ compares the text, not the pointers.
    for (const auto& [action, name] : classes)
        EXPECT_STREQ(ClassName(*action), name);
}
