#pragma once
// Friends and friendly matches on the loopback server: a directory of players, each player's
// friends list (search by user id, add, remove), the friends' online marks over the event
// socket, and friendly matches (create with invitations, join by code, the invitation list,
// reject, cancel, a joiner's cancel, quick start). A match's tracker and the invitations go out
// as event-socket pushes to the players concerned (types 0, 1 and 2); a matched match is played
// by the match host like any other (its room socket knows the match and the players' tokens
// before the tracker says matched), and the hook hears of it.
// Handlers run on the server's thread; every public operation may be called from any thread.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/fakeserver/FakeServer.hpp"

namespace Testing::FakeServer {
namespace Rest {
class RestServer;
}
namespace Event {
class EventServer;
}
namespace Match {
class MatchHost;
}
} // namespace Testing::FakeServer

namespace Testing::FakeServer::Friends {

struct Player {
    std::string userId;
    std::string name = "Player";
    int avatar = 3;
    int trophy = 0;
    bool online = false; // directory players without a socket: shown online when set
};

// One friendly match as the server keeps it.
struct FriendlyMatch {
    std::string token;     // the four-character join code
    std::string trackerId; // "pwf-" + token: the tracker and the room's match id
    std::string creator;
    int playersCount = 4;
    int matchType = 0;
    std::vector<std::string> invited;      // invitations still open, in the order sent
    std::vector<std::string> participants; // the creator first, then joiners
    std::chrono::system_clock::time_point expiresAt;
    int version = 0;
    bool ended = false;
    bool matched = false;
};

class FriendsServer : public std::enable_shared_from_this<FriendsServer> {
public:
    // Replaces the REST interface's friends and friendly-match routes on `server`, answers the
    // online-status call on `events` and names the event socket's users by their tokens.
    void Install(FakeServer& server, std::shared_ptr<Rest::RestServer> rest,
                 std::shared_ptr<Event::EventServer> events,
                 std::shared_ptr<Match::MatchHost> host = nullptr);

    // Directory players (search finds them by id); a session user unknown here joins the
    // directory on its first call with the default name.
    void SetPlayer(Player player);
    // The league leaderboard (the directory by trophies, the asking player after them) and a
    // player's mini profile over the event socket, for local play; tests script their own.
    void AnswerLeaderboards();
    // Every player met for the first time starts with these friends (none by default).
    void SetStarterFriends(std::vector<std::string> userIds);
    void SetFriends(const std::string& userId, std::vector<std::string> friendIds);
    std::vector<std::string> FriendsOf(const std::string& userId) const;

    // The server's idea of now (the test's manual clock); nothing: the wall clock.
    void SetNow(std::optional<std::chrono::system_clock::time_point> now);
    // How long a friendly match waits for its players.
    void SetMatchWait(std::chrono::seconds wait);
    // The join codes handed out next, in order (then generated ones).
    void SetNextTokens(std::vector<std::string> tokens);
    // The entry of friendly rooms (the init data's PWFEntry should say the same).
    void SetEntry(int entry);
    // Wall time between an answer and the pushes it causes (200 ms; 0: at once).
    void SetPushDelay(std::chrono::milliseconds delay);
    // Called on the server's thread when a match is matched, after the room server has it.
    void SetOnMatched(std::function<void(const FriendlyMatch&)> hook);

    // Another player creates a match (as its create request would), with the same pushes.
    FriendlyMatch CreateMatchFor(const std::string& creator, int playersCount,
                                 std::vector<std::string> invited);
    // The next `times` requests of a route ("/PWF/friendsList", "/matchmaking/pwf/join/", ...)
    // are answered with `status` instead.
    void FailNext(const std::string& route, int status, int times = 1);

    std::optional<FriendlyMatch> Match(const std::string& token) const;
    std::vector<FriendlyMatch> Matches() const;

    static constexpr int GetOnlineStatusMethod = 0;
    static constexpr int TrackerPush = 0, InvitationPush = 1, InvitationListPush = 2;

private:
    HttpResponse Handle(const HttpRequest& request, const std::string& route);
    HttpResponse Search(const std::string& user, const std::string& text);
    HttpResponse FriendsList(const std::string& user);
    HttpResponse AddFriend(const std::string& user, const std::string& body);
    HttpResponse RemoveFriends(const std::string& user, const std::string& body);
    HttpResponse Create(const std::string& user, const std::string& body);
    // Under no lock; the match as made.
    FriendlyMatch MakeMatch(const std::string& user, int players, int matchType,
                            std::vector<std::string> invited);
    HttpResponse Join(const std::string& user, const std::string& token);
    HttpResponse Invitations(const std::string& user);
    HttpResponse RejectInvitation(const std::string& user, const std::string& token);
    HttpResponse CancelMatch(const std::string& user, const std::string& token);
    HttpResponse LeaveMatch(const std::string& user, const std::string& trackerId);
    HttpResponse FinishEarly(const std::string& user, const std::string& token);

    // Under the lock.
    std::chrono::system_clock::time_point Now() const;
    Player& PlayerOf(const std::string& userId);
    FriendlyMatch* Find(const std::string& token);
    std::string NextToken();
    void DropExpired();
    std::string MatchInfoJson(const FriendlyMatch& match) const;
    std::string InvitationJson(const FriendlyMatch& match) const;
    std::string InvitationListJson(const std::string& user) const;
    std::string TrackerJson(const FriendlyMatch& match) const;
    void MarkMatched(FriendlyMatch& match);
    // After the pushes: the host deals and sends the start command.
    void HostMatch(const FriendlyMatch& match);

    // Pushes gathered under the lock and sent after it.
    struct Push {
        std::string user;
        int type;
        std::string json;
    };
    void Send(std::vector<Push> pushes);
    void PushTracker(const FriendlyMatch& match, std::vector<Push>& out) const;
    void PushInvitationList(const std::string& user, std::vector<Push>& out) const;

    mutable std::mutex _mutex;
    std::shared_ptr<Rest::RestServer> _rest;
    std::weak_ptr<Event::EventServer> _events;
    std::shared_ptr<Match::MatchHost> _host;
    FakeServer* _server = nullptr;
    std::map<std::string, Player> _players;
    std::map<std::string, std::vector<std::string>> _friends;
    std::vector<std::string> _starterFriends;
    std::optional<std::chrono::system_clock::time_point> _now;
    std::chrono::seconds _wait{60};
    std::vector<std::string> _nextTokens;
    int _entry = 0;
    std::chrono::milliseconds _pushDelay{200};
    int _serial = 0;
    std::vector<FriendlyMatch> _matches;
    std::function<void(const FriendlyMatch&)> _onMatched;
    std::map<std::string, std::pair<int, int>> _failures; // route -> (status, times)
};

} // namespace Testing::FakeServer::Friends
