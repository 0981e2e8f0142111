/*
 * Declares a bot whose decisions are fixed here while its random draws come from a derived class.
 * Each decision is a task that takes a cancellation source and reads the table through the player
 * and a mediator the bot does not own. The mistake chances are percentages handed to the Chance
 * draw.
 */
#pragma once
// The first-generation bot of the developer table's other seats: fixed rules of thumb, fixed
// chances of acting against them, no memory of opponents, waits of whole seconds.

#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "rules/agents/IGameManagerMediator.hpp"

namespace GameLogic::AI {

class FirstGenerationBot : public IPlayerDecisionsHandler {
public:
    static constexpr int32_t MistakenlyChanceForPickingMainAction = 12;
    static constexpr int32_t MistakenlyChanceForPickingCounter = 12;
    // Tried before the cards are counted, so even a claim the rules would let pass is challenged
    // now and then.
    static constexpr int32_t MistakenlyChanceForChallenging = 6;
    // Foreign Aid is held back until this many Dukes are burned.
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

    // Most cards, then fewest coins; ties keep the mediator's order. Kills and steals alike.
    int32_t GetBestTargetForKilling() const;
    int32_t GetBestTargetForStealing() const { return GetBestTargetForKilling(); }

protected:
    FirstGenerationBot(Player::IZelkPlayerPtr player,
                       const Agents::IGameManagerMediator& gameManagerMediator)
        : _player(std::move(player)), _gameManagerMediator(gameManagerMediator) {}

    // Must return at least min and less than max: callers pass a list's size as max and use the
    // result as an index.
    virtual int32_t GetRandomIntBetween(int32_t min, int32_t max) = 0;
    virtual bool Chance(int32_t percent) = 0;

    Player::IZelkPlayerPtr _player;
    // Held by reference, so the mediator must outlive the bot and any decision still pausing.
    const Agents::IGameManagerMediator& _gameManagerMediator;

private:
    Task<> Wait(int32_t min, int32_t max, CtsPtr ct);
    GameActions::MainActions::MainActionPtr GetMainAction(GameActions::MainActionType type) const;
    int32_t GetARandomTargetForAnarchy();
};

} // namespace GameLogic::AI
