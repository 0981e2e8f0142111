#pragma once
// The network side of one online room: it runs matchmaking for the room's configuration
// through the session's MatchMaking (reporting to the room's IMatchMakingListener), listens to
// the tracker pushes of the event socket while matchmaking runs, takes over the room socket
// when the match is made or resumed, hands the socket's events to the room (one
// RoomSocketEvent each, and the messages), gives the socket to the room's one sender while it
// has one, cancels or starts matchmaking early, and closes everything when it goes.
//
// Also: the room's destruction always disposes it (unsubscribed from the
// session's matchmaking and event socket, the socket closed, the sender detached); a leave
// while the socket reconnects ends the match locally (the leave is sent as far as it can be).

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/facade/GameApi.hpp"
#include "client/RoomMessageSender.hpp"
#include "contracts/rooms/GameRoomConfigBase.hpp"
#include "online/matchmaking/MatchMaking.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Injection.hpp"
#include "realtime/event/EventSocketServices.hpp"
#include "realtime/session/RoomSocketServices.hpp"

namespace Scenes::GameRoom {

// What matchmaking reports to the room while it runs (on the main loop, while the room lives).
class IMatchMakingListener {
public:
    using MatchParticipant = NetworkAdapter::Entities::MatchParticipant;
    virtual ~IMatchMakingListener() = default;
    virtual void ParticipantJoined(const MatchParticipant& participant) = 0;
    virtual void ParticipantLeft(const MatchParticipant& participant) = 0;
    virtual void TrackerEnded(const std::vector<MatchParticipant>& participants) = 0;
    virtual void MatchMakingCanceled() = 0;
    virtual void OnCancelMatchMakingFailed() = 0;
};

// The room socket's events other than its messages, one value each.
enum class RoomSocketEvent {
    Connected,
    Reconnected,
    Disconnected,
    RoomNotFound,
    AuthorizationFailed,
    JoinRejected,
    ForceClosed,
    Left,
};

class MonoNetworkRoom : public Platform::Scene::Component, public Platform::Scene::IInjectable {
public:
    using MatchParticipant = NetworkAdapter::Entities::MatchParticipant;
    using RoomSocket = NetworkAdapter::Services::RoomSocketServices;

    void Inject(Platform::DI::Context& container) override;

    virtual void Dispose();
    // The room's one sender (what the table, the chat and the room itself send through).
    ClientGame::IMessageSenderPtr Sender() const { return _sender; }
    void MessageSender(const std::string& data, bool reliable) {
        _sender->MessageSender(data, reliable);
    }

    // `listener` is held weakly and hears matchmaking until the room is disposed.
    void MatchMake(std::weak_ptr<IMatchMakingListener> listener,
                   std::function<void(std::exception_ptr)> failed);
    void RecoverRoom();
    void CancelMatchMaking();
    void FailMatchmakingCancellation() { CancellingMatchMaking = false; }
    void QuickStartMatchmaking(const std::string& matchToken);
    void LeaveRoom();
    void SendRecovery();

    std::string GetUserId() const;
    std::string GetUsername() const;
    int32_t GetAvatarId() const;

    bool CancellingMatchMaking = false;
    const std::shared_ptr<RoomSocket>& Socket() const { return _roomSocketServices; }
    bool IsListeningToMatchMakingEvents() const { return _isListeningToMatchMakingEvents; }

    void OnDestroy() override;
    void OnApplicationQuit() override;

protected:
    // On the main loop, while the room lives (the session's leave is handed over to it).
    virtual void OnSocketEvent(RoomSocketEvent event) = 0;
    virtual void OnMessage(const std::string& data, bool reliable) = 0;

    void CreateRoomSocketServices(std::shared_ptr<RoomSocket> socket);

    std::shared_ptr<Network::Game::GameApi> _gameApi;
    std::shared_ptr<GameRoomConfigBase> _roomConfig;
    std::shared_ptr<Network::Game::Matchmaking::MatchMaking> _matchMaking;
    std::shared_ptr<Network::Game::Matchmaking::RoomRecoveryMatchCreator> _recoveryMatchCreator;
    std::shared_ptr<Network::EventSocket::EventSocketServices> _eventSocketServices;

private:
    void ListenToMatchMakingEvents();
    void UnlistenToMatchMakingEvents();
    void SubscribeNetwork();
    void UnsubscribeNetwork();

    std::shared_ptr<RoomSocket> _roomSocketServices;
    std::shared_ptr<ClientGame::RoomMessageSender> _sender =
        std::make_shared<ClientGame::RoomMessageSender>();
    bool _isListeningToMatchMakingEvents = false;
    Platform::Core::Subscription _trackerListener;
    uint64_t _matchedListener = 0;
    bool _ownsMatchMakingCallbacks = false;
};

} // namespace Scenes::GameRoom
