/*
 * Ties a match's rules engine to what the table shows. Init connects the announcements to the
 * reactions; StartGame builds the seats, waits out the countdown and hands the engine its solver
 * and bus, and from then on the announcements drive the display through the reactions. Input from
 * the seats and end panels comes back through handlers that are dropped once the presenter is
 * gone. Seats, audio, coin flights and the match's end are separate helpers, so many methods here
 * only forward to them. A snapshot may follow only after StartGame has set up the engine.
 */
#include "table/screen/GameViewPresenter.hpp"

#include "foundation/analytics/Analytics.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "table/seats/PlayerView.hpp"

namespace Scenes::Environment {

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace Foundation::Audio;
using Platform::Async::OperationCanceledException;

namespace {

// A handler that calls the presenter's `Method` with its arguments while the presenter lives.
template <auto Method> auto WhilePresent(const ComponentRef<GameViewPresenter>& self) {
    // The lambda holds a copy of the reference and takes its arguments by value. The method is a
    // template parameter, so one helper serves handlers of different signatures, and a call after
    // the presenter's end does nothing.
    return [self](auto... args) {
        if (auto* p = self.Get()) (p->*Method)(args...);
    };
}

} // namespace

void GameViewPresenter::Init(Services services) {
    // Unsubscribes before the services are replaced, so that a second Init does not leave the
    // reactions listening to two announcement sources.
    _reactions.StopListening();
    _s = std::move(services);
    if (_s.gameAnnouncement)
        _reactions.Listen(static_cast<Announcement::IGameAnnouncement&>(*_s.gameAnnouncement));
}

void GameViewPresenter::Inject(Platform::DI::Context& c) {
    using namespace Foundation;
    Services s;
    s.clientGameAgent = c.TryResolve<ClientGame::ClientGameAgent>();
    // A table opened without a match (no room bound one) stays empty instead of failing its
    // screen. The game room binds its agent for the whole screen, so the deal tells.
    if (!s.clientGameAgent || !c.HasBinding<GameData>()) {
        Platform::Log::Error("The table was opened without a match.");
        // Init still runs, with at most the agent set; as there is no announcement source, the
        // reactions listen to nothing.
        Init(std::move(s));
        return;
    }
    s.gameAnnouncement = c.Resolve<GameViewAnnouncement>();
    s.playerViewFactory = c.Resolve<PlayerViewFactory>();
    s.timerController = c.TryResolve<TimerController>();
    // The configurations, the participants and the local participant are dereferenced without a
    // check and copied, so whoever binds a match must bind these as well. Services fetched with
    // TryResolve may be absent, and their users have to check for null.
    s.announcementTimesConfig = *c.Resolve<AnnouncementTimesConfig>();
    s.decisionTimesConfig = *c.Resolve<DecisionTimesConfig>();
    s.requirementSolverFactory = c.Resolve<ClientGame::GameRequirementSolverFactory>();
    s.participants = *c.Resolve<std::vector<Participant>>();
    s.localParticipant = *c.Resolve<Participant>();
    s.signalBus = c.TryResolve<Platform::DI::SignalBus>();
    s.gameAudioPlayer = c.TryResolve<Audio::IGameAudioPlayer>();
    s.gameAudioSetting = c.TryResolve<Audio::IGameAudioSetting>();
    s.localizationContainer = c.TryResolve<Localization::ILocalizationContainer>();
    s.fullscreenMessageView = c.TryResolve<FullscreenMessageView>();
    s.cardPanelFactory = c.Resolve<CardPanelPresenter::Factory>();
    if (auto roomType = c.TryResolve<Scenes::GameRoom::RoomType>()) s.roomType = *roomType;
    if (auto roomMode = c.TryResolve<Scenes::GameRoom::RoomMode>()) s.roomMode = *roomMode;
    s.miniProfileDialogPresenter =
        c.TryResolve<::Dialogs::Concretes::IMiniProfileDialogPresenter>();
    if (auto intro = c.TryResolve<ShuffleIntroMaker>()) s.shuffleIntro = intro->make;
    s.particleManager = c.TryResolve<Foundation::UiKit::ParticleManager>();
    // Made now, so that the speech boxes hear each announcement before the presenter.
    s.chatBoxStates = c.TryResolve<ChatBoxStatesController>();
    s.dialogsController = c.TryResolve<Foundation::Dialogs::IDialogsController>();
    s.leagueDataHandler = c.TryResolve<Foundation::InitData::ILeagueDataHandler>();
    // Falls back to the init data container, which serves as a league data handler too, when none
    // is bound on its own.
    if (!s.leagueDataHandler)
        s.leagueDataHandler = c.TryResolve<Foundation::InitData::ClientInitDataContainer>();
    Init(std::move(s));
}

void GameViewPresenter::Start() {
    _audio.PlayMusic(AudioLibraryMusic::ZelkGameSoundtrack);
    if (auto* backdrop = _shuffleBackdrop.Get()) backdrop->SetActive(false);
    ComponentRef<GameViewPresenter> self(*this);
    // Either end panel may be missing and is then skipped. Each listener is kept with its panel,
    // so that OnDestroy can remove it.
    for (EndPanelBase* panel : {static_cast<EndPanelBase*>(_winningView.Get()),
                                static_cast<EndPanelBase*>(_losingView.Get())})
        if (panel)
            _panelListeners.emplace_back(
                *panel,
                panel->Clicked.Add(WhilePresent<&GameViewPresenter::RaiseEndGameEvent>(self)));
}

void GameViewPresenter::OnDestroy() {
    _audio.FadeOutOnLeave();
    // The reactions stop before the flights, the intro and the seats are taken down; an
    // announcement arriving in between would otherwise act on seats already cleared.
    _reactions.StopListening();
    for (auto& [panel, id] : _panelListeners)
        if (auto* p = panel.Get()) p->Clicked.Remove(id);
    _panelListeners.clear();
    _flights.Drop();
    _reactions.Stage().KillShuffleIntro();
    _seats.Clear();
}

// The start ----------------------------------------------------------------------------------

SeatControlHandlers GameViewPresenter::SeatHandlers() {
    ComponentRef<GameViewPresenter> self(*this);
    SeatControlHandlers on;
    on.leave = WhilePresent<&GameViewPresenter::LocalPlayerOnLeaveButtonClicked>(self);
    on.music = WhilePresent<&GameViewPresenter::LocalPlayerViewOnMusicToggleClicked>(self);
    on.sfx = WhilePresent<&GameViewPresenter::LocalPlayerViewOnSfxToggleClicked>(self);
    on.cardsMaximized =
        WhilePresent<&GameViewPresenter::PlayerViewsOnCardsMaximizationStateChanged>(self);
    on.profile = WhilePresent<&GameViewPresenter::PlayerViewOnProfileButtonClicked>(self);
    on.sound = WhilePresent<&GameViewPresenter::PlaySound>(self);
    on.cardMaximizedForInfo = WhilePresent<&GameViewPresenter::ACardWasMaximizedForInfo>(self);
    return on;
}

Task<> GameViewPresenter::StartGame(GameData gameData, int32_t starterPlayerIndex,
                                    std::vector<std::string> playerNames, double delayTime,
                                    bool tutorial, CtsPtr operationCancellationToken,
                                    bool isStartingRecoveryRoom) {
    // Keeps the object alive across the awaits. It does not stop the component from being
    // destroyed in the scene, hence the IsDestroyed check after the wait.
    auto keep = shared_from_this();
    _reactions.Stage().tutorial = tutorial;
    auto& agent = *_s.clientGameAgent;
    // The player count is read here and for the seats below, before `gameData` is moved into the
    // engine's Start.
    agent.InitPlayersCount(static_cast<int32_t>(gameData.Players.size()), playerNames);
    // Building the seats yields the handlers through which the engine asks the players for their
    // decisions, so the seats must exist before the solver, and the solver before the engine
    // starts.
    auto handlers =
        _seats.Build(gameData.Players.size(), _cardPanelContainer.Get(),
                     _localPlayersContainer.Get(), _otherPlayersContainer.Get(), SeatHandlers());
    auto solver = _s.requirementSolverFactory->Create(handlers);

    const auto token = TokenOf(operationCancellationToken);
    // Zero or a negative delay, as for a match whose start time has passed, skips the wait
    // altogether.
    if (delayTime > 0) {
        auto wait = _startWait.Wait(delayTime, token);
        co_await wait;
    }
    // If the table was closed during the wait, the engine is not started for it. The exception
    // travels to the awaiting caller; the controller catches and logs it as a start that failed.
    if (IsDestroyed()) throw OperationCanceledException();
    // Even a cancelled start hands the rules engine its seats, solver and bus, so that a
    // resynchronisation can follow; the rules engine then stops after the start announcement.
    auto start =
        agent.Start(std::move(gameData), starterPlayerIndex, solver, _s.gameAnnouncement->AsBus(),
                    _s.announcementTimesConfig, _s.decisionTimesConfig, !tutorial,
                    operationCancellationToken, isStartingRecoveryRoom);
    co_await start;
}

Task<> GameViewPresenter::Sync(GamePhasesData gamePhasesData, CtsPtr operationCancellationToken) {
    auto keep = shared_from_this();
    // The snapshot goes to the rules engine alone; the seats are not touched here but follow
    // through the announcements. The controller holds a snapshot back until StartGame has ended,
    // because the engine needs its seats and bus first.
    auto sync =
        _s.clientGameAgent->Sync(std::move(gamePhasesData), std::move(operationCancellationToken));
    co_await sync;
}

// Turn and target marks ----------------------------------------------------------------------

void GameViewPresenter::SetTargetPlayer(int32_t targetPlayerIndex) {
    _seats.SetTarget(targetPlayerIndex);
}

void GameViewPresenter::RestTurn() { _seats.ResetTurn(); }

void GameViewPresenter::ChangeTurnHolder(int32_t turnHolderIndex) {
    _seats.ChangeTurnHolder(turnHolderIndex);
}

// The end of the match and leaving -------------------------------------------------------------

void GameViewPresenter::EndGame(
    std::shared_ptr<const Network::Game::Room::Commands::ServerCommands::EndGameCommand>
        endGameCommand) {
    _end.EndGame(std::move(endGameCommand));
}

void GameViewPresenter::LocalPlayerOnLeaveButtonClicked() { _end.LeaveButtonClicked(); }

// Runs on a click on either end panel. The controller listens to LeftGame and then takes the
// player off the table.
void GameViewPresenter::RaiseEndGameEvent() { LeftGame.Raise(); }

// The seats' controls ------------------------------------------------------------------------

void GameViewPresenter::LocalPlayerViewOnMusicToggleClicked(bool value) {
    if (auto* controls = _seats.LocalControls()) controls->CloseMenu();
    // The toggle's value is used as the mute flag: true silences the music, false brings it back.
    _audio.SetMuteMusic(value);
}

void GameViewPresenter::LocalPlayerViewOnSfxToggleClicked(bool value) {
    if (auto* controls = _seats.LocalControls()) controls->CloseMenu();
    _audio.SetMuteSound(value);
}

void GameViewPresenter::PlayerViewsOnCardsMaximizationStateChanged(bool maximized) {
    // Applies to the whole table, not just the seat whose cards changed. Seats of another view
    // type, and those whose view is no longer alive, are skipped.
    for (auto& view : _seats.InOrder())
        if (auto* seat = dynamic_cast<PlayerView*>(view.get()); seat && seat->IsViewAlive())
            seat->SetUpperPanelOnTop(maximized);
}

void GameViewPresenter::PlayerViewOnProfileButtonClicked(int32_t playerIndex) {
    if (!_s.miniProfileDialogPresenter) return;
    // An index without a participant opens no dialog. The dialog's task is not awaited, so the
    // click handler returns at once.
    if (const auto* participant = _s.ParticipantAt(playerIndex))
        Platform::Async::Forget(_s.miniProfileDialogPresenter->ShowMiniProfileDialog(
            participant->UserId, _s.roomType, true, true));
}

void GameViewPresenter::PlaySound(AudioLibrarySounds soundType) { _audio.PlaySound(soundType); }

void GameViewPresenter::ACardWasMaximizedForInfo(CardType cardType) {
    if (!_s.signalBus) return;
    auto model = std::make_shared<Foundation::Analytics::AnalyticsBaseEventModel>(
        Foundation::Analytics::AnalyticsEventType::CardHold);
    // The card type becomes part of the event's name, so holds on different cards are reported as
    // separate events.
    model->AddPostfixToEventName(ToString(cardType));
    Foundation::Analytics::FireEvent(*_s.signalBus, model);
}

} // namespace Scenes::Environment
