#include "table/screen/GameViewPresenter.hpp"

#include <cmath>

#include "foundation/analytics/Analytics.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "rules/gameactions/ActionEffects.hpp"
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
}

void GameViewPresenter::Unsubscribe() {
    for (auto& remove : _unsubscribe)
        remove();
    _unsubscribe.clear();
}

void GameViewPresenter::Start() {
    if (_s.gameAudioPlayer) _s.gameAudioPlayer->PlayMusic(AudioLibraryMusic::ZelkGameSoundtrack);
}

void GameViewPresenter::OnDestroy() {
    if (_s.gameAudioPlayer)
        _s.gameAudioPlayer->FadeOutMusic(AudioLibraryMusic::ZelkGameSoundtrack, 1);
    Unsubscribe();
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
                    if (auto* p = self.Get()) p->LeaveRequested.Raise();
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
    _shuffleAnimationManager = _s.shuffleIntro();
    ComponentRef<GameViewPresenter> self(*this);
    _shuffleAnimationManager->Initialize(cards, containers, 1.6f);
    _shuffleAnimationManager->StartShuffleScenario([self] {
        auto* presenter = self.Get();
        if (!presenter) return;
        for (auto& seat : presenter->_seatOrder)
            if (seat->IsViewAlive()) seat->SetupCardsAfterShuffle();
        presenter->_shuffleAnimationManager = nullptr;
    });
}

Task<> GameViewPresenter::Sync(GamePhasesData gamePhasesData, CtsPtr operationCancellationToken) {
    auto keep = shared_from_this();
    auto sync =
        _s.clientGameAgent->Sync(std::move(gamePhasesData), std::move(operationCancellationToken));
    co_await sync;
}

void GameViewPresenter::EndGame(
    std::shared_ptr<const Network::Game::Room::Commands::ServerCommands::EndGameCommand>
        endGameCommand) {
    _endGameCommand = std::move(endGameCommand);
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
    PlaySound(mainAction->MainActionType() == MainActionType::Zelk
                  ? AudioLibrarySounds::ZelkSoundObject
                  : AudioLibrarySounds::ActionRequestSoundObject);
    if (auto* targetable = dynamic_cast<const ITargetableAction*>(mainAction.get())) {
        if (mainAction->MainActionType() == MainActionType::Anarchize)
            if (auto* seat = Seat(targetable->TargetPlayer())) seat->SetBombStatus(true);
        SetTargetPlayer(targetable->TargetPlayer());
    }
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
    if (counterWindow && !result->Bluff) PassBombOn();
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
}

void GameViewPresenter::OnResulted(const TurnResultPtr& result, float seconds) {
    UpdateAffectedPlayerViews(result->MainActionFinalEffects, seconds);
    for (auto& view : _seatOrder)
        if (view->IsViewAlive()) view->SetBombStatus(false);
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
    }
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
                if (steal->CoinToAddAmount <= 0) continue;
                if (auto* target = Seat(steal->TargetPlayerIndex))
                    target->SumGems(-steal->CoinToAddAmount, true);
                view->SumGems(steal->CoinToAddAmount, true);
            } else if (auto* add = dynamic_cast<const AddCoinEffect*>(effect.get())) {
                if (add->Amount > 0) view->SumGems(add->Amount, true);
            } else if (auto* lose = dynamic_cast<const LoseCoinEffect*>(effect.get())) {
                if (lose->Amount > 0) view->SumGems(-lose->Amount, true);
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
