#pragma once
// The room object of online matches (catalog rooms and friendly matches). When it starts it
// either resumes an interrupted match from the recovery record or shows the waiting view and
// starts matchmaking. Then it dispatches the room socket's messages: the server's start command
// adds the table, relayed decisions go to the command buffer, resynchronisations and the end
// command to the table's signals, time-out warnings to a toast, likes and end-of-match tags to
// the table, preset lines to the preset chat and the free-text chat to its chat manager. It shows
// the room's error dialogs, raises the match's analytics events, writes and deletes the recovery
// record, and takes the player back to the main menu.
//
// Also: a friendly match's record is deleted at the start instead of being
// resumed without a socket; the buffer's freeze and mismatch reactions run on the main loop;
// the analytics prize is what was won (after minus before), and the leaver's own trophies are
// never below zero; an entry taken for a match that then fails to start is given back.
//
// What the server sends is outside input. A start command that cannot be read or cannot hold
// a match (its seats, participants and deal are checked) fails the match as the server's
// StartingMatchError does. Resynchronisations are asked at most MaxSyncsWithoutProgress times
// until the match is back (a snapshot applied whole, then a relayed decision taken), each later
// one after a longer wait; the next sign of lost step then fails the match the same way (the
// entry of a match that was under way stays the server's to settle), or, for a player who lost
// and watches, ends the watching.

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
#include "foundation/analytics/Analytics.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/device/ScreenAwake.hpp"
#include "platform/device/UrlOpener.hpp"
#include "platform/di/SignalBus.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "realtime/commands/ServerCommands.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "rooms/online/MonoNetworkRoom.hpp"
#include "rooms/waiting/MatchMakingViewBase.hpp"
#include "wire/config/NetworkConfig.hpp"

namespace Scenes::GameRoom {

class OnlineGameRoom final : public MonoNetworkRoom,
                             public IOnlineGameRoom,
                             public IConnectionEvent {
public:
    using Participant = Network::Game::Room::Commands::DataModel::Participant;
    using StartGameCommand = Network::Game::Room::Commands::ServerCommands::StartGameCommand;
    static constexpr int SocketTimeoutMs = 10000;
    // Resynchronisations asked while the match does not move on; the next need fails it.
    static constexpr int MaxSyncsWithoutProgress = 3;
    // The wait before the second such request; it doubles for each one after.
    static constexpr Platform::Async::Duration FirstSyncBackOff = std::chrono::seconds(1);
    // Signs of lost step this soon after a request wait for its answer instead of asking again.
    static constexpr Platform::Async::Duration SyncAnswerWait = std::chrono::seconds(5);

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
    void LeaveGame() override;
    void BackToMenu() override;
    int32_t GetRoomId() const override;
    std::optional<std::vector<EndMatchTagActionDto>> GetEndMatchTagActions() const override {
        return _endMatchTagActions;
    }
    std::vector<MatchParticipant> GetMatchParticipants() const override { return _participants; }
    Platform::Core::Event<std::string, std::string>& OnServerLikeRecievedAction() override {
        return _serverLike;
    }
    void SendClientLikeCommand(const std::string& likeeUserId) override;
    // The text a friendly match's creator shares: the invitation with the join page's address.
    std::string ShareText(const std::string& creatorUserName, const std::string& matchToken) const;
    // IConnectionEvent
    Platform::Core::Event<>& Connected() override { return _connected; }
    Platform::Core::Event<>& Reconnected() override { return _reconnected; }
    Platform::Core::Event<>& Disconnected() override { return _disconnected; }

    void Dispose() override;

    // What tests read.
    const std::shared_ptr<EndGameCommand>& EndCommand() const { return _endGameCommand; }
    bool IsGameStarted() const { return _isGameStarted; }
    bool ActiveChat() const { return _activeChat; }
    const std::shared_ptr<Scenes::Environment::LocalPlayer::InGameChatManager>&
    ChatManager() const {
        return _inGameChatManager;
    }

    static Platform::Scene::Template MakeTemplate();

protected:
    void ParticipantJoined(const MatchParticipant& participant) override;
    void ParticipantLeft(const MatchParticipant& participant) override;
    void TrackerEnded(const std::vector<MatchParticipant>&) override {}
    void MatchMakingCanceled() override { BackToMenu(); }
    void OnCancelMatchMakingFailed() override;
    void OnConnect() override;
    void OnReconnect() override;
    void OnDisconnect() override;
    void OnRoomNotFound() override;
    void OnAuthorizationFailed() override;
    void OnRoomJoinReject() override;
    void OnForceClosed() override;
    void OnLeave() override;
    void OnMessage(const std::string& data, bool reliable) override;

private:
    Platform::Async::Task<void> StartSequence();
    Platform::Async::Task<bool> SendRequestToCheckRoomRecovery();
    void ShowMatchMakingView();
    void GetRoomSocketFailed(std::exception_ptr error);
    void MatchMakingViewOnCanceled();
    void PwfMatchMakingViewOnShareTokenButtonClicked(const std::string& creatorUserName,
                                                     const std::string& matchToken);
    void RoomSocketClosed(const std::string& reason, const std::string& key,
                          const std::string& fallback);
    void ConfigMatch(bool activeChat);
    // A sign of lost step: a resynchronisation within the limits above, else the match fails.
    void RequestResync();
    void CancelResync();
    // The match cannot go on for this client: the road of the server's StartingMatchError.
    void FailMatch(const std::string& why);
    void OnStartGameCommand(const std::shared_ptr<StartGameCommand>& start);
    void
    DispatchChat(const std::shared_ptr<
                 Network::Game::Room::Commands::Chat::ServerCommands::ServerChatCommand>& command);
    Platform::Async::Task<void> LoadEnvironment(std::shared_ptr<StartGameCommand> command,
                                                bool resumed);
    void SaveRoomData(const StartGameCommand& command);
    void EndGame(const EndGameCommand& command);
    void FireEndGameData(const EndGameCommand& command);
    void FireLoseEndGameData(Network::Game::Room::Commands::DataModel::EndGameReason reason);
    void FireAnalytics(Foundation::Analytics::AnalyticsEventType type, bool withConfig,
                       std::shared_ptr<Foundation::Analytics::AnalyticsBaseEventModel> = nullptr);
    std::string ConfigText() const;
    std::string Text(const std::string& key, const std::string& fallback) const;
    void ShowDialog(const std::string& title, const std::string& message,
                    std::function<void()> onOk);
    void ShowMatchFailedDialog(std::optional<std::string> key);
    void ShowGameFailedDialog(const std::string& message);
    void ShowTimedOutDialog();
    void ShowRoomRecoveryFailedDialog();
    void ShowTimeoutToast();
    void GiveEntryBack();
    const NetworkAdapter::Entities::RoomsDTO* CatalogRoom() const;
    Platform::Async::CancellationToken Closing() const;

    std::shared_ptr<Foundation::SceneControl::ScenesController> _scenesController;
    std::shared_ptr<ClientGame::ClientGameAgent> _clientGameAgent;
    std::shared_ptr<ClientGame::GameConfig> _gameConfig;
    std::shared_ptr<ClientGame::OnlineCommandsHandler> _onlineCommandsHandler;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _dataContainer;
    std::shared_ptr<Platform::DI::SignalBus> _signalBus;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogsController;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Foundation::UiKit::TextToast> _textToast;
    std::shared_ptr<Network::Socket::IServerServices> _serverServices;
    std::shared_ptr<GameLogic::Agents::IGameLogger> _gameLogger;
    std::shared_ptr<Network::NetworkConfig> _networkConfig;
    std::shared_ptr<Platform::Device::UrlOpener> _urlOpener;
    ClientGame::SendMessage _roomSend;
    // The match's free-text chat, offered to the table only while the match has chat on.
    std::shared_ptr<Scenes::Environment::LocalPlayer::InGameChatManager> _inGameChatManager;

    MatchMakingViewBase* _matchMakingView = nullptr;
    Platform::Scene::ComponentRef<MatchMakingViewBase> _view;
    std::shared_ptr<EndGameCommand> _endGameCommand;
    bool _isGameStarted = false;
    bool _isStartingRecoveryRoom = false;
    bool _activeChat = false;
    bool _backToMenu = false;
    int32_t _entryTaken = 0;
    std::vector<MatchParticipant> _participants;
    std::optional<std::vector<EndMatchTagActionDto>> _endMatchTagActions;
    std::optional<std::string> _shownDialog;
    Platform::Core::Event<std::string, std::string> _serverLike;
    Platform::Core::Event<> _connected, _reconnected, _disconnected;
    uint64_t _unexpectedListener = 0, _freezingListener = 0, _failedListener = 0,
             _divergedListener = 0, _canceledListener = 0, _shareListener = 0,
             _quickStartListener = 0, _takenListener = 0, _resynchronisedListener = 0;
    int _syncsWithoutProgress = 0;
    // A request went out and no snapshot has been applied whole since: decisions taken meanwhile
    // are taken on a table that may still be out of step.
    bool _syncUnconfirmed = false;
    Platform::Async::TimerId _resyncTimer = 0;
    // When the last request went out while its answer has not come.
    std::optional<Platform::Async::TimePoint> _syncAskedAt;
    Platform::Device::ScreenAwake::Lease _screenAwake;
    // The table's context while the table is loaded: its dialog layer lies above the room's.
    std::shared_ptr<Platform::DI::Context*> _tableContext =
        std::make_shared<Platform::DI::Context*>(nullptr);
};

} // namespace Scenes::GameRoom
