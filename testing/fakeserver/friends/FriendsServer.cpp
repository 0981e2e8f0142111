#include "testing/fakeserver/friends/FriendsServer.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>

#include "testing/fakeserver/detail/StoreLocked.hpp"
#include "testing/fakeserver/event/EventServer.hpp"
#include "testing/fakeserver/match/MatchHost.hpp"
#include "testing/fakeserver/rest/RestServer.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"

namespace Testing::FakeServer::Friends {
namespace {

using nlohmann::json;

HttpResponse Refused(const std::string& message) {
    return HttpResponse::Json(json{{"detail", "refused"}, {"message", message}}.dump(), 400);
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void Erase(std::vector<std::string>& list, const std::string& value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

constexpr const char* Alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

} // namespace

void FriendsServer::Install(FakeServer& server, std::shared_ptr<Rest::RestServer> rest,
                            std::shared_ptr<Event::EventServer> events,
                            std::shared_ptr<Match::MatchHost> host) {
    {
        std::lock_guard lock(_mutex);
        _rest = rest;
        _events = events;
        _host = std::move(host);
        _server = &server;
    }
    std::weak_ptr<FriendsServer> weak = shared_from_this();
    auto route = [&](const std::string& method, const std::string& path, bool prefix) {
        HttpHandler handler = [weak, path](const HttpRequest& request) {
            if (auto self = weak.lock()) return self->Handle(request, path);
            return HttpResponse::Text("gone", 503);
        };
        if (prefix)
            server.RoutePrefix(method, path, handler);
        else
            server.Route(method, path, handler);
    };
    route("GET", "/PWF/search/", true);
    route("GET", "/PWF/friendsList", false);
    route("POST", "/PWF/addFriend", false);
    route("POST", "/PWF/DeleteFriends", false);
    route("POST", "/matchmaking/pwf/create", false);
    route("GET", "/matchmaking/pwf/join/", true);
    route("GET", "/matchmaking/pwf/Invitations", false);
    route("GET", "/matchmaking/pwf/invitationCancel/", true);
    route("GET", "/matchmaking/pwf/cancel/", true);
    route("GET", "/matchmaking/pwf/finishEarly/", true);
    // A joiner's cancel names the friendly tracker; other trackers stay the matchmaking's.
    route("GET", "/matchmaking/cancel/pwf-", true);

    // The event socket knows its users by their REST tokens, so pushes reach the right player.
    events->SetTokenCheck([weakRest = std::weak_ptr<Rest::RestServer>(rest)](
                              const std::string& token) -> std::optional<std::string> {
        if (auto r = weakRest.lock()) return r->UserOfToken(token);
        return std::nullopt;
    });
    events->SetHandler(GetOnlineStatusMethod, [weak](const Event::ApiRequest& request) {
        auto self = weak.lock();
        if (!self) return Event::ApiReply::Error("gone");
        std::vector<std::string> friends;
        std::map<std::string, bool> directoryOnline;
        {
            std::lock_guard lock(self->_mutex);
            friends = self->_friends[request.userId];
            for (const auto& id : friends)
                if (auto it = self->_players.find(id); it != self->_players.end())
                    directoryOnline[id] = it->second.online;
        }
        auto sockets = self->_events.lock();
        json statuses = json::object();
        for (const auto& id : friends)
            statuses[id] = directoryOnline[id] || (sockets && sockets->IsUserConnected(id));
        return Event::ApiReply::Data(statuses.dump());
    });
}

void FriendsServer::AnswerLeaderboards() {
    auto events = _events.lock();
    if (!events) return;
    std::weak_ptr<FriendsServer> weak = weak_from_this();
    constexpr int LeagueMethod = 9, AroundMethod = 10, ProfileMethod = 11;
    events->SetHandler(LeagueMethod, [weak](const Event::ApiRequest& request) {
        auto self = weak.lock();
        if (!self) return Event::ApiReply::Error("gone");
        // The asking player is ranked after the directory: the app shows its own row from
        // its own record (the directory knows no name the player chose).
        std::lock_guard lock(self->_mutex);
        std::vector<const Player*> ranked;
        for (const auto& [id, player] : self->_players)
            if (id != request.userId) ranked.push_back(&player);
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const Player* a, const Player* b) { return a->trophy > b->trophy; });
        json top = json::array();
        const auto own = static_cast<int>(ranked.size()) + 1;
        for (size_t i = 0; i < ranked.size(); ++i) {
            const auto& p = *ranked[i];
            top.push_back({{"Name", p.name},
                           {"UserId", p.userId},
                           {"Avatar", p.avatar},
                           {"Wins", p.trophy / 20},
                           {"Trophy", p.trophy},
                           {"Rank", i + 1}});
        }
        return Event::ApiReply::Data(json{{"TopUsers", top}, {"CurrentUserRank", own}}.dump());
    });
    events->SetHandler(AroundMethod, [](const Event::ApiRequest&) {
        return Event::ApiReply::Data(
            json{{"TopUsers", json::array()}, {"DownUsers", json::array()}}.dump());
    });
    events->SetHandler(ProfileMethod, [weak](const Event::ApiRequest& request) {
        auto self = weak.lock();
        if (!self) return Event::ApiReply::Error("gone");
        const json asked = json::parse(request.dataJson, nullptr, false);
        if (!asked.is_string()) return Event::ApiReply::Error("no such user");
        std::lock_guard lock(self->_mutex);
        const auto it = self->_players.find(asked.get<std::string>());
        if (it == self->_players.end()) return Event::ApiReply::Error("no such user");
        const auto& p = it->second;
        return Event::ApiReply::Data(json{{"AvatarSpriteId", p.avatar},
                                          {"Username", p.name},
                                          {"UserId", p.userId},
                                          {"Trophies", p.trophy},
                                          {"Wins", p.trophy / 20},
                                          {"League", 1},
                                          {"Likes", 0}}
                                         .dump());
    });
}

void FriendsServer::SetPlayer(Player player) {
    std::lock_guard lock(_mutex);
    const std::string id = player.userId;
    _players[id] = std::move(player);
}

void FriendsServer::SetStarterFriends(std::vector<std::string> userIds) {
    StoreLocked(_mutex, _starterFriends, std::move(userIds));
}

void FriendsServer::SetFriends(const std::string& userId, std::vector<std::string> friendIds) {
    std::lock_guard lock(_mutex);
    PlayerOf(userId);
    _friends[userId] = std::move(friendIds);
}

std::vector<std::string> FriendsServer::FriendsOf(const std::string& userId) const {
    std::lock_guard lock(_mutex);
    auto it = _friends.find(userId);
    return it == _friends.end() ? std::vector<std::string>{} : it->second;
}

void FriendsServer::SetNow(std::optional<std::chrono::system_clock::time_point> now) {
    StoreLocked(_mutex, _now, now);
}

void FriendsServer::SetMatchWait(std::chrono::seconds wait) { StoreLocked(_mutex, _wait, wait); }

void FriendsServer::SetNextTokens(std::vector<std::string> tokens) {
    StoreLocked(_mutex, _nextTokens, std::move(tokens));
}

void FriendsServer::SetEntry(int entry) { StoreLocked(_mutex, _entry, entry); }

void FriendsServer::SetOnMatched(std::function<void(const FriendlyMatch&)> hook) {
    std::lock_guard lock(_mutex);
    _onMatched = std::move(hook);
}

std::optional<FriendlyMatch> FriendsServer::Match(const std::string& token) const {
    std::lock_guard lock(_mutex);
    for (const auto& m : _matches)
        if (m.token == token) return m;
    return std::nullopt;
}

std::vector<FriendlyMatch> FriendsServer::Matches() const {
    std::lock_guard lock(_mutex);
    return _matches;
}

std::chrono::system_clock::time_point FriendsServer::Now() const {
    return _now ? *_now : std::chrono::system_clock::now();
}

Player& FriendsServer::PlayerOf(const std::string& userId) {
    auto [it, made] = _players.try_emplace(userId);
    if (made) {
        it->second.userId = userId;
        auto& friends = _friends[userId];
        for (const auto& id : _starterFriends)
            if (id != userId && !Contains(friends, id)) friends.push_back(id);
    }
    return it->second;
}

FriendlyMatch* FriendsServer::Find(const std::string& token) {
    for (auto& m : _matches)
        if (m.token == token) return &m;
    return nullptr;
}

std::string FriendsServer::NextToken() {
    for (;;) {
        std::string token;
        if (!_nextTokens.empty()) {
            token = _nextTokens.front();
            _nextTokens.erase(_nextTokens.begin());
        } else {
            unsigned n = static_cast<unsigned>(++_serial) * 2654435761u;
            for (int i = 0; i < 4; ++i, n /= 32)
                token += Alphabet[n % 32];
        }
        if (!Find(token)) return token;
    }
}

// An invitation or a match past its time is gone: no list holds it and no join finds it.
void FriendsServer::DropExpired() {
    const auto now = Now();
    for (auto& m : _matches)
        if (!m.ended && !m.matched && now >= m.expiresAt) {
            m.ended = true;
            m.invited.clear();
        }
}

std::string FriendsServer::MatchInfoJson(const FriendlyMatch& match) const {
    json room{{"id", 9},         {"active", true},      {"name", "Friends"},
              {"entry", _entry}, {"per_match_sec", 60}, {"max_user", match.playersCount},
              {"min_user", 2},   {"room_mode", 0},      {"other_settings", nullptr}};
    return json{{"MatchToken", match.token},
                {"TrackerId", match.trackerId},
                {"RoomConfig", room},
                {"InvitedUsers", match.invited},
                {"ExpiersAtUTC", UtcText(match.expiresAt)}}
        .dump();
}

std::string FriendsServer::InvitationJson(const FriendlyMatch& match) const {
    const auto it = _players.find(match.creator);
    const Player sender = it == _players.end() ? Player{match.creator} : it->second;
    return json{{"TrackerId", match.trackerId},
                {"MatchToken", match.token},
                {"ExpiersAtUTC", UtcText(match.expiresAt)},
                {"Sender",
                 {{"UserId", sender.userId},
                  {"Name", sender.name},
                  {"AvatarId", sender.avatar},
                  {"Trophy", sender.trophy}}},
                {"FriendlyMatchConfig",
                 {{"PlayersCount", match.playersCount},
                  {"MatchType", match.matchType},
                  {"InvitedUsers", match.invited}}}}
        .dump();
}

std::string FriendsServer::InvitationListJson(const std::string& user) const {
    json list = json::array();
    for (const auto& m : _matches)
        if (!m.ended && !m.matched && Contains(m.invited, user))
            list.push_back(json::parse(InvitationJson(m)));
    return list.dump();
}

std::string FriendsServer::TrackerJson(const FriendlyMatch& match) const {
    json participants = json::array();
    for (size_t i = 0; i < match.participants.size(); ++i) {
        const auto& id = match.participants[i];
        const auto it = _players.find(id);
        const Player p = it == _players.end() ? Player{id} : it->second;
        participants.push_back({{"userId", id},
                                {"playerIndex", static_cast<int>(i)},
                                {"reject", false},
                                {"pending", false},
                                {"Isbot", false},
                                {"metaData",
                                 {{"user_id", id},
                                  {"name", p.name},
                                  {"email", ""},
                                  {"exp", 0},
                                  {"avatar_enum", p.avatar},
                                  {"trophy", p.trophy},
                                  {"wins", 0},
                                  {"loses", 0}}}});
    }
    const auto wait = std::chrono::duration_cast<std::chrono::seconds>(match.expiresAt - Now());
    char timeout[64];
    const long long s = std::max<long long>(0, wait.count());
    std::snprintf(timeout, sizeof timeout, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return json{{"id", match.trackerId},
                {"version", match.version},
                {"mmr", 0},
                {"options",
                 {{"category", "pwf"},
                  {"offset", 0},
                  {"minCount", 2},
                  {"maxCount", match.playersCount},
                  {"timeout", timeout}}},
                {"expiry", UtcText(match.expiresAt)},
                {"ended", match.ended},
                {"matched", match.matched},
                {"participants", participants},
                {"botUserIds", json::array()}}
        .dump();
}

void FriendsServer::PushTracker(const FriendlyMatch& match, std::vector<Push>& out) const {
    const std::string tracker = TrackerJson(match);
    for (const auto& id : match.participants)
        out.push_back({id, TrackerPush, tracker});
}

void FriendsServer::PushInvitationList(const std::string& user, std::vector<Push>& out) const {
    out.push_back({user, InvitationListPush, InvitationListJson(user)});
}

// A little after the answer, as the server would: a joiner's room listens by then.
void FriendsServer::Send(std::vector<Push> pushes) {
    if (pushes.empty()) return;
    std::weak_ptr<Event::EventServer> weak = _events;
    auto send = [weak, pushes = std::move(pushes)] {
        auto events = weak.lock();
        if (!events) return;
        for (const auto& p : pushes)
            events->PushEventTo(p.user, p.type, p.json);
    };
    FakeServer* server = nullptr;
    std::chrono::milliseconds delay{0};
    {
        std::lock_guard lock(_mutex);
        server = _server;
        delay = _pushDelay;
    }
    if (server && delay.count() > 0)
        server->PostAfter(delay, send);
    else
        send();
}

void FriendsServer::SetPushDelay(std::chrono::milliseconds delay) {
    StoreLocked(_mutex, _pushDelay, delay);
}

// The room server learns the match and every participant's tokens before the players hear of
// it, so their room sockets are accepted.
void FriendsServer::MarkMatched(FriendlyMatch& match) {
    match.matched = true;
    ++match.version;
    if (_host) {
        _host->Rooms().AddMatch(match.trackerId);
        for (const auto& id : match.participants)
            for (const auto& token : _rest->TokensOf(id))
                _host->Rooms().AddUser(token, id);
    }
}

void FriendsServer::HostMatch(const FriendlyMatch& match) {
    std::shared_ptr<Match::MatchHost> host;
    std::vector<Match::SeatInfo> seats;
    Match::MatchRules rules;
    FakeServer* server = nullptr;
    std::chrono::milliseconds delay{0};
    {
        std::lock_guard lock(_mutex);
        host = _host;
        server = _server;
        delay = _pushDelay;
        rules.entry = _entry;
        for (const auto& id : match.participants) {
            const Player& p = PlayerOf(id);
            Match::SeatInfo seat;
            seat.userId = id;
            seat.name = p.name;
            seat.avatar = p.avatar;
            seat.trophy = p.trophy;
            seats.push_back(seat);
        }
    }
    if (!host) return;
    const std::string id = match.trackerId;
    // The start command follows the tracker on another socket: the pushes go first.
    if (server)
        server->PostAfter(delay + std::chrono::milliseconds(50),
                          [host, id, seats, rules] { host->Host(id, seats, rules); });
    else
        host->Host(id, seats, rules);
}

HttpResponse FriendsServer::Handle(const HttpRequest& request, const std::string& route) {
    const std::string user = _rest ? _rest->UserOf(request) : std::string();
    if (user.empty()) return HttpResponse::Text("", 401);
    {
        std::lock_guard lock(_mutex);
        if (auto it = _failures.find(route); it != _failures.end() && it->second.second > 0) {
            const int status = it->second.first;
            if (--it->second.second == 0) _failures.erase(it);
            return HttpResponse::Text("scripted failure", status);
        }
    }
    std::string arg;
    if (route.back() == '/' || route.back() == '-') {
        arg = Rest::DecodeSegment(request.path.substr(route.size()));
        if (arg.empty() || arg.find('/') != std::string::npos)
            return HttpResponse::Text("not found", 404);
        if (route.back() == '-') arg = "pwf-" + arg;
    }
    {
        std::lock_guard lock(_mutex);
        PlayerOf(user);
    }
    if (route == "/PWF/search/") return Search(user, arg);
    if (route == "/PWF/friendsList") return FriendsList(user);
    if (route == "/PWF/addFriend") return AddFriend(user, request.body);
    if (route == "/PWF/DeleteFriends") return RemoveFriends(user, request.body);
    if (route == "/matchmaking/pwf/create") return Create(user, request.body);
    if (route == "/matchmaking/pwf/join/") return Join(user, arg);
    if (route == "/matchmaking/pwf/Invitations") return Invitations(user);
    if (route == "/matchmaking/pwf/invitationCancel/") return RejectInvitation(user, arg);
    if (route == "/matchmaking/pwf/cancel/") return CancelMatch(user, arg);
    if (route == "/matchmaking/pwf/finishEarly/") return FinishEarly(user, arg);
    if (route == "/matchmaking/cancel/pwf-") return LeaveMatch(user, arg);
    return HttpResponse::Text("not found", 404);
}

HttpResponse FriendsServer::Search(const std::string& user, const std::string& text) {
    std::lock_guard lock(_mutex);
    // Every account that has logged in is in the directory, met or not.
    if (!_players.count(text) && _rest && !_rest->TokensOf(text).empty()) PlayerOf(text);
    auto it = _players.find(text);
    if (it == _players.end() || text == user) return HttpResponse::Json("null");
    const Player& p = it->second;
    return HttpResponse::Json(json{{"UserId", p.userId},
                                   {"Name", p.name},
                                   {"AvatarId", p.avatar},
                                   {"IsAlreadyFriend", Contains(_friends[user], p.userId)}}
                                  .dump());
}

HttpResponse FriendsServer::FriendsList(const std::string& user) {
    std::lock_guard lock(_mutex);
    json list = json::array();
    for (const auto& id : _friends[user]) {
        const Player& p = PlayerOf(id);
        list.push_back(
            {{"UserId", p.userId}, {"Name", p.name}, {"AvatarId", p.avatar}, {"Trophy", p.trophy}});
    }
    return HttpResponse::Json(list.dump());
}

HttpResponse FriendsServer::AddFriend(const std::string& user, const std::string& body) {
    const json parsed = json::parse(body, nullptr, false);
    const std::string id =
        parsed.is_object() && parsed.contains("friendId") && parsed["friendId"].is_string()
            ? parsed["friendId"].get<std::string>()
            : std::string();
    std::lock_guard lock(_mutex);
    if (id.empty() || id == user || !_players.count(id)) return HttpResponse::Json("false");
    auto& mine = _friends[user];
    if (!Contains(mine, id)) mine.push_back(id);
    auto& theirs = _friends[id];
    if (!Contains(theirs, user)) theirs.push_back(user);
    return HttpResponse::Json("true");
}

HttpResponse FriendsServer::RemoveFriends(const std::string& user, const std::string& body) {
    const json parsed = json::parse(body, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("friendsToRemove") ||
        !parsed["friendsToRemove"].is_array())
        return HttpResponse::Json("false");
    std::lock_guard lock(_mutex);
    for (const auto& id : parsed["friendsToRemove"]) {
        if (!id.is_string()) continue;
        Erase(_friends[user], id.get<std::string>());
        Erase(_friends[id.get<std::string>()], user);
    }
    return HttpResponse::Json("true");
}

HttpResponse FriendsServer::Create(const std::string& user, const std::string& body) {
    const json parsed = json::parse(body, nullptr, false);
    if (!parsed.is_object()) return Refused("The body must be a match request");
    const int players = parsed.value("PlayersCount", 0);
    if (players < 2 || players > 6) return Refused("PlayersCount must be 2 to 6");
    std::vector<std::string> invited;
    if (parsed.contains("InvitedUsers") && parsed["InvitedUsers"].is_array())
        for (const auto& id : parsed["InvitedUsers"])
            if (id.is_string()) invited.push_back(id.get<std::string>());
    const FriendlyMatch match = MakeMatch(user, players, parsed.value("MatchType", 0), invited);
    std::lock_guard lock(_mutex);
    return HttpResponse::Json(MatchInfoJson(match));
}

FriendlyMatch FriendsServer::CreateMatchFor(const std::string& creator, int playersCount,
                                            std::vector<std::string> invited) {
    return MakeMatch(creator, playersCount, 0, std::move(invited));
}

FriendlyMatch FriendsServer::MakeMatch(const std::string& user, int players, int matchType,
                                       std::vector<std::string> invited) {
    std::vector<Push> pushes;
    FriendlyMatch match;
    {
        std::lock_guard lock(_mutex);
        DropExpired();
        PlayerOf(user);
        match.token = NextToken();
        match.trackerId = "pwf-" + match.token;
        match.creator = user;
        match.playersCount = players;
        match.matchType = matchType;
        match.participants = {user};
        match.expiresAt = Now() + _wait;
        for (const auto& id : invited)
            if (id != user && !Contains(match.invited, id)) match.invited.push_back(id);
        _matches.push_back(match);
        for (const auto& id : match.invited) {
            pushes.push_back({id, InvitationPush, InvitationJson(match)});
            PushInvitationList(id, pushes);
        }
        PushTracker(match, pushes);
    }
    Send(std::move(pushes));
    return match;
}

void FriendsServer::FailNext(const std::string& route, int status, int times) {
    std::lock_guard lock(_mutex);
    _failures[route] = {status, times};
}

HttpResponse FriendsServer::Join(const std::string& user, const std::string& token) {
    std::vector<Push> pushes;
    std::string answer;
    std::optional<FriendlyMatch> matched;
    std::function<void(const FriendlyMatch&)> hook;
    {
        std::lock_guard lock(_mutex);
        DropExpired();
        FriendlyMatch* match = Find(token);
        if (!match || match->ended || match->matched) return Refused("No open match has this code");
        if (!Contains(match->participants, user)) {
            if (static_cast<int>(match->participants.size()) >= match->playersCount)
                return Refused("The match is full");
            match->participants.push_back(user);
            ++match->version;
        }
        const bool wasInvited = Contains(match->invited, user);
        Erase(match->invited, user);
        if (static_cast<int>(match->participants.size()) == match->playersCount) {
            const auto invited = match->invited;
            match->invited.clear();
            MarkMatched(*match);
            for (const auto& id : invited)
                PushInvitationList(id, pushes);
            matched = *match;
            hook = _onMatched;
        }
        answer = MatchInfoJson(*match);
        if (wasInvited) PushInvitationList(user, pushes);
        PushTracker(*match, pushes);
    }
    Send(std::move(pushes));
    if (matched) {
        HostMatch(*matched);
        if (hook) hook(*matched);
    }
    return HttpResponse::Json(answer);
}

HttpResponse FriendsServer::Invitations(const std::string& user) {
    std::lock_guard lock(_mutex);
    DropExpired();
    return HttpResponse::Json(InvitationListJson(user));
}

HttpResponse FriendsServer::RejectInvitation(const std::string& user, const std::string& token) {
    std::vector<Push> pushes;
    {
        std::lock_guard lock(_mutex);
        FriendlyMatch* match = Find(token);
        if (!match || !Contains(match->invited, user)) return HttpResponse::Json("false");
        Erase(match->invited, user);
        PushInvitationList(user, pushes);
    }
    Send(std::move(pushes));
    return HttpResponse::Json("true");
}

HttpResponse FriendsServer::CancelMatch(const std::string& user, const std::string& token) {
    std::vector<Push> pushes;
    {
        std::lock_guard lock(_mutex);
        FriendlyMatch* match = Find(token);
        if (!match || match->creator != user || match->matched) return HttpResponse::Json("false");
        match->ended = true;
        ++match->version;
        const auto invited = match->invited;
        match->invited.clear();
        for (const auto& id : invited)
            PushInvitationList(id, pushes);
        PushTracker(*match, pushes);
    }
    Send(std::move(pushes));
    return HttpResponse::Json("true");
}

HttpResponse FriendsServer::LeaveMatch(const std::string& user, const std::string& trackerId) {
    std::vector<Push> pushes;
    {
        std::lock_guard lock(_mutex);
        FriendlyMatch* match = nullptr;
        for (auto& m : _matches)
            if (m.trackerId == trackerId) match = &m;
        if (!match || match->matched || match->creator == user ||
            !Contains(match->participants, user))
            return HttpResponse::Json("false");
        PushTracker(*match, pushes); // the leaver hears the tracker without itself too
        Erase(match->participants, user);
        ++match->version;
        for (auto& p : pushes)
            p.json = TrackerJson(*match);
    }
    Send(std::move(pushes));
    return HttpResponse::Json("true");
}

HttpResponse FriendsServer::FinishEarly(const std::string& user, const std::string& token) {
    std::vector<Push> pushes;
    std::optional<FriendlyMatch> matched;
    std::function<void(const FriendlyMatch&)> hook;
    {
        std::lock_guard lock(_mutex);
        DropExpired();
        FriendlyMatch* match = Find(token);
        if (!match || match->creator != user || match->ended || match->matched ||
            match->participants.size() < 2)
            return HttpResponse::Json("false");
        const auto invited = match->invited;
        match->invited.clear();
        MarkMatched(*match);
        matched = *match;
        hook = _onMatched;
        for (const auto& id : invited)
            PushInvitationList(id, pushes);
        PushTracker(*match, pushes);
    }
    Send(std::move(pushes));
    HostMatch(*matched);
    if (hook) hook(*matched);
    return HttpResponse::Json("true");
}

} // namespace Testing::FakeServer::Friends
