#pragma once
// The room object of offline matches against bots and of the scripted tutorial. When it
// starts it deals on the device, names the seats (the local user and the bots), hides the
// waiting view and, after a fixed delay, adds the table screen with the match's bindings. It
// turns the local player's elimination, a leave request and the end of the game into the same
// EndGameCommand signal the server sends in online matches, reports the end of the new
// tutorial to the server, and offers a developer panel that forces a resynchronisation: on the
// run's debug GUI, while the template's debug mode and sync switch are on, a "Sync" button (or
// the S key, once a second at most) fires a SyncCommand of the current snapshot, and a text
// field with its own "Sync" button fires the SyncCommand written there.
//
// An offline match changes nothing of the user's: the end records keep the coins and trophies
// the user had (the online tutorial adds its prize). The screen is kept awake from the room's
// start until the room goes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/ClientGameAgent.hpp"
#include "client/GameConfig.hpp"
#include "contracts/rooms/IConnectionEvent.hpp"
#include "contracts/rooms/IOfflineGameRoom.hpp"
#include "contracts/rooms/RoomSignals.hpp"
#include "contracts/rooms/TableBindings.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/Task.hpp"
#include "platform/debuggui/DebugGui.hpp"
#include "platform/device/ScreenAwake.hpp"
#include "platform/di/SignalBus.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "rooms/offline/OfflineGameRoomConfig.hpp"
#include "rooms/waiting/MatchMakingViewBase.hpp"
#include "wire/config/NetworkConfig.hpp"

namespace Scenes::GameRoom {

class OfflineGameRoom final : public Platform::Scene::Component,
                              public IOfflineGameRoom,
                              public IConnectionEvent,
                              public Platform::Scene::IInjectable {
public:
    using Participant = Network::Game::Room::Commands::DataModel::Participant;

    // Seconds from the room's start to the start of play.
    static constexpr float LoadEnvironmentDelay = 4;
    // The tutorial's start announcement, whatever the factor and the table.
    static constexpr float TutorialStartGameTime = 3;
    static constexpr int TutorialFinishedStep = 10;
    // ClientInitDataContainer::TutorialAOrBType of the variant that reports its end here.
    static constexpr int32_t NewTutorialVariant = 1;
    static constexpr int SocketTimeoutMs = 10000;

    explicit OfflineGameRoom(OfflineGameRoomConfig config = {})
        : _offlineGameRoomConfig(std::move(config)) {}

    void Inject(Platform::DI::Context& container) override;

    OfflineGameRoomConfig& Config() { return _offlineGameRoomConfig; }
    const OfflineGameRoomConfig& Config() const { return _offlineGameRoomConfig; }

    void SetMatchMakingView(MatchMakingViewBase* view) override;
    GameLogic::DataModel::GamePhasesData GetGamePhaseData() override;
    void LeaveGame() override;

    Platform::Core::Event<>& Connected() override { return _connected; }
    Platform::Core::Event<>& Reconnected() override { return _reconnected; }
    Platform::Core::Event<>& Disconnected() override { return _disconnected; }

    // What the room gave the table (after its start).
    const std::vector<Participant>& Participants() const { return _participants; }
    const Participant& LocalParticipant() const { return _localParticipant; }
    const GameLogic::DataModel::AnnouncementTimesConfig& AnnouncementTimes() const {
        return _announcementTimes;
    }
    // The end command fired last for the local player; none before the first.
    const std::shared_ptr<EndGameCommand>& EndCommand() const { return _endGameCommand; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The developer panel's labels (the second "Sync" is the text field's).
    static constexpr const char* SyncButton = "Sync";
    static constexpr const char* SyncJsonButton = "Sync##json";
    static constexpr const char* SyncJsonField = "SyncJson";

    // The room's template: the room with `config` on its own object.
    static Platform::Scene::Template MakeTemplate(OfflineGameRoomConfig config);
    // The shipped settings: 30 s decisions, the base announcement times, the local user on
    // seat 0 and the bots' names.
    static OfflineGameRoomConfig DefaultConfig();

private:
    void BuildParticipants();
    GameLogic::DataModel::AnnouncementTimesConfig TableAnnouncementTimes() const;
    Platform::Async::Task<void> LoadEnvironment(
        GameLogic::DataModel::GameData gameData, std::vector<Participant> participants,
        Participant localParticipant, GameLogic::DataModel::DecisionTimesConfig decisionTimes,
        GameLogic::DataModel::AnnouncementTimesConfig announcementTimes, float delaySeconds);
    void OnResulted(const GameLogic::DataModel::TurnResultPtr& turnResult, float seconds);
    Platform::Async::Task<void> OnGameEnded(GameLogic::DataModel::PlayerData winner, float seconds);
    // The local user as the loser, every number 0: `Lose` when the game knocked them out (they
    // may watch the rest, as online), `Leaving` when they asked to leave.
    EndGameCommand LoserCommand(Network::Game::Room::Commands::DataModel::EndGameReason reason) const;
    void FireEndGameCommand();
    Platform::Async::CancellationToken Closing() const;
    void OnGui(Platform::DebugGui::DebugGui& gui);
    void FireSync(const SyncCommand& command);

    OfflineGameRoomConfig _offlineGameRoomConfig;
    MatchMakingViewBase* _matchMakingView = nullptr;
    Platform::Scene::ComponentRef<MatchMakingViewBase> _matchMakingViewRef;

    std::shared_ptr<Foundation::SceneControl::ScenesController> _scenesController;
    std::shared_ptr<ClientGame::ClientGameAgent> _clientGameAgent;
    std::shared_ptr<ClientGame::GameConfig> _gameConfig;
    RoomType _roomType = RoomType::Offline;
    std::shared_ptr<Platform::DI::SignalBus> _signalBus;
    std::shared_ptr<Network::NetworkConfig> _networkConfig;
    std::shared_ptr<Network::Socket::IServerServices> _serverServices;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _initDataContainer;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;

    std::vector<Participant> _participants;
    Participant _localParticipant;
    GameLogic::DataModel::AnnouncementTimesConfig _announcementTimes{};
    GameStartTime _startTime;
    std::shared_ptr<EndGameCommand> _endGameCommand;

    Platform::Core::Event<> _connected, _reconnected, _disconnected;
    GameLogic::Announcement::TurnResultDelegate::ListenerId _resultedListener = 0;
    GameLogic::Announcement::EndGameDelegate::ListenerId _gameEndedListener = 0;
    Platform::Device::ScreenAwake::Lease _screenAwake;
    std::shared_ptr<Platform::DebugGui::DebugGui> _debugGui;
    uint64_t _guiListener = 0;
    // The developer panel's cool-down, shared by every room of the run.
    static inline float _syncingInterval = 1;
    std::string _json;
};

} // namespace Scenes::GameRoom
