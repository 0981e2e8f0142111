#include "rooms/online/OnlineGameRoom.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>

#include <fmt/chrono.h>

#include "contracts/rooms/NormalRoomConfig.hpp"
#include "contracts/rooms/OnPlayerExit.hpp"
#include "contracts/rooms/PwfRoomConfig.hpp"
#include "controls/chat/PresetChat.hpp"
#include "foundation/dialogs/DialogModels.hpp"
#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/startup/Application.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/WithCancellation.hpp"
#include "platform/scene/Screen.hpp"
#include "realtime/commands/ChatCommands.hpp"
#include "realtime/commands/ClientCommands.hpp"
#include "realtime/commands/CommandChecks.hpp"
#include "realtime/commands/EndMatchTag.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/InteractionCommands.hpp"
#include "rooms/waiting/PwfMatchMakingView.hpp"
#include "wire/json/Json.hpp"

namespace Scenes::GameRoom {

using Foundation::Analytics::AnalyticsBaseEventModel;
using Foundation::Analytics::AnalyticsEventType;
using Foundation::Analytics::AnalyticsIntEventModel;
using Foundation::Analytics::AnalyticsStringEventModel;
using Foundation::SceneControl::SceneType;
using Foundation::Settings::ClientOfflineDataContainer;
using GameLogic::DataModel::AnnouncementTimesConfig;
using GameLogic::DataModel::DecisionTimesConfig;
using GameLogic::DataModel::GameData;
using Network::Game::Room::Commands::DataModel::EndGameReason;
using Network::Game::Room::Commands::Serializer::GameSerializer;
using NetworkAdapter::Entities::EndMatchResult;
using NetworkAdapter::Entities::EndMatchUserResult;
using NetworkAdapter::Entities::MatchResult;
namespace Commands = Network::Game::Room::Commands;

void OnlineGameRoom::Inject(Platform::DI::Context& container) {
    MonoNetworkRoom::Inject(container);
    _scenesController = container.TryResolve<Foundation::SceneControl::ScenesController>();
    _clientGameAgent = container.TryResolve<ClientGame::ClientGameAgent>();
    _gameConfig = container.TryResolve<ClientGame::GameConfig>();
    _onlineCommandsHandler = container.TryResolve<ClientGame::OnlineCommandsHandler>();
    _dataContainer = container.TryResolve<Foundation::InitData::ClientInitDataContainer>();
    _signalBus = container.TryResolve<Platform::DI::SignalBus>();
    _dialogsController = container.TryResolve<Foundation::Dialogs::IDialogsController>();
    _localizationContainer =
        container.TryResolve<Foundation::Localization::ILocalizationContainer>();
    _textToast = container.TryResolve<Foundation::UiKit::TextToast>();
    _serverServices = container.TryResolve<Network::Socket::IServerServices>();
    _gameLogger = container.TryResolve<GameLogic::Agents::IGameLogger>();
    _networkConfig = container.TryResolve<Network::NetworkConfig>();
    _urlOpener = container.TryResolve<Platform::Device::UrlOpener>();
    if (!_urlOpener)
        if (auto run = container.TryResolve<Foundation::Startup::RunOptions>())
            _urlOpener = run->options.urlOpener;

    std::weak_ptr<OnlineGameRoom> self =
        std::static_pointer_cast<OnlineGameRoom>(shared_from_this());
    // What the chat and the table send goes through the room while it lives.
    _roomSend = [self](const std::string& data, bool reliable) {
        if (auto room = self.lock(); room && !room->IsDestroyed())
            room->SendMessage(data, reliable);
    };
    _inGameChatManager = std::make_shared<Scenes::Environment::LocalPlayer::InGameChatManager>(
        GetUserId(), _roomSend, _dataContainer);
    // The buffer's and the agent's signs of lost step: a resynchronisation, asked on the main
    // loop (the freeze check may come from elsewhere).
    auto resync = [self] {
        Platform::Async::MainLoop::Main().Post([self] {
            if (auto room = self.lock(); room && !room->IsDestroyed()) room->RequestResync();
        });
    };
    if (_onlineCommandsHandler) {
        _unexpectedListener = _onlineCommandsHandler->UnexpectedCommandReceived.Add(resync);
        _freezingListener = _onlineCommandsHandler->FreezingCommandDetected.Add(resync);
        // A decision taken on a table known to be in step: the match is back.
        _takenListener = _onlineCommandsHandler->CommandTaken.Add([self] {
            if (auto room = self.lock(); room && !room->_syncUnconfirmed)
                room->_syncsWithoutProgress = 0;
        });
    }
    if (_clientGameAgent) {
        _failedListener =
            _clientGameAgent->PhaseStepFailed.Add([resync](std::exception_ptr) { resync(); });
        _divergedListener =
            _clientGameAgent->Diverged.Add([resync](const std::string&) { resync(); });
        _resynchronisedListener = _clientGameAgent->Resynchronised.Add([self] {
            if (auto room = self.lock()) room->_syncUnconfirmed = false;
        });
    }
    _isStartingRecoveryRoom =
        ClientOfflineDataContainer::LastMatchStartedData<RecoveryRoomData>().has_value();
}

void OnlineGameRoom::OnDestroy() {
    CancelResync();
    if (_onlineCommandsHandler) {
        _onlineCommandsHandler->UnexpectedCommandReceived.Remove(_unexpectedListener);
        _onlineCommandsHandler->FreezingCommandDetected.Remove(_freezingListener);
        _onlineCommandsHandler->CommandTaken.Remove(_takenListener);
    }
    if (_clientGameAgent) {
        _clientGameAgent->PhaseStepFailed.Remove(_failedListener);
        _clientGameAgent->Diverged.Remove(_divergedListener);
        _clientGameAgent->Resynchronised.Remove(_resynchronisedListener);
    }
    if (auto* view = _view.Get()) {
        view->Canceled().Remove(_canceledListener);
        if (auto* pwf = dynamic_cast<PwfMatchMakingView*>(view)) {
            pwf->ShareTokenButtonClicked().Remove(_shareListener);
            pwf->QuickStartClicked().Remove(_quickStartListener);
        }
    }
    _screenAwake.Release();
    MonoNetworkRoom::OnDestroy();
    // The table may hold the room after it went; it must not keep the match's services (the
    // agent holds the table's solver, which holds the table).
    _clientGameAgent.reset();
    _onlineCommandsHandler.reset();
    _scenesController.reset();
    _gameConfig.reset();
    _signalBus.reset();
    _dialogsController.reset();
    _localizationContainer.reset();
    _textToast.reset();
    _serverServices.reset();
    _gameLogger.reset();
    _dataContainer.reset();
    *_tableContext = nullptr;
}

Platform::Async::CancellationToken OnlineGameRoom::Closing() const {
    auto* scene = GetNode().GetScene();
    return scene ? scene->ClosingToken() : Platform::Async::CancellationToken{};
}

std::string OnlineGameRoom::Text(const std::string& key, const std::string& fallback) const {
    return _localizationContainer ? _localizationContainer->GetLocalizedText(key, fallback)
                                  : fallback;
}

void OnlineGameRoom::SetMatchMakingView(MatchMakingViewBase* view) {
    _matchMakingView = view;
    _view = Platform::Scene::ComponentRef<MatchMakingViewBase>(view);
    if (!view) return;
    std::weak_ptr<OnlineGameRoom> self =
        std::static_pointer_cast<OnlineGameRoom>(shared_from_this());
    _canceledListener = view->Canceled().Add([self] {
        if (auto room = self.lock(); room && !room->IsDestroyed())
            room->MatchMakingViewOnCanceled();
    });
    if (auto* pwf = dynamic_cast<PwfMatchMakingView*>(view)) {
        _shareListener = pwf->ShareTokenButtonClicked().Add(
            [self](const std::string& creator, const std::string& token) {
                if (auto room = self.lock(); room && !room->IsDestroyed())
                    room->PwfMatchMakingViewOnShareTokenButtonClicked(creator, token);
            });
        _quickStartListener = pwf->QuickStartClicked().Add([self](const std::string& token) {
            if (auto room = self.lock(); room && !room->IsDestroyed())
                room->QuickStartMatchmaking(token);
        });
    }
}

std::string OnlineGameRoom::ShareText(const std::string& creatorUserName,
                                      const std::string& matchToken) const {
    const std::string link = (_networkConfig ? _networkConfig->ServerUrl() : std::string()) +
                             "/Pages/joinRoom.html?code=" + matchToken;
    const std::string format = Text("PwfShareDesc", "PwfShare");
    try {
        return Foundation::Localization::FormatComposite(format, {creatorUserName, "\n", link});
    } catch (const std::exception& e) {
        // A translation with a broken placeholder still shares the way to the match.
        Platform::Log::Warning("PwfShareDesc cannot be formatted: {}", e.what());
        return format + "\n" + link;
    }
}

void OnlineGameRoom::PwfMatchMakingViewOnShareTokenButtonClicked(const std::string& creatorUserName,
                                                                 const std::string& matchToken) {
    const std::string text = ShareText(creatorUserName, matchToken);
    if (_urlOpener)
        Platform::Device::ShareSheet(*_urlOpener).Share("", text);
    else
        Platform::Log::Info("share sheet: text \"{}\"", text);
}

GameLogic::DataModel::GamePhasesData OnlineGameRoom::GetGamePhaseData() {
    return _clientGameAgent ? _clientGameAgent->GetGamePhasesData()
                            : GameLogic::DataModel::GamePhasesData{};
}

const NetworkAdapter::Entities::RoomsDTO* OnlineGameRoom::CatalogRoom() const {
    auto normal = std::dynamic_pointer_cast<NormalRoomConfig>(_roomConfig);
    if (!normal || !_dataContainer) return nullptr;
    const auto& rooms = _dataContainer->Rooms();
    auto it =
        std::find_if(rooms.begin(), rooms.end(), [&](const NetworkAdapter::Entities::RoomsDTO& r) {
            return r.id == normal->RoomId;
        });
    return it == rooms.end() ? nullptr : &*it;
}

int32_t OnlineGameRoom::GetRoomId() const {
    if (auto normal = std::dynamic_pointer_cast<NormalRoomConfig>(_roomConfig))
        return normal->RoomId;
    if (auto pwf = std::dynamic_pointer_cast<PwfRoomConfig>(_roomConfig))
        return pwf->MatchConfig.RoomDto.id;
    throw std::invalid_argument("the room's configuration has no room id");
}

void OnlineGameRoom::Start() {
    _screenAwake = Platform::Device::ScreenAwake::KeepAwake();
    Platform::Async::Forget(StartSequence());
}

Platform::Async::Task<void> OnlineGameRoom::StartSequence() {
    auto keep = shared_from_this();
    auto record = ClientOfflineDataContainer::LastMatchStartedData<RecoveryRoomData>();
    auto question = SendRequestToCheckRoomRecovery();
    if (record && _dataContainer) {
        const auto now = Platform::Async::MainLoop::Current().Clock().UtcNow();
        if (record->IsExpired(now, _dataContainer->RoomRecoveryExpiryTimeInMinutes)) {
            ClientOfflineDataContainer::DeleteLastMatchStartedData(true);
            record.reset();
        }
    }
    // A friendly match's record cannot be resumed (no socket would open): dropped.
    if (record && record->roomType != RoomType::Online) {
        ClientOfflineDataContainer::DeleteLastMatchStartedData(true);
        record.reset();
    }
    if (!record || !record->startGameCommand) {
        _isStartingRecoveryRoom = false;
        try {
            ShowMatchMakingView();
        } catch (const std::exception& e) {
            Platform::Log::Error("The online room cannot start: {}", e.what());
            co_return;
        }
        std::weak_ptr<OnlineGameRoom> self =
            std::static_pointer_cast<OnlineGameRoom>(shared_from_this());
        MatchMake([self](std::exception_ptr error) {
            if (auto room = self.lock(); room && !room->IsDestroyed())
                room->GetRoomSocketFailed(error);
        });
        co_return;
    }
    if (auto* view = _view.Get()) {
        view->SetWaitingToReturnGamePanelActive(true);
        view->ClearTexts();
        view->GetNode().SetActive(true);
    }
    bool running = false;
    try {
        auto wait = Platform::Async::WithCancellation(std::move(question), Closing());
        running = co_await wait;
    } catch (const Platform::Async::OperationCanceledException&) {
        co_return;
    }
    if (IsDestroyed()) co_return;
    if (running) {
        _isStartingRecoveryRoom = true;
        RecoverRoom();
        if (auto problem =
                Commands::Checks::FindStartProblem(*record->startGameCommand, GetUserId())) {
            FailMatch("the recorded start command cannot hold a match: " + *problem);
            co_return;
        }
        ConfigMatch(record->startGameCommand->MatchConfig.ActiveChat);
        Platform::Async::Forget(LoadEnvironment(record->startGameCommand, true));
    } else {
        ClientOfflineDataContainer::DeleteLastMatchStartedData(true);
        if (auto* view = _view.Get()) view->SetWaitingToReturnGamePanelActive(false);
        ShowRoomRecoveryFailedDialog();
    }
}

Platform::Async::Task<bool> OnlineGameRoom::SendRequestToCheckRoomRecovery() {
    auto keep = shared_from_this();
    auto services = _serverServices;
    if (!services) co_return false;
    try {
        auto call = services->CheckRoomRecovery(SocketTimeoutMs);
        auto answer = co_await call;
        co_return !answer.HasError() && answer.Data.Respond;
    } catch (const Platform::Async::OperationCanceledException&) {
        throw;
    } catch (const std::exception& e) {
        Platform::Log::Warning("The recovery question failed: {}", e.what());
        co_return false;
    }
}

void OnlineGameRoom::ShowMatchMakingView() {
    auto* view = _view.Get();
    if (auto normal = std::dynamic_pointer_cast<NormalRoomConfig>(_roomConfig)) {
        const auto* room = CatalogRoom();
        if (!room) throw std::invalid_argument("the catalog room is not in the room list");
        if (view) view->Show(room->max_user);
    } else if (auto pwf = std::dynamic_pointer_cast<PwfRoomConfig>(_roomConfig)) {
        if (view) view->Show(pwf->MatchConfig.RoomDto.max_user);
    } else {
        throw Platform::Core::ArgumentOutOfRange("_roomConfig");
    }
}

void OnlineGameRoom::ParticipantJoined(const MatchParticipant& p) {
    if (auto* view = _view.Get()) view->AddParticipant(p);
    _participants.push_back(p);
    const std::string self = GetUserId();
    if (!p.Isbot && p.userId.value_or("") != self)
        if (auto* view = _view.Get()) view->AUserJoined();
}

void OnlineGameRoom::ParticipantLeft(const MatchParticipant& p) {
    if (auto* view = _view.Get()) view->RemoveParticipant(p);
    _participants.erase(
        std::remove_if(_participants.begin(), _participants.end(),
                       [&](const MatchParticipant& q) { return q.userId == p.userId; }),
        _participants.end());
    const std::string self = GetUserId();
    const bool someone =
        std::any_of(_participants.begin(), _participants.end(), [&](const MatchParticipant& q) {
            return !q.Isbot && q.userId.value_or("") != self;
        });
    if (!someone)
        if (auto* view = _view.Get()) view->AllUsersLeft();
}

void OnlineGameRoom::OnCancelMatchMakingFailed() {
    if (_isGameStarted) return;
    if (auto* view = _view.Get()) view->SetLeaveButtonInteraction(true);
    FailMatchmakingCancellation();
}

void OnlineGameRoom::MatchMakingViewOnCanceled() {
    if (_isGameStarted) return;
    if (auto* view = _view.Get()) view->SetLeaveButtonInteraction(false);
    CancelMatchMaking();
}

void OnlineGameRoom::GetRoomSocketFailed(std::exception_ptr error) {
    if (CancellingMatchMaking) {
        BackToMenu();
        return;
    }
    std::optional<std::string> key;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const Network::Game::Matchmaking::NoUserFoundException& e) {
            key = e.what();
        } catch (const std::exception& e) {
            Platform::Log::Error("Get room socket failed \n{}", e.what());
        } catch (...) {
        }
    } else {
        Platform::Log::Error("Get room socket failed.");
    }
    FireAnalytics(AnalyticsEventType::MatchMaking, false,
                  std::make_shared<AnalyticsStringEventModel>(
                      AnalyticsEventType::MatchMaking, "Exception", error ? "True" : "False"));
    ShowMatchFailedDialog(key);
    Dispose();
}

void OnlineGameRoom::OnConnect() {
    Platform::Log::Info("Connected.");
    _connected.Raise();
}
void OnlineGameRoom::OnReconnect() {
    Platform::Log::Info("Reconnected.");
    _reconnected.Raise();
}
void OnlineGameRoom::OnDisconnect() {
    Platform::Log::Info("Disconnected.");
    _disconnected.Raise();
}

void OnlineGameRoom::RoomSocketClosed(const std::string& reason, const std::string& key,
                                      const std::string& fallback) {
    Platform::Log::Info("{}", reason);
    FireAnalytics(AnalyticsEventType::GameRoomSocket, false,
                  std::make_shared<AnalyticsStringEventModel>(AnalyticsEventType::GameRoomSocket,
                                                              "Reason", reason));
    Dispose();
    ShowGameFailedDialog(Text(key, fallback));
}

void OnlineGameRoom::OnRoomNotFound() { RoomSocketClosed("RoomNotFound", "Rejected", "Rejected"); }
void OnlineGameRoom::OnAuthorizationFailed() {
    RoomSocketClosed("AuthorizationFailed", "AuthorizationFailed", "Authorization Failed");
}
void OnlineGameRoom::OnRoomJoinReject() { RoomSocketClosed("Rejected", "Rejected", "Rejected"); }
void OnlineGameRoom::OnForceClosed() { RoomSocketClosed("ForceClosed", "Kicked", "Kicked"); }

void OnlineGameRoom::OnLeave() {
    if (_endGameCommand) return;
    FireAnalytics(AnalyticsEventType::LeaveGame, true);
    FireAnalytics(AnalyticsEventType::LeaveMatch, false);
    FireLoseEndGameData(EndGameReason::Leaving);
}

void OnlineGameRoom::OnMessage(const std::string& data, bool) {
    Commands::CommandPtr command;
    try {
        command = GameSerializer::DeserializeCommand(data);
    } catch (const std::exception& e) {
        Platform::Log::Warning("An unreadable room message: {}", e.what());
        // Without its start the match can never begin: waiting on would wait for ever.
        if (!_isGameStarted && Commands::Checks::LeadingTypeName(data) ==
                                   Commands::ServerCommands::StartGameCommand::Name)
            FailMatch(std::string("the start command cannot be read: ") + e.what());
        return;
    }
    if (!command) return;
    if (auto chat =
            std::dynamic_pointer_cast<Commands::Chat::ServerCommands::ServerChatCommand>(command)) {
        DispatchChat(chat);
        return;
    }
    if (auto like = std::dynamic_pointer_cast<::ServerLikeCommand>(command)) {
        _serverLike.Raise(like->UserId, like->LikeeUserId);
        return;
    }
    using namespace Commands::ServerCommands;
    if (auto start = std::dynamic_pointer_cast<StartGameCommand>(command)) {
        OnStartGameCommand(start);
    } else if (auto relayed = std::dynamic_pointer_cast<ClientEventCommand>(command)) {
        if (!relayed->ClientGameCommand || !_onlineCommandsHandler) return;
        if (_gameLogger)
            _gameLogger->Info(fmt::format("{} chose : {} command.",
                                          relayed->ClientGameCommand->UserId,
                                          relayed->ClientGameCommand->TypeName()),
                              GameLogic::Agents::LogColor::DodgerBlue());
        _onlineCommandsHandler->DoCommand(relayed->ClientGameCommand);
    } else if (auto sync = std::dynamic_pointer_cast<SyncCommand>(command)) {
        _syncAskedAt.reset();
        if (_onlineCommandsHandler) _onlineCommandsHandler->ResetBuffer();
        if (_signalBus) _signalBus->Fire(*sync);
    } else if (std::dynamic_pointer_cast<TimeoutWarningCommand>(command)) {
        ShowTimeoutToast();
    } else if (auto end = std::dynamic_pointer_cast<EndGameCommand>(command)) {
        _endGameCommand = end;
        EndGame(*end);
    } else if (auto tags = std::dynamic_pointer_cast<EndMatchTagCommand>(command)) {
        _endMatchTagActions = tags->Data;
    }
}

void OnlineGameRoom::OnStartGameCommand(const std::shared_ptr<StartGameCommand>& start) {
    if (_isGameStarted || _endGameCommand) return;
    if (auto problem = Commands::Checks::FindStartProblem(*start, GetUserId())) {
        FailMatch("the start command cannot hold a match: " + *problem);
        return;
    }
    if (const auto* room = CatalogRoom())
        FireAnalytics(AnalyticsEventType::StartGame, true,
                      std::make_shared<AnalyticsIntEventModel>(AnalyticsEventType::StartGame,
                                                               "Entry", room->entry, false));
    FireAnalytics(AnalyticsEventType::StartMatch, false);
    ConfigMatch(start->MatchConfig.ActiveChat);
    Platform::Async::Forget(LoadEnvironment(start, false));
    SaveRoomData(*start);
}

void OnlineGameRoom::RequestResync() {
    // Before the table there is nothing to bring up to date, without the socket nobody to ask
    // (a player who lost keeps it to watch the rest).
    if (!_isGameStarted || !Socket() || _resyncTimer) return;
    auto& loop = Platform::Async::MainLoop::Current();
    if (_syncAskedAt && loop.Clock().Now() - *_syncAskedAt < SyncAnswerWait) return;
    if (_syncsWithoutProgress >= MaxSyncsWithoutProgress) {
        const auto why = fmt::format("{} resynchronisations did not bring the match back",
                                     _syncsWithoutProgress);
        if (!_endGameCommand) {
            // The match was under way: what the entry paid for is the server's to settle.
            _entryTaken = 0;
            FailMatch(why);
            return;
        }
        // The player's match had already ended: only the watching stops.
        Platform::Log::Warning("The rest of the match cannot be shown: {}.", why);
        Dispose();
        return;
    }
    const auto wait = _syncsWithoutProgress == 0
                          ? Platform::Async::Duration::zero()
                          : FirstSyncBackOff * (1 << (_syncsWithoutProgress - 1));
    ++_syncsWithoutProgress;
    if (wait == Platform::Async::Duration::zero()) {
        SendSyncRequest();
        return;
    }
    std::weak_ptr<OnlineGameRoom> self =
        std::static_pointer_cast<OnlineGameRoom>(shared_from_this());
    _resyncTimer = loop.ScheduleAfter(wait, [self] {
        auto room = self.lock();
        if (!room) return;
        room->_resyncTimer = 0;
        if (!room->IsDestroyed() && room->Socket()) room->SendSyncRequest();
    });
}

void OnlineGameRoom::CancelResync() {
    if (!_resyncTimer) return;
    if (auto* loop = Platform::Async::MainLoop::TryCurrent()) loop->CancelTimer(_resyncTimer);
    _resyncTimer = 0;
}

void OnlineGameRoom::FailMatch(const std::string& why) {
    if (_endGameCommand) return;
    Platform::Log::Error("The match fails: {}{}", why, why.ends_with('.') ? "" : ".");
    CancelResync();
    _endGameCommand =
        std::make_shared<EndGameCommand>(EndGameReason::StartingMatchError, std::nullopt);
    EndGame(*_endGameCommand);
}

void OnlineGameRoom::ConfigMatch(bool activeChat) {
    _activeChat = activeChat;
    if (_inGameChatManager) _inGameChatManager->SetActive(activeChat);
}

void OnlineGameRoom::DispatchChat(
    const std::shared_ptr<Commands::Chat::ServerCommands::ServerChatCommand>& command) {
    if (auto preset = std::dynamic_pointer_cast<::DefaultChatMessageServerCommand>(command)) {
        Scenes::Environment::LocalPlayer::OnPresetChatMessageReceive::Invoke(preset->UserId,
                                                                             preset->Id);
        return;
    }
    if (!_activeChat || !_inGameChatManager) return;
    try {
        _inGameChatManager->TryDoChatCommand(command);
    } catch (const std::exception& e) {
        // A chat command of a kind the free-text chat does not know: the match goes on.
        Platform::Log::Warning("A chat command the chat cannot take: {}", e.what());
    }
}

void OnlineGameRoom::ShowTimeoutToast() {
    if (!_textToast) return;
    float width = 1080, height = 1920;
    if (auto* scene = GetNode().GetScene())
        if (auto* root = &scene->Root()) {
            const auto size = root->Transform().Size();
            if (size.x > 0) width = size.x;
            if (size.y > 0) height = size.y;
        }
    _textToast->Show(Foundation::UiKit::TextToastModel({width * 0.5f, height * 0.125f, 0},
                                                       Text("TimeoutWarning", "Timeout"), 4));
}

Platform::Async::Task<void>
OnlineGameRoom::LoadEnvironment(std::shared_ptr<StartGameCommand> command, bool resumed) {
    auto keep = shared_from_this();
    _isGameStarted = true;
    if (auto* view = _view.Get()) {
        view->Hide(false);
        if (!resumed) view->SetClosingButtonActive(false);
    }
    const std::string userId = GetUserId();
    Participant local;
    for (const auto& p : command->Participants)
        if (p.UserId == userId) {
            local = p;
            break;
        }
    if (_onlineCommandsHandler) _onlineCommandsHandler->SetParticipants(command->Participants);
    auto& clock = Platform::Async::MainLoop::Current().Clock();
    GameStartTime startTime;
    startTime.Utc =
        clock.UtcNow() + std::chrono::duration_cast<Platform::Async::UtcTimePoint::duration>(
                             std::chrono::duration<double>(command->DelayTime));
    Platform::Log::Info("Game will start at {:%Y-%m-%dT%H:%M:%S}Z.",
                        fmt::gmtime(std::chrono::system_clock::to_time_t(startTime.Utc)));
    const SceneType table = _gameConfig && _gameConfig->GuiGameView() ? SceneType::GuiEnvironment
                                                                      : SceneType::Environment;
    auto self = std::static_pointer_cast<OnlineGameRoom>(shared_from_this());
    auto agent = _clientGameAgent;
    const auto participants = command->Participants;
    const auto decisionTimes = command->DecisionTimesConfig;
    const auto announcementTimes = command->AnnouncementTimesConfig;
    const GameData gameData{command->Data.Players, command->Data.DeckCards};
    const RoomType roomType = _roomConfig ? _roomConfig->RoomType : RoomType::Online;
    const ClientGame::SendMessage send = _roomSend;
    auto tableContext = _tableContext;
    auto chat = _inGameChatManager;
    Platform::DI::Installer bindings = [=](Platform::DI::Context& c) {
        *tableContext = &c;
        c.OnDispose([tableContext] { *tableContext = nullptr; });
        c.BindInstance(std::make_shared<RoomType>(roomType));
        c.BindInstance<OnlineGameRoom>(self);
        c.BindInstance<IOnlineGameRoom>(self);
        c.BindInstance<IConnectionEvent>(self);
        c.BindInstance<IMessageSender>(self);
        c.BindInstance(std::make_shared<ClientGame::SendMessage>(send));
        c.BindInstance(std::make_shared<std::vector<Participant>>(participants));
        c.BindInstance(std::make_shared<Participant>(local));
        c.BindInstance(std::make_shared<DecisionTimesConfig>(decisionTimes));
        c.BindInstance(std::make_shared<AnnouncementTimesConfig>(announcementTimes));
        c.BindInstance(std::make_shared<GameData>(gameData));
        if (agent)
            c.BindSingleAs<ClientGame::ClientGameAgent, GameLogic::Agents::LogicalAgent,
                           GameLogic::Agents::GameAgent, GameLogic::Agents::IGameManagerMediator>(
                agent);
        c.BindInstance(std::make_shared<GameStartTime>(startTime));
        if (chat && chat->Active()) {
            c.BindInstance<Scenes::Environment::LocalPlayer::InGameChatManager>(chat);
            c.BindInstance<Scenes::Environment::IChatSender>(chat);
            c.BindInstance<Scenes::Environment::IChatListener>(chat);
        }
    };
    if (!_scenesController) co_return;
    try {
        auto load = Platform::Async::WithCancellation(
            _scenesController->LoadSceneAsyncAdditive(table, std::move(bindings)), Closing());
        co_await load;
    } catch (const Platform::Async::OperationCanceledException&) {
        co_return;
    } catch (const std::exception& e) {
        Platform::Log::Error("online room: the table did not load: {}", e.what());
        co_return;
    }
    if (resumed || IsDestroyed()) co_return;
    if (auto* view = _view.Get()) {
        _entryTaken = view->GetRoomEntry();
        view->Hide(true);
    }
}

void OnlineGameRoom::SaveRoomData(const StartGameCommand& command) {
    RecoveryRoomData record;
    record.startGameCommand = std::make_shared<StartGameCommand>(command);
    record.matchId = _matchMaking ? _matchMaking->MatchId() : std::string();
    record.roomId = _matchMaking ? _matchMaking->onlineRoomId : 0;
    record.roomType = _roomConfig ? _roomConfig->RoomType : RoomType::Online;
    record.roomMode = _roomConfig ? _roomConfig->RoomMode : RoomMode::Classic;
    record.participants = _participants;
    record.startGameTime = Platform::Async::MainLoop::Current().Clock().UtcNow();
    try {
        ClientOfflineDataContainer::SetLastMatchStartedData(record);
    } catch (const std::exception& e) {
        Platform::Log::Warning("The recovery record was not written: {}", e.what());
    }
}

void OnlineGameRoom::EndGame(const EndGameCommand& command) {
    switch (command.EndGameReason) {
    case EndGameReason::StartingMatchError:
        GiveEntryBack();
        ShowMatchFailedDialog(std::nullopt);
        Dispose();
        break;
    case EndGameReason::Leaving:
        FireAnalytics(AnalyticsEventType::LeaveGame, true);
        FireAnalytics(AnalyticsEventType::LeaveMatch, false);
        ClientOfflineDataContainer::DeleteLastMatchStartedData(false);
        Dispose();
        FireEndGameData(command);
        break;
    case EndGameReason::GameFinished: {
        ClientOfflineDataContainer::DeleteLastMatchStartedData(false);
        const std::string self = GetUserId();
        const EndMatchUserResult* mine = nullptr;
        if (command.Data)
            for (const auto& r : command.Data->EndUsersResult)
                if (r.UserId.value_or("") == self) mine = &r;
        if (mine && mine->MatchResult == MatchResult::Winner) {
            FireAnalytics(AnalyticsEventType::WinPrize, true,
                          std::make_shared<AnalyticsIntEventModel>(
                              AnalyticsEventType::WinPrize, "Prize",
                              mine->CoinsAfter - mine->CoinsBefor, false));
            FireAnalytics(AnalyticsEventType::Winner, true);
        } else {
            FireAnalytics(AnalyticsEventType::Loser, true);
        }
        FireAnalytics(AnalyticsEventType::EndMatch, false);
        Dispose();
        FireEndGameData(command);
        break;
    }
    case EndGameReason::Lose:
        // The socket stays open: the player may watch the rest.
        ClientOfflineDataContainer::DeleteLastMatchStartedData(false);
        FireEndGameData(command);
        break;
    case EndGameReason::Timeout:
        ClientOfflineDataContainer::DeleteLastMatchStartedData(false);
        Dispose();
        ShowTimedOutDialog();
        break;
    }
    // The match is over for the player: the screen may sleep again.
    _screenAwake.Release();
}

void OnlineGameRoom::FireEndGameData(const EndGameCommand& command) {
    if (_signalBus) _signalBus->Fire(command);
    if (!command.Data || !_dataContainer || !_dataContainer->User()) return;
    const auto self = _dataContainer->User()->user_id.value_or(GetUserId());
    for (const auto& r : command.Data->EndUsersResult) {
        if (r.UserId.value_or("") != self) continue;
        _dataContainer->UpdateUserTrophies(r.TrophyBefor, r.TrophyAfter);
        _dataContainer->UpdateUserCoins(r.CoinsBefor, r.CoinsAfter);
        _dataContainer->UpdateUserXp(r.XpBefor, r.XpAfter);
        auto user = *_dataContainer->User();
        user.wins = r.Wins;
        user.loses = r.Loses;
        _dataContainer->SetUser(user);
        break;
    }
}

void OnlineGameRoom::FireLoseEndGameData(EndGameReason reason) {
    int32_t a = 0;
    if (_dataContainer && !std::dynamic_pointer_cast<PwfRoomConfig>(_roomConfig))
        a = std::abs(_dataContainer->GetLeagueLoseAmount(_roomConfig ? _roomConfig->RoomMode
                                                                     : RoomMode::Classic));
    EndMatchUserResult r;
    r.UserId = GetUserId();
    r.Name = GetUsername();
    r.AvatarId = GetAvatarId();
    r.MatchResult = MatchResult::Looser;
    if (_dataContainer && _dataContainer->User()) {
        const auto& user = *_dataContainer->User();
        r.CoinsAfter = user.coins;
        const int32_t trophy = user.trophy.value_or(0);
        r.TrophyAfter = trophy > 0 ? std::max(0, trophy - a) : 0;
        r.XpAfter = user.exp.value_or(0);
        r.Wins = user.wins;
        r.Loses = user.loses + 1;
    }
    EndMatchResult data;
    data.EndUsersResult.push_back(std::move(r));
    _endGameCommand = std::make_shared<EndGameCommand>(reason, std::move(data));
    EndGame(*_endGameCommand);
}

void OnlineGameRoom::LeaveGame() {
    if (_endGameCommand) {
        auto command = _endGameCommand;
        EndGame(*command);
        return;
    }
    LeaveRoom();
}

void OnlineGameRoom::SendSyncRequest() {
    _syncAskedAt = Platform::Async::MainLoop::Current().Clock().Now();
    _syncUnconfirmed = true;
    SendMessage(
        GameSerializer::Serialize(Commands::ClientCommands::SyncRequestCommand(GetUserId())), true);
}

void OnlineGameRoom::SendClientLikeCommand(const std::string& likeeUserId) {
    SendMessage(GameSerializer::Serialize(::ClientLikeCommand(GetUserId(), likeeUserId)), true);
}

void OnlineGameRoom::GiveEntryBack() {
    if (_entryTaken <= 0 || !_dataContainer || !_dataContainer->User()) return;
    const int32_t coins = _dataContainer->User()->coins;
    _dataContainer->UpdateUserCoins(coins, coins + _entryTaken);
    ClientOfflineDataContainer::TopBarCoins = coins + _entryTaken;
    _entryTaken = 0;
}

void OnlineGameRoom::Dispose() { MonoNetworkRoom::Dispose(); }

void OnlineGameRoom::BackToMenu() {
    if (_backToMenu) return;
    _backToMenu = true;
    OnPlayerExit().Raise();
    auto services = _serverServices;
    auto data = _dataContainer;
    auto scenes = _scenesController;
    auto road = [](std::shared_ptr<Network::Socket::IServerServices> services,
                   std::shared_ptr<Foundation::InitData::ClientInitDataContainer> data,
                   std::shared_ptr<Foundation::SceneControl::ScenesController> scenes)
        -> Platform::Async::Task<void> {
        if (services && data) {
            try {
                auto call = services->GetMatches(SocketTimeoutMs);
                auto answer = co_await call;
                if (!answer.HasError()) {
                    auto rooms = answer.Data;
                    for (auto& room : rooms) {
                        NetworkAdapter::Entities::RoomOtherSettings settings;
                        try {
                            if (room.other_settings && !room.other_settings->empty() &&
                                room.other_settings->find_first_not_of(" \t\r\n") !=
                                    std::string::npos)
                                NetworkAdapter::Json::FromJson(
                                    NetworkAdapter::Json::ParseText(*room.other_settings),
                                    settings);
                        } catch (const std::exception&) {
                        }
                        room.casted_settings = settings;
                    }
                    data->UpdateRooms(std::move(rooms));
                }
            } catch (const std::exception& e) {
                Platform::Log::Warning("The room list was not refreshed: {}", e.what());
            }
        }
        if (scenes) scenes->LoadScene(SceneType::MainMenu);
    };
    Platform::Async::Forget(road(services, data, scenes));
}

void OnlineGameRoom::ShowDialog(const std::string& title, const std::string& message,
                                std::function<void()> onOk) {
    _shownDialog = message;
    auto dialogs = _dialogsController;
    // Over the table when it is there (the room's own layer lies beneath it).
    if (*_tableContext)
        if (auto onTable = (*_tableContext)->TryResolve<Foundation::Dialogs::IDialogsController>())
            dialogs = onTable;
    if (!dialogs) {
        if (onOk) onOk();
        return;
    }
    using namespace Foundation::Dialogs;
    auto ok =
        std::make_shared<NeutralButtonSet>(Text("Ok", "Ok"), true, false, false, std::move(onOk));
    dialogs->ShowDialog(std::make_shared<MessageDialogModel>(
                            title, message, std::vector<ButtonSetPtr>{ok}, DialogSetting{}),
                        false);
}

void OnlineGameRoom::ShowMatchFailedDialog(std::optional<std::string> key) {
    ClientOfflineDataContainer::DeleteLastMatchStartedData(true);
    std::weak_ptr<OnlineGameRoom> self =
        std::static_pointer_cast<OnlineGameRoom>(shared_from_this());
    ShowDialog(Text("Error", "Error"), Text(key.value_or("MatchFailed"), "Match Failed"), [self] {
        if (auto room = self.lock()) room->BackToMenu();
    });
}

void OnlineGameRoom::ShowGameFailedDialog(const std::string& message) {
    ClientOfflineDataContainer::DeleteLastMatchStartedData(true);
    std::weak_ptr<OnlineGameRoom> self =
        std::static_pointer_cast<OnlineGameRoom>(shared_from_this());
    ShowDialog(Text("Error", "Error"), message, [self] {
        if (auto room = self.lock()) room->BackToMenu();
    });
}

void OnlineGameRoom::ShowTimedOutDialog() {
    std::weak_ptr<OnlineGameRoom> self =
        std::static_pointer_cast<OnlineGameRoom>(shared_from_this());
    ShowDialog(Text("TimedOut", "Timed Out"), Text("TimedOutMessage", "Timed Out Message"), [self] {
        if (auto room = self.lock()) room->BackToMenu();
    });
}

void OnlineGameRoom::ShowRoomRecoveryFailedDialog() {
    auto scenes = _scenesController;
    ShowDialog(Text("Error", "Error"), Text("RoomRecoveryFailedPopupDesc", "Error"), [scenes] {
        if (scenes) scenes->LoadScene(SceneType::MainMenu);
    });
}

std::string OnlineGameRoom::ConfigText() const {
    if (auto normal = std::dynamic_pointer_cast<NormalRoomConfig>(_roomConfig))
        return fmt::format("Online_{}", normal->RoomId);
    if (auto pwf = std::dynamic_pointer_cast<PwfRoomConfig>(_roomConfig))
        return fmt::format("Pwf_{}", pwf->MatchConfig.RoomDto.id);
    return "Online";
}

void OnlineGameRoom::FireAnalytics(AnalyticsEventType type, bool withConfig,
                                   std::shared_ptr<AnalyticsBaseEventModel> model) {
    if (!_signalBus) return;
    if (!model) model = std::make_shared<AnalyticsBaseEventModel>(type);
    if (withConfig) model->AddPostfixToEventName(ConfigText());
    Foundation::Analytics::FireEvent(*_signalBus, model);
}

Platform::Scene::Template OnlineGameRoom::MakeTemplate() {
    return [](Platform::Scene::Node& root) { root.AddComponent<OnlineGameRoom>(); };
}

} // namespace Scenes::GameRoom
