/*
 * Groups callers into matches by room, tells the people of a match about each change and hands a
 * full one to the match host. Install wires the REST, event and host callbacks to one Matchmaker
 * and has to run first, since it sets the server pointers without the mutex. From then on Request
 * and Cancel edit the open matches under `_mutex`, and SealLocked closes one, adds the bots and
 * schedules its start. Whatever leaves later (pushes, the fill timer, the start) goes through the
 * server's PostAfter with values captured under the lock, so it doesn't depend on the match's
 * later state.
 */
#include "testing/fakeserver/match/Matchmaker.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/detail/StoreLocked.hpp"
#include "testing/fakeserver/event/EventServer.hpp"
#include "testing/fakeserver/rest/Fixtures.hpp"
#include "testing/fakeserver/rest/RestServer.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"
#include "wire/records/MatchRecords.hpp"

namespace Testing::FakeServer::Match {

using namespace NetworkAdapter::Entities;

namespace {

const char* const BotNames[] = {"Dara", "Mina", "Kian", "Sara", "Arash", "Nima"};

// The prefix has to stand at position 0 in exactly this case; 7 is its length, so "Bearer abc"
// gives "abc".
std::optional<std::string> BearerOf(const HttpRequest& request) {
    auto header = request.Header("Authorization");
    if (!header || header->rfind("Bearer ", 0) != 0) return std::nullopt;
    return header->substr(7);
}

// A player the matchmaker was told nothing of sits as the profile the REST answers give
// every user: the name the menu shows, whole.
const SeatInfo& ProfileSeat() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. The user id is left unset; Request takes only the name and avatar from here.
    static const SeatInfo seat = [] {
        const auto user = nlohmann::json::parse(Rest::Fixtures::InitData).at("User");
        SeatInfo info;
        info.name = user.at("name").get<std::string>();
        info.avatar = user.at("avatar_enum").get<int32_t>();
        return info;
    }();
    return seat;
}

} // namespace

Matchmaker::Matchmaker(std::shared_ptr<MatchHost> host, MatchmakerOptions options)
    : _host(std::move(host)), _options(options) {}

void Matchmaker::Install(FakeServer& server, const std::shared_ptr<Rest::RestServer>& rest,
                         const std::shared_ptr<Event::EventServer>& events) {
    _server = &server;
    _events = events;
    _rest = rest;
    // The callbacks hold weak pointers so that the servers don't keep the matchmaker alive.
    // shared_from_this needs the object to be owned by a shared_ptr already, otherwise it throws.
    std::weak_ptr<Matchmaker> weak = shared_from_this();
    rest->Override("matchmaking/request/{}",
                   [weak](const HttpRequest& request, const std::string& user,
                          const std::vector<std::string>& args) -> std::optional<HttpResponse> {
                       auto self = weak.lock();
                       if (!self || args.empty()) return std::nullopt;
                       int room = 0;
                       try {
                           // Text without leading digits and numbers too large for an int both
                           // throw, and both are answered with 400.
                           room = std::stoi(args[0]);
                       } catch (const std::exception&) {
                           return HttpResponse::Text("bad room", 400);
                       }
                       auto token = BearerOf(request);
                       auto id = self->Request(user, token.value_or(""), room);
                       if (!id) return HttpResponse::Text("no such room", 404);
                       return HttpResponse::Json(nlohmann::json(*id).dump());
                   });
    rest->Override("matchmaking/cancel/{}",
                   [weak](const HttpRequest&, const std::string& user,
                          const std::vector<std::string>& args) -> std::optional<HttpResponse> {
                       auto self = weak.lock();
                       if (!self || args.empty()) return std::nullopt;
                       return HttpResponse::Json(self->Cancel(user, args[0]) ? "true" : "false");
                   });
    std::weak_ptr<Rest::RestServer> weakRest = rest;
    // The event socket resolves a token through the REST server, so both know a person by the same
    // user id.
    events->SetTokenCheck([weakRest](const std::string& token) -> std::optional<std::string> {
        auto r = weakRest.lock();
        if (!r) return std::nullopt;
        return r->UserOfToken(token);
    });
    // The server keeps what a match changed: the next match and the next init data start from it.
    _host->SetResultSink([weakRest](const EndMatchUserResult& r) {
        if (auto rest = weakRest.lock())
            rest->SetFigures(r.UserId.value_or(""),
                             {r.CoinsAfter, r.TrophyAfter, r.XpAfter, r.Wins, r.Loses});
    });
    std::weak_ptr<MatchHost> host = _host;
    events->SetHandler(CheckRoomRecoveryMethod, [host](const Event::ApiRequest& request) {
        auto h = host.lock();
        // A host that is already gone counts as no running match.
        const bool running = h && h->IsPlaying(request.userId);
        return Event::ApiReply::Data(nlohmann::json{{"Respond", running}}.dump());
    });
}

// An open match follows the new seat and people limits at its next request, but a fill timer
// already posted keeps its old delay.
void Matchmaker::SetOptions(MatchmakerOptions options) { StoreLocked(_mutex, _options, options); }

// Rules are read when a match is sealed, so a change still reaches a match that is open but not
// one already made.
void Matchmaker::SetRoomRules(int roomId, MatchRules rules) {
    std::lock_guard lock(_mutex);
    _rules[roomId] = rules;
}

void Matchmaker::SetPlayer(const std::string& userId, SeatInfo info) {
    std::lock_guard lock(_mutex);
    info.userId = userId;
    info.bot = false;
    _players[userId] = std::move(info);
}

// Holds the lock throughout, as SealLocked and PushLocked need. Each call is counted, even one
// without a user, which gets no match.
std::optional<std::string> Matchmaker::Request(const std::string& userId, const std::string& token,
                                               int roomId) {
    std::lock_guard lock(_mutex);
    ++_requests;
    if (userId.empty()) return std::nullopt;
    _host->Rooms().AddUser(token, userId);
    // A person already waiting keeps their match.
    for (auto& [id, match] : _matches)
        if (!match.made &&
            std::any_of(match.participants.begin(), match.participants.end(),
                        [&](const MatchParticipant& p) { return p.userId == userId; }))
            return id;
    // A room has at most one match not yet made, because a new one is opened only when this search
    // finds none.
    Open* open = nullptr;
    for (auto& [id, match] : _matches)
        if (!match.made && match.roomId == roomId) open = &match;
    if (!open) {
        // The serial never repeats, so a fill timer left over from a cancelled match can't seal a
        // later one. The first match opened, for room 3, is "match-3-1".
        const std::string id = "match-" + std::to_string(roomId) + "-" + std::to_string(++_serial);
        open = &_matches[id];
        open->id = id;
        open->roomId = roomId;
        // Posted only when the match is opened, so later arrivals don't extend the wait.
        if (_options.fillAfter.count() > 0 && _server) {
            std::weak_ptr<Matchmaker> weak = shared_from_this();
            _server->PostAfter(_options.fillAfter, [weak, id] {
                if (auto self = weak.lock()) self->Seal(id);
            });
        }
    }
    MatchParticipant p;
    p.userId = userId;
    p.playerIndex = static_cast<int32_t>(open->participants.size());
    UserVM meta;
    auto known = _players.find(userId);
    meta.user_id = userId;
    // What SetPlayer stored comes first, then the profile from the options, then the fixture user.
    const SeatInfo& seat = known != _players.end() ? known->second
                           : _options.profile          ? *_options.profile
                                                       : ProfileSeat();
    meta.name = seat.name;
    meta.avatar_enum = seat.avatar;
    p.metaData = meta;
    open->participants.push_back(p);
    int people = 0;
    for (const auto& q : open->participants)
        people += q.Isbot ? 0 : 1;
    // With 2 people and 4 seats, the first request only pushes a tracker and the second seals the
    // match with two bots. The seat limit also seals it when `people` is larger than `seats`.
    if (people >= _options.people || static_cast<int>(open->participants.size()) >= _options.seats)
        SealLocked(*open);
    else
        PushLocked(*open);
    return open->id;
}

// False for an unknown match, one already made, or a user who isn't in it; these calls are counted
// too.
bool Matchmaker::Cancel(const std::string& userId, const std::string& matchId) {
    std::lock_guard lock(_mutex);
    ++_cancels;
    auto it = _matches.find(matchId);
    if (it == _matches.end() || it->second.made) return false;
    auto& list = it->second.participants;
    const auto before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const MatchParticipant& p) { return p.userId == userId; }),
               list.end());
    if (list.size() == before) return false;
    // An emptied match has nobody left to tell and is dropped, so the next request for the room
    // opens a new one. Otherwise the tracker goes to those who remain, not to the person who left.
    if (list.empty())
        _matches.erase(it);
    else
        PushLocked(it->second);
    return true;
}

// Also the fill timer's target, so a match that was cancelled or made in the meantime is ignored.
void Matchmaker::Seal(const std::string& matchId) {
    std::lock_guard lock(_mutex);
    auto it = _matches.find(matchId);
    if (it == _matches.end() || it->second.made) return;
    SealLocked(it->second);
}

// Needs the lock and a match not yet made. `made` is set before the push because the tracker's
// matched and ended flags are copied from it, and the room is added before anyone is told of the
// match.
void Matchmaker::SealLocked(Open& match) {
    match.made = true;
    int bot = 0;
    while (static_cast<int>(match.participants.size()) < _options.seats) {
        MatchParticipant p;
        // The match id is part of the bot's id, which keeps bots of different matches apart, as in
        // "bot-1-match-3-1".
        p.userId = "bot-" + std::to_string(++bot) + "-" + match.id;
        p.playerIndex = static_cast<int32_t>(match.participants.size());
        p.Isbot = true;
        UserVM meta;
        meta.user_id = p.userId;
        // Names wrap around: with the built-in six, bot 1 is Dara and bot 7 is Dara again.
        meta.name = _options.botNames.empty()
                        ? std::string(BotNames[(bot - 1) % 6])
                        : _options.botNames[(bot - 1) % _options.botNames.size()];
        meta.avatar_enum = 2 * bot;
        p.metaData = meta;
        match.participants.push_back(p);
    }
    _host->Rooms().AddMatch(match.id);
    std::vector<SeatInfo> seats;
    for (const auto& p : match.participants) {
        SeatInfo seat;
        // The stored entry supplies the base values; id, name and avatar are then taken from the
        // participant, so the host seats people under the names the tracker showed.
        if (auto known = _players.find(p.userId.value_or("")); known != _players.end())
            seat = known->second;
        seat.userId = p.userId.value_or("");
        seat.bot = p.Isbot;
        seat.name = p.metaData && p.metaData->name ? *p.metaData->name : seat.userId;
        seat.avatar = p.metaData && p.metaData->avatar_enum ? *p.metaData->avatar_enum : 0;
        seats.push_back(seat);
    }
    // The count check keeps the lookup from inserting an entry for a room without rules.
    auto rules = _rules.count(match.roomId) ? _rules[match.roomId] : MatchRules{};
    PushLocked(match);
    // The start command follows the tracker on another socket: give the pushes their head start.
    auto host = _host;
    const auto id = match.id;
    // Sealing may run under the REST server's lock (a request's answer): its figures are read
    // when the match is hosted, outside it.
    std::weak_ptr<Rest::RestServer> rest = _rest;
    auto start = [host, id, seats, rules, rest]() mutable {
        if (auto r = rest.lock())
            for (auto& seat : seats) {
                // Bots keep the figures already in their seat. People do too if the REST server is
                // gone by now.
                if (seat.bot) continue;
                const auto figures = r->FiguresOf(seat.userId);
                seat.coins = figures.coins;
                seat.trophy = figures.trophy;
                seat.exp = figures.exp;
                seat.wins = figures.wins;
                seat.loses = figures.loses;
            }
        host->Host(id, seats, rules);
    };
    // With the default 30 ms push delay, the tracker is due after 30 ms and the start after 50 ms.
    if (_server)
        _server->PostAfter(_options.pushDelay + std::chrono::milliseconds(20), std::move(start));
    else
        start();
}

// The tracker is turned into text under the lock, so a delayed push shows the match as it was at
// the change. Versions count from 0 per match, and silent mode returns before using one up.
void Matchmaker::PushLocked(const Open& match) {
    if (_options.silent) return;
    PrivateMatchMakingTracker tracker;
    tracker.id = match.id;
    tracker.version = const_cast<Open&>(match).version++;
    tracker.matched = match.made;
    tracker.ended = match.made;
    tracker.participants = match.participants;
    // Bots are listed in the tracker but are left out of the recipients below.
    for (const auto& p : match.participants)
        if (p.Isbot) tracker.botUserIds.push_back(p.userId.value_or(""));
    const std::string json = NetworkAdapter::Json::ToJson(tracker).dump();
    std::vector<std::string> people;
    for (const auto& p : match.participants)
        if (!p.Isbot) people.push_back(p.userId.value_or(""));
    auto events = _events;
    auto push = [events, people, json] {
        if (auto e = events.lock())
            for (const auto& user : people)
                e->PushEventTo(user, 0, json);
    };
    if (_server)
        _server->PostAfter(_options.pushDelay, push);
    else
        push();
}

// Lists made matches as well, since only a cancel that empties a match removes it. The order is
// that of the id text, so "match-10-1" comes before "match-2-2".
std::vector<std::string> Matchmaker::Matches() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> ids;
    for (const auto& [id, match] : _matches)
        ids.push_back(id);
    return ids;
}

// Returns a copy that can be read without the lock, empty for an unknown id.
std::vector<MatchParticipant> Matchmaker::Participants(const std::string& matchId) const {
    std::lock_guard lock(_mutex);
    auto it = _matches.find(matchId);
    return it == _matches.end() ? std::vector<MatchParticipant>{} : it->second.participants;
}

int Matchmaker::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

int Matchmaker::Cancels() const {
    std::lock_guard lock(_mutex);
    return _cancels;
}

} // namespace Testing::FakeServer::Match
