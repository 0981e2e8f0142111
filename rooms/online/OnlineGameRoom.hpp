#pragma once
// The room object of online matches (catalog rooms and friendly matches). When it starts it
// either resumes an interrupted match from the recovery record or shows the waiting view and
// starts matchmaking. Then it dispatches the room socket's messages, one handler per command
// kind from the serializer's names: the server's start command adds the table, relayed
// decisions go to the command buffer, resynchronisations and the end command to the table's
// signals, time-out warnings to a toast, likes and end-of-match tags to the table, preset lines
// to the preset chat and the free-text chat to its chat manager. Its collaborators hold the
// rest: WaitingRoom (the waiting view and matchmaking's reports), RecoveryRecord, MatchResync
// (the resynchronisation road), MatchEnding (end commands, the leave, failures, time-outs),
// RoomDialogs and RoomAnalytics. Everything it sends goes through the one sender of client/.
//
// Also: a friendly match's record is deleted at the start instead of being resumed without a
// socket; the buffer's freeze and mismatch reactions run on the main loop.
//
// What the server sends is outside input. A start command that cannot be read or cannot hold
// a match (its seats, participants and deal are checked) fails the match as the server's
// StartingMatchError does; so do resynchronisations that do not bring the match back.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/ClientGameAgent.hpp"
#include "client/GameConfig.hpp"
#include "client/GameLogger.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "contracts/rooms/IConnectionEvent.hpp"
#include "contracts/rooms/IOnlineGameRoom.hpp"
#include "contracts/rooms/RecoveryRoomData.hpp"
#include "contracts/rooms/RoomSignals.hpp"
#include "contracts/rooms/TableBindings.hpp"
#include "controls/chat/InGameChatManager.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "platform/device/ScreenAwake.hpp"
#include "platform/di/SignalBus.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "realtime/commands/ServerCommands.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "rooms/online/MatchEnding.hpp"
#include "rooms/online/MatchResync.hpp"
#include "rooms/online/MonoNetworkRoom.hpp"
#include "rooms/online/RoomAnalytics.hpp"
#include "rooms/online/RoomCommandTable.hpp"
#include "rooms/online/RoomDialogs.hpp"
#include "rooms/online/WaitingRoom.hpp"

namespace Scenes::GameRoom {

class OnlineGameRoom final : public MonoNetworkRoom,
                             public IOnlineGameRoom,
                             public IConnectionEvent {
public:
    using Participant = Network::Game::Room::Commands::DataModel::Participant;
    using StartGameCommand = Network::Game::Room::Commands::ServerCommands::StartGameCommand;
    static constexpr int SocketTimeoutMs = 10000;
    static constexpr int MaxSyncsWithoutProgress = MatchResync::MaxSyncsWithoutProgress;
    static constexpr Platform::Async::Duration FirstSyncBackOff = MatchResync::FirstSyncBackOff;
    static constexpr Platform::Async::Duration SyncAnswerWait = MatchResync::SyncAnswerWait;

    void Inject(Platform::DI::Context& container) override;
    void Start() override;
    void OnDestroy() override;

    // IGameRoom
    void SetMatchMakingView(MatchMakingViewBase* view) override;
    GameLogic::DataModel::GamePhasesData GetGamePhaseData() override;
    // IOnlineGameRoom
    bool IsStartingRecoveryRoom() const override { return _isStartingRecoveryRoom; }
    void SendRoomRecoveryResetUserReceiveSequenceId() override { SendRecovery(); }
    void SendSyncRequest() override;
    void LeaveGame() override { _ending->Leave(); }
    void BackToMenu() override;
    int32_t GetRoomId() const override;
    std::optional<std::vector<EndMatchTagActionDto>> GetEndMatchTagActions() const override {
        return _endMatchTagActions;
    }
    std::vector<MatchParticipant> GetMatchParticipants() const override {
        return _waiting->Participants();
    }
    Platform::Core::Event<std::string, std::string>& OnServerLikeRecievedAction() override {
        return _serverLike;
    }
    void SendClientLikeCommand(const std::string& likeeUserId) override;
    // IConnectionEvent
    Platform::Core::Event<>& Connected() override { return _connected; }
    Platform::Core::Event<>& Reconnected() override { return _reconnected; }
    Platform::Core::Event<>& Disconnected() override { return _disconnected; }

    void Dispose() override;

    // What tests read.
    const std::shared_ptr<EndGameCommand>& EndCommand() const { return _ending->Command(); }
    bool IsGameStarted() const { return _isGameStarted; }
    bool ActiveChat() const { return _activeChat; }
    const std::shared_ptr<Scenes::Environment::LocalPlayer::InGameChatManager>&
    ChatManager() const {
        return _inGameChatManager;
    }

    static Platform::Scene::Template MakeTemplate();

protected:
    void OnSocketEvent(RoomSocketEvent event) override;
    void OnMessage(const std::string& data, bool reliable) override;

private:
    // One handler per kind of room message.
    void FillCommandTable();
    Platform::Async::Task<void> StartSequence();
    Platform::Async::Task<bool> SendRequestToCheckRoomRecovery();
    void GetRoomSocketFailed(std::exception_ptr error);
    void ConfigMatch(bool activeChat);
    void OnStartGameCommand(const std::shared_ptr<StartGameCommand>& start);
    Platform::Async::Task<void> LoadEnvironment(std::shared_ptr<StartGameCommand> command,
                                                bool resumed);
    Platform::DI::Installer TableBindings(const StartGameCommand& command,
                                          Platform::Async::UtcTimePoint startTime);
    Platform::Async::CancellationToken Closing() const;

    std::shared_ptr<Foundation::SceneControl::ScenesController> _scenesController;
    std::shared_ptr<ClientGame::ClientGameAgent> _clientGameAgent;
    std::shared_ptr<ClientGame::GameConfig> _gameConfig;
    std::shared_ptr<ClientGame::OnlineCommandsHandler> _onlineCommandsHandler;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _dataContainer;
    std::shared_ptr<Platform::DI::SignalBus> _signalBus;
    std::shared_ptr<Network::Socket::IServerServices> _serverServices;
    std::shared_ptr<GameLogic::Agents::IGameLogger> _gameLogger;
    // The match's free-text chat, offered to the table only while the match has chat on.
    std::shared_ptr<Scenes::Environment::LocalPlayer::InGameChatManager> _inGameChatManager;

    std::unique_ptr<RoomAnalytics> _analytics;
    std::unique_ptr<RoomDialogs> _dialogs;
    std::unique_ptr<MatchEnding> _ending;
    std::shared_ptr<MatchResync> _resync;
    std::shared_ptr<WaitingRoom> _waiting;
    RoomCommandTable _commands;
    // A waiting view set before the room was injected.
    Platform::Scene::ComponentRef<MatchMakingViewBase> _earlyView;

    bool _isGameStarted = false;
    bool _isStartingRecoveryRoom = false;
    bool _activeChat = false;
    bool _backToMenu = false;
    std::optional<std::vector<EndMatchTagActionDto>> _endMatchTagActions;
    Platform::Core::Event<std::string, std::string> _serverLike;
    Platform::Core::Event<> _connected, _reconnected, _disconnected;
    Platform::Device::ScreenAwake::Lease _screenAwake;
    // The table's context while the table is loaded: its dialog layer lies above the room's.
    std::shared_ptr<Platform::DI::Context*> _tableContext =
        std::make_shared<Platform::DI::Context*>(nullptr);
};

} // namespace Scenes::GameRoom
