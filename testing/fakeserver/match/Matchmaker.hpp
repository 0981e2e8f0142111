#pragma once
// Matchmaking on the loopback server: "matchmaking/request/{room}" puts the caller into the
// room's open match and answers its id; every change is pushed to the match's people as a
// tracker over the event socket (push type 0). The match is made (matched and ended) when as
// many people as `people` joined, or `fillAfter` after the first one (the empty seats then
// get bots); the room socket opens for it and MatchHost plays it. "matchmaking/cancel/{id}"
// takes a person out of a match not yet made (true) and is refused (false) afterwards.
// CheckRoomRecovery (socket method 5) answers whether the caller's match still runs. Each
// person plays with the figures the REST server keeps for them, and their result is kept there.
// Every operation may be called from any thread.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/fakeserver/match/MatchHost.hpp"
#include "wire/records/MatchRecords.hpp"

namespace Testing::FakeServer {
class FakeServer;
namespace Rest {
class RestServer;
}
namespace Event {
class EventServer;
}
} // namespace Testing::FakeServer

namespace Testing::FakeServer::Match {

struct MatchmakerOptions {
    int seats = 4;  // seats of every match
    int people = 2; // people that make the match at once
    // After the first person, the empty seats get bots; zero: only `people` make a match.
    std::chrono::milliseconds fillAfter{3000};
    // Wall time between the request's answer and the pushes that follow it.
    std::chrono::milliseconds pushDelay{30};
    // No pushes at all (a server that never decides: the client's fail timer ends the wait).
    bool silent = false;
    // The bots' names, taken in turn; empty: the built-in six.
    std::vector<std::string> botNames;
    // The name and avatar of a person the matchmaker was told nothing of; none: the fixture
    // user's.
    std::optional<SeatInfo> profile;
};

class Matchmaker : public std::enable_shared_from_this<Matchmaker> {
public:
    static constexpr int CheckRoomRecoveryMethod = 5;

    Matchmaker(std::shared_ptr<MatchHost> host, MatchmakerOptions options = {});

    // Takes over the REST endpoints and the recovery question; the room socket's users are
    // registered from the bearer tokens of the requests.
    void Install(FakeServer& server, const std::shared_ptr<Rest::RestServer>& rest,
                 const std::shared_ptr<Event::EventServer>& events);

    void SetOptions(MatchmakerOptions options);
    // The rules of a room's matches (entry, prize, mode); unknown rooms play for nothing.
    void SetRoomRules(int roomId, MatchRules rules);
    // The name and avatar a person sits with. Their figures (coins, trophies, experience,
    // record) are the REST server's: a match starts from them and its results change them.
    void SetPlayer(const std::string& userId, SeatInfo info);
    // Makes an open match now (bots fill the empty seats).
    void Seal(const std::string& matchId);

    std::vector<std::string> Matches() const;
    std::vector<NetworkAdapter::Entities::MatchParticipant>
    Participants(const std::string& matchId) const;
    int Requests() const;
    int Cancels() const;

private:
    struct Open {
        std::string id;
        int roomId = 0;
        bool made = false;
        std::vector<NetworkAdapter::Entities::MatchParticipant> participants;
        int version = 0;
    };

    std::optional<std::string> Request(const std::string& userId, const std::string& token,
                                       int roomId);
    bool Cancel(const std::string& userId, const std::string& matchId);
    // Under the lock: the tracker of `match` to all its people, after the push delay.
    void PushLocked(const Open& match);
    void SealLocked(Open& match);

    std::shared_ptr<MatchHost> _host;
    FakeServer* _server = nullptr;
    std::weak_ptr<Event::EventServer> _events;
    std::weak_ptr<Rest::RestServer> _rest;
    mutable std::mutex _mutex;
    MatchmakerOptions _options;
    std::map<std::string, Open> _matches;
    std::map<int, MatchRules> _rules;
    std::map<std::string, SeatInfo> _players;
    int _serial = 0;
    int _requests = 0;
    int _cancels = 0;
};

} // namespace Testing::FakeServer::Match
