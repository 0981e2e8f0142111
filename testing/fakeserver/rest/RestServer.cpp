/*
 * Answers the fake server's REST calls and its account service from fixtures, in-memory tables and
 * scripted replies. Install registers a handler per endpoint pattern, and each handler passes its
 * request to Dispatch, which holds _mutex for the whole call. Dispatch tries scripted replies
 * first, then the account service and the game login, and after those the token check, overrides
 * and the endpoint table. A client gets a login token from v2/auth/login, trades it at auth/login
 * for a session token, and sends that one as its bearer token.
 */
#include "testing/fakeserver/rest/RestServer.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>
#include <vector>

#include "testing/fakeserver/detail/StoreLocked.hpp"
#include "testing/fakeserver/rest/Fixtures.hpp"

namespace Testing::FakeServer::Rest {
namespace {

using nlohmann::json;

HttpResponse ErrorBody(int status, const std::string& detail, const std::string& message) {
    return HttpResponse::Json(json{{"detail", detail}, {"message", message}}.dump(), status);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a value that itself contains the marker is
    // not replaced again and the loop ends. The marker must not be empty, because an empty one
    // matches at each position.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// With exceptions turned off, a malformed body becomes a discarded value. It fails is_object and
// the other type tests, so callers check the type instead of catching.
json ParseBody(const HttpRequest& request) { return json::parse(request.body, nullptr, false); }

std::string Text(const json& body, const char* key) {
    // The tests must run in this order: operator[] on a const json with an absent key is undefined
    // behaviour. A missing key and a value of another type both read as an empty string.
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return {};
    return body[key].get<std::string>();
}

const HttpResponse True = HttpResponse::Json("true");

int32_t Figure(const json& user, const char* key) {
    // A missing figure, a string such as "12" and a fraction such as 1.5 all count as 0.
    const auto it = user.find(key);
    return it != user.end() && it->is_number_integer() ? it->get<int32_t>() : 0;
}

// The figures of the init data's user; none when the text holds no such user.
UserFigures FiguresOfInitData(const std::string& text) {
    // The text is parsed without filling {USER}. Text that does not parse ends in the same default
    // figures as text without a User object.
    const json data = json::parse(text, nullptr, false);
    if (!data.is_object() || !data.contains("User") || !data["User"].is_object()) return {};
    const json& user = data["User"];
    // The values are passed by position, so this order has to follow the fields of UserFigures.
    return {Figure(user, "coins"), Figure(user, "trophy"), Figure(user, "exp"),
            Figure(user, "wins"), Figure(user, "loses")};
}

} // namespace

std::string DecodeSegment(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs two characters after the percent sign. In "a%4" there is only one, so
        // the text is kept as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            const std::string hex = text.substr(i + 1, 2);
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            // strtol stops at the first character it cannot use, so this holds only when both were
            // consumed. "%41" becomes "A", while "%4G" stops after the 4 and stays literal.
            if (end == hex.c_str() + 2) {
                out += static_cast<char>(value);
                // Together with the loop's own step this passes the three characters of the
                // escape.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

namespace {

// One call of a REST endpoint, with what its answer may use.
struct Call {
    // The struct holds references into Endpoint's locals and RestServer's members. They are valid
    // while Endpoint runs under _mutex, so an answer function must not keep a Call.
    const std::string& user;              // the bearer's user
    const json& body;                     // the body; discarded when it is not JSON
    const std::vector<std::string>& args; // the placeholders, decoded
    const SessionSettings& session;
    const std::string& initData;
    const std::map<std::string, UserFigures>& figures;

    std::string Arg() const { return args.empty() ? "" : args[0]; }
    // A fixture with {USER} as the bearer's user and {0} as the first placeholder.
    HttpResponse Fill(const std::string& fixture) const {
        // The user goes in before {0}, and a path without placeholders leaves {0} standing. An
        // endpoint that needs a value there has to put it in first, as matchmaking/pwf/create
        // does.
        std::string text = Replace(fixture, "{USER}", user);
        if (!args.empty()) text = Replace(text, "{0}", args[0]);
        return HttpResponse::Json(text);
    }
};

HttpResponse UpdateDisplayName(const Call& call) {
    const std::string name = Text(call.body, "displayName");
    // size() counts bytes, not letters: a name of 33 two-byte UTF-8 letters is 66 bytes long and
    // is refused. A refusal is told through IsSuccess and leaves the old name in NewName.
    const bool ok = !name.empty() && name.size() <= 64;
    return HttpResponse::Json(json{
        {"IsSuccess", ok},
        {"Message", ok ? "" : "invalid name"},
        {"OldName", call.session.name},
        {"NewName", ok ? name : call.session.name},
        {"TotalChanges", 1}}.dump());
}

HttpResponse InitData(const Call& call) {
    // The body has to name the user that the bearer token belongs to. A body that is not an object
    // is refused with the same 400.
    if (!call.body.is_object() || Text(call.body, "UserId") != call.user)
        return ErrorBody(400, "bad-init", "UserId does not match the session");
    // Text given to SetInitData replaces the fixture as a whole, and its {USER} markers are filled
    // in the same way.
    HttpResponse answer = call.Fill(call.initData.empty() ? Fixtures::InitData : call.initData);
    // A user whose figures changed (a match) is told them as they stand now.
    const auto kept = call.figures.find(call.user);
    // Without stored figures the filled text goes out unchanged, so its own figures stand. They
    // are also what FiguresOf reports for this user.
    if (kept == call.figures.end()) return answer;
    json data = json::parse(answer.body, nullptr, false);
    if (!data.is_object() || !data.contains("User") || !data["User"].is_object()) return answer;
    json& user = data["User"];
    // Just these five values are overwritten, and the rest of the User object stays as the text
    // gives it. With 590 coins stored, the client reads 590 in place of the fixture's 500.
    user["coins"] = kept->second.coins;
    user["trophy"] = kept->second.trophy;
    user["exp"] = kept->second.exp;
    user["wins"] = kept->second.wins;
    user["loses"] = kept->second.loses;
    return HttpResponse::Json(data.dump());
}

HttpResponse ConsumeGiftCode(const Call& call) {
    // The code is compared after percent decoding and with its case. The amounts are fixed and
    // nothing is stored, so the code can be used again with the same result.
    const bool ok = call.Arg() == "GIFT-2026";
    return HttpResponse::Json(json{
        {"IsSuccess", ok},
        {"BeforCoin", 500},
        {"AfterCoin", ok ? 600 : 500},
        {"Message", nullptr}}.dump());
}

HttpResponse DeleteFriends(const Call& call) {
    const json& body = call.body;
    // Only the shape of the request is tested. An empty array is accepted too, and the friends
    // list fixture stays the same.
    return HttpResponse::Json(body.is_object() && body.contains("friendsToRemove") &&
                                      body["friendsToRemove"].is_array()
                                  ? "true"
                                  : "false");
}

HttpResponse ConsumeReferralCode(const Call& call) {
    // The path carries two placeholders and the second one is the code: .../u-1/FRIEND1 succeeds
    // and reports 500 to 530. The first is not looked at.
    const bool ok = call.args.size() == 2 && call.args[1] == "FRIEND1";
    return HttpResponse::Json(json{
        {"IsSuccess", ok}, {"Message", nullptr}, {"CoinBefor", 500}, {"CoinAfter", ok ? 530 : 500}}
                                  .dump());
}

HttpResponse ConsumeBuyable(const Call& call) {
    // Buying item 4 answers OwnedItems [3, 4], since item 3 is the one the init data already lists
    // as owned. The drop from 500 to 300 agrees with item 4's coins_for_unlock of 200, but it is
    // the same for any item.
    return HttpResponse::Json(json{{"IsSuccess", true},
                                   {"Message", nullptr},
                                   {"CoinsBefor", 500},
                                   {"CoinsAfter", 300},
                                   {"OwnedItems", {3, std::stoi(call.Arg())}}}
                                  .dump());
}

HttpResponse ClaimReferral(const Call& call) {
    // The body is a bare JSON number such as 1, not an object around it.
    return call.body.is_number_integer()
               ? HttpResponse::Json(json{{"PreviousValue", 500}, {"CurrentValue", 600}}.dump())
               : ErrorBody(400, "bad-index", "The body must be a prize index");
}

HttpResponse Accepted(const Call&) { return True; }

struct EndpointRow {
    // answer is a plain function pointer, so a lambda in the table cannot capture anything.
    // Whatever an answer needs has to reach it through Call.
    const char* method;
    const char* pattern; // as the client sends it, placeholders as "{}"
    HttpResponse (*answer)(const Call&);
};

// Every REST endpoint with its answer.
const EndpointRow EndpointTable[] = {
    {"GET", "matchmaking/request/{}",
     [](const Call& c) { return HttpResponse::Json(json("match-" + c.Arg()).dump()); }},
    {"GET", "matchmaking/track/{}", [](const Call& c) { return c.Fill(Fixtures::Tracker); }},
    {"GET", "matchmaking/cancel/{}", Accepted},
    {"GET", "room-url/{}",
     [](const Call& c) { return HttpResponse::Json(json("room-" + c.Arg()).dump()); }},
    {"POST", "user/updateDisplayName", UpdateDisplayName},
    {"POST", "user/updateUserAvatar",
     [](const Call& c) {
         // An object without the key reads as -1 and is answered "false", while avatar 0 is valid.
         return HttpResponse::Json(c.body.value("avatar", -1) >= 0 ? "true" : "false");
     }},
    {"POST", "user/updateTutorialStep",
     [](const Call& c) {
         // The sum is reported but not stored. With a session step of 10 and an increment of 2 the
         // answer is 12, and a repeat gives 12 again.
         return HttpResponse::Json(
             std::to_string(c.session.tutorialStep + c.body.value("stepIncrement", 0)));
     }},
    {"POST", "user/updateTutorial",
     [](const Call& c) { return HttpResponse::Json(std::to_string(c.body.value("step", 0))); }},
    {"GET", "Leaderboard/getLeaderboard/{}",
     [](const Call& c) {
         // The board named "default" is the one that exists. Another name gives a plain-text 404,
         // which lets a client meet a body that is not JSON.
         return c.Arg() == "default" ? c.Fill(Fixtures::Leaderboard)
                                     : HttpResponse::Text("no board", 404);
     }},
    {"POST", "General/InitData", InitData},
    {"GET", "General/GetNow",
     [](const Call&) {
         // Going through json adds the quotes, so the body is a JSON string and not bare text.
         return HttpResponse::Json(json(UtcText(std::chrono::system_clock::now())).dump());
     }},
    {"POST", "Purchas/Verify",
     [](const Call&) {
         return HttpResponse::Json(
             R"({"IsSuccess":true,"IsConsume":false,"IsVerify":true,"Message":null,"CoinsBefor":500,"CoinsAfter":600})");
     }},
    {"GET", "Meta/ConsumeWof", [](const Call& c) { return c.Fill(Fixtures::WheelOfFortune); }},
    {"GET", "Meta/ConsumeGiftCode/{}", ConsumeGiftCode},
    {"GET", "PWF/search/{}",
     [](const Call& c) {
         // The search finds a player for any name and gives the searched name back, decoded from
         // the path.
         return HttpResponse::Json(json{
             {"UserId", "u-found"}, {"Name", c.Arg()}, {"AvatarId", 4}, {"IsAlreadyFriend", false}}
                                       .dump());
     }},
    {"GET", "PWF/friendsList", [](const Call& c) { return c.Fill(Fixtures::FriendsList); }},
    {"POST", "PWF/addFriend",
     [](const Call& c) {
         return HttpResponse::Json(Text(c.body, "friendId").empty() ? "false" : "true");
     }},
    {"POST", "PWF/DeleteFriends", DeleteFriends},
    {"POST", "user/SetCampaignStatus", Accepted},
    {"POST", "matchmaking/pwf/create",
     [](const Call& c) { return c.Fill(Replace(Fixtures::FriendlyMatch, "{0}", "QW12")); }},
    {"GET", "matchmaking/pwf/join/{}",
     [](const Call& c) { return c.Fill(Fixtures::FriendlyMatch); }},
    {"GET", "matchmaking/pwf/Invitations",
     [](const Call& c) { return c.Fill(Fixtures::Invitations); }},
    {"GET", "matchmaking/pwf/cancel/{}", Accepted},
    {"GET", "matchmaking/pwf/invitationCancel/{}", Accepted},
    {"GET", "matchmaking/pwf/finishEarly/{}", Accepted},
    {"GET", "user/ConsumeRefferalCode/{}/{}", ConsumeReferralCode},
    {"GET", "user/ConsumeFreeCoin/{}",
     [](const Call&) {
         return HttpResponse::Json(
             json{{"IsSuccess", true}, {"Message", nullptr}, {"CoinBefor", 500}, {"CoinAfter", 520}}
                 .dump());
     }},
    {"POST", "user/SetRateUs", Accepted},
    {"POST", "Buyable/Consume/{}", ConsumeBuyable},
    {"POST", "Buyable/Equipt/{}",
     [](const Call& c) {
         // The item goes into the avatar slot whatever its kind, and the other slots are reported
         // as 0.
         return HttpResponse::Json(
             json{{"card", 0}, {"avatar", std::stoi(c.Arg())}, {"sigil", 0}, {"belonging", 0}}
                 .dump());
     }},
    {"GET", "general/referral-get", [](const Call& c) { return c.Fill(Fixtures::ReferralPrizes); }},
    {"POST", "general/referral-claim", ClaimReferral},
};

// The placeholders of `path` where `pattern` has "{}", decoded; nothing when they do not fit.
std::optional<std::vector<std::string>> PlaceholderValues(const std::string& path,
                                                          const std::string& pattern) {
    std::vector<std::string> args;
    const auto brace = pattern.find("{}");
    // An empty list means the pattern has no placeholders and fits. That differs from nullopt,
    // which Dispatch turns into a 404.
    if (brace == std::string::npos) return args;
    // substr throws when its start lies beyond the end, so the start is capped at the path's
    // length.
    const std::string rest = path.substr(std::min(path.size(), brace));
    size_t start = 0;
    for (;;) {
        const auto slash = rest.find('/', start);
        // Splitting comes before decoding, so an encoded slash (%2F) stays inside its value. At
        // the last segment slash is npos, and the huge length that results makes substr take all
        // that is left.
        args.push_back(DecodeSegment(rest.substr(start, slash - start)));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    size_t expected = 0;
    for (size_t at = pattern.find("{}"); at != std::string::npos; at = pattern.find("{}", at + 2))
        ++expected;
    // For matchmaking/track/{} the path matchmaking/track/a/b gives two values where one is
    // expected, and matchmaking/track/ gives one empty value. Both are refused. back() is valid
    // here because the loop adds at least one value.
    if (args.size() != expected || args.back().empty()) return std::nullopt;
    return args;
}

} // namespace

const std::vector<std::pair<std::string, std::string>>& RestServer::Endpoints() {
    // Built once, on the first call, and then shared. The list comes from the table, so auth/login
    // and the v2 paths are not in it and Install adds them separately.
    static const std::vector<std::pair<std::string, std::string>> endpoints = [] {
        std::vector<std::pair<std::string, std::string>> list;
        for (const auto& row : EndpointTable)
            list.emplace_back(row.method, row.pattern);
        return list;
    }();
    return endpoints;
}

void RestServer::Install(FakeServer& server) {
    // shared_from_this needs the object to be owned by a shared_ptr already. The handlers keep a
    // weak pointer, so the routes do not keep this object alive: once the last owner lets go, they
    // answer 503.
    std::weak_ptr<RestServer> weak = shared_from_this();
    auto route = [&](const std::string& method, const std::string& pattern) {
        // The pattern is captured by value because the handler outlives this call. It later tells
        // Dispatch which endpoint was meant.
        HttpHandler handler = [weak, pattern](const HttpRequest& request) {
            if (auto self = weak.lock()) return self->Dispatch(request, pattern);
            return HttpResponse::Text("gone", 503);
        };
        // A pattern with placeholders is registered by the text before the first one: room-url/{}
        // becomes the prefix /room-url/. The prefix also catches paths with too many segments,
        // which PlaceholderValues sorts out later.
        const auto brace = pattern.find("{}");
        if (brace == std::string::npos)
            server.Route(method, "/" + pattern, handler);
        else
            server.RoutePrefix(method, "/" + pattern.substr(0, brace), handler);
    };
    route("POST", "auth/login");
    for (const auto& [method, pattern] : Endpoints())
        route(method, pattern);
    for (const char* path : {"v2/auth/login", "v2/auth/link-email", "v2/auth/link-phone",
                             "v2/auth/verify-email", "v2/auth/verify-phone", "v2/auth/recovery",
                             "v2/auth/recovery/verify", "v2/payment/request"})
        route("POST", path);
}

void RestServer::SetSessionSettings(SessionSettings settings) {
    StoreLocked(_mutex, _session, std::move(settings));
}

void RestServer::Script(const std::string& path, HttpResponse response, int times) {
    std::lock_guard lock(_mutex);
    // The key is a path without its leading slash, or a pattern. A new script replaces the earlier
    // one under the same key, including its remaining count.
    _scripts[path] = {std::move(response), times};
}

void RestServer::ClearScripts() {
    std::lock_guard lock(_mutex);
    _scripts.clear();
}

void RestServer::RevokeTokens() {
    std::lock_guard lock(_mutex);
    // The accounts stay, so calls get 401 until the client signs in again with the login token it
    // already has.
    _tokens.clear();
}

std::string RestServer::RunId() {
    std::random_device device;
    // Eight hex digits and the closing zero. The id goes into login and session tokens, so tokens
    // from another run do not match even where their serial numbers do.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(device()));
    return text;
}

void RestServer::ForgetUsers() {
    std::lock_guard lock(_mutex);
    _accounts.clear();
    _tokens.clear();
    // User ids are numbered from the size of the account list, so the next account is user-1
    // again. Figures left behind would pass to that new user.
    _figures.clear();
    _run = RunId();
}

UserFigures RestServer::FiguresOf(const std::string& userId) const {
    std::lock_guard lock(_mutex);
    // Figures from the init data are worked out on each call and not stored, so a later
    // SetInitData still changes them for users without figures of their own.
    if (auto it = _figures.find(userId); it != _figures.end()) return it->second;
    return FiguresOfInitData(_initData.empty() ? Fixtures::InitData : _initData);
}

void RestServer::SetFigures(const std::string& userId, UserFigures figures) {
    std::lock_guard lock(_mutex);
    _figures[userId] = figures;
}

void RestServer::SetInitData(std::string json) { StoreLocked(_mutex, _initData, std::move(json)); }

void RestServer::SetVerifyAnswer(std::string json) {
    StoreLocked(_mutex, _verifyAnswer, std::move(json));
}

void RestServer::Override(const std::string& pattern, EndpointOverride handler) {
    std::lock_guard lock(_mutex);
    // The handler runs while Dispatch holds _mutex. When it returns nothing, the built-in answer
    // is used.
    _overrides[pattern] = std::move(handler);
}

std::optional<std::string> RestServer::UserOfToken(const std::string& token) const {
    std::lock_guard lock(_mutex);
    auto it = _tokens.find(token);
    if (it == _tokens.end()) return std::nullopt;
    return it->second;
}

int RestServer::GameLogins() const {
    std::lock_guard lock(_mutex);
    return _gameLogins;
}

int RestServer::AccountLogins() const {
    std::lock_guard lock(_mutex);
    return _accountLogins;
}

std::string RestServer::LastIssuedToken() const {
    std::lock_guard lock(_mutex);
    return _lastToken;
}

std::vector<std::string> RestServer::TokensOf(const std::string& userId) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> tokens;
    // Each game login adds a token and leaves the earlier ones valid, so one user can have
    // several.
    for (const auto& [token, user] : _tokens)
        if (user == userId) tokens.push_back(token);
    return tokens;
}

std::string RestServer::UserOf(const HttpRequest& request) const {
    std::lock_guard lock(_mutex);
    return SessionUser(request);
}

std::optional<std::string> RestServer::AccountOf(const std::string& uuid) const {
    std::lock_guard lock(_mutex);
    for (const auto& a : _accounts)
        if (a.uuid == uuid) return a.userId;
    return std::nullopt;
}

// The caller must hold _mutex, since this both reads and changes _scripts.
std::optional<HttpResponse> RestServer::TakeScript(const std::string& key) {
    auto it = _scripts.find(key);
    if (it == _scripts.end()) return std::nullopt;
    // The response is copied first, because the erase below destroys the stored one.
    HttpResponse response = it->second.first;
    // A script with times 2 answers twice: the count goes to 1, then to 0 and the entry is
    // removed. A count of 0 or less is never lowered, so that script answers until it is cleared
    // or replaced.
    if (it->second.second > 0 && --it->second.second == 0) _scripts.erase(it);
    return response;
}

bool RestServer::Authorized(const HttpRequest& request) const {
    const auto header = request.Header("Authorization");
    // rfind with position 0 tests for a prefix without searching further. "Bearer " is seven
    // characters long, which is where the token starts.
    if (!header || header->rfind("Bearer ", 0) != 0) return false;
    return _tokens.count(header->substr(7)) != 0;
}

HttpResponse RestServer::Dispatch(const HttpRequest& request, const std::string& pattern) {
    // The lock spans the whole answer, because the answer functions read the session, init data
    // and figures by reference.
    std::lock_guard lock(_mutex);
    const std::string path = request.path.empty() ? "" : request.path.substr(1);
    // A script for the exact path wins over one for the pattern: matchmaking/track/7 comes before
    // matchmaking/track/{}. Both come before the token check, so a scripted reply also reaches a
    // caller without a session.
    if (auto scripted = TakeScript(path)) return *scripted;
    if (auto scripted = TakeScript(pattern)) return *scripted;
    // The account service and the game login must come before the token check, since a client has
    // no session token yet when it calls them.
    if (pattern.rfind("v2/", 0) == 0) return AccountCall(request);
    if (pattern == "auth/login") return GameLogin(request);

    // A path that does not fit gets its 404 even without a valid token, because this runs before
    // the 401 check.
    const auto args = PlaceholderValues(path, pattern);
    if (!args) return HttpResponse::Text("not found", 404);
    if (pattern != "General/GetNow" && !Authorized(request)) return HttpResponse::Text("", 401);
    if (auto over = _overrides.find(pattern); over != _overrides.end())
        if (auto answer = over->second(request, SessionUser(request), *args)) return *answer;
    return Endpoint(request, pattern, *args);
}

HttpResponse RestServer::GameLogin(const HttpRequest& request) {
    const json body = ParseBody(request);
    const std::string userId = Text(body, "userId");
    const std::string loginToken = Text(body, "loginToken");
    // Points into _accounts. It stays valid because the lock is held and nothing is added to the
    // list before the answer is built.
    const Account* account = nullptr;
    for (const auto& a : _accounts)
        if (a.userId == userId && a.loginToken == loginToken) account = &a;
    if (!account) return ErrorBody(400, "invalid-login", "Unknown user or login token");
    ++_gameLogins;
    // Gives a token such as session-1a2b3c4d-5-user-1. The serial is shared with the login tokens
    // and rises with each one issued, so two logins of the same user get different tokens.
    _lastToken = "session-" + _run + "-" + std::to_string(++_serial) + "-" + userId;
    _tokens[_lastToken] = userId;
    json answer = json::object();
    answer["Uuid"] = account->uuid;
    answer["userId"] = userId;
    answer["lang"] = _session.lang;
    answer["clientVersion"] =
        _session.clientVersion ? json(*_session.clientVersion) : json(nullptr);
    answer["token"] = _lastToken;
    // Differs from the token above, so a client that sends this one as its bearer token is
    // answered 401.
    answer["gameCenterToken"] = "not-the-login-token";
    // An empty setting gives a time 24 hours from now. The value is only reported: a token works
    // until RevokeTokens or ForgetUsers removes it.
    answer["validUntil"] = _session.validUntil.empty()
                               ? UtcText(std::chrono::system_clock::now() + std::chrono::hours(24))
                               : _session.validUntil;
    answer["name"] = _session.name;
    answer["avatar"] = _session.avatar;
    answer["email"] = account->email;
    answer["tutorial_step"] = _session.tutorialStep;
    answer["userTokenExpiry"] = nullptr;
    return HttpResponse::Json(answer.dump());
}

std::string RestServer::SessionUser(const HttpRequest& request) const {
    const auto header = request.Header("Authorization");
    // A header of seven characters or fewer has no token after "Bearer ". No header, a short one
    // and an unknown token all give an empty user, which is what General/GetNow sees for a caller
    // without a session.
    if (!header || header->size() <= 7) return {};
    auto it = _tokens.find(header->substr(7));
    return it == _tokens.end() ? std::string() : it->second;
}

HttpResponse RestServer::Endpoint(const HttpRequest& request, const std::string& pattern,
                                  const std::vector<std::string>& args) {
    // These locals have to outlive the Call below, which refers to them.
    const std::string user = SessionUser(request);
    const json body = ParseBody(request);
    const Call call{user, body, args, _session, _initData, _figures};
    for (const auto& row : EndpointTable)
        if (pattern == row.pattern) return row.answer(call);
    return HttpResponse::Text("not found", 404);
}

HttpResponse RestServer::AccountCall(const HttpRequest& request) {
    const std::string path = request.path.substr(1);
    const json body = ParseBody(request);
    // The payment request is the one v2 call that may come without appid 5. It still needs a JSON
    // object as its body.
    if (!body.is_object() || (path != "v2/payment/request" && body.value("appid", 0) != 5))
        return ErrorBody(400, "bad-request", "The body must carry appid 5");
    // Returns a pointer into _accounts, which adding an account could make invalid. The device
    // login below adds one, but it returns before this is called.
    auto findUser = [&]() -> Account* {
        for (auto& a : _accounts)
            if (a.userId == Text(body, "userId")) return &a;
        return nullptr;
    };
    // The null test comes first, so an unknown user and a wrong login token end in the same
    // refusal.
    auto credentialsOk = [&](Account* a) { return a && a->loginToken == Text(body, "loginToken"); };
    if (path == "v2/auth/login") {
        const std::string uuid = Text(body, "uuid");
        if (uuid.empty()) return ErrorBody(400, "no-uuid", "The device id is missing");
        // Counts logins of known and new devices alike, but not a request without a uuid.
        ++_accountLogins;
        // A device that was here before gets its account and login token back unchanged, so
        // repeating the call creates nothing.
        for (const auto& a : _accounts)
            if (a.uuid == uuid)
                return HttpResponse::Json(
                    json{{"userId", a.userId}, {"loginToken", a.loginToken}}.dump());
        // Ids follow the list's size: the first account is user-1, the next user-2. They stay
        // unique because accounts are never removed one by one, only all together in ForgetUsers.
        Account a{uuid, "user-" + std::to_string(_accounts.size() + 1),
                  "login-" + _run + "-" + std::to_string(++_serial), "", ""};
        _accounts.push_back(a);
        return HttpResponse::Json(json{{"userId", a.userId}, {"loginToken", a.loginToken}}.dump());
    }
    Account* account = findUser();
    if (path == "v2/auth/link-email" || path == "v2/auth/link-phone") {
        if (!credentialsOk(account))
            return ErrorBody(401, "unauthorized", "Login token is invalid");
        // The address is stored at once, before any code is verified, so recovery finds the
        // account by it from here on.
        if (path == "v2/auth/link-email")
            account->email = Text(body, "email");
        else
            account->phone = Text(body, "phone");
        return HttpResponse::Json(R"({"resendLimitExpiresInMS":60000,"tokenExpiresInMS":300000})");
    }
    if (path == "v2/auth/verify-email" || path == "v2/auth/verify-phone") {
        // The two calls carry the code under different keys: "token" for email and "code" for
        // phone.
        const std::string code = Text(body, path == "v2/auth/verify-email" ? "token" : "code");
        if (!account) return ErrorBody(404, "no-user", "Unknown user");
        if (code != VerificationCode) return ErrorBody(400, "invalid-code", "The code is wrong");
        return HttpResponse::Json(_verifyAnswer);
    }
    if (path == "v2/auth/recovery") {
        const std::string method = Text(body, "method");
        // The method is compared with its case, so "email" is refused. The message shows the value
        // as it was sent, or null when there was none.
        if (method != "Email" && method != "Phone")
            return ErrorBody(400, "bad-method",
                             "Unknown recovery method " + body.value("method", json()).dump());
        return HttpResponse::Json(
            json{{"method", method}, {"tempPassExpiration", "2026-01-01T00:10:00Z"}}.dump());
    }
    if (path == "v2/auth/recovery/verify") {
        // A wrong password is told inside the JSON, by a null userId and an empty token, so a
        // client has to look at the body.
        if (const auto pass = Text(body, "tempPass"); pass != TempPass && pass != TempPassDigits)
            return HttpResponse::Json(R"({"userId":null,"loginToken":""})");
        const std::string address = Text(body, "address");
        const std::string uuid = Text(body, "uuid");
        for (auto& a : _accounts)
            if ((!a.email.empty() && a.email == address) ||
                (!a.phone.empty() && a.phone == address)) {
                // The recovered account moves to the device that asked: its next device login
                // finds it instead of the device's own guest account.
                if (!uuid.empty()) {
                    // The uuid must be cleared before it is assigned, since the loop also visits
                    // the recovered account. Say device d2 has guest user-2 and recovers user-1:
                    // user-2 loses d2, user-1 gets it, and the next v2/auth/login from d2 answers
                    // user-1.
                    for (auto& other : _accounts)
                        if (other.uuid == uuid) other.uuid.clear();
                    a.uuid = uuid;
                }
                return HttpResponse::Json(
                    json{{"userId", a.userId}, {"loginToken", a.loginToken}}.dump());
            }
        return ErrorBody(404, "no-account", "No account has this address");
    }
    if (path == "v2/payment/request") {
        if (!credentialsOk(account))
            return ErrorBody(401, "unauthorized", "Login token is invalid");
        // The payment id, address and token are the same for each request. Only the package and
        // sku are taken from the body, as empty strings when they are missing.
        return HttpResponse::Json(json{
            {"paymentId", "pay-1"},
            {"paymentUrl", "https://pay.example/pay-1"},
            {"app", Text(body, "appPackage")},
            {"sku", Text(body, "sku")},
            {"token", "pay-token"},
            {"state", 2}}.dump());
    }
    return HttpResponse::Text("not found", 404);
}

} // namespace Testing::FakeServer::Rest
