#pragma once
// The decision handler of every seat but the player's in a tutorial game: each question takes
// the seat's next scripted decision from the controller's shared cursor (at the moment the
// rules engine asks), waits for another seat when the script says so, shows the decision's
// message with the table nearly stopped, and answers exactly the scripted choice.

#include <cstdint>
#include <memory>
#include <string>

#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "platform/async/Task.hpp"
#include "platform/core/Event.hpp"
#include "rules/datamodel/ChallengeStat.hpp"
#include "rules/player/IZelkPlayer.hpp"
#include "tutorial/game/TutorialScenarios.hpp"

namespace Tutorial {

// The game that runs the script, as its seats' handlers see it (the controller): the handler
// sits below it, so it knows the controller only through this.
class TutorialDecisionSource {
public:
    virtual ~TutorialDecisionSource() = default;
    // The next scripted decision, which must be `playerIndex`'s; none once the script is over.
    virtual const TutorialDecisions* GetTutorialDecision(int32_t playerIndex) = 0;
    // A seat's script check failed: ends the scenario.
    virtual void ScriptFailed(const std::string& what) = 0;
    // Completes (cancelled) when the running game stops.
    virtual Platform::Async::Task<void> WhenStopped() = 0;

    // A seat's challenge decision became known.
    Platform::Core::Event<const GameLogic::DataModel::ChallengeStat&> CounterActionChallenged;
};

class TutorialDecisionHandler final : public GameLogic::AI::IPlayerDecisionsHandler {
public:
    static constexpr const char* NotByThePlan = "The tutorial is not going by the plan.";

    TutorialDecisionHandler(
        GameLogic::Player::IZelkPlayerPtr player,
        std::shared_ptr<TutorialDecisionSource> controller,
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
    std::weak_ptr<TutorialDecisionSource> _controller;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogsController;
    std::shared_ptr<Platform::Async::TaskCompletionSource<bool>> _priorChallengeDecisionMade;
    int32_t _playerIndexToWaitFor = -1;
    uint64_t _challengedListener = 0;
};

} // namespace Tutorial
