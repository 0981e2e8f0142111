// An answer is taken up once per Use, and an empty answer is refused.

#include <gtest/gtest.h>

#include "rules/agents/phase/IGameRequirementSolver.hpp"

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions::MainActions;

TEST(RequirementData, UseCallsBackAndRefusesEmptyAnswers) {
    int used = 0;
    Phase::MainActionAnswer withCallback(std::make_shared<Income>(1), [&] { ++used; });
    withCallback.Use();
    withCallback.Use();
    EXPECT_EQ(used, 2);
    EXPECT_THROW(Phase::MainActionAnswer(MainActionPtr{}).Use(), InvalidOperation);
    EXPECT_THROW(Phase::ExchangeAnswer::Empty().Use(), InvalidOperation);
    EXPECT_EQ(Phase::CardAnswer(Card()).Use(), Card());
}
