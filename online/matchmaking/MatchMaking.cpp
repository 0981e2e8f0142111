/*
 * Carries one matchmaking at a time from the request to the room socket. A Create call makes a
 * presenter, and Adopt connects its outcomes to the stored callbacks and starts its fail timer.
 * The match id comes from the server's answer, or at once from the tracker id of a friendly match.
 * Pushed trackers are first turned into left and joined reports and then handed to the presenter,
 * which decides the outcome. Coroutines hold shared pointers while they wait, since the
 * matchmaking may be replaced in the meantime.
 */
#include "online/matchmaking/MatchMaking.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"

namespace Network::Game::Matchmaking {

using Platform::Async::Task;

namespace {

// Replaces the first "{0}"; the 3 is the marker's length. "room/{0}/x" with id "m7" gives
// "room/m7/x", and a pattern without the marker comes back unchanged.
std::string Fill(const std::string& pattern, const std::string& matchId) {
    std::string url = pattern;
    const auto at = url.find("{0}");
    if (at != std::string::npos) url.replace(at, 3, matchId);
    return url;
}

} // namespace

// The returned factory and the token readers it creates keep a raw pointer to the facade's broker.
// The facade must therefore outlive the factory and the sockets made by it.
RoomSocketFactory MakeRoomSocketFactory(GameApi& api, RoomSocketSettings settings) {
    auto* broker = &api.Broker();
    return [broker, settings](const std::string& matchId) {
        // The token is read at every connection attempt, so a renewed session is used.
        auto token = [broker] {
            auto info = broker->userInfo();
            // Without user info or a token the socket is given an empty string.
            return info && info->token ? *info->token : std::string();
        };
        return RoomSocketServices::Create(token, Fill(settings.roomUri, matchId),
                                          settings.clientVersion, settings.options);
    };
}

MatchMaking::MatchMaking(std::shared_ptr<GameApi> gameApi, RoomSocketSettings settings)
    : _gameApi(std::move(gameApi)) {
    // Reads the member because the parameter has already been moved from. Without a facade the
    // socket factory stays empty, which the presenters test before calling it.
    if (_gameApi) _socketFactory = MakeRoomSocketFactory(*_gameApi, std::move(settings));
}

// Makes the given presenter the current one. The old presenter first loses its listener and timer,
// so its timeout can no longer report a failure to callbacks now meant for the new matchmaking.
void MatchMaking::Adopt(std::shared_ptr<MatchMakingPresenterBase> presenter) {
    if (_presenter) {
        _presenter->MatchMakingTrackerMatched.Remove(_presenterListener);
        _presenter->CancelFailTimer();
    }
    _presenter = std::move(presenter);
    // This object owns the presenter, so a strong pointer inside the presenter's callbacks would
    // form a cycle and neither would be freed.
    std::weak_ptr<MatchMaking> self = weak_from_this();
    _presenterListener = _presenter->MatchMakingTrackerMatched.Add(
        [self](const std::shared_ptr<RoomSocketServices>& socket) {
            if (auto matchMaking = self.lock()) matchMaking->TrackerMatched.Raise(socket);
        });
    // The room's callback is looked up when the event happens, so SetupPresenterCallBacks may also
    // be called after the presenter is adopted.
    _presenter->TrackerEnded = [self](const std::vector<MatchParticipant>& participants) {
        if (auto m = self.lock(); m && m->_trackerEnded) m->_trackerEnded(participants);
    };
    _presenter->TrackerFailed = [self](std::exception_ptr error) {
        if (auto m = self.lock(); m && m->_trackerFailed) m->_trackerFailed(error);
    };
    // Starts from an empty list, so everyone in the first tracker is reported as joined.
    _matchLastParticipants.clear();
    _presenter->StartFailTimer();
}

void MatchMaking::CreateNormalMatchMaking(int32_t roomId,
                                          Platform::Async::Duration timeoutDuration) {
    onlineRoomId = roomId;
    // Until the server answers there is no id, and Cancel refuses to run instead of cancelling the
    // previous match.
    _matchId.clear();
    auto presenter = std::make_shared<NormalMatchMakingPresenter>(_socketFactory, timeoutDuration);
    Adopt(presenter);
    if (!_gameApi || !_gameApi->APIServices()) {
        // Fails through the presenter, so the room hears of it as of other failures. This happens
        // inside the call, so the failed callback has to be set beforehand.
        presenter->Fail(std::make_exception_ptr(
            std::logic_error("matchmaking needs the game server's REST services")));
        return;
    }
    // Nobody awaits the request; the shared pointer passed in keeps this object alive until it
    // ends.
    Platform::Async::Forget(Request(shared_from_this(), roomId, presenter));
}

Task<void> MatchMaking::Request(std::shared_ptr<MatchMaking> self, int32_t roomId,
                                std::shared_ptr<MatchMakingPresenterBase> presenter) {
    auto api = self->_gameApi;
    std::exception_ptr failure;
    std::string matchId;
    try {
        auto call =
            api->CallApi([api, roomId] { return api->APIServices()->RequestMatchAsync(roomId); });
        matchId = co_await call;
    } catch (const Platform::Async::OperationCanceledException&) {
        // A cancelled request ends quietly: no failure is reported and the presenter's timer is
        // left as it is.
        co_return;
    } catch (...) {
        // Kept until after the check for a newer presenter, so a failure of a replaced matchmaking
        // is neither logged nor reported.
        failure = std::current_exception();
    }
    // A later matchmaking replaced this one: its answer is not ours.
    if (self->_presenter != presenter) co_return;
    if (failure) {
        Platform::Log::Error("The match request failed: {}",
                             Platform::Async::DescribeException(failure));
        presenter->Fail(failure);
        co_return;
    }
    // The id is stored twice: here for cancelling, and in the presenter for building the room
    // address.
    self->_matchId = matchId;
    presenter->MatchId = matchId;
}

// The match already exists, so no request is sent. The tracker id serves as the match id at once,
// which also makes cancelling possible right away.
void MatchMaking::CreatePwfMatchMaking(std::string trackerId,
                                       Platform::Async::Duration timeoutDuration) {
    pwfTrackerId = trackerId;
    auto presenter = std::make_shared<PwfMatchMakingPresenter>(_socketFactory, timeoutDuration);
    Adopt(presenter);
    _matchId = trackerId;
    presenter->MatchId = trackerId;
}

// An empty function is allowed for each callback, as each is tested before it is called.
void MatchMaking::SetupPresenterCallBacks(
    ParticipantCallback joined, ParticipantCallback left,
    std::function<void(const std::vector<MatchParticipant>&)> ended, std::function<void()> canceled,
    std::function<void()> cancelFailed, std::function<void(std::exception_ptr)> failed) {
    _participantJoined = std::move(joined);
    _participantLeft = std::move(left);
    _trackerEnded = std::move(ended);
    _canceled = std::move(canceled);
    _cancelFailed = std::move(cancelFailed);
    _trackerFailed = std::move(failed);
}

void MatchMaking::ClearPresenterCallBacks() {
    _participantJoined = _participantLeft = nullptr;
    _trackerEnded = nullptr;
    _canceled = _cancelFailed = nullptr;
    _trackerFailed = nullptr;
    // The presenter stays in place, but its timer must not run on for a room that has gone.
    if (_presenter) _presenter->CancelFailTimer();
}

void MatchMaking::OnMatchMakingTrackerReceived(const MatchMakingTracker& tracker) {
    // A callback below may release the last outside reference to this object.
    auto keep = shared_from_this();
    const auto& list = tracker.participants;
    auto has = [](const std::vector<MatchParticipant>& in, const NetworkAdapter::Json::Text& id) {
        return std::any_of(in.begin(), in.end(),
                           [&](const MatchParticipant& p) { return p.userId == id; });
    };
    std::vector<MatchParticipant> left;
    std::vector<MatchParticipant> kept;
    // With A and B known and B and C in the tracker, A goes to left and B to kept. A is then
    // reported as left and C as joined, and the list ends as B, C.
    for (const auto& known : _matchLastParticipants)
        (has(list, known.userId) ? kept : left).push_back(known);
    // Updated before the callbacks run, so LastParticipants no longer contains those who are
    // reported as left.
    _matchLastParticipants = std::move(kept);
    for (const auto& p : left)
        if (_participantLeft) _participantLeft(p);
    for (const auto& p : list) {
        // Checks the growing list, so a user id that appears twice in one tracker is reported as
        // joined once.
        if (has(_matchLastParticipants, p.userId)) continue;
        Platform::Log::Info("User {} matched", p.userId.value_or(""));
        _matchLastParticipants.push_back(p);
        if (_participantJoined) _participantJoined(p);
    }
    // Comes last, so the room knows the participants before the presenter declares the match made
    // or failed.
    if (_presenter) _presenter->TrackerReceived(tracker);
}

// Shared by both kinds of cancel. As this is a coroutine, its logic errors reach the caller when
// the task is awaited.
Task<void> MatchMaking::Cancel(std::function<Task<bool>()> call) {
    auto keep = shared_from_this();
    if (!_gameApi || !_gameApi->APIServices())
        throw std::logic_error("matchmaking has no REST services to cancel with");
    if (_matchId.empty()) {
        Platform::Log::Error("MatchMaking should not canceled before match making.");
        throw std::logic_error("MatchMaking should not canceled before match making.");
    }
    // Remembers the presenter from before the wait, so the timer of a later matchmaking is not
    // stopped by this answer.
    auto presenter = _presenter;
    auto request = _gameApi->CallApi(call);
    const bool canceled = co_await request;
    // A refusal leaves the timer running, because the matchmaking goes on. If the call throws,
    // neither callback runs.
    if (canceled) {
        if (_canceled) _canceled();
        if (presenter) presenter->CancelFailTimer();
    } else if (_cancelFailed) {
        _cancelFailed();
    }
}

Task<void> MatchMaking::CancelMatchMaking() {
    auto api = _gameApi;
    // Copied, so the request names the right match even if a new matchmaking changes _matchId
    // meanwhile. The lambda may use the facade unchecked, since Cancel tests it first.
    const std::string matchId = _matchId;
    return Cancel([api, matchId] { return api->APIServices()->MatchCancelAsync(matchId); });
}

Task<void> MatchMaking::CancelPwfMatchMaking(std::string matchToken) {
    auto api = _gameApi;
    return Cancel(
        [api, matchToken] { return api->APIServices()->CancelFrindlyMatchAsync(matchToken); });
}

Task<void> MatchMaking::QuickStartMatchmaking(std::string matchToken) {
    auto keep = shared_from_this();
    auto api = _gameApi;
    // Ends without an error when there are no services, unlike Cancel, which throws.
    if (!api || !api->APIServices()) co_return;
    auto request = api->CallApi(
        [api, matchToken] { return api->APIServices()->FinishEarlyPWFMatchAsync(matchToken); });
    co_await request;
}

std::shared_ptr<RoomSocketServices>
RoomRecoveryMatchCreator::RoomRecoveryFound(const std::vector<MatchParticipant>&) {
    // MatchId has to be set beforehand. Without a socket factory, both the listeners and the
    // caller receive null.
    auto socket = _socketFactory ? _socketFactory(MatchId) : nullptr;
    RoomRecoveryTrackerFound.Raise(socket);
    Platform::Log::Info("Room founded with id : {}", MatchId);
    return socket;
}

} // namespace Network::Game::Matchmaking
