#pragma once
// The requirement solver of games decided on the device (offline and tutorial rooms): every
// decision is asked of the seat's own handler, with the seat's countdown shown meanwhile. The
// countdown only shows the time; the game waits for the handler.
//
// A handler that fails (a bot that throws or finds no candidate) must not leave the match
// waiting for ever: the failure is logged and the seat takes the plainest legal answer
// instead (a pass, no challenge, Income, keeping its own cards, losing its first card).

#include <vector>

#include "client/IPlayerDecisionsHandler.hpp"
#include "client/ITimerController.hpp"
#include "rules/agents/IGameLogger.hpp"
#include "rules/agents/IGameManagerMediator.hpp"
#include "rules/agents/phase/IGameRequirementSolver.hpp"

namespace ClientGame {

class OfflineGameRequirementSolver final : public GameLogic::Phase::IGameRequirementSolver {
public:
    // `mediator` (the match's seats) and `logger` serve the fallback answers; without a
    // mediator a failing handler fails the decision.
    OfflineGameRequirementSolver(
        std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr> decisionsHandlers,
        ITimerControllerPtr timerController,
        const GameLogic::Agents::IGameManagerMediator* mediator = nullptr,
        GameLogic::Agents::IGameLoggerPtr logger = nullptr);

    GameLogic::Task<GameLogic::Phase::MainActionAnswer>
    ResolveMainAction(int32_t playerIndex,
                      std::vector<GameLogic::GameActions::MainActionType> availableMainActions,
                      float decisionTime, GameLogic::CtsPtr ct) override;
    GameLogic::Task<GameLogic::Phase::CounterActionAnswer>
    ResolveCounterAction(int32_t playerIndex,
                         GameLogic::GameActions::MainActions::MainActionPtr mainAction,
                         GameLogic::GameActions::CounterActionType availableCounterAction,
                         float decisionTime, GameLogic::CtsPtr ct) override;
    GameLogic::Task<GameLogic::Phase::ChallengeAnswer>
    ResolveChallenge(int32_t playerIndex,
                     std::shared_ptr<GameLogic::GameActions::ICardAction> action,
                     float decisionTime, GameLogic::CtsPtr ct) override;
    GameLogic::Task<GameLogic::Phase::CounterActAnswer>
    ResolveCounterAct(int32_t playerIndex,
                      GameLogic::GameActions::MainActions::MainActionPtr mainAction,
                      GameLogic::GameActions::CounterActionType availableCounterAction,
                      float decisionTime, GameLogic::CtsPtr ct) override;
    GameLogic::Task<GameLogic::Phase::ExchangeAnswer>
    ResolveExchangeCards(int32_t playerIndex,
                         std::vector<GameLogic::DataModel::Card> additionalCards,
                         float decisionTime, GameLogic::CtsPtr ct) override;
    GameLogic::Task<GameLogic::Phase::CardAnswer>
    ResolveCardExpiring(int32_t playerIndex,
                        GameLogic::DataModel::ExpiringCardReason::ExpiringCardReasonPtr reason,
                        float decisionTime, GameLogic::CtsPtr ct) override;

private:
    GameLogic::AI::IPlayerDecisionsHandler& Handler(int32_t playerIndex) const;
    GameLogic::CtsPtr StartTimer(bool isCircular, int32_t playerIndex, float seconds,
                                 const GameLogic::CtsPtr& ct) const;
    // Whether a failed decision may take the fallback answer (logs the failure when so).
    bool TakeFallback(int32_t playerIndex, const char* decision, std::exception_ptr error) const;

    std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr> _playerDecisionsHandlers;
    ITimerControllerPtr _timerController;
    const GameLogic::Agents::IGameManagerMediator* _mediator;
    GameLogic::Agents::IGameLoggerPtr _logger;
};

} // namespace ClientGame
