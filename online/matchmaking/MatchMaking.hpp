#pragma once
// The session's matchmaking: asks the game server for a match in a catalog room (or follows
// the tracker of a friendly match made beforehand), turns each pushed tracker into left and
// joined participants, lets the current presenter decide, and announces the room socket of a
// made match on TrackerMatched. Cancel and the friendly match's early start are REST calls.
// RoomRecoveryMatchCreator builds the room socket of a match being resumed.
//
// One instance of each lives as long as the run (the network installer binds them). Every
// step runs on the main loop. A request that fails ends the matchmaking at once (rather than
// after the fail timer).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/facade/GameApi.hpp"
#include "online/matchmaking/MatchMakingPresenters.hpp"
#include "platform/async/Task.hpp"

namespace Network::Game::Matchmaking {

// How room sockets are made: the address template ("{0}" takes the match id), the app's version
// text and the transport's options.
struct RoomSocketSettings {
    std::string roomUri;
    std::string clientVersion;
    NetworkAdapter::Services::RoomSocketOptions options;
};

RoomSocketFactory MakeRoomSocketFactory(GameApi& api, RoomSocketSettings settings);

class MatchMaking : public std::enable_shared_from_this<MatchMaking> {
public:
    using ParticipantCallback = std::function<void(const MatchParticipant&)>;

    MatchMaking(std::shared_ptr<GameApi> gameApi, RoomSocketSettings settings);

    void CreateNormalMatchMaking(int32_t roomId, Platform::Async::Duration timeoutDuration);
    void CreatePwfMatchMaking(std::string trackerId, Platform::Async::Duration timeoutDuration);
    void SetupPresenterCallBacks(ParticipantCallback joined, ParticipantCallback left,
                                 std::function<void(const std::vector<MatchParticipant>&)> ended,
                                 std::function<void()> canceled, std::function<void()> cancelFailed,
                                 std::function<void(std::exception_ptr)> failed);
    // Forgets the room's callbacks (the room goes).
    void ClearPresenterCallBacks();
    void OnMatchMakingTrackerReceived(const MatchMakingTracker& tracker);

    Platform::Async::Task<void> CancelMatchMaking();
    Platform::Async::Task<void> CancelPwfMatchMaking(std::string matchToken);
    Platform::Async::Task<void> QuickStartMatchmaking(std::string matchToken);

    const std::string& MatchId() const { return _matchId; }
    // The match being resumed.
    void SetMatchId(std::string matchId) { _matchId = std::move(matchId); }
    const std::shared_ptr<MatchMakingPresenterBase>& Presenter() const { return _presenter; }
    const std::vector<MatchParticipant>& LastParticipants() const { return _matchLastParticipants; }

    // The catalog room of the last normal request; the tracker of the last friendly one.
    int32_t onlineRoomId = -1;
    std::string pwfTrackerId;

    Platform::Core::Event<std::shared_ptr<RoomSocketServices>> TrackerMatched;

private:
    void Adopt(std::shared_ptr<MatchMakingPresenterBase> presenter);
    static Platform::Async::Task<void> Request(std::shared_ptr<MatchMaking> self, int32_t roomId,
                                               std::shared_ptr<MatchMakingPresenterBase> presenter);
    Platform::Async::Task<void> Cancel(std::function<Platform::Async::Task<bool>()> call);

    std::shared_ptr<GameApi> _gameApi;
    RoomSocketFactory _socketFactory;
    std::string _matchId;
    ParticipantCallback _participantJoined, _participantLeft;
    std::function<void(const std::vector<MatchParticipant>&)> _trackerEnded;
    std::function<void()> _canceled, _cancelFailed;
    std::function<void(std::exception_ptr)> _trackerFailed;
    std::vector<MatchParticipant> _matchLastParticipants;
    std::shared_ptr<MatchMakingPresenterBase> _presenter;
    uint64_t _presenterListener = 0;
};

class RoomRecoveryMatchCreator {
public:
    explicit RoomRecoveryMatchCreator(RoomSocketFactory socketFactory)
        : _socketFactory(std::move(socketFactory)) {}

    // The room socket of MatchId (the participants are not read).
    std::shared_ptr<RoomSocketServices>
    RoomRecoveryFound(const std::vector<MatchParticipant>& participants = {});

    std::string MatchId;
    Platform::Core::Event<std::shared_ptr<RoomSocketServices>> RoomRecoveryTrackerFound;

private:
    RoomSocketFactory _socketFactory;
};

} // namespace Network::Game::Matchmaking
