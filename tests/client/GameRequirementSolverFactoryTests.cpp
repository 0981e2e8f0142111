/*
 * Creates a solver for four room types and checks its concrete class: offline for Offline and
 * Tutorial rooms, online for Online and Pwf rooms.
 */
#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "client/GameRequirementSolverFactory.hpp"

using namespace ClientTest;
using namespace ClientGame;

namespace {

TEST(SolverFactory, GivesOfflineAndTutorialRoomsTheOfflineSolver) {
    ManualLoop loop;
    using Scenes::GameRoom::RoomType;
    for (auto [type, offline] : std::vector<std::pair<RoomType, bool>>{{RoomType::Offline, true},
                                                                       {RoomType::Tutorial, true},
                                                                       {RoomType::Online, false},
                                                                       {RoomType::Pwf, false}}) {
        GameRequirementSolverFactory::Inputs inputs;
        inputs.roomType = type;
        auto solver = GameRequirementSolverFactory(inputs).Create({});
        // Both casts are tested because one alone could pass by accident: for an online room a
        // null solver would satisfy this line and fail the next.
        EXPECT_EQ(dynamic_cast<OfflineGameRequirementSolver*>(solver.get()) != nullptr, offline);
        EXPECT_EQ(dynamic_cast<OnlineGameRequirementSolver*>(solver.get()) != nullptr, !offline);
    }
}

} // namespace
