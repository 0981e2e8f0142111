#pragma once
// The local seat as the local player's decision maker. Every decision reads the same way: wait
// for the hand to be dealt, drop what the last decision left, open the decision under a token
// source of its own, ask (raise the lower panel and show the bar's question, or the card
// panel's choice) and await the answer as one task, then lower the panel and return the
// answer. The decision's source is cancelled with the caller's token, after the bars and the
// panel were dropped, and when the seat goes, so no wait outlives either.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "controls/localseat/LocalSeatParts.hpp"

namespace Scenes::Environment::LocalPlayer {

using GameLogic::GameActions::ChallengePtr;
using GameLogic::GameActions::ICardAction;
using GameLogic::GameActions::ICounterAct;

class LocalSeatDecisions : public virtual LocalSeatParts,
                           public GameLogic::AI::IPlayerDecisionsHandler {
public:
    GameLogic::Task<MainActionPtr> PickAnAction(std::vector<MainActionType> availableMainActions,
                                                CtsPtr ct) override;
    GameLogic::Task<CounterActionPtr> PickACounterAction(MainActionPtr mainAction,
                                                         CounterActionType availableCounterAction,
                                                         CtsPtr ct) override;
    GameLogic::Task<ChallengePtr> DecideToChallenge(std::shared_ptr<ICardAction> action,
                                                    CtsPtr ct) override;
    GameLogic::Task<std::shared_ptr<ICounterAct>>
    PickACounterAct(MainActionPtr mainAction, CounterActionType availableCounterAction,
                    CtsPtr ct) override;
    GameLogic::Task<std::vector<Card>>
    ExchangeCardsWithAdditionalCards(std::vector<Card> additionalCards, CtsPtr ct) override;
    GameLogic::Task<Card>
    PickOneCardForExpiring(GameLogic::DataModel::ExpiringCardReason::ExpiringCardReasonPtr reason,
                           CtsPtr ct) override;

    // Drops the open decision: the bars, the raised panel, a card choice cut short.
    void CancelOperations();
    void FlushCompletionSources() override { _open = nullptr; }
    bool HasPendingDecision() const { return _open != nullptr; }

protected:
    // The seat goes: every decision still waiting ends cancelled.
    void EndDecisions();

private:
    template <typename T> struct Steps {
        // Before the decision opens: a header on the bar.
        std::function<void()> show;
        // Shows the question under the decision's own source and ends with the answer.
        std::function<GameLogic::Task<T>(CtsPtr)> ask;
        // With the answer in hand, while the seat is there.
        std::function<void()> close;
    };
    template <typename T> GameLogic::Task<T> Decide(CtsPtr ct, Steps<T> steps);
    // A decision waits until the new match's hand is dealt and back in the bar (at once when
    // nothing is being dealt); a resynchronisation or the view's end also ends the wait.
    GameLogic::Task<> WaitForTheDeal(CtsPtr ct);
    // The card panel arms its choice (its receipt), then the chosen cards come as `answer`.
    template <typename T>
    GameLogic::Task<T> AwaitSelection(GameLogic::Task<std::string> selection,
                                      PendingAnswer<T> answer, CtsPtr ct);
    // The lower panel comes down with the hand back in the bar.
    void CloseCardChoice(bool barsFirst);

    CtsPtr _open;
    std::vector<std::weak_ptr<Platform::Async::CancellationTokenSource>> _waiting;
};

} // namespace Scenes::Environment::LocalPlayer
