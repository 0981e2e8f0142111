#pragma once
// The requirement solver of games decided on the device (offline and tutorial rooms): every
// decision is asked of the seat's own handler, with the seat's countdown shown meanwhile. The
// countdown only shows the time; the game waits for the handler.
//
// A handler that fails (a bot that throws or finds no candidate) must not leave the match
// waiting for ever: the failure is logged and the seat takes the plainest legal answer
// instead (a pass, no challenge, Income, keeping its own cards, losing its first card).

#include <vector>

#include "client/DecisionRequests.hpp"
#include "rules/agents/IGameLogger.hpp"
#include "rules/agents/IGameManagerMediator.hpp"

namespace ClientGame {

class OfflineGameRequirementSolver final : public RequestSolver<OfflineGameRequirementSolver> {
public:
    // `mediator` (the match's seats) and `logger` serve the fallback answers; without a
    // mediator a failing handler fails the decision.
    OfflineGameRequirementSolver(
        std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr> decisionsHandlers,
        ITimerControllerPtr timerController,
        const GameLogic::Agents::IGameManagerMediator* mediator = nullptr,
        GameLogic::Agents::IGameLoggerPtr logger = nullptr);

    // The one road of every decision (see DecisionRequests.hpp): the countdown, the handler's
    // answer, and the plainest answer when the handler fails.
    template <typename Request>
    GameLogic::Task<GameLogic::Phase::RequirementData<typename Request::Command::DataType>>
    Resolve(int32_t playerIndex, float decisionTime, GameLogic::CtsPtr ct, Request request);

private:
    GameLogic::AI::IPlayerDecisionsHandler& Handler(int32_t playerIndex) const;
    // Whether a failed decision may take the fallback answer (logs the failure when so).
    bool TakeFallback(int32_t playerIndex, const char* decision, std::exception_ptr error) const;

    std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr> _playerDecisionsHandlers;
    ITimerControllerPtr _timerController;
    const GameLogic::Agents::IGameManagerMediator* _mediator;
    GameLogic::Agents::IGameLoggerPtr _logger;
};

} // namespace ClientGame
