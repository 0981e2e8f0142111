#pragma once
// The developer's own seat on the developer table: each decision the rules engine asks of it
// becomes a row of debug buttons (or ticks, for an exchange), and a click answers it. At most
// one question is open at a time; a new one drops the old one, and the decision's source
// cancelling it takes its buttons away.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "platform/async/Task.hpp"
#include "platform/scene/Component.hpp"
#include "rules/agents/IGameManagerMediator.hpp"
#include "table/devtable/GuiSkin.hpp"

namespace Scenes::GuiEnvironment {

class GuiPlayerDecisionHandler final : public Platform::Scene::Component,
                                       public GameLogic::AI::IPlayerDecisionsHandler {
public:
    explicit GuiPlayerDecisionHandler(GuiSkin skin = {}) : _defaultSkin(skin) {}

    void Init(GameLogic::Player::IZelkPlayerPtr player,
              const GameLogic::Agents::IGameManagerMediator& gameManagerMediator);
    const GameLogic::Player::IZelkPlayerPtr& Player() const { return _player; }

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
    // The combined question of a steal or an assassination aimed at this seat: block it,
    // challenge the claim or let it pass.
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

    // Forgets every open question without answering it; its wait ends cancelled.
    void CancelOperations();
    bool HasPendingRequest() const;

    // The action of `actionType` for `player`, aimed at `playerIndex` where it takes a target.
    static GameLogic::GameActions::MainActions::MainActionPtr
    GetAction(const GameLogic::Player::IZelkPlayer& player,
              GameLogic::GameActions::MainActionType actionType, int32_t playerIndex);

    // One pass of the debug GUI: the open question's controls. A click answers at the end of
    // the pass that drew the button, once nothing is drawn any more.
    void OnGui(Platform::DebugGui::DebugGui& gui);

    // The labels of the card buttons and ticks: the character's name, made unique per position
    // so that two cards of one character stay two buttons ("Duke##1" shows "Duke").
    static std::string CardLabel(GameLogic::DataModel::CardType type, size_t position);

private:
    template <typename T> using Source = Platform::Async::TaskCompletionSource<T>;
    template <typename T> using SourcePtr = std::shared_ptr<Source<T>>;

    template <typename T> GameLogic::Task<T> Await(SourcePtr<T>& field, GameLogic::CtsPtr ct);
    template <typename T> static void Answer(const SourcePtr<T>& field, T value);

    void DrawCardToLose(Platform::DebugGui::DebugGui& gui, float row);
    void DrawMainAction(Platform::DebugGui::DebugGui& gui, float row);
    void
    DrawBlocks(Platform::DebugGui::DebugGui& gui, float row,
               GameLogic::GameActions::CounterActionType type,
               const std::function<void(GameLogic::GameActions::CounterActions::CounterActionPtr)>&
                   choose);
    void DrawCounterAction(Platform::DebugGui::DebugGui& gui, float row);
    void DrawCounterAct(Platform::DebugGui::DebugGui& gui, float row);
    void DrawChallenge(Platform::DebugGui::DebugGui& gui, float row);
    void DrawExchange(Platform::DebugGui::DebugGui& gui);

    GuiSkin _defaultSkin;
    const GameLogic::Agents::IGameManagerMediator* _gameManagerMediator = nullptr;
    GameLogic::Player::IZelkPlayerPtr _player;

    SourcePtr<GameLogic::DataModel::Card> _pickingExpiringCardCompletionSource;

    std::vector<GameLogic::GameActions::MainActionType> _actionTypes;
    std::optional<GameLogic::GameActions::MainActionType> _selectedAction;
    SourcePtr<GameLogic::GameActions::MainActions::MainActionPtr> _pickingActionCompletionSource;

    GameLogic::GameActions::CounterActionType _counterActionType{};
    SourcePtr<GameLogic::GameActions::CounterActions::CounterActionPtr>
        _pickingCounterActionCompletionSource;

    SourcePtr<bool> _challengingCompletionSource;

    // The combined question: the block it offers and whether the main action claims a card.
    GameLogic::GameActions::CounterActionType _counterActType{};
    bool _counterActCanChallenge = false;
    SourcePtr<std::shared_ptr<GameLogic::GameActions::ICounterAct>> _counterActingCompletionSource;

    std::vector<GameLogic::DataModel::Card> _additionalCards;
    SourcePtr<std::vector<GameLogic::DataModel::Card>> _exchangingCompletionSource;
    std::vector<bool> _cardSelection;

    // The answer clicked in this pass, given once the pass has drawn everything.
    std::function<void()> _answer;
};

} // namespace Scenes::GuiEnvironment
