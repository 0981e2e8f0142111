/*
 * Defines an abstract bot: it implements the decisions, while the three random functions are left
 * pure virtual for a derived class to supply. The public operations wait and then choose, the
 * private helpers pick actions and targets, and the histories keep listening for the bot's whole
 * life.
 */
#pragma once
// The second-generation bot: the third generation's rules of thumb, card counting, bluff
// scaling and opponent histories, with fixed chances, no regard for who is a person, and
// targets chosen by its own rules (most cards, then fewest coins). No screen creates it.

#include <memory>

#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "client/ai/OpponentHistoryHandler.hpp"
#include "platform/async/Random.hpp"

namespace GameLogic::AI {

class SecondGenerationBot : public IPlayerDecisionsHandler {
public:
    // Fixed chances in percent; the one for main actions goes through DrawnActionPercent before
    // Chance rolls it.
    static constexpr int32_t MistakenlyChanceForPickingMainAction = 12;
    static constexpr int32_t MistakenlyChanceForPickingCounter = 12;
    static constexpr int32_t MistakenlyChanceForChallenging = 6;
    // A factor rather than a percentage, passed next to the counter chance.
    static constexpr int32_t MistakenlyChanceFactorForCounterActWithOneCard = 2;
    static constexpr int32_t CardsCountPerType = 3;

    Task<GameActions::MainActions::MainActionPtr>
    PickAnAction(std::vector<GameActions::MainActionType> availableMainActions, CtsPtr ct) override;
    Task<GameActions::CounterActions::CounterActionPtr>
    PickACounterAction(GameActions::MainActions::MainActionPtr mainAction,
                       GameActions::CounterActionType availableAction, CtsPtr ct) override;
    Task<GameActions::ChallengePtr>
    DecideToChallenge(std::shared_ptr<GameActions::ICardAction> action, CtsPtr ct) override;
    Task<std::shared_ptr<GameActions::ICounterAct>>
    PickACounterAct(GameActions::MainActions::MainActionPtr mainAction,
                    GameActions::CounterActionType availableCounterAction, CtsPtr ct) override;
    Task<std::vector<DataModel::Card>>
    ExchangeCardsWithAdditionalCards(std::vector<DataModel::Card> additionalCards,
                                     CtsPtr ct) override;
    Task<DataModel::Card>
    PickOneCardForExpiring(DataModel::ExpiringCardReason::ExpiringCardReasonPtr reason,
                           CtsPtr ct) override;

    int32_t GetBestTargetForZelk();
    int32_t GetBestTargetForKilling();
    int32_t GetBestTargetForStealing();

protected:
    // Must not call the random functions: they are pure virtual, and the derived part does not
    // exist yet.
    SecondGenerationBot(Player::IZelkPlayerPtr player,
                        const Agents::IGameManagerMediator& gameManagerMediator,
                        Announcement::IGameAnnouncement& gameAnnouncement);

    // Must exclude max, since callers pass a list's size and use the result as an index.
    virtual int32_t GetRandomBetween(int32_t min, int32_t max) = 0;
    virtual float GetRandomBetween(float min, float max) = 0;
    virtual bool Chance(int32_t percent) = 0;

    // Declared before the histories, whose construction reads the seat from it.
    Player::IZelkPlayerPtr _player;
    const Agents::IGameManagerMediator& _gameManagerMediator;

private:
    GameActions::MainActionType
    IsThereActionToKill(const std::vector<GameActions::MainActionType>& available);
    GameActions::MainActionType
    IsThereActionToTakeCoin(const std::vector<GameActions::MainActionType>& available) const;
    GameActions::MainActionType
    HandleOtherStats(const std::vector<GameActions::MainActionType>& available);
    GameActions::MainActions::MainActionPtr GetMainAction(GameActions::MainActionType type);
    // Rebuilt on each call, so the order reflects the cards and coins of the moment.
    std::vector<int32_t> SortedCandidates() const;
    int32_t RandomCandidate(const std::vector<int32_t>& candidates);

    AI::OpponentHistories _opponentHistoryHandlers;
    // Used for the Anarchist's target alone; the other draws go through the virtual functions.
    Platform::Async::Random _rand;
};

} // namespace GameLogic::AI
