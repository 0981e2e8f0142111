/*
 * Follows a login session through its life: first start, reuse from disk, renewal before it ends,
 * refusal by a server and failed saving. A login has two steps, the account service at
 * /v2/auth/login and then the game server at /auth/login, and the tests mostly tell from the order
 * of logged requests which steps ran. Many of them log in normally, replace the stored record with
 * an altered copy, clear the request log and then make an ordinary call, whose preceding check
 * must do the rest. Expiry is set relative to the manual clock.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/async/Log.hpp"
#include "tests/api/ApiTestFixture.hpp"

using namespace ZelkTests;
using NetworkAdapter::Entities::UserInfo;
using NetworkAdapter::Json::DateTime;
using namespace std::chrono_literals;

namespace {

struct Session : ApiFixture {
    // A stored session as an earlier run left it, valid until `validUntil`.
    void StoreSession(DateTime validUntil, std::string clientVersion = "1.0.0",
                      bool withAccountToken = true) {
        // A real login comes first, so that the record holds an account and a token the server
        // issued; only the parts under test are changed afterwards.
        InitApi();
        // Changes go into a copy, because the current record is shared with the handler and must
        // be replaced through UpdateUserInfo.
        auto record = std::make_shared<UserInfo>(*userInfoHandler.CurrentUserInfo());
        record->validUntil = validUntil;
        record->clientVersion = clientVersion;
        if (!withAccountToken) record->gameCenterToken = std::string();
        ASSERT_EQ(userInfoHandler.UpdateUserInfo(record), std::nullopt);
        // Drops the requests of the login above, so the test's log starts with what it does
        // itself.
        server.ClearRequestLog();
    }
};

} // namespace

TEST_F(Session, FirstStartLogsInAtTheAccountServiceThenAtTheGameServer) {
    // Starts before the login so that the capture holds every line the login writes, which the
    // search for tokens below relies on.
    Platform::Log::ScopedCapture capture;
    InitApi();
    const auto requests = Requests();
    ASSERT_EQ(Lines(), (std::vector<std::string>{"POST /v2/auth/login", "POST /auth/login"}));

    const auto& account = requests[0];
    // Compared as text, so the order of the keys and the explicit null for the region count as
    // well.
    EXPECT_EQ(account.body, R"({"uuid":"device-abc","appid":5,"region":null})");
    EXPECT_EQ(account.Header("lang"), "Persian");
    EXPECT_EQ(account.Header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(account.Header("Authorization"), std::nullopt);

    const auto userId = rest->AccountOf(DeviceId);
    ASSERT_TRUE(userId);
    const auto& game = requests[1];
    // ordered_json keeps the keys in the order sent. The default json type sorts them, and
    // `loginToken` would then come first whatever the client wrote.
    const auto body = nlohmann::ordered_json::parse(game.body);
    EXPECT_EQ(body.begin().key(), "userId");
    EXPECT_EQ(body["userId"], *userId);
    EXPECT_EQ(game.Header("Authorization"), "Bearer"); // no session yet
    EXPECT_EQ(game.Header("Content-Type"), "application/json; charset=utf-8");

    auto record = api.UserInfo();
    ASSERT_TRUE(record);
    // Two different tokens are kept: `token` is the session from the game server, and
    // `gameCenterToken` is the account's login token that was sent to get it.
    EXPECT_EQ(record->token, rest->LastIssuedToken());
    EXPECT_EQ(record->gameCenterToken, body["loginToken"].get<std::string>()); // not the answer's
    EXPECT_EQ(record->clientVersion, "1.0.0");                                 // filled in
    EXPECT_TRUE(std::filesystem::exists(userInfoHandler.GetPath()));
    EXPECT_TRUE(capture.Sink().Contains("User ID: " + *userId));
    // No secret reaches the log.
    for (const auto& entry : capture.Sink().Entries()) {
        EXPECT_EQ(entry.line.find(rest->LastIssuedToken()), std::string::npos) << entry.line;
        EXPECT_EQ(entry.line.find(body["loginToken"].get<std::string>()), std::string::npos);
    }
}

// A session is reused only with more than three hours left: 181 minutes passes and 179 does not. A
// stored version that differs from the app's, is blank or cannot be read forces the game-server
// step even with 600 minutes left. Without an account token, the account service alone is asked.
TEST_F(Session, TheCheckBeforeEachCallRenewsOnlyWhenItMust) {
    struct Case {
        const char* name;
        std::chrono::minutes validFor;
        std::string clientVersion;
        bool accountToken;
        std::vector<std::string> logins;
    };
    const std::vector<std::string> none, game{"POST /auth/login"}, account{"POST /v2/auth/login"};
    for (const Case& c : {
             Case{"valid for 3h01", 181min, "1.0.0", true, none},
             Case{"valid for 2h59", 179min, "1.0.0", true, game},
             Case{"already expired", -60min, "1.0.0", true, game},
             Case{"app version changed", 600min, "0.9.0", true, game},
             Case{"two-part version differs from three", 600min, "1.0", true, game},
             Case{"blank version", 600min, " ", true, game},
             Case{"unreadable stored version", 600min, "1.2.3-beta", true, game},
             Case{"account token missing", 600min, "1.0.0", false, account},
         }) {
        SCOPED_TRACE(c.name);
        StoreSession(UtcNowPlus(c.validFor), c.clientVersion, c.accountToken);
        const auto prizes = api.GetReferralPrizes();
        EXPECT_TRUE(Await(prizes).has_value());
        auto lines = Lines();
        // Stops the test here if nothing was sent, since back() and pop_back() need an element.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "GET /general/referral-get");
        // The call itself must come last. With it removed, what remains is exactly the logins that
        // the check caused.
        lines.pop_back();
        EXPECT_EQ(lines, c.logins);
        // A renewal stores the app's own version and a fresh end of validity.
        EXPECT_EQ(api.UserInfo()->clientVersion, c.logins.empty() ? c.clientVersion : "1.0.0");
    }
}

// The manual clock stands at 2026-01-01T00:00Z throughout, so the hours left are counted from that
// midnight.
TEST_F(Session, EndOfValidityIsComparedInUtcWithItsOffset) {
    // 05:00+03:00 is 02:00Z: two hours away, so it is renewed although its clock reads 05:00.
    StoreSession(DateTime::Parse("2026-01-01T05:00:00+03:00"));
    Await(api.GetReferralPrizes());
    EXPECT_EQ(Lines().front(), "POST /auth/login");

    // 04:00-01:00 is 05:00Z: five hours away, reused.
    StoreSession(DateTime::Parse("2026-01-01T04:00:00-01:00"));
    Await(api.GetReferralPrizes());
    EXPECT_EQ(Lines(), std::vector<std::string>{"GET /general/referral-get"});

    // An end too early to subtract three hours from counts as expired.
    StoreSession(DateTime::MinValue());
    Await(api.GetReferralPrizes());
    EXPECT_EQ(Lines().front(), "POST /auth/login");
}

TEST_F(Session, TheSessionIsRenewedThreeHoursBeforeItEndsAsTimePasses) {
    FS::Rest::SessionSettings settings;
    // Set before InitApi, because the end of validity comes with the login's answer.
    settings.validUntil = "2026-01-02T00:00:00Z"; // the manual clock starts a day before
    rest->SetSessionSettings(settings);
    InitApi();
    EXPECT_EQ(rest->GameLogins(), 1);
    // At 20:59 there are 3 hours and 1 minute left, so the session is still used.
    loop.Advance(20h + 59min);
    Await(api.GetReferralPrizes());
    EXPECT_EQ(rest->GameLogins(), 1);
    loop.Advance(2min); // 21:01, less than three hours before the end
    Await(api.GetReferralPrizes());
    EXPECT_EQ(rest->GameLogins(), 2);
    // Still the one from InitApi: the stored account token is enough for a renewal.
    EXPECT_EQ(rest->AccountLogins(), 1); // the game-server step alone
}

TEST_F(Session, ASessionFromAnEarlierRunIsReusedAndAForcedLoginStartsAfresh) {
    // The first run leaves its session in the files of the temporary folder.
    InitApi();
    const std::string token = *api.UserInfo()->token;
    server.ClearRequestLog();

    // The next start: a new facade and handler on the same files.
    Network::Game::Api::Login::UserInfoHandler nextRunHandler{userInfoHandler.GetPaths()};
    // A broker of its own, so that the second facade can know the session only from the files.
    NetworkAdapter::Brokers::NetworkHttpBrocker nextBroker{PlainOptions()};
    nextBroker.SetApiBasicUri(server.BaseUrl());
    Network::Game::GameApi next{
        nextBroker,    "Linux", 7, 3, Network::Game::GameApiPlatform{"1.0.0", "id", "os", "box"},
        nextRunHandler};
    next.SetGameCenterUrlAndRoomUri(server.BaseUrl(), "");
    ASSERT_TRUE(Await(next.Init(false, DeviceId, std::nullopt, language)));
    // Init finds the stored session valid and sends nothing, not even a request to confirm it.
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(next.UserInfo()->token, token);

    // Forcing the login ignores the session that was just accepted and goes through both steps
    // again.
    ASSERT_TRUE(Await(next.Init(true, DeviceId, std::nullopt, language)));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"POST /v2/auth/login", "POST /auth/login"}));
    EXPECT_NE(next.UserInfo()->token, token);
}

TEST_F(Session, TheServerTimeNeedsNoSession) {
    // Init with a failing account service: no session at all.
    rest->Script("v2/auth/login",
                 FS::HttpResponse::Json(R"({"detail":"down","message":"m"})", 503));
    Platform::Log::ScopedCapture capture;
    // Init reports a failed login as false and does not throw; the reason, with the message from
    // the server's answer, is found in the log.
    EXPECT_FALSE(Await(api.Init(false, DeviceId, std::nullopt, language)));
    EXPECT_TRUE(capture.Sink().Contains("ApiException => Log in Failed : m"));
    server.ClearRequestLog();
    const auto now = Await(api.GetUtcTimeAsync());
    EXPECT_EQ(now.kind, DateTime::Kind::Utc);
    // No login is tried before this request, although the failed Init left no session. Other calls
    // would trigger one.
    EXPECT_EQ(Lines(), std::vector<std::string>{"GET /General/GetNow"});
}

TEST_F(Session, AFailedLoginSendsNothingAndReportsTheLoginsError) {
    InitApi();
    rest->RevokeTokens();
    rest->Script("auth/login", FS::HttpResponse::Text("down", 500));
    auto record = std::make_shared<UserInfo>(*api.UserInfo());
    // Already expired, so the check has to log in before the call may go out, and that login meets
    // the scripted 500.
    record->validUntil = UtcNowPlus(-1min);
    userInfoHandler.UpdateUserInfo(record);
    server.ClearRequestLog();

    const auto call = api.GetGameInitData(DeviceId, "persian");
    std::string message;
    const auto failure = Failure(call);
    const auto* error = As<NetworkAdapter::Entities::ApiException>(failure, &message);
    ASSERT_TRUE(error);
    // The caller of GetGameInitData gets the login's own error, with its name and text, and not
    // one about the call it made.
    EXPECT_EQ(error->Name, "http exception code 500");
    EXPECT_EQ(message, "500 (Internal Server Error)");
    EXPECT_EQ(Lines(), std::vector<std::string>{"POST /auth/login"}); // the call itself never went
}

TEST_F(Session, OverlappingChecksShareOneLogin) {
    InitApi();
    auto record = std::make_shared<UserInfo>(*api.UserInfo());
    record->validUntil = UtcNowPlus(-1min);
    userInfoHandler.UpdateUserInfo(record);
    server.ClearRequestLog();
    // All three calls start before the loop is run for any of them, so their checks overlap while
    // the session is expired. They need one login between them, and each must wait for its result.
    auto a = api.GetReferralPrizes();
    auto b = api.GetLeaderboard();
    auto c = api.UpdateTutorialStep(4);
    Await(a);
    Await(b);
    EXPECT_EQ(Await(c), 4);
    const auto lines = Lines();
    // Counted only after all three tasks have ended, so a second login started late would be seen.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "POST /auth/login"), 1);
    // Every call carried the new token.
    for (const auto& r : Requests()) {
        // The login is left out because it is sent before the new token exists.
        if (r.target != "/auth/login") {
            EXPECT_EQ(r.Header("Authorization"), "Bearer " + rest->LastIssuedToken()) << r.target;
        }
    }
}

// Only the server knows that the token is void. The stored end of validity still looks good, so
// the check lets the call go out, and the 401 is what starts the renewal.
TEST_F(Session, ARevokedTokenIsRenewedOnceAndTheCallRepeatedOnce) {
    InitApi();
    const std::string oldToken = *api.UserInfo()->token;
    rest->RevokeTokens();
    server.ClearRequestLog();
    Platform::Log::ScopedCapture capture;
    auto friends = Await(api.GetReferralPrizes());
    EXPECT_TRUE(friends.has_value());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"GET /general/referral-get", "POST /auth/login",
                                                 "GET /general/referral-get"}));
    EXPECT_TRUE(capture.Sink().Contains("Unauthorized user!!!"));
    // The repeat must use the record that the renewal stored, so the token has to differ from the
    // one refused.
    EXPECT_NE(api.UserInfo()->token, oldToken);
    // The facade's record is the broker's current one, renewed.
    EXPECT_EQ(api.UserInfo(), broker.userInfo());
    EXPECT_EQ(api.UserInfo(), userInfoHandler.CurrentUserInfo());

    // A server that keeps refusing: one renewal, one repeat, then the failure.
    rest->Script("general/referral-get", FS::HttpResponse::Text("", 401));
    server.ClearRequestLog();
    bool failed = false;
    // With an error callback given, the failure arrives there and the task ends normally with an
    // empty result, so Await can be used and not Failure. The scripted 401 meets the repeat as
    // well, which proves that there is no second round.
    auto result = Await(api.GetReferralPrizes({}, {}, [&](std::exception_ptr) { failed = true; }));
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(failed);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"GET /general/referral-get", "POST /auth/login",
                                                 "GET /general/referral-get"}));
}

// An answer of 400 or 401 speaks against the account itself, so it is dropped and both steps run
// again. A 500 or 429 says nothing about it; dropping it then would lose the player's account over
// a passing fault.
TEST_F(Session, AStoredAccountTheGameServerRefusesIsDroppedForOneFreshLogin) {
    struct Case {
        const char* name;
        FS::HttpResponse answer; // the game server's answer to the stored account
        bool afresh;
    };
    const Case cases[] = {
        {"refused", FS::HttpResponse::Json(R"({"detail":"invalid-login"})", 400), true},
        {"unauthorised", FS::HttpResponse::Text("", 401), true},
        // Not about the account: the stored one is kept for a later try.
        {"server error", FS::HttpResponse::Text("down", 500), false},
        {"too many requests", FS::HttpResponse::Text("slow down", 429), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left, so that StoreSession logs in from nothing and each
        // case starts with a new account.
        userInfoHandler.Clear();
        StoreSession(UtcNowPlus(-1min)); // due for the game-server step
        // Remembered before the login, to tell afterwards whether the account was kept or
        // replaced.
        const auto storedAccount = userInfoHandler.CurrentUserInfo()->gameCenterToken;
        rest->ForgetUsers(); // the server restarted
        // One scripted answer only: it refuses the stored account, and the second game-server
        // login of the same attempt gets the normal reply.
        rest->Script("auth/login", c.answer, 1);
        Platform::Log::ScopedCapture capture;
        const bool ok = Await(api.GetLoginHandler()->Login(false, DeviceId, std::nullopt));
        EXPECT_EQ(ok, c.afresh);
        EXPECT_EQ(capture.Sink().Contains("refused the stored account"), c.afresh);
        const auto record = userInfoHandler.CurrentUserInfo();
        if (c.afresh) {
            // The stored account is tried and refused, the account service gives a new one, and
            // the game server accepts that.
            EXPECT_EQ(Lines(), (std::vector<std::string>{"POST /auth/login", "POST /v2/auth/login",
                                                         "POST /auth/login"}));
            EXPECT_NE(record->gameCenterToken, storedAccount);
            ASSERT_TRUE(record->token);
            // Asks the server itself, since a token left from before ForgetUsers would also be
            // non-empty.
            EXPECT_TRUE(rest->UserOfToken(*record->token));
            EXPECT_TRUE(std::filesystem::exists(userInfoHandler.GetPath()));
        } else {
            EXPECT_EQ(Lines(), std::vector<std::string>{"POST /auth/login"});
            EXPECT_EQ(record->gameCenterToken, storedAccount);
        }
    }
    // A fresh account the game server refuses as well: one try only, and the login fails.
    userInfoHandler.Clear();
    server.ClearRequestLog();
    rest->Script("auth/login", FS::HttpResponse::Text("", 401));
    EXPECT_FALSE(Await(api.GetLoginHandler()->Login(false, DeviceId, std::nullopt)));
    // Two requests and no third: the account had just been issued, so another fresh one is not
    // tried and the attempts cannot go round in circles.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"POST /v2/auth/login", "POST /auth/login"}));
}

TEST_F(Session, AFailedSaveKeepsTheSessionInMemoryAndSaysSo) {
    InitApi();
    auto record = std::make_shared<UserInfo>(*api.UserInfo());
    record->validUntil = UtcNowPlus(-1min);
    userInfoHandler.UpdateUserInfo(record);
    // Armed after the test's own UpdateUserInfo, so that the failure meets the save made by the
    // renewal.
    userInfoHandler.FailNextSaveAfter(3);
    Platform::Log::ScopedCapture capture;
    // The call succeeds all the same, as the new session is already in use in memory; the failed
    // save is only logged.
    EXPECT_TRUE(Await(api.GetReferralPrizes()).has_value());
    EXPECT_TRUE(capture.Sink().Contains("could not be saved"));
    EXPECT_EQ(api.UserInfo()->token, rest->LastIssuedToken());
    // The file still holds the previous session.
    Network::Game::Api::Login::UserInfoHandler reread{userInfoHandler.GetPaths()};
    // A second handler on the same paths sees the earlier token, so a save that breaks off leaves
    // the old file readable.
    EXPECT_NE(reread.CurrentUserInfo()->token, rest->LastIssuedToken());
}

TEST_F(Session, AServersEndlessNameIsCutSoTheSessionFileReadsBackAtTheNextStart) {
    FS::Rest::SessionSettings settings;
    // Long enough that storing it uncut would swell the session file; it must be set before the
    // login that delivers it.
    settings.name = std::string(200000, 'n');
    rest->SetSessionSettings(settings);
    InitApi();
    // Cut to 31 letters and an ellipsis, 32 characters in all. The ellipsis takes three bytes in
    // UTF-8, so the name is 34 bytes long.
    EXPECT_EQ(api.UserInfo()->name, std::string(31, 'n') + "…");
    // The next start reads the file back, login token and all: no new login.
    Network::Game::Api::Login::UserInfoHandler nextStart{userInfoHandler.GetPaths()};
    const auto saved = nextStart.CurrentUserInfo();
    // Both tokens must survive beside the shortened name, or the next start would have to log in
    // again.
    EXPECT_EQ(saved->token, rest->LastIssuedToken());
    EXPECT_EQ(saved->gameCenterToken, api.UserInfo()->gameCenterToken);
    EXPECT_EQ(saved->name, api.UserInfo()->name);
}
