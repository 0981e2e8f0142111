#pragma once
// The decision handler of every seat but the player's in a tutorial game: each question takes
// the seat's next scripted decision from the controller's shared cursor (at the moment the
// rules engine asks), waits for another seat when the script says so, shows the decision's
// message with the table nearly stopped, and answers exactly the scripted choice.

#include <memory>

#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "platform/async/Task.hpp"
#include "rules/player/IZelkPlayer.hpp"
#include "tutorial/game/InGameTutorialController.hpp"

namespace Tutorial {

class TutorialDecisionHandler final : public GameLogic::AI::IPlayerDecisionsHandler {
public:
    static constexpr const char* NotByThePlan = "The tutorial is not going by the plan.";

    TutorialDecisionHandler(
        GameLogic::Player::IZelkPlayerPtr player,
        std::shared_ptr<InGameTutorialController> controller,
        std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer,
        std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController);
    ~TutorialDecisionHandler() override;

    GameLogic::Task<GameLogic::GameActions::MainActions::MainActionPtr>
        PickAnAction(std::vector<GameLogic::GameActions::MainActionType>,
                     GameLogic::CtsPtr) override;
    GameLogic::Task<GameLogic::GameActions::CounterActions::CounterActionPtr>
        PickACounterAction(GameLogic::GameActions::MainActions::MainActionPtr,
                           GameLogic::GameActions::CounterActionType, GameLogic::CtsPtr) override;
    GameLogic::Task<GameLogic::GameActions::ChallengePtr>
        DecideToChallenge(std::shared_ptr<GameLogic::GameActions::ICardAction>,
                          GameLogic::CtsPtr) override;
    GameLogic::Task<std::shared_ptr<GameLogic::GameActions::ICounterAct>>
        PickACounterAct(GameLogic::GameActions::MainActions::MainActionPtr,
                        GameLogic::GameActions::CounterActionType, GameLogic::CtsPtr) override;
    GameLogic::Task<std::vector<GameLogic::DataModel::Card>>
    ExchangeCardsWithAdditionalCards(std::vector<GameLogic::DataModel::Card> additionalCards,
                                     GameLogic::CtsPtr) override;
    GameLogic::Task<GameLogic::DataModel::Card>
        PickOneCardForExpiring(GameLogic::DataModel::ExpiringCardReason::ExpiringCardReasonPtr,
                               GameLogic::CtsPtr) override;

    // The answers the records give (the rules engine's builders).
    static GameLogic::GameActions::MainActions::MainActionPtr
    MainActionOf(const GameLogic::Player::IZelkPlayer& player, const TutorialDecisions& d);
    static GameLogic::GameActions::CounterActions::CounterActionPtr
    CounterActionOf(const GameLogic::Player::IZelkPlayer& player, const TutorialDecisions& d);
    // The kept cards: for each listed type the first card of hand + drawn of that type, once.
    static std::vector<GameLogic::DataModel::Card>
    KeptCards(const std::vector<GameLogic::DataModel::Card>& hand,
              const std::vector<GameLogic::DataModel::Card>& drawn, const TutorialDecisions& d);

private:
    // The next decision; a script that is over never answers (waits until the game stops).
    GameLogic::Task<const TutorialDecisions*> Fetch();
    GameLogic::Task<void> Wait(const TutorialDecisions& d);
    GameLogic::Task<void> ShowDecisionDialog(const TutorialDecisions& d);
    void Renew();
    // Fails with NotByThePlan (and ends the scenario).
    [[noreturn]] void Fail();

    GameLogic::Player::IZelkPlayerPtr _player;
    // Weak: the controller holds the table, whose seats hold this handler.
    std::weak_ptr<InGameTutorialController> _controller;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogsController;
    std::shared_ptr<Platform::Async::TaskCompletionSource<bool>> _priorChallengeDecisionMade;
    int32_t _playerIndexToWaitFor = -1;
    uint64_t _challengedListener = 0;
};

} // namespace Tutorial
