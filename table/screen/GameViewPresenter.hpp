#pragma once
// The table's presenter: builds the seats at the start of a match (the local seat first, the
// others after it by index), hands the rules engine its decision handlers and requirement
// solver, waits for the start time (a countdown outside the tutorial) and starts the match;
// then turns the announcements into changes of the seats. A resynchronisation flushes the
// seats and the rules engine lays them out again from the snapshot.
//
// It composes one collaborator per job: the seats (TableSeats), the start's wait (StartWait),
// the coin flights (GemFlights), the end of the match and leaving (MatchEnd), the sounds
// (TableAudio), and one small reaction per announcement (AnnouncementReactions). None of the
// reactions blocks the rules engine.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/ClientGameAgent.hpp"
#include "client/GameRequirementSolverFactory.hpp"
#include "contracts/menudialogs/IMiniProfileDialogPresenter.hpp"
#include "foundation/audio/GameAudioManager.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/rewards/CoinCollector.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/di/SignalBus.hpp"
#include "realtime/commands/ServerCommands.hpp"
#include "table/announcement/GameViewAnnouncement.hpp"
#include "table/endmatch/EndPanels.hpp"
#include "table/intro/ShuffleIntro.hpp"
#include "table/screen/AnnouncementReactions.hpp"
#include "table/screen/FullscreenMessageView.hpp"
#include "table/screen/GemFlights.hpp"
#include "table/screen/MatchEnd.hpp"
#include "table/screen/SceneAnimator.hpp"
#include "table/screen/SeatFactories.hpp"
#include "table/screen/StartWait.hpp"
#include "table/screen/TableAudio.hpp"
#include "table/screen/TableSeats.hpp"
#include "table/screen/TableServices.hpp"
#include "table/seats/ILocalPlayerView.hpp"
#include "table/seats/SeatLayout.hpp"
#include "table/seats/SpeechBoxes.hpp"
#include "table/seats/TimerController.hpp"

namespace Scenes::Environment {

using GameLogic::DataModel::ChallengeStat;
using GameLogic::DataModel::GameData;
using GameLogic::DataModel::GamePhasesData;
using GameLogic::GameActions::CounterActions::CounterActionPtr;
using GameLogic::GameActions::MainActions::MainActionPtr;

// The read-only seat views by player index and by user id, in seat order.
class IGameViewMediator {
public:
    virtual ~IGameViewMediator() = default;
    virtual const std::map<int32_t, IPlayerViewPtr>& PlayerViews() const = 0;
    virtual const std::map<std::string, IPlayerViewPtr>& UserIdBasePlayerViews() const = 0;
};

class GameViewPresenter : public Platform::Scene::Component,
                          public IGameViewMediator,
                          public Platform::Scene::IInjectable {
public:
    using Services = TableServices;

    // Presenter events for the tutorial, the controller and the other parts.
    Platform::Core::Event<> GameStarted;
    Platform::Core::Event<const MainActionPtr&> MainActionHappened;
    Platform::Core::Event<int32_t> TurnHolderChanged;
    Platform::Core::Event<const CounterActionPtr&> CounterActionHappened;
    // A reaction became known in either window.
    Platform::Core::Event<const ChallengeStat&> CounterActionChallenged;
    Platform::Core::Event<> LeaveRequested;
    Platform::Core::Event<> LeftGame;

    // The injected initialisation: keeps the services and listens to the announcements.
    void Init(Services services);
    // The same from the table's context.
    void Inject(Platform::DI::Context& container) override;

    // Builds the seats and starts the match; completes once the rules engine has announced the
    // start, and fails with its failure. `operationCancellationToken` also cuts the start's
    // wait and countdown short.
    GameLogic::Task<> StartGame(GameData gameData, int32_t starterPlayerIndex,
                                std::vector<std::string> playerNames, double delayTime,
                                bool tutorial, GameLogic::CtsPtr operationCancellationToken,
                                bool isStartingRecoveryRoom);
    GameLogic::Task<> Sync(GamePhasesData gamePhasesData,
                           GameLogic::CtsPtr operationCancellationToken);
    // The end of the match for the local player, as the room reports it (the end panels act on
    // the kept command).
    void
    EndGame(std::shared_ptr<const Network::Game::Room::Commands::ServerCommands::EndGameCommand>
                endGameCommand);
    // The local seat's leave button: asks for confirmation (with the trophy penalty online).
    void LocalPlayerOnLeaveButtonClicked();
    // A closed end panel: the player is done with the table.
    void RaiseEndGameEvent();
    const auto& LastEndGameCommand() const { return _end.LastEndGameCommand(); }

    const std::map<int32_t, IPlayerViewPtr>& PlayerViews() const override {
        return _seats.ByIndex();
    }
    const std::map<std::string, IPlayerViewPtr>& UserIdBasePlayerViews() const override {
        return _seats.ByUserId();
    }
    // The seats in seat order (the local seat first).
    const std::vector<IPlayerViewPtr>& SeatsInOrder() const { return _seats.InOrder(); }
    CardPanelPresenter* CardPanel() const { return _seats.CardPanel(); }
    int32_t TurnHolderIndex() const { return _seats.TurnHolderIndex(); }

    // Handlers of the seats' controls.
    void LocalPlayerViewOnMusicToggleClicked(bool value);
    void LocalPlayerViewOnSfxToggleClicked(bool value);
    void PlayerViewsOnCardsMaximizationStateChanged(bool maximized);
    void PlayerViewOnProfileButtonClicked(int32_t playerIndex);
    void PlaySound(Foundation::Audio::AudioLibrarySounds soundType);
    void ACardWasMaximizedForInfo(GameLogic::DataModel::CardType cardType);

    // Turn and target marks.
    void SetTargetPlayer(int32_t targetPlayerIndex);
    void RestTurn();
    void ChangeTurnHolder(int32_t turnHolderIndex);

    // Screen references.
    ComponentRef<SceneAnimator> _sceneAnimator;
    ComponentRef<Foundation::Rewards::CoinCollector> gemCollector;
    NodeRef _zelkParticleContainer;
    ComponentRef<WinningView> _winningView;
    ComponentRef<LosingView> _losingView;
    NodeRef _bankTransform;
    NodeRef _localPlayersContainer;
    NodeRef _otherPlayersContainer;
    NodeRef _cardPanelContainer;
    // Shown behind the deck while a new match's deal is shuffled, destroyed after the intro.
    NodeRef _shuffleBackdrop;

    void Start() override;
    void OnDestroy() override;

private:
    SeatControlHandlers SeatHandlers();

    Services _s;
    TableAudio _audio{_s};
    TableSeats _seats{_s};
    StartWait _startWait{_s};
    GemFlights _flights{*this, _s, _seats, gemCollector, _bankTransform};
    MatchEnd _end{*this, _s, _seats, _audio, _winningView, _losingView, LeftGame, LeaveRequested};
    AnnouncementReactions _reactions{
        ReactionStage{*this, _s, _seats, _flights, _audio, _end,
                      PresenterEvents{GameStarted, MainActionHappened, TurnHolderChanged,
                                      CounterActionHappened, CounterActionChallenged},
                      _sceneAnimator, _zelkParticleContainer, _shuffleBackdrop}};
    std::vector<std::pair<ComponentRef<EndPanelBase>, uint64_t>> _panelListeners;
};

} // namespace Scenes::Environment
