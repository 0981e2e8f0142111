#pragma once
// The rules engine never asks a player anything itself: every decision comes through this
// interface. Offline it asks the seats' decision handlers; online it waits for the command
// the server relays. `ct` cancelled means the question is withdrawn. `decisionTime` is shown
// to the player; the rules engine never ends a decision by time.

#include <vector>

#include "rules/AsyncTypes.hpp"
#include "rules/agents/phase/RequirementData.hpp"
#include "rules/datamodel/ExpiringCardReason.hpp"
#include "rules/gameactions/Challenge.hpp"
#include "rules/gameactions/CounterActions.hpp"
#include "rules/gameactions/MainActions.hpp"

namespace GameLogic::Phase {

using MainActionAnswer = RequirementData<GameActions::MainActions::MainActionPtr>;
using CounterActionAnswer = RequirementData<GameActions::CounterActions::CounterActionPtr>;
using ChallengeAnswer = RequirementData<GameActions::ChallengePtr>;
using CounterActAnswer = RequirementData<std::shared_ptr<GameActions::ICounterAct>>;
using ExchangeAnswer = RequirementData<std::vector<DataModel::Card>>;
using CardAnswer = RequirementData<DataModel::Card>;

class IGameRequirementSolver {
public:
    virtual ~IGameRequirementSolver() = default;

    // The turn holder picks one of the offered types.
    virtual Task<MainActionAnswer>
    ResolveMainAction(int32_t playerIndex,
                      std::vector<GameActions::MainActionType> availableMainActions,
                      float decisionTime, CtsPtr ct) = 0;
    // A block of exactly `availableCounterAction`, or a NoneCounterAction (pass).
    virtual Task<CounterActionAnswer>
    ResolveCounterAction(int32_t playerIndex, GameActions::MainActions::MainActionPtr mainAction,
                         GameActions::CounterActionType availableCounterAction, float decisionTime,
                         CtsPtr ct) = 0;
    // A Challenge of the asked seat, challenged or not.
    virtual Task<ChallengeAnswer> ResolveChallenge(int32_t playerIndex,
                                                   std::shared_ptr<GameActions::ICardAction> action,
                                                   float decisionTime, CtsPtr ct) = 0;
    // The target of a Steal or Assassinate: a Challenge, a block of the offered type, or a pass.
    virtual Task<CounterActAnswer>
    ResolveCounterAct(int32_t playerIndex, GameActions::MainActions::MainActionPtr mainAction,
                      GameActions::CounterActionType availableCounterAction, float decisionTime,
                      CtsPtr ct) = 0;
    // The cards kept after Exchange, from the hand and `additionalCards`, as many as held.
    virtual Task<ExchangeAnswer> ResolveExchangeCards(int32_t playerIndex,
                                                      std::vector<DataModel::Card> additionalCards,
                                                      float decisionTime, CtsPtr ct) = 0;
    // One card the seat holds, to lose.
    virtual Task<CardAnswer>
    ResolveCardExpiring(int32_t playerIndex,
                        DataModel::ExpiringCardReason::ExpiringCardReasonPtr reason,
                        float decisionTime, CtsPtr ct) = 0;
};

using IGameRequirementSolverPtr = std::shared_ptr<IGameRequirementSolver>;

} // namespace GameLogic::Phase
