/*
 * Gives six differently typed decisions one common shape, settled at compile time. A solver
 * derives from RequestSolver with itself as the argument; each override moves its arguments into a
 * record and returns the task of the solver's Resolve. From the record's type, Resolve can read
 * the answer type, the countdown style and the log name, and it gets the answer through Ask. The
 * two countdown helpers go around that wait: the source returned by the first is what the second
 * cancels.
 */
#pragma once
// The six decisions a requirement solver asks of a seat, one record each: the question put to
// the seat's handler (asked once: it hands the record's members over), the room command that
// carries the answer (and so the answer's type), the seat's countdown (the turn ring for a main
// action, the slider otherwise) and the decision's name for the log. `RequestSolver` packs each of
// the six operations into its record and hands it to the solver's one road, `Resolve`.

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "client/ITimerController.hpp"
#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "realtime/commands/ClientCommands.hpp"
#include "rules/TemplateName.hpp"
#include "rules/agents/phase/IGameRequirementSolver.hpp"

namespace ClientGame {

// Stands apart from the DecisionRequest template because it uses the turn ring and keeps a fact
// about its list that must survive the asking.
struct MainActionRequest {
    using Command = Network::Game::Room::Commands::ClientCommands::PickMainActionGameCommand;
    static constexpr bool TurnRing = true;
    static constexpr const char* Decision = "a main action";
    // The search runs over the member, not the parameter, which has been moved from by then.
    // Members are initialised in declaration order, so availableMainActions must stay declared
    // before incomeOffered. A list containing Income sets the flag to true; an empty list sets it
    // to false.
    explicit MainActionRequest(std::vector<GameLogic::GameActions::MainActionType> offered)
        : availableMainActions(std::move(offered)),
          incomeOffered(std::find(availableMainActions.begin(), availableMainActions.end(),
                                  GameLogic::GameActions::MainActionType::Income) !=
                        availableMainActions.end()) {}
    std::vector<GameLogic::GameActions::MainActionType> availableMainActions;
    bool incomeOffered; // kept for the plainest answer once the list is handed over
    GameLogic::Task<Command::DataType> Ask(GameLogic::AI::IPlayerDecisionsHandler& handler,
                                           GameLogic::CtsPtr ct) {
        // The list is given away here and its contents must not be relied on afterwards;
        // incomeOffered still answers whether Income was in it.
        return handler.PickAnAction(std::move(availableMainActions), std::move(ct));
    }
};

// A decision whose question takes the record's members, in order, and the decision's source;
// the slider counts it down.
template <GameLogic::TemplateName DecisionName, typename CommandType, auto Question,
          typename... Members>
struct DecisionRequest {
    using Command = CommandType;
    // A compile-time constant, so the countdown style belongs to the kind of decision and not to a
    // single request.
    static constexpr bool TurnRing = false;
    // The name is a template argument of class type, which has static storage, so this pointer
    // stays valid for the whole run.
    static constexpr const char* Decision = DecisionName.text;
    // Arguments are taken by value and moved on, so a caller that moves its list or pointer in
    // causes no deep copy.
    explicit DecisionRequest(Members... given) : members(std::move(given)...) {}
    // The order of the members is the order of the question's parameters. CounterActionRequest,
    // for example, stores the main action and then the available counteraction, and
    // PickACounterAction receives them in that order, followed by the cancellation source.
    std::tuple<Members...> members;
    GameLogic::Task<typename Command::DataType> Ask(GameLogic::AI::IPlayerDecisionsHandler& handler,
                                                    GameLogic::CtsPtr ct) {
        // Unpacks the tuple into separate arguments for the handler method given as Question. The
        // call goes through a member pointer, so a virtual method still reaches the override of
        // the seat's actual handler.
        return std::apply(
            [&](auto&... member) {
                // The members arrive as references to the tuple's own elements, so the moves empty
                // the record itself. Only the members are expanded as a pack; the cancellation
                // source is passed, and moved, once at the end.
                return (handler.*Question)(std::move(member)..., std::move(ct));
            },
            members);
    }
};

using CounterActionRequest = DecisionRequest<
    "a counteraction", Network::Game::Room::Commands::ClientCommands::PickCounterActionGameCommand,
    &GameLogic::AI::IPlayerDecisionsHandler::PickACounterAction,
    GameLogic::GameActions::MainActions::MainActionPtr, GameLogic::GameActions::CounterActionType>;
using ChallengeRequest =
    DecisionRequest<"a challenge",
                    Network::Game::Room::Commands::ClientCommands::ChallengeGameCommand,
                    &GameLogic::AI::IPlayerDecisionsHandler::DecideToChallenge,
                    std::shared_ptr<GameLogic::GameActions::ICardAction>>;
using CounterActRequest = DecisionRequest<
    "a reaction", Network::Game::Room::Commands::ClientCommands::PickCounterActGameCommand,
    &GameLogic::AI::IPlayerDecisionsHandler::PickACounterAct,
    GameLogic::GameActions::MainActions::MainActionPtr, GameLogic::GameActions::CounterActionType>;
using ExchangeRequest =
    DecisionRequest<"the cards to keep",
                    Network::Game::Room::Commands::ClientCommands::ExchangeCardsGameCommand,
                    &GameLogic::AI::IPlayerDecisionsHandler::ExchangeCardsWithAdditionalCards,
                    std::vector<GameLogic::DataModel::Card>>;
using CardExpiringRequest =
    DecisionRequest<"the card to lose",
                    Network::Game::Room::Commands::ClientCommands::ExpireCardGameCommand,
                    &GameLogic::AI::IPlayerDecisionsHandler::PickOneCardForExpiring,
                    GameLogic::DataModel::ExpiringCardReason::ExpiringCardReasonPtr>;

// A requirement solver whose six operations go through `Solver::Resolve(playerIndex,
// decisionTime, ct, request)`, a coroutine answering `RequirementData<Command::DataType>`.
template <typename Solver> class RequestSolver : public GameLogic::Phase::IGameRequirementSolver {
public:
    // This override and the five after it are plain functions that return the task of Resolve. The
    // record is passed by value and Resolve is a coroutine, so the record lives in the coroutine's
    // frame and remains valid after this call has returned.
    GameLogic::Task<GameLogic::Phase::MainActionAnswer>
    ResolveMainAction(int32_t playerIndex,
                      std::vector<GameLogic::GameActions::MainActionType> availableMainActions,
                      float decisionTime, GameLogic::CtsPtr ct) override {
        return Self().Resolve(playerIndex, decisionTime, std::move(ct),
                              MainActionRequest{std::move(availableMainActions)});
    }
    // Takes the same arguments as ResolveCounterAct. Only the record type tells them apart: this
    // one leads to PickACounterAction, the other to PickACounterAct, and each has its own command
    // and answer type.
    GameLogic::Task<GameLogic::Phase::CounterActionAnswer>
    ResolveCounterAction(int32_t playerIndex,
                         GameLogic::GameActions::MainActions::MainActionPtr mainAction,
                         GameLogic::GameActions::CounterActionType availableCounterAction,
                         float decisionTime, GameLogic::CtsPtr ct) override {
        return Self().Resolve(playerIndex, decisionTime, std::move(ct),
                              CounterActionRequest{std::move(mainAction), availableCounterAction});
    }
    // The action is shared, so moving the pointer passes on this call's share and leaves the
    // action itself where it is.
    GameLogic::Task<GameLogic::Phase::ChallengeAnswer>
    ResolveChallenge(int32_t playerIndex,
                     std::shared_ptr<GameLogic::GameActions::ICardAction> action,
                     float decisionTime, GameLogic::CtsPtr ct) override {
        return Self().Resolve(playerIndex, decisionTime, std::move(ct),
                              ChallengeRequest{std::move(action)});
    }
    // Swapping the record here for CounterActionRequest would put the other question to the seat,
    // even though both are built from the same two values.
    GameLogic::Task<GameLogic::Phase::CounterActAnswer>
    ResolveCounterAct(int32_t playerIndex,
                      GameLogic::GameActions::MainActions::MainActionPtr mainAction,
                      GameLogic::GameActions::CounterActionType availableCounterAction,
                      float decisionTime, GameLogic::CtsPtr ct) override {
        return Self().Resolve(playerIndex, decisionTime, std::move(ct),
                              CounterActRequest{std::move(mainAction), availableCounterAction});
    }
    // The record carries only the additional cards. The seat's present hand is not part of the
    // request, so a handler that weighs both has to get the hand elsewhere.
    GameLogic::Task<GameLogic::Phase::ExchangeAnswer>
    ResolveExchangeCards(int32_t playerIndex,
                         std::vector<GameLogic::DataModel::Card> additionalCards,
                         float decisionTime, GameLogic::CtsPtr ct) override {
        return Self().Resolve(playerIndex, decisionTime, std::move(ct),
                              ExchangeRequest{std::move(additionalCards)});
    }
    // The reason for the loss travels with the request, so the handler can take it into account
    // when picking the card.
    GameLogic::Task<GameLogic::Phase::CardAnswer>
    ResolveCardExpiring(int32_t playerIndex,
                        GameLogic::DataModel::ExpiringCardReason::ExpiringCardReasonPtr reason,
                        float decisionTime, GameLogic::CtsPtr ct) override {
        return Self().Resolve(playerIndex, decisionTime, std::move(ct),
                              CardExpiringRequest{std::move(reason)});
    }

private:
    // Valid only when the object really is a Solver, meaning the class was declared as deriving
    // from RequestSolver of itself. The cast is needed because Resolve is a member template, and
    // C++ does not allow those to be virtual.
    Solver& Self() { return static_cast<Solver&>(*this); }
};

// Instantiates `Solver::Resolve` for each of the six records, in the file that defines it.
#define ZELK_RESOLVE_EVERY_REQUEST(Solver)                                                         \
    template GameLogic::Task<GameLogic::Phase::MainActionAnswer> Solver::Resolve(                  \
        int32_t, float, GameLogic::CtsPtr, MainActionRequest);                                     \
    template GameLogic::Task<GameLogic::Phase::CounterActionAnswer> Solver::Resolve(               \
        int32_t, float, GameLogic::CtsPtr, CounterActionRequest);                                  \
    template GameLogic::Task<GameLogic::Phase::ChallengeAnswer> Solver::Resolve(                   \
        int32_t, float, GameLogic::CtsPtr, ChallengeRequest);                                      \
    template GameLogic::Task<GameLogic::Phase::CounterActAnswer> Solver::Resolve(                  \
        int32_t, float, GameLogic::CtsPtr, CounterActRequest);                                     \
    template GameLogic::Task<GameLogic::Phase::ExchangeAnswer> Solver::Resolve(                    \
        int32_t, float, GameLogic::CtsPtr, ExchangeRequest);                                       \
    template GameLogic::Task<GameLogic::Phase::CardAnswer> Solver::Resolve(                        \
        int32_t, float, GameLogic::CtsPtr, CardExpiringRequest);

// Shows the seat's countdown while a decision is open; none without a timer controller.
inline GameLogic::CtsPtr StartCountdown(const ITimerControllerPtr& timerController, bool turnRing,
                                        int32_t playerIndex, float seconds,
                                        const GameLogic::CtsPtr& ct) {
    // The null result can go straight to StopCountdown, so callers need no separate path for a
    // match without a timer controller.
    if (!timerController) return nullptr;
    return timerController->StartTimer(turnRing, playerIndex, seconds, ct);
}

// Accepts null and a countdown that is already cancelled, so it can be called however the decision
// ended.
inline void StopCountdown(const GameLogic::CtsPtr& countdown) {
    if (countdown && !countdown->IsCancellationRequested()) countdown->Cancel();
}

} // namespace ClientGame
