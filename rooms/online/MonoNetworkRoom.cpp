/*
 * Drives matchmaking for one online room and then carries its socket until the room closes.
 * MatchMake hooks the room to the session's matchmaking and to tracker pushes; when a match is
 * found, or RecoverRoom rebuilds one, CreateRoomSocketServices takes the socket, wires its events
 * and lends it to the sender. From then on socket events reach the derived room through
 * OnSocketEvent and OnMessage. The callbacks hold the room weakly and check that it is not
 * destroyed, because the services they sit in are shared and can outlive it. Dispose undoes the
 * wiring and may be called again after it has run.
 */
#include "rooms/online/MonoNetworkRoom.hpp"

#include "contracts/rooms/NormalRoomConfig.hpp"
#include "contracts/rooms/PwfRoomConfig.hpp"
#include "contracts/rooms/RecoveryRoomData.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"

namespace Scenes::GameRoom {

using Foundation::Settings::ClientOfflineDataContainer;

namespace {

// Runs `work` on the main loop: at once when already there.
void OnMainLoop(std::function<void()> work) {
    auto& main = Platform::Async::MainLoop::Main();
    if (main.IsOnLoopThread())
        work();
    else
        main.Post(std::move(work));
}

// A cancel or early start nobody awaits: its failure is logged.
void ForgetLogged(Platform::Async::Task<void> task, const char* what) {
    // The failure callback keeps `what` as a bare pointer and may run long after this returns, so
    // callers must pass text that lives as long as the program, such as a string literal.
    Platform::Async::ForgetAndCallBack<void>(
        std::move(task), [] {},
        [what](std::exception_ptr error) {
            Platform::Log::Warning("{} failed: {}", what,
                                   Platform::Async::DescribeException(error));
        });
}

} // namespace

// Services are looked up with TryResolve and may be null, so the methods below test for them
// before use. Clearing the cancel flag lets CancelMatchMaking work again.
void MonoNetworkRoom::Inject(Platform::DI::Context& container) {
    _gameApi = container.TryResolve<Network::Game::GameApi>();
    _roomConfig = container.TryResolve<GameRoomConfigBase>();
    _matchMaking = container.TryResolve<Network::Game::Matchmaking::MatchMaking>();
    _recoveryMatchCreator =
        container.TryResolve<Network::Game::Matchmaking::RoomRecoveryMatchCreator>();
    _eventSocketServices = container.TryResolve<Network::EventSocket::EventSocketServices>();
    CancellingMatchMaking = false;
}

void MonoNetworkRoom::MatchMake(std::weak_ptr<IMatchMakingListener> listener,
                                std::function<void(std::exception_ptr)> failed) {
    // Without its services the request fails synchronously: `failed` runs before MatchMake
    // returns, and nothing has been subscribed yet.
    if (!_matchMaking || !_roomConfig) {
        if (failed)
            failed(std::make_exception_ptr(std::logic_error("matchmaking is not available")));
        return;
    }
    std::weak_ptr<MonoNetworkRoom> self =
        std::static_pointer_cast<MonoNetworkRoom>(shared_from_this());
    // The callbacks first: a failed request may report at once.
    // The listener hears only while the room lives.
    auto heard = [self, listener]() -> std::shared_ptr<IMatchMakingListener> {
        // Both the room and the listener are locked at the moment of the call, and the returned
        // pointer keeps the listener alive until that call ends. A null result drops the report.
        auto r = self.lock();
        return r && !r->IsDestroyed() ? listener.lock() : nullptr;
    };
    _matchMaking->SetupPresenterCallBacks(
        [heard](const MatchParticipant& p) {
            if (auto l = heard()) l->ParticipantJoined(p);
        },
        [heard](const MatchParticipant& p) {
            if (auto l = heard()) l->ParticipantLeft(p);
        },
        [heard](const std::vector<MatchParticipant>& list) {
            if (auto l = heard()) l->TrackerEnded(list);
        },
        [heard] {
            if (auto l = heard()) l->MatchMakingCanceled();
        },
        [heard] {
            if (auto l = heard()) l->OnCancelMatchMakingFailed();
        },
        [self, failed](std::exception_ptr error) {
            if (auto r = self.lock(); r && !r->IsDestroyed() && failed) failed(error);
        });
    // Remembers that the callbacks in the shared matchmaking object are this room's, so Dispose
    // clears them just when this room set them.
    _ownsMatchMakingCallbacks = true;
    // Both subscriptions are in place before the request below goes out, so a tracker or a match
    // that comes back quickly finds the room listening.
    ListenToMatchMakingEvents();
    _matchedListener = _matchMaking->TrackerMatched.Add([self](std::shared_ptr<RoomSocket> socket) {
        if (auto r = self.lock(); r && !r->IsDestroyed())
            r->CreateRoomSocketServices(std::move(socket));
    });
    if (auto normal = std::dynamic_pointer_cast<NormalRoomConfig>(_roomConfig))
        _matchMaking->CreateNormalMatchMaking(normal->RoomId, normal->TimeoutDuration);
    else if (auto pwf = std::dynamic_pointer_cast<PwfRoomConfig>(_roomConfig)) {
        _matchMaking->CreatePwfMatchMaking(pwf->MatchConfig.TrackerId,
                                           pwf->MatchConfig.TimeoutDuration);
        // The server may have pushed the match's tracker before this room listened (as soon as
        // it took the join or the create): the latest one it pushed is where the wait starts.
        if (_eventSocketServices)
            if (auto kept = _eventSocketServices->EventListeners().LatestTracker(
                    pwf->MatchConfig.TrackerId))
                _matchMaking->OnMatchMakingTrackerReceived(*kept);
    }
}

void MonoNetworkRoom::ListenToMatchMakingEvents() {
    // The flag keeps a second call from subscribing twice, which would pass each tracker on twice.
    if (!_eventSocketServices || _isListeningToMatchMakingEvents) return;
    std::weak_ptr<MonoNetworkRoom> self =
        std::static_pointer_cast<MonoNetworkRoom>(shared_from_this());
    _trackerListener = _eventSocketServices->EventListeners().OnMatchMakingTrakerRecived.Subscribe(
        [self](const NetworkAdapter::Entities::PrivateMatchMakingTracker& tracker) {
            auto r = self.lock();
            if (r && !r->IsDestroyed() && r->_matchMaking)
                r->_matchMaking->OnMatchMakingTrackerReceived(tracker);
        });
    _isListeningToMatchMakingEvents = true;
}

void MonoNetworkRoom::UnlistenToMatchMakingEvents() {
    _trackerListener.Reset();
    _isListeningToMatchMakingEvents = false;
}

void MonoNetworkRoom::CreateRoomSocketServices(std::shared_ptr<RoomSocket> socket) {
    _roomSocketServices = std::move(socket);
    // A null socket ends here, with tracker listening left as it was. With a real socket the
    // tracker pushes are no longer needed.
    if (!_roomSocketServices) return;
    if (_isListeningToMatchMakingEvents) UnlistenToMatchMakingEvents();
    // Handlers and sender are attached before Init, so events raised while the socket starts up
    // already reach the room, and a handler that answers at once has a socket to send through.
    SubscribeNetwork();
    _sender->Attach(_roomSocketServices);
    _roomSocketServices->Init();
}

// Rebuilds the socket from the stored record of the last match; a missing record or one of another
// room type changes nothing. The match id goes into the creator first, since RoomRecoveryFound is
// handed just the participants.
void MonoNetworkRoom::RecoverRoom() {
    const auto record = ClientOfflineDataContainer::LastMatchStartedData<RecoveryRoomData>();
    if (!record || record->roomType != RoomType::Online) return;
    if (_matchMaking) _matchMaking->SetMatchId(record->matchId);
    if (!_recoveryMatchCreator) return;
    _recoveryMatchCreator->MatchId = record->matchId;
    CreateRoomSocketServices(_recoveryMatchCreator->RoomRecoveryFound(record->participants));
}

void MonoNetworkRoom::CancelMatchMaking() {
    // The flag makes repeated presses send one cancel. It stays set until
    // FailMatchmakingCancellation or a new Inject clears it, and the derived room reads it to tell
    // a wanted cancel from a failure.
    if (CancellingMatchMaking || !_matchMaking) return;
    CancellingMatchMaking = true;
    // The creator of a friendly match cancels it by its token; a player who merely joined one
    // takes the same general cancel as a normal room.
    auto pwf = std::dynamic_pointer_cast<PwfRoomConfig>(_roomConfig);
    if (pwf && pwf->IsCreator)
        ForgetLogged(_matchMaking->CancelPwfMatchMaking(pwf->MatchConfig.MatchToken),
                     "Cancelling the friendly match");
    else
        ForgetLogged(_matchMaking->CancelMatchMaking(), "Cancelling matchmaking");
    UnlistenToMatchMakingEvents();
}

void MonoNetworkRoom::QuickStartMatchmaking(const std::string& matchToken) {
    if (_matchMaking)
        ForgetLogged(_matchMaking->QuickStartMatchmaking(matchToken), "Starting the match early");
}

// Needs a socket in _roomSocketServices, which it dereferences unchecked; CreateRoomSocketServices
// tests that first.
void MonoNetworkRoom::SubscribeNetwork() {
    auto& s = *_roomSocketServices;
    std::weak_ptr<MonoNetworkRoom> self =
        std::static_pointer_cast<MonoNetworkRoom>(shared_from_this());
    // Turns one enum value into a parameterless handler, so the different socket callbacks share
    // one lifetime check and one entry point.
    auto bind = [self](RoomSocketEvent event) {
        return [self, event] {
            if (auto r = self.lock(); r && !r->IsDestroyed()) r->OnSocketEvent(event);
        };
    };
    s.OnConnect = bind(RoomSocketEvent::Connected);
    s.OnReconect = bind(RoomSocketEvent::Reconnected);
    s.OnDisconnect = bind(RoomSocketEvent::Disconnected);
    s.OnRoomNotFound = bind(RoomSocketEvent::RoomNotFound);
    s.OnAuthorizationFailed = bind(RoomSocketEvent::AuthorizationFailed);
    s.OnRoomJoinReject = bind(RoomSocketEvent::JoinRejected);
    s.OnForceClosed = bind(RoomSocketEvent::ForceClosed);
    // The session may end on another thread; the room acts on the main loop.
    auto leave = bind(RoomSocketEvent::Left);
    // The lifetime check sits inside `leave`, so it runs on the main loop when the posted work
    // does. A room destroyed between the post and that moment ignores the event.
    s.OnLeave = [leave] { OnMainLoop(leave); };
    s.OnMessage = [self](const std::string& data, bool reliable) {
        if (auto r = self.lock(); r && !r->IsDestroyed()) r->OnMessage(data, reliable);
    };
}

void MonoNetworkRoom::UnsubscribeNetwork() {
    if (!_roomSocketServices) return;
    auto& s = *_roomSocketServices;
    s.OnConnect = s.OnReconect = s.OnDisconnect = s.OnRoomNotFound = s.OnAuthorizationFailed =
        s.OnRoomJoinReject = s.OnForceClosed = s.OnLeave = nullptr;
    s.OnMessage = nullptr;
}

void MonoNetworkRoom::LeaveRoom() {
    if (!_roomSocketServices) return;
    // While the socket reconnects the leave packet may not get through; the match still ends
    // here (the session raises its leave at once), so the player is never stuck.
    _roomSocketServices->RequestLeave();
    // Dispose comes after RequestLeave because it removes the handlers and closes the socket the
    // request needs. Deleting the stored record last keeps RecoverRoom from resuming a match the
    // player has left.
    Dispose();
    ClientOfflineDataContainer::DeleteLastMatchStartedData(true);
}

// Reached from LeaveRoom, OnDestroy and OnApplicationQuit, possibly in turn: the listener id, the
// ownership flag and the socket pointer are cleared as they are used, so a later call finds
// nothing left to undo.
void MonoNetworkRoom::Dispose() {
    try {
        if (_matchMaking) {
            if (_matchedListener) _matchMaking->TrackerMatched.Remove(_matchedListener);
            _matchedListener = 0;
            if (_ownsMatchMakingCallbacks) _matchMaking->ClearPresenterCallBacks();
            _ownsMatchMakingCallbacks = false;
        }
        UnlistenToMatchMakingEvents();
        _sender->Detach();
        if (!_roomSocketServices) return;
        // Handlers go before ForceClose, so closing the socket from this side is not reported back
        // to the room as a ForceClosed or Left event.
        UnsubscribeNetwork();
        _roomSocketServices->ForceClose();
        _roomSocketServices->Dispose();
        _roomSocketServices.reset();
    } catch (const std::exception& e) {
        Platform::Log::Warning("Disposing the room failed: {}", e.what());
    }
}

void MonoNetworkRoom::SendRecovery() {
    if (_roomSocketServices) _roomSocketServices->SendRecovery();
}

std::string MonoNetworkRoom::GetUserId() const {
    // The user information can be absent as a whole or lack the id; either way the result is an
    // empty string, which callers must be ready for.
    auto info = _gameApi ? _gameApi->UserInfo() : nullptr;
    return info && info->userId ? *info->userId : std::string();
}

std::string MonoNetworkRoom::GetUsername() const {
    auto info = _gameApi ? _gameApi->UserInfo() : nullptr;
    return info && info->name ? *info->name : std::string();
}

int32_t MonoNetworkRoom::GetAvatarId() const {
    auto info = _gameApi ? _gameApi->UserInfo() : nullptr;
    // Zero stands in when there is no user information.
    return info ? info->avatar : 0;
}

// Dispose is virtual, so this runs the derived room's version.
void MonoNetworkRoom::OnDestroy() { Dispose(); }

void MonoNetworkRoom::OnApplicationQuit() { Dispose(); }

} // namespace Scenes::GameRoom
