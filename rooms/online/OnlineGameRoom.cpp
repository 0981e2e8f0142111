/*
 * Runs an online match from the waiting screen to the table and back to the menu. Start either
 * begins matchmaking or, when a usable record of an earlier match exists, asks the server whether
 * that match still runs and resumes it. Socket messages are decoded in OnMessage and dispatched
 * through a command table; the start command configures the chat, loads the table scene with its
 * bindings and saves the record for a later resume. Helpers for waiting, resynchronising, dialogs
 * and ending are built in Inject, which must therefore come before Start. Coroutines hold the room
 * strongly while they wait and recheck its state afterwards.
 */
#include "rooms/online/OnlineGameRoom.hpp"

#include <ctime>

#include <fmt/chrono.h>

#include "contracts/rooms/NormalRoomConfig.hpp"
#include "contracts/rooms/OnPlayerExit.hpp"
#include "contracts/rooms/PwfRoomConfig.hpp"
#include "controls/chat/PresetChat.hpp"
#include "foundation/scenes/SceneType.hpp"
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
#include "rooms/online/RecoveryRecord.hpp"
#include "wire/json/Json.hpp"

namespace Scenes::GameRoom {

using namespace Foundation::Analytics;
using Foundation::SceneControl::SceneType;
using namespace GameLogic::DataModel;
using Network::Game::Room::Commands::Serializer::GameSerializer;
namespace Commands = Network::Game::Room::Commands;

void OnlineGameRoom::Inject(Platform::DI::Context& container) {
    // The base goes first because the code below already uses what it resolves: _roomConfig for
    // the helpers and _gameApi behind GetUserId.
    MonoNetworkRoom::Inject(container);
    _scenesController = container.TryResolve<Foundation::SceneControl::ScenesController>();
    _clientGameAgent = container.TryResolve<ClientGame::ClientGameAgent>();
    _gameConfig = container.TryResolve<ClientGame::GameConfig>();
    _onlineCommandsHandler = container.TryResolve<ClientGame::OnlineCommandsHandler>();
    _dataContainer = container.TryResolve<Foundation::InitData::ClientInitDataContainer>();
    _signalBus = container.TryResolve<Platform::DI::SignalBus>();
    _serverServices = container.TryResolve<Network::Socket::IServerServices>();
    _gameLogger = container.TryResolve<GameLogic::Agents::IGameLogger>();
    auto urlOpener = container.TryResolve<Platform::Device::UrlOpener>();
    // An opener bound in the container wins; the one in the run options is a fallback.
    if (!urlOpener)
        if (auto run = container.TryResolve<Foundation::Startup::RunOptions>())
            urlOpener = run->options.urlOpener;

    // The callbacks below are stored in helpers that the room itself owns. A strong pointer in
    // them would form a cycle and keep the room alive for good.
    std::weak_ptr<OnlineGameRoom> self =
        std::static_pointer_cast<OnlineGameRoom>(shared_from_this());
    auto backToMenu = [self] {
        if (auto room = self.lock()) room->BackToMenu();
    };
    _analytics = std::make_unique<RoomAnalytics>(_signalBus, _roomConfig);
    _dialogs = std::make_unique<RoomDialogs>(RoomDialogs::Services{
        container.TryResolve<Foundation::Dialogs::IDialogsController>(),
        container.TryResolve<Foundation::Localization::ILocalizationContainer>(),
        container.TryResolve<Foundation::UiKit::TextToast>(), _scenesController, _tableContext,
        backToMenu});
    // The callbacks answer whether a sync makes sense now, send the request, and report a step
    // that was lost. The last one uses _ending, which is created just below, so it must not run
    // before Inject has got that far.
    _resync = std::make_shared<MatchResync>(MatchResync::Road{
        // Before the table there is nothing to bring up to date, without the socket nobody to
        // ask (a player who lost keeps it to watch the rest).
        [self] {
            auto room = self.lock();
            return room && !room->IsDestroyed() && room->_isGameStarted && room->Socket();
        },
        [self] {
            if (auto room = self.lock()) room->SendSyncRequest();
        },
        [self](const std::string& why) {
            if (auto room = self.lock()) room->_ending->LostStep(why);
        }});
    std::weak_ptr<MatchResync> resync = _resync;
    // The ending receives references to *_analytics and *_dialogs, so both must be built before it
    // and must stay at the same address while it lives.
    _ending =
        std::make_unique<MatchEnding>(*this, *_analytics, *_dialogs,
                                      MatchEnding::Services{_dataContainer, _signalBus, _roomConfig,
                                                            [resync] {
                                                                if (auto r = resync.lock())
                                                                    r->Cancel();
                                                            },
                                                            [self] {
                                                                if (auto room = self.lock())
                                                                    room->_screenAwake.Release();
                                                            }});
    // Held by a shared pointer because MatchMake takes its listener weakly: the room's own pointer
    // is what keeps the waiting room hearing reports.
    _waiting = std::make_shared<WaitingRoom>(
        *this, *_dialogs,
        WaitingRoom::Services{_dataContainer, _roomConfig,
                              container.TryResolve<Network::NetworkConfig>(), urlOpener,
                              [self] {
                                  auto room = self.lock();
                                  return room && room->_isGameStarted;
                              },
                              backToMenu});
    // A view set before injection was parked in _earlyView by SetMatchMakingView; it is handed
    // over now and the parking place emptied.
    if (auto* early = _earlyView.Get()) _waiting->SetView(early);
    _earlyView = {};
    // The chat sends through the room's one sender.
    _inGameChatManager = std::make_shared<Scenes::Environment::LocalPlayer::InGameChatManager>(
        GetUserId(), ClientGame::SendThrough(Sender()), _dataContainer);
    _resync->Listen(_onlineCommandsHandler, _clientGameAgent);
    // A first guess from the mere presence of a record. StartSequence settles it: false if the
    // record cannot be resumed, true once the server confirms the match.
    _isStartingRecoveryRoom = RecoveryRecord::Exists();
    FillCommandTable();
}

void OnlineGameRoom::FillCommandTable() {
    using namespace Commands::ServerCommands;
    using Commands::Chat::ServerCommands::ServerChatCommand;
    namespace Chat = Commands::Chat::ServerCommands;
    // Starting from an empty table keeps a repeated Inject from stacking handlers. The handlers
    // capture a bare `this`: the table is the room's own member, and messages come in through a
    // callback that has locked the room.
    _commands = RoomCommandTable();
    _commands.On<StartGameCommand>(
        [this](const std::shared_ptr<StartGameCommand>& start) { OnStartGameCommand(start); });
    _commands.On<ClientEventCommand>([this](const std::shared_ptr<ClientEventCommand>& relayed) {
        // A relay with no command inside, or one arriving when there is no handler, is dropped.
        if (!relayed->ClientGameCommand || !_onlineCommandsHandler) return;
        if (_gameLogger)
            _gameLogger->Info(fmt::format("{} chose : {} command.",
                                          relayed->ClientGameCommand->UserId,
                                          relayed->ClientGameCommand->TypeName()),
                              GameLogic::Agents::LogColor::DodgerBlue());
        _onlineCommandsHandler->DoCommand(relayed->ClientGameCommand);
    });
    _commands.On<SyncCommand>([this](const std::shared_ptr<SyncCommand>& sync) {
        // The pending request is marked answered first. The command buffer is then reset before
        // the sync is fired, so whatever the listeners cause in response is not wiped by the
        // reset.
        _resync->Answered();
        if (_onlineCommandsHandler) _onlineCommandsHandler->ResetBuffer();
        if (_signalBus) _signalBus->Fire(*sync);
    });
    _commands.On<TimeoutWarningCommand>([this](const std::shared_ptr<TimeoutWarningCommand>&) {
        // Fallback size, replaced axis by axis: a root measuring 0 by 2400 gives 1080 by 2400, and
        // with no scene the toast gets 1080 by 1920.
        float width = 1080, height = 1920;
        if (auto* scene = GetNode().GetScene()) {
            const auto size = scene->Root().Transform().Size();
            if (size.x > 0) width = size.x;
            if (size.y > 0) height = size.y;
        }
        _dialogs->ShowTimeoutToast(width, height);
    });
    _commands.On<EndGameCommand>(
        [this](const std::shared_ptr<EndGameCommand>& end) { _ending->Receive(end); });
    _commands.On<EndMatchTagCommand>([this](const std::shared_ptr<EndMatchTagCommand>& tags) {
        // Each message replaces the whole set, so the latest one counts.
        _endMatchTagActions = tags->Data;
    });
    _commands.On<::ServerLikeCommand>([this](const std::shared_ptr<::ServerLikeCommand>& like) {
        _serverLike.Raise(like->UserId, like->LikeeUserId);
    });
    _commands.On<::DefaultChatMessageServerCommand>(
        [](const std::shared_ptr<::DefaultChatMessageServerCommand>& preset) {
            Scenes::Environment::LocalPlayer::OnPresetChatMessageReceive::Invoke(preset->UserId,
                                                                                 preset->Id);
        });
    // These command kinds share one handler that takes them as their common base; the chat manager
    // sorts them out itself.
    _commands.OnEach<ServerChatCommand, Chat::PushMessageServerCommand,
                     Chat::PushPlayerMessageServerCommand, Chat::PushActionMessageServerCommand,
                     Chat::EditMessageServerCommand, Chat::DeleteMessageServerCommand>(
        [this](const std::shared_ptr<ServerChatCommand>& command) {
            // Chat traffic is ignored until ConfigMatch has switched the chat on for this match.
            if (!_activeChat || !_inGameChatManager) return;
            try {
                _inGameChatManager->TryDoChatCommand(command);
            } catch (const std::exception& e) {
                // A chat command of a kind the free-text chat does not know: the match goes on.
                Platform::Log::Warning("A chat command the chat cannot take: {}", e.what());
            }
        });
}

void OnlineGameRoom::OnDestroy() {
    // The helpers stop listening while the services they subscribed to are still held; those
    // pointers are let go further down.
    if (_resync) _resync->Unlisten();
    if (_waiting) _waiting->Unlisten();
    _screenAwake.Release();
    // Runs the virtual Dispose, which closes the socket. It comes before the resets so that
    // teardown still finds the services in place.
    MonoNetworkRoom::OnDestroy();
    // The table may hold the room after it went; it must not keep the match's services (the
    // agent holds the table's solver, which holds the table).
    _clientGameAgent.reset();
    _onlineCommandsHandler.reset();
    _scenesController.reset();
    _gameConfig.reset();
    _signalBus.reset();
    _serverServices.reset();
    _gameLogger.reset();
    _dataContainer.reset();
    // The contents are overwritten instead of the pointer being reset, because the ending was
    // given a reference to this object at injection. The empty one lets go of the signal bus and
    // the configuration.
    if (_analytics) *_analytics = RoomAnalytics(nullptr, nullptr);
    if (_dialogs) _dialogs->Release();
    if (_ending) _ending->Release();
    *_tableContext = nullptr;
}

// Long waits in StartSequence and LoadEnvironment are tied to this token, so closing the scene
// ends them with a cancellation. Without a scene a default token is returned.
Platform::Async::CancellationToken OnlineGameRoom::Closing() const {
    auto* scene = GetNode().GetScene();
    return scene ? scene->ClosingToken() : Platform::Async::CancellationToken{};
}

// The view may arrive before or after injection. Before it there is no waiting room yet, so the
// view is kept as a component reference until Inject passes it on.
void OnlineGameRoom::SetMatchMakingView(MatchMakingViewBase* view) {
    if (_waiting)
        _waiting->SetView(view);
    else
        _earlyView = Platform::Scene::ComponentRef<MatchMakingViewBase>(view);
}

GameLogic::DataModel::GamePhasesData OnlineGameRoom::GetGamePhaseData() {
    // The agent is missing if none was bound and again after OnDestroy, which the table can
    // outlive; callers then get empty phase data.
    return _clientGameAgent ? _clientGameAgent->GetGamePhasesData()
                            : GameLogic::DataModel::GamePhasesData{};
}

// The id sits in a different place for each kind of configuration. With neither kind, or none at
// all, this throws, so call it just for rooms set up as normal or friendly.
int32_t OnlineGameRoom::GetRoomId() const {
    if (auto normal = std::dynamic_pointer_cast<NormalRoomConfig>(_roomConfig))
        return normal->RoomId;
    if (auto pwf = std::dynamic_pointer_cast<PwfRoomConfig>(_roomConfig))
        return pwf->MatchConfig.RoomDto.id;
    throw std::invalid_argument("the room's configuration has no room id");
}

void OnlineGameRoom::Start() {
    // The hold on the screen lasts until the ending releases it through its callback or OnDestroy
    // does.
    _screenAwake = Platform::Device::ScreenAwake::KeepAwake();
    Platform::Async::Forget(StartSequence());
}

Platform::Async::Task<void> OnlineGameRoom::StartSequence() {
    // Keeps the room's memory valid across the awaits. It does not stop the room from being
    // destroyed as a component, hence the IsDestroyed check after the wait.
    auto keep = shared_from_this();
    auto question = SendRequestToCheckRoomRecovery();
    std::optional<double> expiry;
    if (_dataContainer) expiry = _dataContainer->RoomRecoveryExpiryTimeInMinutes;
    auto record =
        RecoveryRecord::Resumable(Platform::Async::MainLoop::Current().Clock().UtcNow(), expiry);
    // No record that can be resumed: this is a fresh room, so the waiting screen is shown and
    // matchmaking begins.
    if (!record) {
        _isStartingRecoveryRoom = false;
        // If the waiting screen cannot be shown, the sequence stops here and no match is
        // requested.
        try {
            _waiting->Show();
        } catch (const std::exception& e) {
            Platform::Log::Error("The online room cannot start: {}", e.what());
            co_return;
        }
        std::weak_ptr<OnlineGameRoom> self =
            std::static_pointer_cast<OnlineGameRoom>(shared_from_this());
        // The waiting room is passed as the listener; failures come back to GetRoomSocketFailed
        // while the room still exists.
        MatchMake(_waiting, [self](std::exception_ptr error) {
            if (auto room = self.lock(); room && !room->IsDestroyed())
                room->GetRoomSocketFailed(error);
        });
        co_return;
    }
    if (auto* view = _waiting->View()) {
        view->SetWaitingToReturnGamePanelActive(true);
        view->ClearTexts();
        view->GetNode().SetActive(true);
    }
    bool running = false;
    try {
        // The answer can take as long as the socket timeout. Binding the wait to the scene lets a
        // player who leaves earlier end it at once, and the cancelled path returns without
        // touching the view or the record.
        auto wait = Platform::Async::WithCancellation(std::move(question), Closing());
        running = co_await wait;
    } catch (const Platform::Async::OperationCanceledException&) {
        co_return;
    }
    if (IsDestroyed()) co_return;
    if (running) {
        _isStartingRecoveryRoom = true;
        RecoverRoom();
        // A stored start command gets the same check as one fresh from the server, since the table
        // is built from it in the same way.
        if (auto problem =
                Commands::Checks::FindStartProblem(*record->startGameCommand, GetUserId())) {
            _ending->Fail("the recorded start command cannot hold a match: " + *problem);
            co_return;
        }
        // The chat must be switched before the table loads, as in OnStartGameCommand: the table's
        // bindings include the chat only when it is active.
        ConfigMatch(record->startGameCommand->MatchConfig.ActiveChat);
        Platform::Async::Forget(LoadEnvironment(record->startGameCommand, true));
    } else {
        // The match is not running as far as the server could tell, so the record is dropped and
        // the next start goes to matchmaking instead of asking again.
        RecoveryRecord::Drop();
        if (auto* view = _waiting->View()) view->SetWaitingToReturnGamePanelActive(false);
        _dialogs->ShowRoomRecoveryFailed();
    }
}

// Resolves to true just when the server answers without error that the match can be resumed.
// Missing services, an error in the answer and an ordinary exception come out as false, upon which
// StartSequence drops the record.
Platform::Async::Task<bool> OnlineGameRoom::SendRequestToCheckRoomRecovery() {
    auto keep = shared_from_this();
    auto services = _serverServices;
    if (!services) co_return false;
    try {
        auto call = services->CheckRoomRecovery(SocketTimeoutMs);
        auto answer = co_await call;
        co_return !answer.HasError() && answer.Data.Respond;
    } catch (const Platform::Async::OperationCanceledException&) {
        // A cancellation is passed on, not turned into false: StartSequence would take false as a
        // refusal and delete a record that may still be good.
        throw;
    } catch (const std::exception& e) {
        Platform::Log::Warning("The recovery question failed: {}", e.what());
        co_return false;
    }
}

void OnlineGameRoom::GetRoomSocketFailed(std::exception_ptr error) {
    // A failure that arrives while the player is cancelling is the expected outcome, so it leads
    // to the menu without an error dialog.
    if (CancellingMatchMaking) {
        BackToMenu();
        return;
    }
    std::optional<std::string> key;
    if (error) {
        // Rethrowing is how the stored exception's type is found. For NoUserFoundException the
        // message itself serves as the dialog's text key; other errors leave the key empty and are
        // logged where they carry a message.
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
    _analytics->Fire(AnalyticsEventType::MatchMaking, false,
                     std::make_shared<AnalyticsStringEventModel>(
                         AnalyticsEventType::MatchMaking, "Exception", error ? "True" : "False"));
    _dialogs->ShowMatchFailed(key);
    Dispose();
}

void OnlineGameRoom::OnSocketEvent(RoomSocketEvent event) {
    // Shared ending for a refused or closed socket. The reason goes to the log and analytics, the
    // key and fallback to the player: RoomNotFound and JoinRejected report different reasons but
    // show the same "Rejected" text.
    auto closed = [this](const std::string& reason, const std::string& key,
                         const std::string& fallback) {
        Platform::Log::Info("{}", reason);
        _analytics->Fire(AnalyticsEventType::GameRoomSocket, false,
                         std::make_shared<AnalyticsStringEventModel>(
                             AnalyticsEventType::GameRoomSocket, "Reason", reason));
        Dispose();
        _dialogs->ShowGameFailed(_dialogs->Text(key, fallback));
    };
    auto connection = [](const char* line, Platform::Core::Event<>& raised) {
        Platform::Log::Info("{}", line);
        raised.Raise();
    };
    switch (event) {
    case RoomSocketEvent::Connected:
        return connection("Connected.", _connected);
    case RoomSocketEvent::Reconnected:
        return connection("Reconnected.", _reconnected);
    case RoomSocketEvent::Disconnected:
        return connection("Disconnected.", _disconnected);
    case RoomSocketEvent::RoomNotFound:
        return closed("RoomNotFound", "Rejected", "Rejected");
    case RoomSocketEvent::AuthorizationFailed:
        return closed("AuthorizationFailed", "AuthorizationFailed", "Authorization Failed");
    case RoomSocketEvent::JoinRejected:
        return closed("Rejected", "Rejected", "Rejected");
    case RoomSocketEvent::ForceClosed:
        return closed("ForceClosed", "Kicked", "Kicked");
    case RoomSocketEvent::Left:
        // Leaving is handed to the ending, which decides what it means, instead of being shown as
        // a connection failure.
        return _ending->Left();
    }
}

void OnlineGameRoom::OnMessage(const std::string& data, bool) {
    Commands::CommandPtr command;
    try {
        // Unreadable data is logged and dropped so that one bad message does not stop the match.
        // The exception is a start command before the game began, recognised by its leading type
        // name, since that loss cannot be made up.
        command = GameSerializer::DeserializeCommand(data);
    } catch (const std::exception& e) {
        Platform::Log::Warning("An unreadable room message: {}", e.what());
        // Without its start the match can never begin: waiting on would wait for ever.
        if (!_isGameStarted && Commands::Checks::LeadingTypeName(data) ==
                                   Commands::ServerCommands::StartGameCommand::Name)
            _ending->Fail(std::string("the start command cannot be read: ") + e.what());
        return;
    }
    _commands.Dispatch(command);
}

void OnlineGameRoom::OnStartGameCommand(const std::shared_ptr<StartGameCommand>& start) {
    // A repeated start command, or one that comes after the match has ended, is ignored; otherwise
    // a second table would be loaded.
    if (_isGameStarted || _ending->HasEnded()) return;
    if (auto problem = Commands::Checks::FindStartProblem(*start, GetUserId())) {
        _ending->Fail("the start command cannot hold a match: " + *problem);
        return;
    }
    // The entry event needs the room's catalogue data and is skipped without it; StartMatch is
    // reported either way.
    if (const auto* room = _waiting->CatalogRoom())
        _analytics->Fire(AnalyticsEventType::StartGame, true,
                         std::make_shared<AnalyticsIntEventModel>(AnalyticsEventType::StartGame,
                                                                  "Entry", room->entry, false));
    _analytics->Fire(AnalyticsEventType::StartMatch, false);
    ConfigMatch(start->MatchConfig.ActiveChat);
    Platform::Async::Forget(LoadEnvironment(start, false));
    // Saves what StartSequence needs to offer a resume after a restart: the start command, the
    // match and its participants, and the current time against which expiry can be judged. Without
    // matchmaking the match id is empty and the room id 0.
    RecoveryRecord::Save(*start, _matchMaking ? _matchMaking->MatchId() : std::string(),
                         _matchMaking ? _matchMaking->onlineRoomId : 0, _roomConfig.get(),
                         _waiting->Participants(),
                         Platform::Async::MainLoop::Current().Clock().UtcNow());
}

// Sets both switches together: _activeChat lets chat commands through from the socket, and the
// manager's own state decides whether the table gets the chat bound. Call it before
// LoadEnvironment.
void OnlineGameRoom::ConfigMatch(bool activeChat) {
    _activeChat = activeChat;
    if (_inGameChatManager) _inGameChatManager->SetActive(activeChat);
}

// Builds the function that fills the table's container. It runs later, during the scene load, so
// the values it needs are first copied into locals and captured by value instead of being read
// from the command or the room's members then.
Platform::DI::Installer OnlineGameRoom::TableBindings(const StartGameCommand& command,
                                                      Platform::Async::UtcTimePoint startTime) {
    const std::string userId = GetUserId();
    // Picks the first participant with this user's id. If none matches, a default-constructed
    // Participant is what gets bound as the local player.
    Participant local;
    for (const auto& p : command.Participants)
        if (p.UserId == userId) {
            local = p;
            break;
        }
    // Unlike the helpers' callbacks this is a strong pointer: the table is bound to the room and
    // may keep it after its destruction, which is why OnDestroy drops the match's services by
    // hand.
    auto self = std::static_pointer_cast<OnlineGameRoom>(shared_from_this());
    auto agent = _clientGameAgent;
    const auto participants = command.Participants;
    const auto decisionTimes = command.DecisionTimesConfig;
    const auto announcementTimes = command.AnnouncementTimesConfig;
    const GameData gameData{command.Data.Players, command.Data.DeckCards};
    const RoomType roomType = _roomConfig ? _roomConfig->RoomType : RoomType::Online;
    const ClientGame::IMessageSenderPtr sender = Sender();
    const GameStartTime start{startTime};
    auto tableContext = _tableContext;
    auto chat = _inGameChatManager;
    return [=](Platform::DI::Context& c) {
        *tableContext = &c;
        // The context pointer is shared with the dialogs and is valid just while the table's
        // container lives, so disposal of that container sets it back to null.
        c.OnDispose([tableContext] { *tableContext = nullptr; });
        c.BindInstance(std::make_shared<RoomType>(roomType));
        c.BindInstance<OnlineGameRoom>(self);
        c.BindInstance<IOnlineGameRoom>(self);
        c.BindInstance<IConnectionEvent>(self);
        // The one sender, and its callback form for the solver.
        c.BindInstance<ClientGame::IMessageSender>(sender);
        c.BindInstance(std::make_shared<ClientGame::SendMessage>(ClientGame::SendThrough(sender)));
        c.BindInstance(std::make_shared<std::vector<Participant>>(participants));
        c.BindInstance(std::make_shared<Participant>(local));
        c.BindInstance(std::make_shared<DecisionTimesConfig>(decisionTimes));
        c.BindInstance(std::make_shared<AnnouncementTimesConfig>(announcementTimes));
        c.BindInstance(std::make_shared<GameData>(gameData));
        // One agent instance is bound under its own type and its base interfaces, so the table's
        // parts work on the same match state whichever type they ask for.
        if (agent)
            c.BindSingleAs<ClientGame::ClientGameAgent, GameLogic::Agents::LogicalAgent,
                           GameLogic::Agents::GameAgent, GameLogic::Agents::IGameManagerMediator>(
                agent);
        c.BindInstance(std::make_shared<GameStartTime>(start));
        // Tested when the installer runs. With the chat off these types stay unbound, and the
        // table has to cope without them.
        if (chat && chat->Active()) {
            c.BindInstance<Scenes::Environment::LocalPlayer::InGameChatManager>(chat);
            c.BindInstance<Scenes::Environment::IChatSender>(chat);
            c.BindInstance<Scenes::Environment::IChatListener>(chat);
        }
    };
}

Platform::Async::Task<void>
OnlineGameRoom::LoadEnvironment(std::shared_ptr<StartGameCommand> command, bool resumed) {
    auto keep = shared_from_this();
    // Set ahead of the first await, so a further start command arriving during the load is turned
    // away and the resync check begins to allow requests.
    _isGameStarted = true;
    if (auto* view = _waiting->View()) {
        view->Hide(false);
        // The closing button is switched off for a fresh start; a resumed match leaves it as it
        // is.
        if (!resumed) view->SetClosingButtonActive(false);
    }
    if (_onlineCommandsHandler) _onlineCommandsHandler->SetParticipants(command->Participants);
    auto& clock = Platform::Async::MainLoop::Current().Clock();
    // DelayTime is read as seconds, fractions included: 2.5 puts the start 2500 milliseconds after
    // the current time of the loop's clock. The cast converts that to the clock's own tick.
    const auto startTime =
        clock.UtcNow() + std::chrono::duration_cast<Platform::Async::UtcTimePoint::duration>(
                             std::chrono::duration<double>(command->DelayTime));
    Platform::Log::Info("Game will start at {:%Y-%m-%dT%H:%M:%S}Z.",
                        fmt::gmtime(std::chrono::system_clock::to_time_t(startTime)));
    const SceneType table = _gameConfig && _gameConfig->GuiGameView() ? SceneType::GuiEnvironment
                                                                      : SceneType::Environment;
    auto bindings = TableBindings(*command, startTime);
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
    // A resumed match stops here because its entry was already accounted for when it first
    // started. The destroyed check matters because the room may have gone during the load.
    if (resumed || IsDestroyed()) co_return;
    if (auto* view = _waiting->View()) {
        // The entry is read from the view and passed on once the table has loaded, so a failed or
        // cancelled load does not report it as taken.
        _ending->EntryTaken(view->GetRoomEntry());
        view->Hide(true);
    }
}

void OnlineGameRoom::SendSyncRequest() {
    // Marked as asked before the message goes out, so that even an immediate answer finds the
    // request already noted. The `true` asks for reliable delivery.
    _resync->Asked();
    Sender()->MessageSender(
        GameSerializer::Serialize(Commands::ClientCommands::SyncRequestCommand(GetUserId())), true);
}

void OnlineGameRoom::SendClientLikeCommand(const std::string& likeeUserId) {
    Sender()->MessageSender(
        GameSerializer::Serialize(::ClientLikeCommand(GetUserId(), likeeUserId)), true);
}

void OnlineGameRoom::Dispose() { MonoNetworkRoom::Dispose(); }

void OnlineGameRoom::BackToMenu() {
    // Several paths lead here, among them the dialogs, the waiting room and a cancelled
    // matchmaking; the flag lets the first one raise the exit event and load the menu once.
    if (_backToMenu) return;
    _backToMenu = true;
    OnPlayerExit().Raise();
    // Copied because OnDestroy clears the members, and the room may be gone before the refresh has
    // finished.
    auto services = _serverServices;
    auto data = _dataContainer;
    auto scenes = _scenesController;
    // The services are passed as parameters, not captured: a coroutine copies its parameters into
    // its own frame, while captures would live in the lambda object, which is gone once BackToMenu
    // returns.
    auto road = [](std::shared_ptr<Network::Socket::IServerServices> services,
                   std::shared_ptr<Foundation::InitData::ClientInitDataContainer> data,
                   std::shared_ptr<Foundation::SceneControl::ScenesController> scenes)
        -> Platform::Async::Task<void> {
        // Without the event socket the refresh could only wait out its time on this screen:
        // the menu keeps the list it has.
        if (services && data && services->IsConnected()) {
            try {
                auto call = services->GetMatches(SocketTimeoutMs);
                auto answer = co_await call;
                if (!answer.HasError()) {
                    auto rooms = answer.Data;
                    for (auto& room : rooms) {
                        // Fresh for each room, so nothing carries over from the one before. Absent
                        // or blank text, such as two spaces and a newline, leaves the defaults,
                        // and text that cannot be parsed does not stop the other rooms from being
                        // updated.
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
                // A failed refresh is just logged: the old list stays, and control goes on to load
                // the menu below.
                Platform::Log::Warning("The room list was not refreshed: {}", e.what());
            }
        }
        if (scenes) scenes->LoadScene(SceneType::MainMenu);
    };
    Platform::Async::Forget(road(services, data, scenes));
}

Platform::Scene::Template OnlineGameRoom::MakeTemplate() {
    return [](Platform::Scene::Node& root) { root.AddComponent<OnlineGameRoom>(); };
}

} // namespace Scenes::GameRoom
