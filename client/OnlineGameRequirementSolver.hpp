#pragma once
// The requirement solver of online matches: the server orders every decision, and each one,
// the local player's own included, is taken from the client game command it relays. For the
// local seat the solver also asks the local handler and sends its answer, applying nothing:
// the choice takes effect when the server relays it back.

#include <functional>
#include <string>
#include <vector>

#include "client/IPlayerDecisionsHandler.hpp"
#include "client/ITimerController.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "rules/agents/IGameLogger.hpp"
#include "rules/agents/phase/IGameRequirementSolver.hpp"

namespace ClientGame {

// The room's message sender: a serialized command, reliable (numbered and resent until the
// server acknowledges it) or not. It drops the text when the room socket is not connected.
using SendMessage = std::function<void(const std::string& date, bool reliable)>;

class OnlineGameRequirementSolver final : public GameLogic::Phase::IGameRequirementSolver {
public:
    using Participant = Network::Game::Room::Commands::DataModel::Participant;

    OnlineGameRequirementSolver(
        std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr> decisionsHandlers,
        Participant localParticipant, SendMessage sendMessage, ITimerControllerPtr timerController,
        GameLogic::Agents::IGameLoggerPtr gameLogger,
        std::shared_ptr<OnlineCommandsHandler> onlineCommandsHandler);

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

    // Serialises the command and sends it reliably.
    void SendCommand(
        const Network::Game::Room::Commands::ClientCommands::ClientGameCommand& command) const;
    // The relayed command of type T of a seat, with the seat's countdown shown meanwhile.
    template <typename T>
    GameLogic::Task<std::shared_ptr<T>> WaitServerCommand(int32_t playerIndex, float time,
                                                          GameLogic::CtsPtr ct);
    void Dispose() {}

private:
    template <typename Command, typename Value>
    GameLogic::Task<GameLogic::Phase::RequirementData<Value>>
    Resolve(int32_t playerIndex, float decisionTime, GameLogic::CtsPtr ct,
            std::function<GameLogic::Task<Value>(GameLogic::CtsPtr)> askLocal);

    std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr> _playerDecisionsHandlers;
    Participant _localParticipant;
    SendMessage _sendMessage;
    ITimerControllerPtr _timerController;
    GameLogic::Agents::IGameLoggerPtr _gameLogger;
    std::shared_ptr<OnlineCommandsHandler> _onlineCommandsHandler;
};

} // namespace ClientGame
