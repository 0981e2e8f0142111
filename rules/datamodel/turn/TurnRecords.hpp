#pragma once
// The outcome records of a turn: the announced main action with what it cost on declaration,
// and the turn's result with the effects that settle it. Both compare by identity.

#include <memory>
#include <vector>

#include "rules/gameactions/ChallengeResult.hpp"
#include "rules/gameactions/MainActions.hpp"

namespace GameLogic::DataModel {

class MainActionResult {
public:
    MainActionResult(
        GameActions::MainActions::MainActionPtr mainAction,
        std::vector<GameActions::ActionEffects::ActionEffectPtr> mainActionInitialEffects)
        : MainAction(std::move(mainAction)),
          MainActionInitialEffects(std::move(mainActionInitialEffects)) {}

    const GameActions::MainActions::MainActionPtr MainAction;
    // Applied as soon as the main action is announced (Zelk's 7 coins, Anarchize's 5).
    const std::vector<GameActions::ActionEffects::ActionEffectPtr> MainActionInitialEffects;
};

using MainActionResultPtr = std::shared_ptr<const MainActionResult>;

// The records of steps the turn did not reach are absent (null).
class TurnResult {
public:
    TurnResult(GameActions::MainActions::MainActionPtr mainAction,
               GameActions::ChallengePtr mainActionChallenge,
               GameActions::ChallengeResultPtr mainActionChallengeResult,
               GameActions::CounterActions::CounterActionPtr counterAction,
               GameActions::ChallengePtr counterActionChallenge,
               GameActions::ChallengeResultPtr counterActionChallengeResult,
               std::vector<GameActions::ActionEffects::ActionEffectPtr> mainActionFinalEffects)
        : MainAction(std::move(mainAction)), MainActionChallenge(std::move(mainActionChallenge)),
          MainActionChallengeResult(std::move(mainActionChallengeResult)),
          CounterAction(std::move(counterAction)),
          CounterActionChallenge(std::move(counterActionChallenge)),
          CounterActionChallengeResult(std::move(counterActionChallengeResult)),
          MainActionFinalEffects(std::move(mainActionFinalEffects)) {}

    const GameActions::MainActions::MainActionPtr MainAction;
    const GameActions::ChallengePtr MainActionChallenge;
    const GameActions::ChallengeResultPtr MainActionChallengeResult;
    const GameActions::CounterActions::CounterActionPtr CounterAction;
    const GameActions::ChallengePtr CounterActionChallenge;
    const GameActions::ChallengeResultPtr CounterActionChallengeResult;
    // Empty when the main action did not take place.
    const std::vector<GameActions::ActionEffects::ActionEffectPtr> MainActionFinalEffects;

    MainActionFailReason GetMainActionFailReason() const;
};

using TurnResultPtr = std::shared_ptr<const TurnResult>;

} // namespace GameLogic::DataModel
