#pragma once
// The simplest seat handler: a short pause, then a coin toss or a uniformly random choice,
// preferring honest blocks when its cards allow them. No screen assigns it to a seat.

#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "platform/async/Random.hpp"
#include "rules/agents/IGameManagerMediator.hpp"

namespace ClientGame::Players {

class DummyPlayerDecisionsHandler final : public GameLogic::AI::IPlayerDecisionsHandler {
public:
    // The mediator must outlive the handler.
    DummyPlayerDecisionsHandler(GameLogic::Player::IZelkPlayerPtr player,
                                const GameLogic::Agents::IGameManagerMediator& gameManagerMediator);

    GameLogic::Task<GameLogic::GameActions::MainActions::MainActionPtr>
    PickAnAction(std::vector<GameLogic::GameActions::MainActionType> availableMainActions,
                 GameLogic::CtsPtr ct) override;
    GameLogic::Task<GameLogic::GameActions::CounterActions::CounterActionPtr>
    PickACounterAction(GameLogic::GameActions::MainActions::MainActionPtr mainAction,
                       GameLogic::GameActions::CounterActionType availableCounterAction,
                       GameLogic::CtsPtr ct) override;
    GameLogic::Task<GameLogic::GameActions::ChallengePtr>
    DecideToChallenge(std::shared_ptr<GameLogic::GameActions::ICardAction> action,
                      GameLogic::CtsPtr ct) override;
    GameLogic::Task<std::shared_ptr<GameLogic::GameActions::ICounterAct>>
    PickACounterAct(GameLogic::GameActions::MainActions::MainActionPtr mainAction,
                    GameLogic::GameActions::CounterActionType availableCounterAction,
                    GameLogic::CtsPtr ct) override;
    GameLogic::Task<std::vector<GameLogic::DataModel::Card>>
    ExchangeCardsWithAdditionalCards(std::vector<GameLogic::DataModel::Card> additionalCards,
                                     GameLogic::CtsPtr ct) override;
    GameLogic::Task<GameLogic::DataModel::Card>
    PickOneCardForExpiring(GameLogic::DataModel::ExpiringCardReason::ExpiringCardReasonPtr reason,
                           GameLogic::CtsPtr ct) override;

    // One coin toss: true on heads.
    bool ThrowCoin();
    // A random in-game seat other than its own; an InvalidOperation when there is none.
    int32_t GetRandomTargetPlayerIndex();

private:
    GameLogic::Task<> Pause(int32_t min, int32_t max, GameLogic::CtsPtr ct);

    const GameLogic::Agents::IGameManagerMediator& _gameManagerMediator;
    GameLogic::Player::IZelkPlayerPtr _player;
    Platform::Async::Random _rnd;
};

} // namespace ClientGame::Players
