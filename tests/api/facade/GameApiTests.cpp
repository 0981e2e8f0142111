/*
 * Runs the game's API facade against a test server whose answers can be scripted and whose request
 * log shows what was sent. Most tests start from a facade that is already logged in, make a call,
 * then compare the value, the callbacks' order, the log lines or the last request. Failures reach
 * the caller in different ways, and the tests pin down which: an empty or false value with
 * callbacks, a plain record, or a faulted operation. Scripted answers stay in force until they are
 * cleared or their count is used up, so their order within a test matters.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "api/facade/PwfGameApi.hpp"
#include "platform/async/Log.hpp"
#include "tests/api/ApiTestFixture.hpp"
#include "wire/config/NetworkConfig.hpp"

using namespace ZelkTests;
using namespace NetworkAdapter::Entities;
using Method = Network::Game::Api::Login::RecoveryMethod;
using namespace std::chrono_literals;

namespace {

struct Facade : ApiFixture {
    void SetUp() override {
        ApiFixture::SetUp();
        InitApi();
        // Emptied after the login, so that a test finds only its own requests in the log.
        server.ClearRequestLog();
    }
    // Needs at least one request since the log was last cleared, as back() on an empty list is
    // undefined.
    FS::HttpRequest Last() const { return server.RequestLog().back(); }
    // Records the callbacks' order.
    std::vector<std::string> calls;
    Network::Game::ApiCallback Started() {
        return [this] { calls.push_back("started"); };
    }
    Network::Game::ApiCallback Ended() {
        return [this] { calls.push_back("ended"); };
    }
    // Pass keep to look at the error afterwards; the variable it points to must outlive the call.
    // Left null, only the order is recorded.
    Network::Game::ApiFailedCallback Failed(std::exception_ptr* keep = nullptr) {
        return [this, keep](std::exception_ptr e) {
            calls.push_back("failed");
            if (keep) *keep = e;
        };
    }
};

} // namespace
TEST_F(Facade, ALocalConfigurationLogsInAndLoadsItsInitData) {
    auto config = Network::NetworkConfig::BuildDefault();
    config.SetServerType(Network::ServerType::Local);
    // Both addresses lead to the same test server, so the account login, the game login and the
    // init data request share one log.
    config.ApplyLocalOverrides({}, {{"ZELK_LOCAL_SERVER_URL", server.BaseUrl()},
                                    {"ZELK_LOCAL_GAMECENTER_URL", server.BaseUrl()}});
    Testing::Support::TempFolder data;
    Network::Game::Api::Login::UserInfoHandler handler{{data.Path() / "d", data.Path() / "k"}};
    auto options = PlainOptions();
    // Takes the switch from the configuration in place of the test's own options, so the login
    // below also depends on what a local configuration allows.
    options.allowPlainHttp = config.AllowsPlainText();
    NetworkAdapter::Brokers::NetworkHttpBrocker localBroker{options};
    localBroker.apiBasicUri = config.BaseUrl();
    Network::Game::GameApi game{
        localBroker,
        config.Platform(),
        config.ClientVersion(),
        config.CatalogVersion(),
        Network::Game::GameApiPlatform{"1.0.0", "com.zelk.game", "os", "box"},
        handler};
    game.SetGameCenterUrlAndRoomUri(config.GameCenterBaseUrl(), config.RoomUri());
    ASSERT_TRUE(Await(game.Init(false, "local-device", std::nullopt, language)));
    const auto init = Await(game.GetGameInitData("local-device", "persian"));
    ASSERT_TRUE(init.User);
    EXPECT_EQ(init.User->user_id, game.UserInfo()->userId);

    // The ordered type keeps the members as they were sent. The plain json type sorts its keys,
    // which would hide a change of order from the list below.
    const auto body = nlohmann::ordered_json::parse(Last().body);
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"Platform", "App", "Uuid", "UserId",
                                              "ClientVersionNum", "Catalogversion", "Language",
                                              "SegmentId", "Region", "UserDeviceInfo"}));
    EXPECT_EQ(body["Platform"], config.Platform());
    EXPECT_EQ(body["ClientVersionNum"], config.ClientVersion());
    EXPECT_EQ(body["Catalogversion"], config.CatalogVersion());
    EXPECT_EQ(body["UserId"], *game.UserInfo()->userId);
    EXPECT_EQ(body["Language"], "persian");
    // A value that is not known is sent as null and not left out, as with GPS_AdId below.
    EXPECT_EQ(body["SegmentId"], nullptr);
    EXPECT_EQ(body["UserDeviceInfo"].dump(),
              R"({"OSVersion":"os","DeviceModel":"box","GPS_AdId":null})");
}

TEST_F(Facade, AccountLinkingSendsItsBodiesAndFollowsTheLanguage) {
    const auto record = api.UserInfo();
    auto linked = Await(api.LinkEmailToAccount("a@b.example"));
    ASSERT_TRUE(linked);
    // 300,000 ms is five minutes.
    EXPECT_EQ(linked->tokenExpiresInMS, 300000);
    EXPECT_EQ(Last().target, "/v2/auth/link-email");
    // Compared as raw text, so the order of the members and the absence of spaces count as well as
    // the values.
    EXPECT_EQ(Last().body, R"({"userId":")" + *record->userId + R"(","loginToken":")" +
                               *record->gameCenterToken +
                               R"(","email":"a@b.example","useCode":true,"appid":5})");
    EXPECT_EQ(Last().Header("lang"), "Persian");

    // No new Init follows, so the next call has to pick up the changed language by itself.
    language.Change(Tavrosk::MultiBuild::LanguageType::En);
    Await(api.LinkPhoneNumberToAccount("۰۹۱۲۳۴۵۶۷۸۹"));
    EXPECT_EQ(Last().Header("lang"), "English");
    // The Persian digits typed by the user leave as ASCII ones.
    EXPECT_NE(Last().body.find(R"("phone":"09123456789","appid":5})"), std::string::npos);

    Await(api.RequestRecovery(Method::Phone, "09123456789"));
    EXPECT_EQ(Last().body, R"({"method":"Phone","address":"09123456789","appid":5})");
}

TEST_F(Facade, AVerificationThatSaysNoIsNotReportedAsSuccess) {
    struct Case {
        const char* answer;
        bool email, phone;
    };
    // The two checks differ when the answer carries no verdict: an empty body or null counts as a
    // refusal for the email but as success for the phone. An explicit false is a refusal for both.
    for (const Case& c : {Case{"true", true, true}, Case{R"({"success":true})", true, true},
                          Case{"false", false, false}, Case{R"({"success":false})", false, false},
                          Case{"", false, true}, Case{"null", false, true}}) {
        rest->SetVerifyAnswer(c.answer);
        EXPECT_EQ(Await(api.VerifyEmail(FS::Rest::RestServer::VerificationCode)), c.email)
            << c.answer;
        EXPECT_EQ(Await(api.VerifyPhoneNumber("۴۳۲۱")), c.phone) << c.answer; // Persian digits
    }
    // The last request is the phone check, whose Persian ۴۳۲۱ must have become 4321.
    EXPECT_NE(Last().body.find(R"("code":"4321")"), std::string::npos);

    std::exception_ptr error;
    EXPECT_FALSE(Await(api.VerifyEmail("0000", Started(), Ended(), Failed(&error))));
    // The ended callback comes before the failed one, so code that hides a progress display in the
    // first has done so before the error is shown.
    EXPECT_EQ(calls, (std::vector<std::string>{"started", "ended", "failed"}));
    const auto* e = As<ApiException>(error);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->StatusCode, 400);
    EXPECT_EQ(e->Name, "invalid-code");
    EXPECT_EQ(std::string(e->what()), "The code is wrong");
}

TEST_F(Facade, RecoveryLogsInAsTheRecoveredAccount) {
    // Links the address that the recovery uses. Clearing the log afterwards makes the refused
    // attempt request 0 and the accepted one request 1.
    Await(api.LinkEmailToAccount("me@example.org"));
    server.ClearRequestLog();
    std::exception_ptr error;
    EXPECT_EQ(Await(api.VerifyRecovery(Method::Email, "me@example.org", "wrong", "dev-2", {}, {},
                                       Failed(&error))),
              nullptr);
    const auto* e = As<ApiException>(error);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Name, "recovery verify");
    EXPECT_EQ(std::string(e->what()), "invalid recovery request");
    // A refused recovery stops there: no login request follows it.
    EXPECT_EQ(Lines(), std::vector<std::string>{"POST /v2/auth/recovery/verify"});

    // Copied as a string before the recovery, so the comparison does not depend on a record which
    // that call may replace.
    const std::string userId = *api.UserInfo()->userId;
    const auto recovered = Await(api.VerifyRecovery(Method::Email, "me@example.org",
                                                    FS::Rest::RestServer::TempPass, "dev-2"));
    ASSERT_TRUE(recovered);
    // The account is the same one although the device id, "dev-2", is new.
    EXPECT_EQ(recovered->userId, userId);
    const auto verify = nlohmann::ordered_json::parse(Requests()[1].body);
    EXPECT_EQ(verify.dump(), R"({"method":"Email","address":"me@example.org","tempPass":")" +
                                 std::string(FS::Rest::RestServer::TempPass) +
                                 R"(","uuid":"dev-2","appid":5})");
    EXPECT_EQ(Lines().back(), "POST /auth/login");
}

TEST_F(Facade, TheAccountServiceHasFifteenSeconds) {
    SilentListener silent;
    Network::Game::Api::Login::TavroskGameCenterBrocker gameCenter(silent.BaseUrl(), "Persian",
                                                                   PlainOptions());
    const auto call = gameCenter.CallApiPost<LinkEmailResponse>("/v2/auth/link-email",
                                                                nlohmann::ordered_json::object());
    // One poll before the clock moves gets the request under way. At 14 s it is still open; one
    // more second, 15 in all, makes it fail.
    loop.Poll();
    loop.Advance(14s);
    EXPECT_FALSE(call.IsCompleted());
    loop.Advance(1s);
    ASSERT_TRUE(call.IsFaulted());
    // The client's own time-out, not an ApiException.
    EXPECT_TRUE(As<Platform::Net::Http::HttpTimeoutException>(call.State()->Error()));
    // The test reads the error from the state and never awaits the call, so it marks the error as
    // observed itself.
    call.State()->MarkObserved();
}

TEST_F(Facade, TheCallbackFormEndsFailsAndLogsInItsOrder) {
    Platform::Log::ScopedCapture capture;
    rest->Script("Leaderboard/getLeaderboard/{}", FS::HttpResponse::Text("", 401));
    EXPECT_FALSE(Await(api.GetLeaderboard(Started(), Ended())).has_value());
    // No failed callback was given, so the error shows only as an empty value and in the captured
    // log.
    EXPECT_EQ(calls, (std::vector<std::string>{"started", "ended"}));
    EXPECT_TRUE(capture.Sink().Contains("Unauthorized user!!!"));
    EXPECT_TRUE(capture.Sink().Contains("_URL: Leaderboard/getLeaderboard/default"));
    rest->ClearScripts();

    // apiEnded throwing after a success runs again, then apiFailed; the empty value follows.
    calls.clear();
    int ended = 0;
    const auto result = Await(api.GetReferralPrizes(
        {},
        [&] {
            if (++ended == 1) throw std::runtime_error("first");
        },
        Failed()));
    // The answer itself had arrived, but the throwing callback costs the caller the value.
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(calls, std::vector<std::string>{"failed"});

    // When it throws every time, the operation fails with that error.
    const auto failing = api.GetReferralPrizes({}, [] { throw std::runtime_error("always"); });
    // The repeated call of the ended callback throws as well, so nothing is left to turn the error
    // into an empty value.
    EXPECT_EQ(Platform::Async::DescribeException(Failure(failing)), "always");

    // The purchase verification still answers.
    const auto purchase =
        Await(api.PurchaseVerifyAsync({}, {}, [] { throw std::runtime_error("x"); }));
    // Unlike the calls above, this one turns the same throwing callback into a filled answer that
    // says the purchase did not succeed.
    ASSERT_TRUE(purchase);
    EXPECT_FALSE(purchase->IsSuccess);
    EXPECT_EQ(purchase->Message, "There is an error.");

    rest->Script("v2/payment/request",
                 FS::HttpResponse::Json(R"({"detail":"d","message":"m"})", 402));
    const auto payment = Await(api.PurchaseAsync("myket", "coins_100"));
    // A refused payment request still returns a record. Its state reads Valid, so the missing id
    // is what tells the caller that no payment was opened.
    EXPECT_EQ(payment.paymentId, std::nullopt);
    EXPECT_EQ(payment.state, Network::Game::Api::Login::PaymentStatus::Valid);
    // Without this the scripted 402 would answer the second purchase too.
    rest->ClearScripts();
    const auto paid = Await(api.PurchaseAsync("myket", "coins_100"));
    EXPECT_EQ(paid.paymentUrl, "https://pay.example/pay-1");
    EXPECT_EQ(paid.state, Network::Game::Api::Login::PaymentStatus::Pending);
    EXPECT_NE(Last().body.find(R"("callbackUrl":"zelk://")"), std::string::npos);
}

TEST_F(Facade, FriendsCallsRunBehindTheSessionCheckAndPassTheirErrors) {
    Network::Game::Api::PwfApis::PwfGameApi friends(api);
    // A copy, so that the expiry is changed on a separate record and takes effect only through the
    // update below.
    auto record = std::make_shared<UserInfo>(*api.UserInfo());
    // One minute in the past makes the session expired, which forces a login ahead of the first
    // friends call.
    record->validUntil = UtcNowPlus(-1min);
    userInfoHandler.UpdateUserInfo(record);
    const auto list = Await(friends.GetFriendsListAsync());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].AvatarId, std::nullopt);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"POST /auth/login", "GET /PWF/friendsList"}));
    // The call must carry the token from the renewal, not the one it was started with.
    EXPECT_EQ(Last().Header("Authorization"), "Bearer " + rest->LastIssuedToken());

    // An empty list is still sent, as [] in the body, and is not skipped.
    EXPECT_TRUE(Await(friends.RemoveFriendsAsync({})));
    EXPECT_EQ(Last().body, R"({"friendsToRemove":[]})");
    // The space in the name has to survive the trip to the server and back.
    EXPECT_EQ(Await(friends.PwfSearchUserAsync("ali reza")).Name, "ali reza");
    const auto created = Await(friends.CreateFriendlyMatchAsync({3, 0, {"u-2"}}));
    EXPECT_EQ(created.MatchToken, "QW12");
    ASSERT_TRUE(created.RoomConfig);
    // at() throws on an empty list, so a missing invitation fails the test where [] would be
    // undefined.
    EXPECT_EQ(Await(friends.GetUserInvitationsAsync()).at(0).Sender->Name, "Bo");
    EXPECT_TRUE(Await(friends.CancelFriendlyInvitationAsync("AB12")));

    rest->Script("PWF/addFriend", FS::HttpResponse::Text("", 503));
    const auto failure = Failure(friends.AddFriendAsync("u-9"));
    // The friends calls have no callbacks to absorb an error: the 503 comes out of the operation
    // as the HTTP client's own exception.
    EXPECT_TRUE(As<Platform::Net::Http::HttpRequestException>(failure));
}

TEST_F(Facade, ASecondInitReplacesTheServices) {
    // Kept only to compare addresses; it must not be used once Init has replaced the services.
    auto* first = api.APIServices();
    ASSERT_TRUE(Await(api.Init(false, DeviceId, std::string("IR"), language)));
    EXPECT_NE(api.APIServices(), first);
    EXPECT_EQ(api.UserInfo(), broker.userInfo());
    Platform::Log::ScopedCapture capture;
    rest->Script("general/referral-get", FS::HttpResponse::Text("", 401));
    Await(api.GetReferralPrizes());
    // One subscription, on the current services: one line per refused answer.
    EXPECT_EQ(capture.Sink().Count(Platform::Log::Level::Error), 3u);
}

namespace {
// Has no login in its set-up, because the test below runs the first Init itself and needs it to
// fail.
struct DeepAnswers : ApiFixture {};

// `[[[...]]]` nested `depth` deep: 200 KB at a depth of 100,000.
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }
// An answer with a deep member before others: the ordered object copies that member when it
// grows, so reading it whole would recurse 100,000 deep.
std::string DeepAnswer() { return R"({"token":)" + Nested(100'000) + R"(,"userId":"u","more":1})"; }
} // namespace

TEST_F(DeepAnswers, AnswersThatNestTooDeepAreRefusedAtEachEntryPoint) {
    const std::string deep = DeepAnswer();
    const std::string refused = "nests deeper than 64 levels";
    // The account service's login fails with the reader's error, as for any answer that does
    // not read; the game server's login becomes the login's ApiException, logged.
    rest->Script("v2/auth/login", FS::HttpResponse::Json(deep), 1);
    std::string message;
    // The count of 1 given to Script uses the deep answer up in this call, so the account login in
    // the next block gets a normal answer.
    auto failure = Failure(api.Init(/*forceLogin=*/true, DeviceId, std::nullopt, language));
    ASSERT_TRUE(As<NetworkAdapter::Json::JsonNestingError>(failure, &message));
    EXPECT_NE(message.find(refused), std::string::npos) << message;
    {
        Platform::Log::ScopedCapture log;
        rest->Script("auth/login", FS::HttpResponse::Json(deep), 1);
        // The account service now answers, and the deep text comes from the game server's login.
        // The result is false and the error is logged, where the first Init faulted.
        EXPECT_FALSE(Await(api.Init(/*forceLogin=*/true, DeviceId, std::nullopt, language)));
        EXPECT_TRUE(log.Sink().Contains("Log in Failed : The text " + refused));
    }
    // The game server's answers through the REST broker: the call fails with the reader's error.
    InitApi(true);
    rest->Script("General/InitData", FS::HttpResponse::Json(deep), 1);
    failure = Failure(api.GetGameInitData(DeviceId, "persian"));
    ASSERT_TRUE(As<std::exception>(failure, &message));
    EXPECT_NE(message.find(refused), std::string::npos) << message;
    // Nesting within the limit still reads, and the next call goes through.
    EXPECT_NO_THROW(NetworkAdapter::Json::ParseText(Nested(64)));
    // The limit itself is allowed: 64 brackets read, and one more throws.
    EXPECT_THROW(NetworkAdapter::Json::ParseText(Nested(65)),
                 NetworkAdapter::Json::JsonNestingError);
    // The deep answer is used up, so the same request now reads normally on the same session.
    EXPECT_TRUE(Await(api.GetGameInitData(DeviceId, "persian")).User);
}
