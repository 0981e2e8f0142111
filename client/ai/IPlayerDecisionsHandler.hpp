#pragma once
// A seat's decision maker: the local player's action bar, a bot, the tutorial's script. The
// solvers ask it for the seat's choice; every operation ends when its answer is ready, and
// stops waiting once `ct` (the decision's source) is cancelled. Every record it returns is
// its own seat's.

#include <memory>
#include <vector>

#include "rules/AsyncTypes.hpp"
#include "rules/datamodel/Card.hpp"
#include "rules/datamodel/ExpiringCardReason.hpp"
#include "rules/gameactions/Challenge.hpp"
#include "rules/gameactions/CounterActions.hpp"
#include "rules/gameactions/MainActions.hpp"

namespace GameLogic::AI {

class IPlayerDecisionsHandler {
public:
    virtual ~IPlayerDecisionsHandler() = default;

    // One of the offered types, with its target where it takes one.
    virtual Task<GameActions::MainActions::MainActionPtr>
    PickAnAction(std::vector<GameActions::MainActionType> availableMainActions, CtsPtr ct) = 0;
    // A block of the offered kind, or the none counteraction.
    virtual Task<GameActions::CounterActions::CounterActionPtr>
    PickACounterAction(GameActions::MainActions::MainActionPtr mainAction,
                       GameActions::CounterActionType availableAction, CtsPtr ct) = 0;
    virtual Task<GameActions::ChallengePtr>
    DecideToChallenge(std::shared_ptr<GameActions::ICardAction> action, CtsPtr ct) = 0;
    // A block of the offered kind, the none counteraction, or a challenge of the main action.
    virtual Task<std::shared_ptr<GameActions::ICounterAct>>
    PickACounterAct(GameActions::MainActions::MainActionPtr mainAction,
                    GameActions::CounterActionType availableCounterAction, CtsPtr ct) = 0;
    // As many cards as the seat holds, from its own and the additional cards.
    virtual Task<std::vector<DataModel::Card>>
    ExchangeCardsWithAdditionalCards(std::vector<DataModel::Card> additionalCards, CtsPtr ct) = 0;
    // One card of the seat's own, the one it loses.
    virtual Task<DataModel::Card>
    PickOneCardForExpiring(DataModel::ExpiringCardReason::ExpiringCardReasonPtr reason,
                           CtsPtr ct) = 0;
};

using IPlayerDecisionsHandlerPtr = std::shared_ptr<IPlayerDecisionsHandler>;

} // namespace GameLogic::AI

