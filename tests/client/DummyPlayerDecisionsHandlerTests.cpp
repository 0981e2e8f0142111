/*
 * Seats the dummy handler in seat 0 of a two-seat table and checks that it blocks foreign aid
 * while holding a Duke, gives up the first card of its hand, and throws when no other seat can be
 * targeted.
 */
#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "client/players/DummyPlayerDecisionsHandler.hpp"
#include "rules/Errors.hpp"

using namespace ClientTest;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;

namespace {

TEST(DummyHandler, PrefersHonestBlocksAndRefusesWhenNoTargetExists) {
    ManualLoop loop;
    FakeTable table({{2, {Duke(), Contessa()}}, {2, {Captain()}}});
    ClientGame::Players::DummyPlayerDecisionsHandler dummy(table.GetIZelkPlayer(0), table);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(
            Finish(loop, dummy.PickACounterAction(std::make_shared<ForeignAid>(1),
                                                  CounterActionType::BlockForeignAid, nullptr))
                ->CounterActionType(),
            CounterActionType::BlockForeignAid);
    EXPECT_EQ(Finish(loop, dummy.PickOneCardForExpiring(nullptr, nullptr)), Duke());
    // The empty hand puts seat 1 out, leaving no target. Contessa 14 stands before 13, which tells
    // the first card from the lowest-numbered one.
    table.Set({{2, {Contessa(14), Contessa()}}, {2, {}}});
    EXPECT_THROW(dummy.GetRandomTargetPlayerIndex(), GameLogic::InvalidOperation);
    EXPECT_EQ(Finish(loop, dummy.PickOneCardForExpiring(nullptr, nullptr)), Contessa(14));
}

} // namespace
