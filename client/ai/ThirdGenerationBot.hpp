#pragma once
// The bot of every non-local seat of the match table, offline and online (online only its
// opponent histories are active). It plays by rules of thumb with a fixed chance of a random
// main action, judges claims by the cards of the claimed character it can see, bluffs blocks
// more often the more counter cards are unseen, and remembers each opponent's recent claims.
// It can be tuned to spare real people; the client's tuning does not.
//
// The rules side is abstract over random numbers, tuning and who is a person; the client's
// subclass (ClientGame::Players::ThirdGenerationBot) supplies them.

#include <memory>

#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "client/ai/OpponentHistoryHandler.hpp"
#include "rules/agents/IGameManagerMediator.hpp"
#include "rules/agents/announcement/IGameAnnouncement.hpp"

namespace GameLogic::AI {

enum class BotDifficulty : int32_t { VeryEasy = 0, Easy = 1, Normal = 2 };

class ThirdGenBotDecisionData {
public:
    virtual ~ThirdGenBotDecisionData() = default;
    // Percent of the time a real person is treated like any other seat.
    virtual int32_t IncludeRealPayerInTargetsPercent() const = 0;
    virtual int32_t ChanceForPickingRandomMainAction() const = 0;
    virtual int32_t ChanceForBluffingCounterAction() const = 0;
    virtual int32_t ChanceForRandomChallenging() const = 0;
    virtual int32_t ChanceFactorForBluffingCounterActWithOneCard() const = 0;
};

class ThirdGenerationBot : public IPlayerDecisionsHandler {
public:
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

    // The tuning for the bot's difficulty, made afresh.
    std::shared_ptr<ThirdGenBotDecisionData> SetDecisionData() {
        return SetBotDecisionDataBaseOnDifficulty(_botDifficulty);
    }
    const AI::OpponentHistories& OpponentHistories() const { return _opponentHistoryHandlers; }

    // The rules of thumb, public so that their tables can be checked one by one.
    GameActions::MainActionType IsThereAKillingActionAvailable(
        const std::vector<GameActions::MainActionType>& availableActions);
    GameActions::MainActionType
    GetBestTakingCoinAction(const std::vector<GameActions::MainActionType>& availableActions) const;
    GameActions::MainActionType
    GetOneOfCommonActionTypes(const std::vector<GameActions::MainActionType>& availableActions);
    GameActions::MainActions::MainActionPtr
    GetMainAction(GameActions::MainActionType mainActionType);
    int32_t GetBestTargetForZelk();
    int32_t GetBestTargetForKilling();
    int32_t GetBestTargetForStealing();

protected:
    // Both must outlive the bot. The tuning is read on first use, from the subclass.
    ThirdGenerationBot(Player::IZelkPlayerPtr player,
                       const Agents::IGameManagerMediator& gameManagerMediator,
                       Announcement::IGameAnnouncement& gameAnnouncement,
                       BotDifficulty botDifficulty);

    virtual std::vector<int32_t>
    OrderPlayersBasedOnBotsWithChance(std::vector<int32_t> playerIndexes, int32_t chanceInPercent,
                                      bool& reordered) = 0;
    virtual std::shared_ptr<ThirdGenBotDecisionData>
    SetBotDecisionDataBaseOnDifficulty(BotDifficulty difficulty) = 0;
    virtual int32_t GetRandomBetween(int32_t min, int32_t max) = 0;
    virtual float GetRandomBetween(float min, float max) = 0;
    virtual bool Chance(int32_t percent) = 0;
    virtual bool IsTargetARealUser(int32_t playerIndex) const = 0;
    virtual bool IsTheOnlyPlayerLeftARealUser() const = 0;

    // The position a candidate takes in the bots-first order (lower first).
    virtual bool IsBotSeat(int32_t seat) const = 0;

    const ThirdGenBotDecisionData& DecisionData();

    Player::IZelkPlayerPtr _player;
    const Agents::IGameManagerMediator& _gameManagerMediator;

private:
    enum class HistoryKey { None, Assassinate, Steal };
    int32_t ChooseTarget(HistoryKey historyKey);
    GameActions::CounterActions::CounterActionPtr
    DecideCounterAction(const GameActions::MainActions::MainAction& mainAction,
                        GameActions::CounterActionType availableAction);
    bool DecideChallenge(const GameActions::ICardAction& action);

    AI::OpponentHistories _opponentHistoryHandlers;
    std::shared_ptr<ThirdGenBotDecisionData> _botDecisionData;
    BotDifficulty _botDifficulty;
    std::vector<int32_t> _candidates; // ChooseTarget's storage
};

} // namespace GameLogic::AI
