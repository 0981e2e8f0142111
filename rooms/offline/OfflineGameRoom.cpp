/*
 * Plays a match on the device: it seats the user among bots, loads the table scene with the
 * match's data bound into it, and turns the match's end into a command on the signal bus. Inject
 * has to come before Start, which builds the participants and launches the load. From then on the
 * game agent's events drive the room: a turn result may show that the user is out, a game end
 * names the winner, and LeaveGame covers walking away. The three endings share one stored command,
 * and once it is set further turn results are ignored.
 */
#include "rooms/offline/OfflineGameRoom.hpp"

#include <algorithm>
#include <ctime>

#include <fmt/chrono.h>

#include "foundation/scenes/SceneType.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Random.hpp"
#include "platform/async/WithCancellation.hpp"
#include "platform/scene/Screen.hpp"
#include "realtime/commands/GameSerializer.hpp"

namespace Scenes::GameRoom {

using Foundation::SceneControl::SceneType;
using namespace GameLogic::DataModel;
using Network::Game::Room::Commands::DataModel::EndGameReason;
using namespace NetworkAdapter::Entities;

namespace {

// A bot's name: the template's for its seat, unless missing or already taken by another seat
// (the results match players by name), then "Bot N" for seat N - 1.
std::string BotName(const std::vector<std::string>& botNames, size_t seat,
                    const std::vector<std::string>& taken) {
    // An empty name never counts as free, so an empty template entry falls through to the numbered
    // name.
    auto free = [&](const std::string& name) {
        return !name.empty() && std::find(taken.begin(), taken.end(), name) == taken.end();
    };
    if (seat < botNames.size() && free(botNames[seat])) return botNames[seat];
    std::string name = "Bot " + std::to_string(seat + 1);
    // Each mark makes the name longer, so the loop ends once it passes the names taken. If the
    // user is called "Bot 2", the bot in seat 1 becomes "Bot 2'".
    while (!free(name))
        name += "'";
    return name;
}

} // namespace

void OfflineGameRoom::Inject(Platform::DI::Context& container) {
    _scenesController = container.Resolve<Foundation::SceneControl::ScenesController>();
    _clientGameAgent = container.Resolve<ClientGame::ClientGameAgent>();
    // What comes from TryResolve is optional, and each use in the room tests it for null; the
    // scenes controller and the user data are used without such a test.
    _gameConfig = container.TryResolve<ClientGame::GameConfig>();
    _initDataContainer = container.Resolve<Foundation::InitData::ClientInitDataContainer>();
    _roomType = *container.Resolve<RoomType>();
    _signalBus = container.Resolve<Platform::DI::SignalBus>();
    _networkConfig = container.TryResolve<Network::NetworkConfig>();
    _serverServices = container.TryResolve<Network::Socket::IServerServices>();
    _localizationContainer =
        container.TryResolve<Foundation::Localization::ILocalizationContainer>();
    if (_offlineGameRoomConfig.SyncingDebugger())
        _debugGui = container.TryResolve<Platform::DebugGui::DebugGui>();

    // The room holds the agent, so handlers holding the room strongly would form a cycle. A
    // successful lock is not enough either: the table's bindings can keep a destroyed room in
    // memory, hence the IsDestroyed test.
    std::weak_ptr<OfflineGameRoom> self =
        std::static_pointer_cast<OfflineGameRoom>(shared_from_this());
    _resultedListener = _clientGameAgent->Resulted.Add(
        [self](const GameLogic::DataModel::TurnResultPtr& result, float seconds) {
            if (auto room = self.lock(); room && !room->IsDestroyed())
                room->OnResulted(result, seconds);
        });
    _gameEndedListener =
        _clientGameAgent->GameEnded.Add([self](const PlayerData& winner, float seconds) {
            if (auto room = self.lock(); room && !room->IsDestroyed())
                Platform::Async::Forget(room->OnGameEnded(winner, seconds));
        });
}

void OfflineGameRoom::OnDestroy() {
    // The agent is null if Inject never ran. The listeners have to be removed before the pointer
    // is reset below, since the agent may outlive the room.
    if (_clientGameAgent) {
        _clientGameAgent->Resulted.Remove(_resultedListener);
        _clientGameAgent->GameEnded.Remove(_gameEndedListener);
    }
    _screenAwake.Release();
    // The table may hold the room after it went; it must not keep the match's services.
    _clientGameAgent.reset();
    _scenesController.reset();
    _gameConfig.reset();
    _signalBus.reset();
    _networkConfig.reset();
    _serverServices.reset();
    _initDataContainer.reset();
}

Platform::Async::CancellationToken OfflineGameRoom::Closing() const {
    auto* scene = GetNode().GetScene();
    return scene ? scene->ClosingToken() : Platform::Async::CancellationToken{};
}

void OfflineGameRoom::SetMatchMakingView(MatchMakingViewBase* view) {
    // The room's later uses go through the ref and test its Get for null, so they do not depend on
    // the raw pointer once the view is gone.
    _matchMakingView = view;
    _matchMakingViewRef = Platform::Scene::ComponentRef<MatchMakingViewBase>(view);
}

GameLogic::DataModel::GamePhasesData OfflineGameRoom::GetGamePhaseData() {
    // OnDestroy drops the agent while others may still hold the room; they then get empty phase
    // data.
    return _clientGameAgent ? _clientGameAgent->GetGamePhasesData()
                            : GameLogic::DataModel::GamePhasesData{};
}

void OfflineGameRoom::Start() {
    _screenAwake = Platform::Device::ScreenAwake::KeepAwake();
    // Has to come before BuildParticipants, which takes the number of seats from the game data.
    if (_offlineGameRoomConfig.FillRandomlyOnStart)
        _offlineGameRoomConfig.FillGameDataRandomly(4, 2);
    _announcementTimes = TableAnnouncementTimes();
    BuildParticipants();
    if (auto* view = _matchMakingViewRef.Get()) view->Hide(false);
    Platform::Async::Forget(LoadEnvironment(
        _offlineGameRoomConfig.GameData, _participants, _localParticipant,
        _offlineGameRoomConfig.DecisionTimesConfig, _announcementTimes, LoadEnvironmentDelay));
}

AnnouncementTimesConfig OfflineGameRoom::TableAnnouncementTimes() const {
    AnnouncementTimesConfig times = _offlineGameRoomConfig.AnnouncementTimesConfig();
    // The order matters: the GUI view resets the times to their defaults, and the tutorial then
    // sets its own start time on top, so a tutorial in the GUI view keeps that one value.
    if (_gameConfig && _gameConfig->GuiGameView()) times = {};
    if (_roomType == RoomType::Tutorial) times.StartGame = TutorialStartGameTime;
    return times;
}

void OfflineGameRoom::BuildParticipants() {
    if (!_initDataContainer->User()) {
        // Every road into the room sets the user; without one the match still runs, unnamed.
        Platform::Log::Warning("offline room: no user record, playing as an unnamed user");
        // The dereference below needs a record to be there, so an empty one is stored first.
        _initDataContainer->SetUser({});
    }
    auto user = *_initDataContainer->User();
    // The record in hand is a copy. The default avatar is written back through SetUser, so that
    // other readers of the container see the same one as the table.
    if (!user.avatar_enum) {
        user.avatar_enum = 0;
        _initDataContainer->SetUser(user);
    }
    const int32_t localAvatar = *user.avatar_enum;
    // A player who never chose a name still has one at the table (its label, the log lines).
    std::string userName = user.name.value_or("");
    // True for an empty name and for one made of spaces alone; other characters, a tab included,
    // count as a name.
    if (userName.find_first_not_of(' ') == std::string::npos)
        userName = _localizationContainer
                       ? _localizationContainer->GetLocalizedText("UnnamedPlayer", "Player")
                       : std::string("Player");
    const auto& botNames = _offlineGameRoomConfig.BotNames;
    const auto seats = _offlineGameRoomConfig.GameData.Players.size();
    auto& random = Platform::Async::Random::Global();

    // Starts with the user's name, so that a bot seated before the user cannot take it either.
    // Names double as user ids, and OnGameEnded finds the user's row by that id.
    std::vector<std::string> taken{userName};
    // The bots look alike no more than they must: a drawn avatar another bot already shows
    // gives way to the next free one (five to choose from, at most five bots).
    std::vector<int32_t> shown;
    // Steps of 2 modulo 10 keep the parity, so an even avatar tries the five even values: 6 gives
    // 6, 8, 0, 2, 4. If all five are shown, the drawn one is repeated.
    auto distinct = [&shown](int32_t avatar) {
        for (int step = 0; step < 5; ++step) {
            const int32_t candidate = (avatar + 2 * step) % 10;
            if (std::find(shown.begin(), shown.end(), candidate) == shown.end()) return candidate;
        }
        return avatar;
    };
    _participants.clear();
    for (size_t i = 0; i < seats; ++i) {
        const int r = random.Range(0, 9);
        Participant p;
        if (static_cast<int32_t>(i) == _offlineGameRoomConfig.LocalPlayerIndex) {
            p.Bot = false;
            p.UserId = p.Username = userName;
            p.AvatarId = localAvatar;
        } else {
            p.Bot = true;
            p.UserId = p.Username = BotName(botNames, i, taken);
            taken.push_back(p.UserId);
            // An odd draw is rounded up to an even number: 3 gives 4, and 4 stays 4. The user's
            // avatar is not in the shown list, so a bot may share it.
            p.AvatarId = distinct(r + r % 2);
            shown.push_back(p.AvatarId);
        }
        // The index is the position in the list; OnGameEnded compares it with the winner's index.
        p.Index = static_cast<int32_t>(i);
        _participants.push_back(std::move(p));
    }
    // A negative index is raised to 0 before the cast, which would otherwise turn it into a huge
    // number. An index past the last seat leaves an empty participant.
    const auto local = static_cast<size_t>(std::max(_offlineGameRoomConfig.LocalPlayerIndex, 0));
    _localParticipant = local < _participants.size() ? _participants[local] : Participant{};
}

Platform::Async::Task<void>
OfflineGameRoom::LoadEnvironment(GameData gameData, std::vector<Participant> participants,
                                 Participant localParticipant, DecisionTimesConfig decisionTimes,
                                 AnnouncementTimesConfig announcementTimes, float delaySeconds) {
    // Keeps the room alive while the load is awaited, since the caller does not hold the task.
    auto keep = shared_from_this();
    const auto closing = Closing();
    auto& clock = Platform::Async::MainLoop::Current().Clock();
    // The delay is not waited for here. The moment is worked out before the load begins and handed
    // to the table, so loading time counts against it: with a delay of 5 s, a load of 2 s leaves
    // 3.
    _startTime.Utc =
        clock.UtcNow() + std::chrono::duration_cast<Platform::Async::UtcTimePoint::duration>(
                             std::chrono::duration<double>(delaySeconds));
    Platform::Log::Info("Game will start at {:%Y-%m-%dT%H:%M:%S}Z.",
                        fmt::gmtime(std::chrono::system_clock::to_time_t(_startTime.Utc)));

    const SceneType table = _gameConfig && _gameConfig->GuiGameView() ? SceneType::GuiEnvironment
                                                                      : SceneType::Environment;
    auto self = std::static_pointer_cast<OfflineGameRoom>(shared_from_this());
    auto agent = _clientGameAgent;
    // A snapshot: later changes to the room's own config do not reach the table.
    auto config = std::make_shared<OfflineGameRoomConfig>(_offlineGameRoomConfig);
    const RoomType roomType = _roomType;
    const GameStartTime startTime = _startTime;
    // Captures by value and touches locals only, so it stays valid however late the load runs it.
    // The room and the agent are shared with the table; the other values are copies.
    Platform::DI::Installer bindings = [=](Platform::DI::Context& c) {
        c.BindInstance(config);
        c.BindInstance(std::make_shared<RoomType>(roomType));
        c.BindInstance<OfflineGameRoom>(self);
        c.BindInstance<IOfflineGameRoom>(self);
        c.BindInstance<IConnectionEvent>(self);
        c.BindInstance(std::make_shared<std::vector<Participant>>(participants));
        c.BindInstance(std::make_shared<Participant>(localParticipant));
        c.BindInstance(std::make_shared<DecisionTimesConfig>(decisionTimes));
        c.BindInstance(std::make_shared<AnnouncementTimesConfig>(announcementTimes));
        c.BindInstance(std::make_shared<GameData>(gameData));
        // The one agent is bound under several types, so the table's objects act on the same match
        // that the room listens to.
        c.BindSingleAs<ClientGame::ClientGameAgent, GameLogic::Agents::LogicalAgent,
                       GameLogic::Agents::GameAgent, GameLogic::Agents::IGameManagerMediator>(
            agent);
        c.BindInstance(std::make_shared<GameStartTime>(startTime));
    };
    try {
        auto load = Platform::Async::WithCancellation(
            _scenesController->LoadSceneAsyncAdditive(table, std::move(bindings)), closing);
        co_await load;
    } catch (const Platform::Async::OperationCanceledException&) {
        // The scene is closing, so this is no failure: nothing is logged and the view is left
        // alone.
        co_return;
    } catch (const std::exception& e) {
        Platform::Log::Error("offline room: the table did not load: {}", e.what());
        co_return;
    }
    // Asked for again after the await, because the view may have gone during the load. A failed
    // load returns earlier, so this second hide happens just when the table is there.
    if (auto* view = _matchMakingViewRef.Get()) view->Hide(true);
}

void OfflineGameRoom::OnResulted(const GameLogic::DataModel::TurnResultPtr&, float) {
    // An ending is already stored; without this test each later turn would fire the loss again.
    if (_endGameCommand) return;
    GameLogic::Player::IZelkPlayerPtr local;
    try {
        local = _clientGameAgent->GetIZelkPlayer(_localParticipant.Index);
    } catch (const std::exception&) {
        // A player who cannot be looked up is treated as still in the match; the next result tries
        // again.
        return;
    }
    if (!local || !local->IsFired()) return;
    _endGameCommand = std::make_shared<EndGameCommand>(LoserCommand(EndGameReason::Lose));
    FireEndGameCommand();
}

EndGameCommand OfflineGameRoom::LoserCommand(EndGameReason reason) const {
    // Holds a single row, the user's, with no coins or trophies filled in; the full table of seats
    // is built in OnGameEnded.
    EndMatchUserResult result;
    result.UserId = _localParticipant.UserId;
    result.Name = _localParticipant.Username;
    result.AvatarId = _localParticipant.AvatarId;
    result.MatchResult = MatchResult::Looser;
    EndMatchResult data;
    data.EndUsersResult.push_back(std::move(result));
    return EndGameCommand(reason, std::move(data));
}

void OfflineGameRoom::LeaveGame() {
    // An ending already stored is kept and fired again: a user who lost and then leaves still
    // reports Lose, not Leaving.
    if (!_endGameCommand)
        _endGameCommand = std::make_shared<EndGameCommand>(LoserCommand(EndGameReason::Leaving));
    FireEndGameCommand();
}

void OfflineGameRoom::FireEndGameCommand() {
    // The bus is null before Inject and after OnDestroy; firing then does nothing.
    if (_endGameCommand && _signalBus) _signalBus->Fire(*_endGameCommand);
}

Platform::Async::Task<void> OfflineGameRoom::OnGameEnded(PlayerData winner, float) {
    auto keep = shared_from_this();
    // An own reference, because OnDestroy may reset the member while the server call is awaited,
    // and the container is used after it.
    const auto initData = _initDataContainer;
    auto& init = *initData;
    auto user = init.User().value_or(NetworkAdapter::Entities::UserDto{});
    const int32_t coinsBefore = user.coins;
    const int32_t trophyBefore = user.trophy.value_or(0);
    // Nothing is won or lost offline: the results keep what the user has.
    int32_t coinsAfter = coinsBefore;
    int32_t trophyAfter = trophyBefore;

    // Without a network config the tutorial counts as online; the call below still needs the
    // server services.
    const bool onlineTutorial =
        _roomType == RoomType::Tutorial && !(_networkConfig && _networkConfig->Offline());
    // The step test keeps a user who has already finished the tutorial from being reported, and
    // rewarded, again.
    if (onlineTutorial && init.TutorialAOrBType == NewTutorialVariant &&
        user.tutorial_step <= TutorialFinishedStep - 1 && _serverServices) {
        try {
            auto call = Platform::Async::WithCancellation(
                _serverServices->UpdateTutorialStep({TutorialFinishedStep, true}, SocketTimeoutMs),
                Closing());
            auto answer = co_await call;
            // An answer with an error, like the exception logged below, leaves the amounts
            // unchanged; the results are still shown.
            if (!answer.HasError()) {
                Foundation::Settings::ClientOfflineDataContainer::FinishTutorialRespond =
                    answer.Data;
                coinsAfter += answer.Data.CoinPrize;
                trophyAfter += answer.Data.TrophyPrize;
                // Read afresh, not taken from the copy made before the await, so that changes made
                // to the user during the call are not overwritten.
                if (init.User()) {
                    auto updated = *init.User();
                    updated.tutorial_step = TutorialFinishedStep;
                    init.SetUser(updated);
                }
            }
        } catch (const Platform::Async::OperationCanceledException&) {
            // The scene is closing, so no results are stored or fired.
            co_return;
        } catch (const std::exception& e) {
            Platform::Log::Error("offline room: the tutorial's end was not reported: {}", e.what());
        }
    }
    // The room may have been destroyed during the await, and its bus is then gone.
    if (IsDestroyed()) co_return;

    EndMatchResult data;
    for (const auto& p : _participants) {
        EndMatchUserResult r;
        r.UserId = p.UserId;
        r.Name = p.Username;
        r.AvatarId = p.AvatarId;
        r.MatchResult = p.Index == winner.Index ? MatchResult::Winner : MatchResult::Looser;
        // The user's row alone carries amounts. With 100 coins and a prize of 50 it shows 100
        // before and 150 after; without a prize both are 100.
        if (p.UserId == _localParticipant.UserId) {
            r.CoinsBefor = coinsBefore;
            r.CoinsAfter = coinsAfter;
            r.TrophyBefor = trophyBefore;
            r.TrophyAfter = trophyAfter;
        }
        data.EndUsersResult.push_back(std::move(r));
    }
    const auto local = std::find_if(
        data.EndUsersResult.begin(), data.EndUsersResult.end(),
        [&](const EndMatchUserResult& r) { return r.UserId == _localParticipant.UserId; });
    // Has to happen before the data is moved into the command below, because the iterator points
    // into it. A match without participants finds no row and skips the update.
    if (local != data.EndUsersResult.end() && init.User()) {
        init.UpdateUserTrophies(local->TrophyBefor, local->TrophyAfter);
        init.UpdateUserCoins(local->CoinsBefor, local->CoinsAfter);
    }
    // Replaces a command stored by an earlier loss, so a user who was already out now gets the
    // results of all seats.
    _endGameCommand =
        std::make_shared<EndGameCommand>(EndGameReason::GameFinished, std::move(data));
    // The match is over: the screen may sleep again.
    _screenAwake.Release();
    FireEndGameCommand();
}

void OfflineGameRoom::OnEnable() {
    // A listener id of 0 means not subscribed, so enabling twice adds one handler. The handler
    // captures a bare this and relies on OnDisable to remove it in time.
    if (_debugGui && !_guiListener)
        _guiListener =
            _debugGui->OnGui().Add([this](Platform::DebugGui::DebugGui& gui) { OnGui(gui); });
}

void OfflineGameRoom::OnDisable() {
    if (_debugGui && _guiListener) _debugGui->OnGui().Remove(_guiListener);
    // Cleared so that the next OnEnable subscribes again.
    _guiListener = 0;
}

void OfflineGameRoom::OnGui(Platform::DebugGui::DebugGui& gui) {
    gui.BeginArea({0, 0, 200, 100});
    const bool sync = gui.Button(SyncButton, 100) || gui.KeyReleased('s');
    gui.EndArea();
    // Limits syncing to about once a second: a press sets the interval to 1, and further presses
    // are ignored until the frame times subtracted below use it up, some 50 passes at 0.02 s.
    if (sync && _syncingInterval <= 0) {
        _syncingInterval = 1;
        FireSync(SyncCommand(GetGamePhaseData()));
    }
    if (_syncingInterval > 0)
        if (auto* loop = Platform::Async::MainLoop::TryCurrent())
            _syncingInterval -= loop->Frames().Current().deltaTime;
    gui.BeginArea({0, 120, 200, 100});
    gui.TextField(SyncJsonField, _json, 100);
    gui.EndArea();
    gui.BeginArea({220, 120, 200, 100});
    const bool syncJson = gui.Button(SyncJsonButton, 100);
    gui.EndArea();
    if (!syncJson) return;
    try {
        using Network::Game::Room::Commands::Serializer::GameSerializer;
        // The typed snapshot is not held back by that interval; each press of its button fires.
        FireSync(*GameSerializer::Deserialize<SyncCommand>(_json));
    } catch (const std::exception& e) {
        // A developer's typing mistake: said, and nothing fired.
        Platform::Log::Error("offline room: the snapshot does not read: {}", e.what());
    }
}

void OfflineGameRoom::FireSync(const SyncCommand& command) {
    if (_signalBus) _signalBus->Fire(command);
}

Platform::Scene::Template OfflineGameRoom::MakeTemplate(OfflineGameRoomConfig config) {
    // The config is captured by value, so the template can be used after the caller's config is
    // gone.
    return [config](Platform::Scene::Node& root) { root.AddComponent<OfflineGameRoom>(config); };
}

OfflineGameRoomConfig OfflineGameRoom::DefaultConfig() {
    OfflineGameRoomConfig config;
    config._announcementFactor = 1;
    config.LocalPlayerIndex = 0;
    // Indexed by seat. Seat 0 is the user's here, so its entry is empty; if the user sat
    // elsewhere, the bot in seat 0 would be called "Bot 1".
    config.BotNames = {"", "Dara", "Mina", "Kian", "Sara", "Arash"};
    return config;
}

} // namespace Scenes::GameRoom
