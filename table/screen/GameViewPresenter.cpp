#include "table/screen/GameViewPresenter.hpp"

#include <cmath>

#include "foundation/analytics/Analytics.hpp"
#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/core/Errors.hpp"
#include "rules/gameactions/ActionEffects.hpp"
#include "rules/gameactions/MainActions.hpp"
#include "table/seats/ILocalPlayerView.hpp"
#include "table/seats/PlayerView.hpp"

namespace Scenes::Environment {

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using Foundation::Audio::AudioLibraryMusic;
using Foundation::Audio::AudioLibrarySounds;
using Platform::Async::OperationCanceledException;

void GameViewPresenter::Init(Services services) {
    Unsubscribe();
    _s = std::move(services);
    Subscribe();
}

void GameViewPresenter::Inject(Platform::DI::Context& c) {
    using namespace Foundation;
    Services s;
    s.clientGameAgent = c.TryResolve<ClientGame::ClientGameAgent>();
    // A table opened without a match (no room bound one) stays empty instead of failing its
    // screen. The game room binds its agent for the whole screen, so the deal tells.
    if (!s.clientGameAgent || !c.HasBinding<GameData>()) {
        Platform::Log::Error("The table was opened without a match.");
        Init(std::move(s));
        return;
    }
    s.gameAnnouncement = c.Resolve<GameViewAnnouncement>();
    s.playerViewFactory = c.Resolve<PlayerViewFactory>();
    s.timerController = c.TryResolve<TimerController>();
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
    if (!s.leagueDataHandler)
        s.leagueDataHandler = c.TryResolve<Foundation::InitData::ClientInitDataContainer>();
    Init(std::move(s));
}

void GameViewPresenter::Subscribe() {
    if (!_s.gameAnnouncement) return;
    auto& events = static_cast<Announcement::IGameAnnouncement&>(*_s.gameAnnouncement);
    ComponentRef<GameViewPresenter> self(*this);
    auto add = [this](auto& event, auto handler) {
        const auto id = event.Add(std::move(handler));
        _unsubscribe.push_back([&event, id] { event.Remove(id); });
    };
    add(events.GameStarted(),
        [self](const GameData& data, int32_t holder, Announcement::StartMode mode, float seconds) {
            if (auto* p = self.Get()) p->OnGameStarted(data, holder, mode, seconds);
        });
    add(events.MainActionHappened(), [self](const MainActions::MainActionPtr& action,
                                            const Announcement::Effects& effects, float seconds) {
        if (auto* p = self.Get()) p->OnMainActionHappened(action, effects, seconds);
    });
    add(events.CounterActionHappened(),
        [self](const CounterActions::CounterActionPtr& counter, float seconds) {
            if (auto* p = self.Get()) p->OnCounterActionHappened(counter, seconds);
        });
    add(events.MainActionChallengeResult(), [self](const ChallengeResultPtr& result, float s) {
        if (auto* p = self.Get()) p->OnChallengeResult(result, s, false);
    });
    add(events.MainActionChallengeStatsUpdated(), [self](const Announcement::Stats& stats) {
        if (auto* p = self.Get()) p->OnStatsUpdated(stats, true);
    });
    add(events.CounterActionChallengeResult(), [self](const ChallengeResultPtr& result, float s) {
        if (auto* p = self.Get()) p->OnChallengeResult(result, s, true);
    });
    add(events.CounterActionChallenged(), [self](const ChallengePtr& challenge, float s) {
        if (auto* p = self.Get()) p->OnCounterActionChallenged(challenge, s);
    });
    add(events.CounterActionChallengeStatsUpdated(), [self](const Announcement::Stats& stats) {
        if (auto* p = self.Get()) p->OnStatsUpdated(stats, false);
    });
    add(events.Resulted(), [self](const TurnResultPtr& result, float seconds) {
        if (auto* p = self.Get()) p->OnResulted(result, seconds);
    });
    add(events.TurnHolderChanged(), [self](int32_t holder, float seconds) {
        if (auto* p = self.Get()) p->OnTurnHolderChanged(holder, seconds);
    });
    add(events.Synced(), [self] {
        if (auto* p = self.Get()) p->GameAnnouncementOnSynced();
    });
    add(events.GameEnded(), [self](const PlayerData& winner, float seconds) {
        if (auto* p = self.Get()) p->GameAnnouncementOnGameEnded(winner, seconds);
    });
}

void GameViewPresenter::Unsubscribe() {
    for (auto& remove : _unsubscribe)
        remove();
    _unsubscribe.clear();
}

void GameViewPresenter::Start() {
    PlayMusic(AudioLibraryMusic::ZelkGameSoundtrack);
    if (auto* backdrop = _shuffleBackdrop.Get()) backdrop->SetActive(false);
    ComponentRef<GameViewPresenter> self(*this);
    for (EndPanelBase* panel : {static_cast<EndPanelBase*>(_winningView.Get()),
                                static_cast<EndPanelBase*>(_losingView.Get())})
        if (panel)
            _panelListeners.emplace_back(*panel, panel->Clicked.Add([self] {
                if (auto* p = self.Get()) p->RaiseEndGameEvent();
            }));
}

void GameViewPresenter::OnDestroy() {
    if (_s.gameAudioPlayer)
        _s.gameAudioPlayer->FadeOutMusic(AudioLibraryMusic::ZelkGameSoundtrack, 1);
    Unsubscribe();
    for (auto& [panel, id] : _panelListeners)
        if (auto* p = panel.Get()) p->Clicked.Remove(id);
    _panelListeners.clear();
    if (_gemSequence && _gemSequence->sequence) _gemSequence->sequence->Kill();
    _gemSequence = nullptr;
    if (_shuffleAnimationManager) _shuffleAnimationManager->Kill();
    _seatOrder.clear();
    _playerViews.clear();
    _userIdBasePlayerViews.clear();
    _localPlayerView = nullptr;
    _turnHolderPlayerView = nullptr;
}

IPlayerView* GameViewPresenter::Seat(int32_t index) const {
    auto it = _playerViews.find(index);
    if (it == _playerViews.end() || !it->second || !it->second->IsViewAlive()) return nullptr;
    return it->second.get();
}

IPlayerViewPtr GameViewPresenter::SeatPtr(int32_t index) const {
    auto it = _playerViews.find(index);
    if (it == _playerViews.end() || !it->second || !it->second->IsViewAlive()) return nullptr;
    return it->second;
}

ILocalPlayerView* GameViewPresenter::LocalSeatControls() const {
    if (!_localPlayerView || !_localPlayerView->IsViewAlive()) return nullptr;
    return dynamic_cast<ILocalPlayerView*>(_localPlayerView.get());
}

int32_t GameViewPresenter::TurnHolderIndex() const {
    return _turnHolderPlayerView ? _turnHolderPlayerView->ZelkPlayer()->GetIndex() : -1;
}

// The start ----------------------------------------------------------------------------------

Task<> GameViewPresenter::StartGame(GameData gameData, int32_t starterPlayerIndex,
                                    std::vector<std::string> playerNames, double delayTime,
                                    bool tutorial, CtsPtr operationCancellationToken,
                                    bool isStartingRecoveryRoom) {
    auto keep = shared_from_this();
    _tutorial = tutorial;
    auto& agent = *_s.clientGameAgent;
    agent.InitPlayersCount(static_cast<int32_t>(gameData.Players.size()), playerNames);
    const auto inGame = agent.GetInGamePlayersIndexes();
    _playerViews.clear();
    _userIdBasePlayerViews.clear();
    _seatOrder.clear();
    const int32_t localIndex = _s.localParticipant.Index;
    // The local seat first, the others after it by index, wrapping past the last to 0.
    std::vector<int32_t> order;
    for (auto index : inGame)
        if (index >= localIndex) order.push_back(index);
    for (auto index : inGame)
        if (index < localIndex) order.push_back(index);
    std::vector<AI::IPlayerDecisionsHandlerPtr> handlers(gameData.Players.size());

    auto* panelParent = _cardPanelContainer.Get();
    if (!panelParent) throw std::logic_error("the table has no card panel container");
    CardPanelPresenter& panel = _s.roomType == Scenes::GameRoom::RoomType::Tutorial
                                    ? _s.cardPanelFactory->CreateForTutorial(*panelParent)
                                    : _s.cardPanelFactory->Create(*panelParent);
    _cardPanel = ComponentRef<CardPanelPresenter>(panel);
    {
        ComponentRef<GameViewPresenter> self(*this);
        panel.ACardWasMaximizedForInfo.Add([self](CardType type) {
            if (auto* p = self.Get()) p->ACardWasMaximizedForInfo(type);
        });
    }
    ComponentRef<GameViewPresenter> self(*this);
    for (auto index : order) {
        const bool local = index == localIndex;
        auto* container = local ? _localPlayersContainer.Get() : _otherPlayersContainer.Get();
        if (!container) throw std::logic_error("the table has no seat container");
        auto view = _s.playerViewFactory->Create(agent.GetIZelkPlayer(index), local, *container);
        _playerViews[index] = view;
        _seatOrder.push_back(view);
        const Participant* participant = nullptr;
        for (const auto& p : _s.participants)
            if (p.Index == index) {
                participant = &p;
                break;
            }
        // Each user id takes its first seat (offline names may repeat).
        if (participant) _userIdBasePlayerViews.try_emplace(participant->UserId, view);
        if (local) {
            _localPlayerView = view;
            if (auto* controls = LocalSeatControls()) {
                controls->LeaveButtonClicked().Add([self] {
                    if (auto* p = self.Get()) p->LocalPlayerOnLeaveButtonClicked();
                });
                controls->MusicButtonClicked().Add([self](bool value) {
                    if (auto* p = self.Get()) p->LocalPlayerViewOnMusicToggleClicked(value);
                });
                controls->SfxButtonClicked().Add([self](bool value) {
                    if (auto* p = self.Get()) p->LocalPlayerViewOnSfxToggleClicked(value);
                });
                controls->CardsMaximizationStateChanged().Add([self](bool maximized) {
                    if (auto* p = self.Get())
                        p->PlayerViewsOnCardsMaximizationStateChanged(maximized);
                });
                if (_s.gameAudioSetting)
                    controls->SetMenuToggles(_s.gameAudioSetting->GetMuteMusicState(),
                                             _s.gameAudioSetting->GetMuteSoundState());
            }
        } else if (participant && !participant->Bot) {
            view->ProfileButtonClicked().Add([self](int32_t seat) {
                if (auto* p = self.Get()) p->PlayerViewOnProfileButtonClicked(seat);
            });
        }
        view->SetCardPanel(&panel);
        view->PlaySoundRequested().Add([self](AudioLibrarySounds sound) {
            if (auto* p = self.Get()) p->PlaySound(sound);
        });
        handlers[static_cast<size_t>(index)] = view->DecisionsHandler();
    }
    if (auto* others = _otherPlayersContainer.Get())
        if (auto* layout = others->GetComponent<SeatLayout>()) layout->Arrange();
    if (_s.chatBoxStates) _s.chatBoxStates->Start(_seatOrder);
    auto solver = _s.requirementSolverFactory->Create(handlers);

    const auto token = TokenOf(operationCancellationToken);
    if (delayTime > 0) {
        if (_s.roomType != Scenes::GameRoom::RoomType::Tutorial && _s.fullscreenMessageView)
            Platform::Async::Forget(
                ShowStartGameCountDownAnimation(_s.fullscreenMessageView, delayTime, token),
                [](std::exception_ptr) {});
        // A resynchronisation cancels the start: the wait ends with it, so that the snapshot
        // is applied at once instead of after the countdown.
        try {
            auto wait = Platform::Async::DelayGameTime(delayTime, token);
            co_await wait;
        } catch (const OperationCanceledException&) {
        }
    }
    if (IsDestroyed()) throw OperationCanceledException();
    // Even a cancelled start hands the rules engine its seats, solver and bus, so that a
    // resynchronisation can follow; the rules engine then stops after the start announcement.
    auto start =
        agent.Start(std::move(gameData), starterPlayerIndex, solver, _s.gameAnnouncement->AsBus(),
                    _s.announcementTimesConfig, _s.decisionTimesConfig, !tutorial,
                    operationCancellationToken, isStartingRecoveryRoom);
    co_await start;
}

Task<>
GameViewPresenter::ShowStartGameCountDownAnimation(std::shared_ptr<FullscreenMessageView> view,
                                                   double remainSecondsToStart,
                                                   Platform::Async::CancellationToken token) {
    int i = static_cast<int>(std::ceil(remainSecondsToStart));
    try {
        while (i > 0) {
            if (view->IsDestroyed()) co_return;
            view->Show(
                Foundation::Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
                    std::to_string(i)));
            auto second = Platform::Async::DelaySeconds(1, token);
            co_await second;
            --i;
        }
    } catch (const OperationCanceledException&) {
    }
    if (!view->IsDestroyed()) view->Hide();
}

void GameViewPresenter::OnGameStarted(const GameData& gameData, int32_t turnHolderIndex,
                                      Announcement::StartMode startMode, float seconds) {
    const bool immediately =
        _tutorial || startMode != Announcement::StartMode::NewGame || !_s.shuffleIntro;
    if (_s.timerController) _s.timerController->Init(_seatOrder);
    SetPlayersData(gameData.Players, immediately);
    const uint64_t generation = ++_startGeneration;
    ComponentRef<GameViewPresenter> self(*this);
    // Real time; a later start announcement (a resynchronisation) takes over.
    Platform::Async::ForgetAndCallBack<void>(
        Platform::Async::DelaySeconds(seconds),
        [self, generation, turnHolderIndex] {
            auto* presenter = self.Get();
            if (!presenter || presenter->_startGeneration != generation) return;
            presenter->ChangeTurnHolder(turnHolderIndex);
            presenter->GameStarted.Raise();
        },
        [](std::exception_ptr) {});
}

void GameViewPresenter::SetPlayersData(const std::vector<PlayerData>& playersData,
                                       bool immediately) {
    std::vector<Platform::Scene::Node*> cards;
    std::vector<Platform::Scene::Node*> containers;
    for (const auto& data : playersData) {
        auto* view = Seat(data.Index);
        if (!view) continue;
        for (auto* card : view->SetCards(data.Cards, immediately))
            cards.push_back(&card->GetNode());
        view->SetBurnCards(data.BurnedCard, immediately);
        view->SetGems(data.Coins);
        if (data.Fired) view->SetPlayerAsALoser();
        for (auto* slot : view->GetCardContainers())
            containers.push_back(slot);
    }
    if (immediately) return;
    if (auto* backdrop = _shuffleBackdrop.Get()) backdrop->SetActive(true);
    _shuffleAnimationManager = _s.shuffleIntro();
    ComponentRef<GameViewPresenter> self(*this);
    _shuffleAnimationManager->Initialize(cards, containers, 1.6f);
    _shuffleAnimationManager->StartShuffleScenario([self] {
        auto* presenter = self.Get();
        if (!presenter) return;
        for (auto& seat : presenter->_seatOrder)
            if (seat->IsViewAlive()) seat->SetupCardsAfterShuffle();
        presenter->_shuffleAnimationManager = nullptr;
        presenter->DestroyShuffleBackdrop();
    });
}

void GameViewPresenter::DestroyShuffleBackdrop() {
    if (auto* backdrop = _shuffleBackdrop.Get()) backdrop->Destroy();
    _shuffleBackdrop = NodeRef();
}

Task<> GameViewPresenter::Sync(GamePhasesData gamePhasesData, CtsPtr operationCancellationToken) {
    auto keep = shared_from_this();
    auto sync =
        _s.clientGameAgent->Sync(std::move(gamePhasesData), std::move(operationCancellationToken));
    co_await sync;
}

// Turn and target marks ----------------------------------------------------------------------

void GameViewPresenter::SetTargetPlayer(int32_t targetPlayerIndex) {
    _targetPlayer = _s.clientGameAgent->GetIZelkPlayer(targetPlayerIndex);
    if (auto* seat = Seat(targetPlayerIndex)) seat->SetTargetIndicatorActive(true);
}

void GameViewPresenter::RestTurn() {
    if (_turnHolderPlayerView && _turnHolderPlayerView->IsViewAlive())
        _turnHolderPlayerView->SetActiveTurnIndicator(false);
    if (_targetPlayer)
        if (auto* seat = Seat(_targetPlayer->GetIndex())) seat->SetTargetIndicatorActive(false);
}

void GameViewPresenter::ChangeTurnHolder(int32_t turnHolderIndex) {
    auto it = _playerViews.find(turnHolderIndex);
    _turnHolderPlayerView = it == _playerViews.end() ? nullptr : it->second;
    if (auto* holder = Seat(turnHolderIndex)) holder->SetActiveTurnIndicator(true);
    for (auto& [index, view] : _playerViews)
        if (index != turnHolderIndex && view->IsViewAlive()) view->SetActiveTurnIndicator(false);
}

// Reactions ----------------------------------------------------------------------------------

void GameViewPresenter::CreateChallengeStatsForInGamePlayers() {
    _challengeStats.clear();
    for (auto index : _s.clientGameAgent->GetInGamePlayersIndexes())
        _challengeStats.push_back(ChallengeStat{index, false, false, false});
}

void GameViewPresenter::OnMainActionHappened(const MainActions::MainActionPtr& mainAction,
                                             const Announcement::Effects& initialEffects,
                                             float seconds) {
    _mainAction = mainAction;
    MainActionHappened.Raise(mainAction);
    if (auto* controls = LocalSeatControls()) controls->ClearActionBarAnnouncement();
    CreateChallengeStatsForInGamePlayers();
    UpdateAffectedPlayerViews(initialEffects, seconds);
    PlayMainActionEffects(mainAction);
    if (auto* targetable = dynamic_cast<const ITargetableAction*>(mainAction.get()))
        SetTargetPlayer(targetable->TargetPlayer());
}

void GameViewPresenter::PlayMainActionEffects(const MainActions::MainActionPtr& mainAction) {
    const bool local = mainAction->PlayerIndex() == _s.localParticipant.Index;
    if (mainAction->MainActionType() == MainActionType::Zelk) {
        PlaySound(AudioLibrarySounds::ZelkSoundObject);
        if (local)
            if (auto* container = _zelkParticleContainer.Get()) {
                const bool persian =
                    _s.localizationContainer && _s.localizationContainer->GetLanguage() ==
                                                    Tavrosk::MultiBuild::LanguageType::Fa;
                PlayParticle(persian ? Foundation::UiKit::ParticleType::ZelkPersian
                                     : Foundation::UiKit::ParticleType::ZelkEnglish,
                             *container);
            }
    } else {
        PlaySound(AudioLibrarySounds::ActionRequestSoundObject);
    }
    if (mainAction->MainActionType() != MainActionType::Anarchize) return;
    auto* targetable = dynamic_cast<const ITargetableAction*>(mainAction.get());
    if (!targetable) return;
    if (auto* seat = Seat(targetable->TargetPlayer())) seat->SetBombStatus(true);
    if (_s.gameAudioPlayer)
        _s.gameAudioPlayer->FadeOutMusic(AudioLibraryMusic::ZelkGameSoundtrack, 0.5f);
    _mainTrackFaded = true;
    if (auto* animator = _sceneAnimator.Get())
        animator->StartDangerZone(targetable->TargetPlayer() == _s.localParticipant.Index);
}

void GameViewPresenter::OnStatsUpdated(const Announcement::Stats& challengeStats, bool mainWindow) {
    if (mainWindow) {
        bool allPassed = true;
        for (const auto& stat : challengeStats)
            allPassed = allPassed && stat.PlayerDecided && !stat.Challenged;
        if (allPassed)
            if (auto* controls = LocalSeatControls()) controls->ClearActionBarAnnouncement();
    }
    for (const auto& stat : challengeStats)
        TryAnnounceChallenge(stat);
}

void GameViewPresenter::TryAnnounceChallenge(const ChallengeStat& stat) {
    auto it =
        std::find_if(_challengeStats.begin(), _challengeStats.end(),
                     [&](const ChallengeStat& s) { return s.PlayerIndex == stat.PlayerIndex; });
    if (it == _challengeStats.end() || it->PlayerDecided == stat.PlayerDecided) return;
    ChallengeStat updated = *it;
    updated.PlayerDecided = stat.PlayerDecided;
    _challengeStats.erase(it);
    _challengeStats.push_back(updated);
    CounterActionChallenged.Raise(stat);
    if (!stat.Challenged)
        PlaySound(AudioLibrarySounds::AcceptSoundObject);
    else if (stat.IsFirstChallenge)
        PlaySound(AudioLibrarySounds::ChallengeSoundObject);
    if (stat.PlayerIndex == _s.localParticipant.Index)
        if (auto* controls = LocalSeatControls()) controls->ClearActionBarAnnouncement();
}

void GameViewPresenter::OnChallengeResult(const ChallengeResultPtr& result, float seconds,
                                          bool counterWindow) {
    if (counterWindow && !result->Bluff) {
        PassBombOn();
    } else if (result->Bluff && result->PlayerIndex == _s.localParticipant.Index) {
        // The local player caught a bluff.
        if (auto* seat = Seat(result->ChallengePlayerIndex))
            PlayParticle(Foundation::UiKit::ParticleType::SuccessfulChallenge,
                         seat->GetParticleContainerTransform());
        PlaySound(AudioLibrarySounds::SizzleSoundObject);
    }
    UpdateAffectedPlayerViews(result->EffectActions, seconds);
}

void GameViewPresenter::OnCounterActionHappened(const CounterActions::CounterActionPtr& counter,
                                                float) {
    _counterAction = counter;
    CounterActionHappened.Raise(counter);
    if (counter->PlayerIndex() != -1) PlaySound(AudioLibrarySounds::BlockSoundObject);
    CreateChallengeStatsForInGamePlayers();
    if (counter->CounterActionType() == CounterActionType::BlockAnarchizing)
        if (auto* seat = Seat(counter->PlayerIndex())) seat->SetBombStatus(true);
}

void GameViewPresenter::OnCounterActionChallenged(const ChallengePtr& challenge, float) {
    if (challenge && !challenge->Challenged()) PassBombOn();
}

void GameViewPresenter::PassBombOn() {
    auto* block = dynamic_cast<const CounterActions::BlockAnarchizing*>(_counterAction.get());
    if (!block || block->TargetIndex == -1) return;
    SetTargetPlayer(block->TargetIndex);
    if (auto* anarchize = dynamic_cast<const MainActions::Anarchize*>(_mainAction.get())) {
        int32_t previous = -1;
        if (anarchize->TryGetPreviousTargetIndex(previous))
            if (auto* seat = Seat(previous)) seat->SetTargetIndicatorActive(false);
    }
    if (auto* animator = _sceneAnimator.Get())
        animator->StartDangerZone(block->TargetIndex == _s.localParticipant.Index);
}

void GameViewPresenter::OnResulted(const TurnResultPtr& result, float seconds) {
    try {
        PlayMainActionResultEffects(result);
    } catch (...) {
        Platform::Log::Error("The turn's result effects failed: {}",
                             Platform::Async::DescribeException(std::current_exception()));
    }
    auto* card = dynamic_cast<const MainActions::CardMainAction*>(result->MainAction.get());
    if (card && card->IsBluff() && result->MainAction->PlayerIndex() == _s.localParticipant.Index &&
        result->GetMainActionFailReason() == MainActionFailReason::None) {
        if (auto* seat = Seat(_s.localParticipant.Index))
            PlayParticle(Foundation::UiKit::ParticleType::Bluff,
                         seat->GetParticleContainerTransform());
        PlaySound(AudioLibrarySounds::LaughSoundObject);
    }
    UpdateAffectedPlayerViews(result->MainActionFinalEffects, seconds);
    for (auto& view : _seatOrder)
        if (view->IsViewAlive()) view->SetBombStatus(false);
}

void GameViewPresenter::PlayMainActionResultEffects(const TurnResultPtr& turnResult) {
    const auto& action = turnResult->MainAction;
    const bool anarchize = action && action->MainActionType() == MainActionType::Anarchize;
    switch (turnResult->GetMainActionFailReason()) {
    case MainActionFailReason::Bluff:
        PlaySound(AudioLibrarySounds::DissolveSoundObject);
        return;
    case MainActionFailReason::Countered:
        if (anarchize) {
            if (auto* animator = _sceneAnimator.Get()) animator->StopDangerZone();
            PlayMusic(AudioLibraryMusic::ZelkGameSoundtrack);
        }
        return;
    case MainActionFailReason::None: {
        if (!action) return;
        const auto sound =
            Foundation::Audio::AudioUtils::GetSoundEnumByMainAction(action->MainActionType());
        ComponentRef<GameViewPresenter> self(*this);
        // The result's sound half a second later, in game time; the table may go meanwhile.
        Platform::Async::ForgetAndCallBack<void>(
            Platform::Async::DelayGameTime(0.5),
            [self, sound, anarchize] {
                auto* p = self.Get();
                if (!p) return;
                if (sound != AudioLibrarySounds::ZelkSoundObject) p->PlaySound(sound);
                if (!anarchize) return;
                if (auto* animator = p->_sceneAnimator.Get()) {
                    animator->StopDangerZone();
                    animator->ShakeScreen();
                }
                p->PlayMusic(AudioLibraryMusic::ZelkGameSoundtrack);
            },
            [](std::exception_ptr) {});
        return;
    }
    default:
        throw Platform::Core::ArgumentOutOfRange("mainActionFailReason");
    }
}

void GameViewPresenter::PlayMusic(AudioLibraryMusic music) {
    if (music == AudioLibraryMusic::ZelkGameSoundtrack) _mainTrackFaded = false;
    if (_s.gameAudioPlayer) _s.gameAudioPlayer->PlayMusic(music);
}

void GameViewPresenter::PlayParticle(Foundation::UiKit::ParticleType type,
                                     Platform::Scene::Node& parent) {
    Platform::Particles::ParticleSystem* particle = nullptr;
    if (!_s.particleManager || !_s.particleManager->TryGetParticle(type, particle) || !particle)
        return;
    particle->GetNode().SetParent(&parent, false);
    particle->Play();
}

void GameViewPresenter::OnTurnHolderChanged(int32_t turnHolderIndex, float) {
    RestTurn();
    TurnHolderChanged.Raise(turnHolderIndex);
    ChangeTurnHolder(turnHolderIndex);
    PlaySound(AudioLibrarySounds::TurnChangeSoundObject);
    const int32_t local = _s.localParticipant.Index;
    if (turnHolderIndex != local && !_s.clientGameAgent->IsPLayerFired(local))
        if (auto* controls = LocalSeatControls()) controls->ShowActionBarAnnouncement("Wait");
}

void GameViewPresenter::GameAnnouncementOnSynced() {
    RestTurn();
    if (_shuffleAnimationManager) {
        _shuffleAnimationManager->Kill();
        _shuffleAnimationManager = nullptr;
        // The intro is over: its backdrop would otherwise stay over the table.
        DestroyShuffleBackdrop();
    }
    if (auto* animator = _sceneAnimator.Get()) animator->StopDangerZone();
    // The game's music comes back after a bomb the snapshot no longer has.
    if (_mainTrackFaded) PlayMusic(AudioLibraryMusic::ZelkGameSoundtrack);
    // The snapshot lays the counters out again: the flight's coins are dropped, not landed.
    if (_gemSequence && _gemSequence->sequence) _gemSequence->sequence->Kill();
    _gemSequence = nullptr;
    for (auto& view : _seatOrder) {
        try {
            if (view->IsViewAlive()) view->Flush();
        } catch (...) {
            Platform::Log::Error("Flushing a seat failed: {}",
                                 Platform::Async::DescribeException(std::current_exception()));
        }
    }
    // Every card widget goes back to its pool before the seats are laid out again.
    if (auto* panel = _cardPanel.Get()) panel->Flush();
}

void GameViewPresenter::UpdateAffectedPlayerViews(const Announcement::Effects& effectActions,
                                                  float seconds) {
    using namespace ActionEffects;
    for (const auto& effect : effectActions) {
        // One effect that cannot be shown does not keep the others from the seats.
        try {
            auto* view = Seat(effect->PlayerIndex);
            if (!view) continue;
            if (auto* steal = dynamic_cast<const StealCoinEffect*>(effect.get())) {
                TransferGems(steal->TargetPlayerIndex, effect->PlayerIndex, steal->CoinToAddAmount,
                             seconds);
            } else if (auto* add = dynamic_cast<const AddCoinEffect*>(effect.get())) {
                TransferGemsFromBank(effect->PlayerIndex, add->Amount, seconds);
            } else if (auto* lose = dynamic_cast<const LoseCoinEffect*>(effect.get())) {
                TransferGemsToBank(effect->PlayerIndex, lose->Amount, seconds);
            } else if (auto* change = dynamic_cast<const ChangeCardEffect*>(effect.get())) {
                view->ChangeCard(change->ChallengedCard, change->ReplacedCard, seconds);
            } else if (auto* exchange = dynamic_cast<const ExchangeCardEffect*>(effect.get())) {
                view->ExchangeCards(exchange->ChosenCards, seconds);
            } else if (auto* expire = dynamic_cast<const ExpireCardEffect*>(effect.get())) {
                PlaySound(AudioLibrarySounds::CardExipireSoundObject);
                view->ExpireCard(expire->ExpiredCard, seconds);
                if (_s.clientGameAgent->GetIZelkPlayer(effect->PlayerIndex)->IsFired())
                    view->SetPlayerAsALoser();
            } else {
                throw Platform::Core::ArgumentOutOfRange("effectAction");
            }
        } catch (...) {
            Platform::Log::Error("An effect could not be shown on its seat: {}",
                                 Platform::Async::DescribeException(std::current_exception()));
        }
    }
}

// Coin flights ------------------------------------------------------------------------------

void GameViewPresenter::KillGemSequence() {
    auto flight = std::move(_gemSequence);
    _gemSequence = nullptr;
    if (!flight) return;
    if (auto* collector = gemCollector.Get())
        collector->Reset();
    else if (flight->sequence)
        flight->sequence->Kill();
    // The coins still in the air reach their counter at once, so the counters keep the
    // rules engine's coins.
    const int32_t owed = flight->perCoin * flight->remaining;
    flight->remaining = 0;
    if (flight->landingSeat && flight->landingSeat->IsViewAlive())
        flight->landingSeat->SumGems(owed, true);
    if (flight->otherSeat && flight->otherSeat->IsViewAlive())
        flight->otherSeat->SetGems(flight->otherSeat->ShownGems());
}

// Every coin that lands moves one; the end of the flight settles the coins that never landed.
void GameViewPresenter::FlyGems(Foundation::Rewards::CoinCollector& collector,
                                std::shared_ptr<GemFlight> flight, Platform::Render::Vector2 from,
                                Platform::Render::Vector2 to,
                                Foundation::Rewards::EmissionDirection direction) {
    _gemSequence = flight;
    ComponentRef<GameViewPresenter> self(*this);
    std::weak_ptr<GemFlight> weak = flight;
    auto step = [self, weak](bool landed) {
        auto* p = self.Get();
        auto f = weak.lock();
        if (!p || !f || p->_gemSequence != f) return;
        if (landed) {
            if (f->remaining <= 0) return;
            --f->remaining;
            if (f->landingSeat->IsViewAlive()) f->landingSeat->SumGems(f->perCoin, false);
        } else {
            p->KillGemSequence();
        }
    };
    flight->sequence = collector.AnimateParticles(
        flight->remaining, from, to, direction, [step] { step(true); }, [step] { step(false); });
}

void GameViewPresenter::TransferGems(int32_t targetIndex, int32_t receiverIndex,
                                     int32_t coinsToMove, float seconds) {
    if (coinsToMove <= 0) return;
    auto target = SeatPtr(targetIndex);
    auto receiver = SeatPtr(receiverIndex);
    KillGemSequence();
    auto* collector = gemCollector.Get();
    if (seconds < 0.1f || !collector || !target || !receiver) {
        if (target) target->SumGems(-coinsToMove, true);
        if (receiver) receiver->SumGems(coinsToMove, true);
        return;
    }
    auto flight = std::make_shared<GemFlight>();
    flight->landingSeat = receiver;
    flight->perCoin = 1;
    flight->remaining = coinsToMove;
    flight->otherSeat = target;
    target->SumGems(-coinsToMove, false);
    const bool local = targetIndex == _s.localParticipant.Index;
    FlyGems(*collector, flight, target->GetCoinContainerTransform().Transform().Position(),
            receiver->GetCoinContainerTransform().Transform().Position(),
            local ? Foundation::Rewards::EmissionDirection::Up
                  : Foundation::Rewards::EmissionDirection::Down);
}

void GameViewPresenter::TransferGemsFromBank(int32_t receiverIndex, int32_t coinsToMove,
                                             float seconds) {
    if (coinsToMove <= 0) return;
    auto receiver = SeatPtr(receiverIndex);
    KillGemSequence();
    auto* collector = gemCollector.Get();
    auto* bank = _bankTransform.Get();
    if (!receiver) return;
    if (seconds < 0.1f || !collector || !bank) {
        receiver->SumGems(coinsToMove, true);
        return;
    }
    auto flight = std::make_shared<GemFlight>();
    flight->landingSeat = receiver;
    flight->perCoin = 1;
    flight->remaining = coinsToMove;
    FlyGems(*collector, flight, bank->Transform().Position(),
            receiver->GetCoinContainerTransform().Transform().Position(),
            Foundation::Rewards::EmissionDirection::Right);
}

void GameViewPresenter::TransferGemsToBank(int32_t payerIndex, int32_t coinsToMove, float seconds) {
    if (coinsToMove <= 0) return;
    auto payer = SeatPtr(payerIndex);
    KillGemSequence();
    auto* collector = gemCollector.Get();
    auto* bank = _bankTransform.Get();
    if (!payer) return;
    if (seconds < 0.1f || !collector || !bank) {
        payer->SumGems(-coinsToMove, true);
        return;
    }
    auto flight = std::make_shared<GemFlight>();
    flight->landingSeat = payer;
    flight->perCoin = -1;
    flight->remaining = coinsToMove;
    const bool local = payerIndex == _s.localParticipant.Index;
    FlyGems(*collector, flight, payer->GetCoinContainerTransform().Transform().Position(),
            bank->Transform().Position(),
            local ? Foundation::Rewards::EmissionDirection::Up
                  : Foundation::Rewards::EmissionDirection::Down);
}

// The end of the match and leaving -------------------------------------------------------------

void GameViewPresenter::EndGame(
    std::shared_ptr<const Network::Game::Room::Commands::ServerCommands::EndGameCommand>
        endGameCommand) {
    using Network::Game::Room::Commands::DataModel::EndGameReason;
    _endGameCommand = std::move(endGameCommand);
    if (!_endGameCommand) return;
    switch (_endGameCommand->EndGameReason) {
    case EndGameReason::Leaving:
    // A match that never started has no result to show: the room has said why.
    case EndGameReason::StartingMatchError:
        LeftGame.Raise();
        return;
    case EndGameReason::Lose: {
        if (!_s.clientGameAgent || _s.clientGameAgent->GetInGamePlayersIndexes().size() < 2) return;
        ComponentRef<GameViewPresenter> self(*this);
        if (auto* controls = LocalSeatControls())
            controls->DecideWatchOrLeaveGamePanel([] {},
                                                  [self] {
                                                      if (auto* p = self.Get())
                                                          p->ShowLosePanelOnLeave();
                                                  });
        return;
    }
    case EndGameReason::GameFinished:
        ShowEndGamePanel();
        return;
    default:
        return; // the room handles a time-out
    }
}

const NetworkAdapter::Entities::EndMatchUserResult* GameViewPresenter::LocalResult() const {
    if (!_endGameCommand || !_endGameCommand->Data) return nullptr;
    for (const auto& result : _endGameCommand->Data->EndUsersResult)
        if (result.UserId && *result.UserId == _s.localParticipant.UserId) return &result;
    return nullptr;
}

void GameViewPresenter::ShowEndGamePanel() {
    using NetworkAdapter::Entities::MatchResult;
    const auto* result = LocalResult();
    if (!result) {
        Platform::Log::Error("The end of the match has no result for the local player.");
        LeftGame.Raise();
        return;
    }
    const int32_t earnedCoins = result->CoinsAfter - result->CoinsBefor;
    const int32_t earnedXp = result->XpAfter - result->XpBefor;
    const int32_t earnedTrophy = result->TrophyAfter - result->TrophyBefor;
    if (result->MatchResult == MatchResult::Winner) {
        PlaySound(AudioLibrarySounds::WinGameSoundObject);
        if (auto* panel = _winningView.Get())
            panel->Show(earnedCoins, earnedXp, earnedTrophy, *result);
        return;
    }
    PlaySound(AudioLibrarySounds::LoseGameSoundObject);
    ShowLosePanelOnLeave();
}

void GameViewPresenter::ShowLosePanelOnLeave() {
    using NetworkAdapter::Entities::MatchResult;
    const auto* result = LocalResult();
    if (!result) {
        Platform::Log::Error("The end of the match has no result for the local player.");
        LeftGame.Raise();
        return;
    }
    // The winner when the result names one; before the match has one, the player's own.
    std::string name = _s.localParticipant.Username;
    int32_t avatar = _s.localParticipant.AvatarId;
    for (const auto& entry : _endGameCommand->Data->EndUsersResult)
        if (entry.MatchResult == MatchResult::Winner) {
            name = entry.Name.value_or("");
            avatar = entry.AvatarId;
            break;
        }
    if (auto* panel = _losingView.Get())
        panel->Show(name, avatar, result->CoinsAfter - result->CoinsBefor,
                    result->XpAfter - result->XpBefor, result->TrophyAfter - result->TrophyBefor,
                    *result);
}

void GameViewPresenter::GameAnnouncementOnGameEnded(const PlayerData& winner, float) {
    using Network::Game::Room::Commands::DataModel::EndGameReason;
    if (auto* animator = _sceneAnimator.Get()) animator->StopDangerZone();
    if (_mainTrackFaded) PlayMusic(AudioLibraryMusic::ZelkGameSoundtrack);
    if (!_endGameCommand || _endGameCommand->EndGameReason != EndGameReason::Lose) return;
    // A copy: the room may handle its own command again.
    auto command = std::make_shared<Network::Game::Room::Commands::ServerCommands::EndGameCommand>(
        *_endGameCommand);
    if (!command->Data) command->Data.emplace();
    for (const auto& participant : _s.participants)
        if (participant.Index == winner.Index) {
            NetworkAdapter::Entities::EndMatchUserResult entry;
            entry.UserId = participant.UserId;
            entry.Name = participant.Username;
            entry.AvatarId = participant.AvatarId;
            entry.MatchResult = NetworkAdapter::Entities::MatchResult::Winner;
            command->Data->EndUsersResult.push_back(std::move(entry));
            break;
        }
    _endGameCommand = std::move(command);
    ShowEndGamePanel();
}

void GameViewPresenter::RaiseEndGameEvent() { LeftGame.Raise(); }

void GameViewPresenter::SetTimeScale(float scale) {
    Platform::Async::MainLoop::Current().Frames().SetTimeScale(scale);
}

void GameViewPresenter::LocalPlayerOnLeaveButtonClicked() {
    using Network::Game::Room::Commands::DataModel::EndGameReason;
    using Scenes::GameRoom::RoomType;
    const bool tutorial = _s.roomType == RoomType::Tutorial;
    if (tutorial) SetTimeScale(0);
    if (auto* controls = LocalSeatControls()) controls->CloseMenu();
    if (_endGameCommand && _endGameCommand->EndGameReason == EndGameReason::Lose) {
        if (tutorial) SetTimeScale(1);
        ShowLosePanelOnLeave();
        return;
    }
    auto text = [this](const std::string& key, const std::string& fallback) {
        return _s.localizationContainer ? _s.localizationContainer->GetLocalizedText(key, fallback)
                                        : fallback;
    };
    const std::string title = text("Exit", "Exit");
    const int32_t lose =
        _s.leagueDataHandler ? _s.leagueDataHandler->GetLeagueLoseAmount(_s.roomMode) : 0;
    std::string description;
    if (_s.roomType == RoomType::Online && lose != 0) {
        const std::string format =
            text("ExitFromGameWithPenalty", "If you leave you lose {0} trophies. Are you sure?");
        try {
            description = Foundation::Localization::FormatComposite(
                format,
                {Foundation::Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
                    std::to_string(std::abs(lose)))});
        } catch (const std::exception&) {
            description = format;
        }
    } else {
        description = text("ExitFromGame", "Are you sure for leaving?");
    }
    if (!_s.dialogsController) {
        Platform::Log::Error("The table has no dialogs: leaving without confirmation.");
        if (tutorial) SetTimeScale(1);
        LeaveGame();
        return;
    }
    ComponentRef<GameViewPresenter> self(*this);
    auto resume = [self, tutorial] {
        if (auto* p = self.Get(); p && tutorial) p->SetTimeScale(1);
    };
    std::vector<Foundation::Dialogs::ButtonSetPtr> buttons{
        std::make_shared<Foundation::Dialogs::NeutralButtonSet>(text("Yes", "Yes"), true, false,
                                                                false,
                                                                [self, resume] {
                                                                    resume();
                                                                    if (auto* p = self.Get())
                                                                        p->LeaveGame();
                                                                }),
        std::make_shared<Foundation::Dialogs::PositiveButtonSet>(text("No", "No"), true, false,
                                                                 false, resume)};
    auto setting = Foundation::Dialogs::DialogSetting::Identity();
    // Closing the dialog any other way resumes the tutorial too.
    setting.CloseAction = resume;
    _s.dialogsController->ShowDialog(std::make_shared<Foundation::Dialogs::MessageDialogModel>(
                                         title, description, std::move(buttons), setting),
                                     false);
}

void GameViewPresenter::LeaveGame() {
    if (!_endGameCommand)
        SendLeaveRequest();
    else
        LeftGame.Raise();
}

void GameViewPresenter::SendLeaveRequest() {
    try {
        LeaveRequested.Raise();
    } catch (...) {
        Platform::Log::Error("A leave request listener failed: {}",
                             Platform::Async::DescribeException(std::current_exception()));
    }
}

// The seats' controls ------------------------------------------------------------------------

void GameViewPresenter::LocalPlayerViewOnMusicToggleClicked(bool value) {
    if (auto* controls = LocalSeatControls()) controls->CloseMenu();
    if (_s.gameAudioSetting) _s.gameAudioSetting->SetMuteMusic(value);
}

void GameViewPresenter::LocalPlayerViewOnSfxToggleClicked(bool value) {
    if (auto* controls = LocalSeatControls()) controls->CloseMenu();
    if (_s.gameAudioSetting) _s.gameAudioSetting->SetMuteSound(value);
}

void GameViewPresenter::PlayerViewsOnCardsMaximizationStateChanged(bool maximized) {
    for (auto& view : _seatOrder)
        if (auto* seat = dynamic_cast<PlayerView*>(view.get()); seat && seat->IsViewAlive())
            seat->SetUpperPanelOnTop(maximized);
}

void GameViewPresenter::PlayerViewOnProfileButtonClicked(int32_t playerIndex) {
    if (!_s.miniProfileDialogPresenter) return;
    for (const auto& participant : _s.participants)
        if (participant.Index == playerIndex) {
            Platform::Async::Forget(_s.miniProfileDialogPresenter->ShowMiniProfileDialog(
                participant.UserId, _s.roomType, true, true));
            return;
        }
}

void GameViewPresenter::PlaySound(AudioLibrarySounds soundType) {
    if (_s.gameAudioPlayer) _s.gameAudioPlayer->PlaySound(soundType);
}

void GameViewPresenter::ACardWasMaximizedForInfo(CardType cardType) {
    if (!_s.signalBus) return;
    auto model = std::make_shared<Foundation::Analytics::AnalyticsBaseEventModel>(
        Foundation::Analytics::AnalyticsEventType::CardHold);
    model->AddPostfixToEventName(ToString(cardType));
    Foundation::Analytics::FireEvent(*_s.signalBus, model);
}

} // namespace Scenes::Environment
