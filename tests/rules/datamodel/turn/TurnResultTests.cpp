// Why a turn's main action did not take place, from the turn's records.

#include <gtest/gtest.h>

#include <optional>

#include "rules/datamodel/turn/TurnRecords.hpp"
#include "rules/predicates/ActionEffectExtension.hpp"

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using namespace GameLogic::GameActions::ActionEffects;
using GameLogic::Utils::ActionEffectExtension;

TEST(RulesTables, WhyTheMainActionFailed) {
    // Builds a turn around a ForeignAid by seat 0. A challenge result is made only if there is
    // something to report: mainBluff is ignored without a main challenge, and an empty
    // counterBluff means the challenge of the block has no result yet.
    auto result = [](ChallengePtr mainChallenge, bool mainBluff, CounterActionPtr counter,
                     ChallengePtr counterChallenge, std::optional<bool> counterBluff) {
        ChallengeResultPtr mainResult =
            mainChallenge ? std::make_shared<ChallengeResult>(1, 0, CardType::Duke, mainBluff,
                                                              ActionEffectExtension::Effects{})
                          : nullptr;
        ChallengeResultPtr counterResult =
            counterBluff ? std::make_shared<ChallengeResult>(2, 1, CardType::Duke, *counterBluff,
                                                             ActionEffectExtension::Effects{})
                         : nullptr;
        return TurnResult(std::make_shared<ForeignAid>(0), mainChallenge, mainResult, counter,
                          counterChallenge, counterResult, {})
            .GetMainActionFailReason();
    };
    auto block = std::make_shared<BlockForeignAid>(1, false);
    auto yes = std::make_shared<Challenge>(2, true);
    EXPECT_EQ(result(nullptr, false, nullptr, nullptr, {}), MainActionFailReason::None);
    // A block whose challenge question is still open has not stopped anything; once it is recorded
    // that nobody challenged, it has.
    EXPECT_EQ(result(nullptr, false, block, nullptr, {}), MainActionFailReason::None);
    EXPECT_EQ(result(nullptr, false, block, Challenge::NoOne(), {}),
              MainActionFailReason::Countered);
    // The block was a bluff, so it falls and the main action stands. With false the block was
    // honest and holds, and with no result nothing is decided.
    EXPECT_EQ(result(nullptr, false, block, yes, true), MainActionFailReason::None);
    EXPECT_EQ(result(nullptr, false, block, yes, false), MainActionFailReason::Countered);
    EXPECT_EQ(result(nullptr, false, block, yes, {}), MainActionFailReason::None);
    // Only a challenge that exposes a bluff stops the main action; a failed one leaves no reason.
    EXPECT_EQ(result(yes, true, nullptr, nullptr, {}), MainActionFailReason::Bluff);
    EXPECT_EQ(result(yes, false, nullptr, nullptr, {}), MainActionFailReason::None);
    // A pass recorded as the counteraction must not hide the bluff or count as a block.
    EXPECT_EQ(result(yes, true, std::make_shared<NoneCounterAction>(1), nullptr, {}),
              MainActionFailReason::Bluff);
}
