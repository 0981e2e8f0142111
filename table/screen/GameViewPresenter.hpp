#pragma once
// The table's presenter: builds the seats at the start of a match (the local seat first, the
// others after it by index), hands the rules engine its decision handlers and requirement
// solver, waits for the start time (a countdown outside the tutorial) and starts the match;
// then turns the announcements into changes of the seats. A resynchronisation flushes the
// seats and the rules engine lays them out again from the snapshot.
//
// Every announced step changes the seats: turn and target marks, coins flying between seats
// and the bank, changed, exchanged and lost cards, eliminations, the danger frame, sounds and
// particles; none of it blocks the rules engine. The end of the match acts by its reason: the
// winning or losing panel, the eliminated player's choice to watch or leave, or the way back.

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
#include "table/screen/FullscreenMessageView.hpp"
#include "table/screen/SceneAnimator.hpp"
#include "table/screen/SeatFactories.hpp"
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
    struct Services {
        std::shared_ptr<ClientGame::ClientGameAgent> clientGameAgent;
        std::shared_ptr<GameViewAnnouncement> gameAnnouncement;
        std::shared_ptr<PlayerViewFactory> playerViewFactory;
        std::shared_ptr<TimerController> timerController;
        GameLogic::DataModel::AnnouncementTimesConfig announcementTimesConfig;
        GameLogic::DataModel::DecisionTimesConfig decisionTimesConfig;
        std::shared_ptr<ClientGame::GameRequirementSolverFactory> requirementSolverFactory;
        std::vector<Participant> participants;
        Participant localParticipant;
        std::shared_ptr<Platform::DI::SignalBus> signalBus;
        std::shared_ptr<Foundation::Audio::IGameAudioPlayer> gameAudioPlayer;
        std::shared_ptr<Foundation::Audio::IGameAudioSetting> gameAudioSetting;
        std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer;
        std::shared_ptr<FullscreenMessageView> fullscreenMessageView;
        std::shared_ptr<CardPanelPresenter::Factory> cardPanelFactory;
        Scenes::GameRoom::RoomType roomType = Scenes::GameRoom::RoomType::Offline;
        Scenes::GameRoom::RoomMode roomMode = Scenes::GameRoom::RoomMode::Classic;
        std::shared_ptr<Dialogs::Concretes::IMiniProfileDialogPresenter> miniProfileDialogPresenter;
        // Makes the shuffle intro of a new match; none lays the deal out at once.
        std::function<std::shared_ptr<IShuffleIntro>()> shuffleIntro;
        std::shared_ptr<Foundation::UiKit::ParticleManager> particleManager;
        std::shared_ptr<ChatBoxStatesController> chatBoxStates;
        std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController;
        std::shared_ptr<Foundation::InitData::ILeagueDataHandler> leagueDataHandler;
    };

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
    const auto& LastEndGameCommand() const { return _endGameCommand; }

    const std::map<int32_t, IPlayerViewPtr>& PlayerViews() const override { return _playerViews; }
    const std::map<std::string, IPlayerViewPtr>& UserIdBasePlayerViews() const override {
        return _userIdBasePlayerViews;
    }
    // The seats in seat order (the local seat first).
    const std::vector<IPlayerViewPtr>& SeatsInOrder() const { return _seatOrder; }
    CardPanelPresenter* CardPanel() const { return _cardPanel.Get(); }
    int32_t TurnHolderIndex() const;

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
    static GameLogic::Task<>
    ShowStartGameCountDownAnimation(std::shared_ptr<FullscreenMessageView> view,
                                    double remainSecondsToStart,
                                    Platform::Async::CancellationToken token);
    void OnGameStarted(const GameData& gameData, int32_t turnHolderIndex,
                       GameLogic::Announcement::StartMode startMode, float seconds);
    void SetPlayersData(const std::vector<GameLogic::DataModel::PlayerData>& playersData,
                        bool immediately);
    void DestroyShuffleBackdrop();
    void OnMainActionHappened(const MainActionPtr& mainAction,
                              const GameLogic::Announcement::Effects& initialEffects,
                              float seconds);
    void OnStatsUpdated(const GameLogic::Announcement::Stats& challengeStats, bool mainWindow);
    void TryAnnounceChallenge(const ChallengeStat& stat);
    void OnChallengeResult(const GameLogic::GameActions::ChallengeResultPtr& result, float seconds,
                           bool counterWindow);
    void OnCounterActionHappened(const CounterActionPtr& counterAction, float seconds);
    void OnCounterActionChallenged(const GameLogic::GameActions::ChallengePtr& challenge,
                                   float seconds);
    void OnResulted(const GameLogic::DataModel::TurnResultPtr& result, float seconds);
    void OnTurnHolderChanged(int32_t turnHolderIndex, float seconds);
    void GameAnnouncementOnSynced();
    void CreateChallengeStatsForInGamePlayers();
    void PassBombOn();
    void UpdateAffectedPlayerViews(const GameLogic::Announcement::Effects& effectActions,
                                   float seconds);
    // The seats by player index: the steal's target and receiver, the bank's receiver or payer.
    void TransferGems(int32_t targetIndex, int32_t receiverIndex, int32_t coinsToMove,
                      float seconds);
    void TransferGemsFromBank(int32_t receiverIndex, int32_t coinsToMove, float seconds);
    void TransferGemsToBank(int32_t payerIndex, int32_t coinsToMove, float seconds);
    struct GemFlight;
    // Starts `flight` as the one running flight, from `from` to `to`.
    void FlyGems(Foundation::Rewards::CoinCollector& collector, std::shared_ptr<GemFlight> flight,
                 Platform::Render::Vector2 from, Platform::Render::Vector2 to,
                 Foundation::Rewards::EmissionDirection direction);
    IPlayerViewPtr SeatPtr(int32_t index) const;
    // Stops the running flight; the coins that had not landed reach their counter at once.
    void KillGemSequence();
    void PlayMainActionEffects(const MainActionPtr& mainAction);
    void PlayMainActionResultEffects(const GameLogic::DataModel::TurnResultPtr& turnResult);
    void PlayParticle(Foundation::UiKit::ParticleType type, Platform::Scene::Node& parent);
    void PlayMusic(Foundation::Audio::AudioLibraryMusic music);
    void GameAnnouncementOnGameEnded(const GameLogic::DataModel::PlayerData& winner, float seconds);
    void ShowEndGamePanel();
    void ShowLosePanelOnLeave();
    // The local user's result of the kept command, or none (logged).
    const NetworkAdapter::Entities::EndMatchUserResult* LocalResult() const;
    void LeaveGame();
    void SendLeaveRequest();
    void SetTimeScale(float scale);
    IPlayerView* Seat(int32_t index) const;
    ILocalPlayerView* LocalSeatControls() const;
    void Subscribe();
    void Unsubscribe();

    Services _s;
    std::map<int32_t, IPlayerViewPtr> _playerViews;
    std::map<std::string, IPlayerViewPtr> _userIdBasePlayerViews;
    std::vector<IPlayerViewPtr> _seatOrder;
    IPlayerViewPtr _localPlayerView;
    IPlayerViewPtr _turnHolderPlayerView;
    GameLogic::Player::IZelkPlayerPtr _targetPlayer;
    ComponentRef<CardPanelPresenter> _cardPanel;
    std::vector<ChallengeStat> _challengeStats;
    MainActionPtr _mainAction;
    CounterActionPtr _counterAction;
    std::shared_ptr<const Network::Game::Room::Commands::ServerCommands::EndGameCommand>
        _endGameCommand;
    std::shared_ptr<IShuffleIntro> _shuffleAnimationManager;
    // The one running coin flight and the counter changes its coins still owe.
    struct GemFlight {
        std::shared_ptr<Platform::Tween::Sequence> sequence;
        IPlayerViewPtr landingSeat;
        int32_t perCoin = 0;
        int32_t remaining = 0;
        IPlayerViewPtr otherSeat;
    };
    std::shared_ptr<GemFlight> _gemSequence;
    // The game's music was faded out for the bomb's.
    bool _mainTrackFaded = false;
    std::vector<std::pair<ComponentRef<EndPanelBase>, uint64_t>> _panelListeners;
    // Each start announcement gets a number: a later one supersedes an earlier one's pause.
    uint64_t _startGeneration = 0;
    std::vector<std::function<void()>> _unsubscribe;
    bool _tutorial = false;
};

} // namespace Scenes::Environment
