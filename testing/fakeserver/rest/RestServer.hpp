#pragma once
// The game server's REST interface and the account service on the loopback server: device
// accounts, the game-server login issuing bearer tokens, every REST endpoint with a fixture
// answer, and per-endpoint faults (status, reason, malformed or HTML bodies, delays, drops).
// All knobs may be set from the test's thread while the server runs.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/fakeserver/FakeServer.hpp"

namespace Testing::FakeServer::Rest {

// What the game-server login puts into the session it issues.
struct SessionSettings {
    // The validUntil text exactly as sent (UTC or with an offset); empty: a day after now.
    std::string validUntil;
    // clientVersion of the answer; nothing sends null (the client then keeps its own).
    std::optional<std::string> clientVersion;
    std::string lang = "persian";
    std::string name = "Player";
    int avatar = 3;
    int tutorialStep = 0;
};

// A user's standing as the server keeps it: the init data report it and every match changes it.
struct UserFigures {
    int32_t coins = 0;
    int32_t trophy = 0;
    int32_t exp = 0;
    int32_t wins = 0;
    int32_t loses = 0;
    bool operator==(const UserFigures&) const = default;
};

class RestServer : public std::enable_shared_from_this<RestServer> {
public:
    // Every REST endpoint (paths as the client sends them, placeholders as "{}").
    static const std::vector<std::pair<std::string, std::string>>& Endpoints();

    // Routes the REST paths and /v2/... on `server`.
    void Install(FakeServer& server);

    void SetSessionSettings(SessionSettings settings);
    // The next answers of the request whose path (without query) is `path`, instead of the
    // endpoint's own; `times` < 0: until cleared.
    void Script(const std::string& path, HttpResponse response, int times = -1);
    void ClearScripts();
    // Bearer tokens issued so far stop being accepted (the server revoked them).
    void RevokeTokens();
    // What a restart of the server does: every account, session and user record is gone.
    void ForgetUsers();
    // A user's figures: as recorded, else those of the init data's user (every new user's).
    UserFigures FiguresOf(const std::string& userId) const;
    void SetFigures(const std::string& userId, UserFigures figures);
    // The init data answer; empty restores the fixture.
    void SetInitData(std::string json);
    // The verify answers of the account service (JSON text of a 200 answer).
    void SetVerifyAnswer(std::string json);

    // An endpoint's answer taken over by another part of the server (matchmaking): called,
    // under the REST server's lock, for an authorised request with the session's user id and
    // the placeholders' values; nothing falls back to the fixture.
    using EndpointOverride = std::function<std::optional<HttpResponse>(
        const HttpRequest&, const std::string& userId, const std::vector<std::string>& args)>;
    void Override(const std::string& pattern, EndpointOverride handler);
    // The user id of a bearer token the server issued and still accepts.
    std::optional<std::string> UserOfToken(const std::string& token) const;

    int GameLogins() const;
    int AccountLogins() const;
    std::string LastIssuedToken() const;
    // Every bearer token of a user still accepted.
    std::vector<std::string> TokensOf(const std::string& userId) const;
    // The user of a request's bearer token; empty when it has none that is valid.
    std::string UserOf(const HttpRequest& request) const;
    // The user id of the account of `uuid` (made on its first login).
    std::optional<std::string> AccountOf(const std::string& uuid) const;
    // The code the account service "sent" for linking and the temporary recovery password.
    static constexpr const char* VerificationCode = "4321";
    static constexpr const char* TempPass = "TP-777";
    // The same temporary password in digits, as the app's code field lets a player type it.
    static constexpr const char* TempPassDigits = "770077";

private:
    struct Account {
        std::string uuid;
        std::string userId;
        std::string loginToken;
        std::string email;
        std::string phone;
    };

    HttpResponse Dispatch(const HttpRequest& request, const std::string& pattern);
    std::optional<HttpResponse> TakeScript(const std::string& path);
    bool Authorized(const HttpRequest& request) const;
    // The user of the request's bearer token; empty when it has none that is valid.
    std::string SessionUser(const HttpRequest& request) const;
    HttpResponse GameLogin(const HttpRequest& request);
    HttpResponse Endpoint(const HttpRequest& request, const std::string& pattern,
                          const std::vector<std::string>& args);
    HttpResponse AccountCall(const HttpRequest& request);

    mutable std::mutex _mutex;
    SessionSettings _session;
    std::map<std::string, std::pair<HttpResponse, int>> _scripts;
    std::vector<Account> _accounts;
    std::map<std::string, std::string> _tokens; // bearer token -> user id
    std::map<std::string, EndpointOverride> _overrides;
    std::map<std::string, UserFigures> _figures; // user id -> figures since their first change
    std::string _lastToken;
    std::string _initData;
    std::string _verifyAnswer = "true";
    int _gameLogins = 0;
    int _accountLogins = 0;
    int _serial = 0;
    // In every login and session token: a restarted server (another run) accepts none of the
    // tokens of the one before, though it numbers its users and tokens alike.
    static std::string RunId();
    std::string _run = RunId();
};

// Percent-decoding of one path segment.
std::string DecodeSegment(const std::string& text);

} // namespace Testing::FakeServer::Rest
