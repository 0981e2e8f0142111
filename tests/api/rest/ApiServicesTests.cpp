/*
 * Runs the ApiServices calls against a fake server and checks what is sent and how answers and
 * failures come back. One table of calls drives two tests: the first compares the method, path,
 * headers and body on the wire, the second scripts a 500 and a 401 for each row and checks the
 * error type by the row's rule. The remaining tests cover decoding, changes to the shared session
 * record, join codes refused before sending, and the extra processing of the init data. The
 * fixture initialises the API before a test body runs, and the tests rely on this when they read
 * the user id and token.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/async/Log.hpp"
#include "tests/api/ApiTestFixture.hpp"

using namespace ZelkTests;
using namespace NetworkAdapter::Entities;
using NetworkAdapter::Brokers::ApiServices;
using Platform::Async::Task;
using Platform::Net::Http::HttpRequestException;

namespace {

// Drops the result type so that calls with different results fit one function signature. The task
// is taken by value and so lives in the coroutine frame until it ends; an error thrown by co_await
// passes on to the returned task, which the failure tests depend on.
template <typename T> Task<void> Discard(Task<T> task) { co_await task; }

struct EndpointCase {
    const char* pattern; // the endpoint as the fake server names it
    // Takes the services as an argument and starts a new call each time, since the failure test
    // runs every row twice.
    std::function<Task<void>(ApiServices&)> call;
    const char* method;
    // The exact text on the wire, with values already escaped and any query included. The gift
    // code a/b?c#d% must arrive as a%2Fb%3Fc%23d%25, so that it stays one path segment and opens
    // no query; the track row adds ?maxWait=20, which its pattern does not show.
    const char* target;
    // No value differs from the text "null": Buyable/Consume/{} posts those four characters as a
    // JSON body with a content type, while a GET row has neither.
    std::optional<std::string> body; // nothing: a GET without body
    // The tests branch only on 'E'; 'A' and 'C' rows are held to the same expectations.
    char rule;                       // 'E' every failure, 'A' ApiException only, 'C' campaign
};

// Builds the rows for one user. The init and purchase rows get their expected body from the same
// serializer and entity, so they show that the entity is sent whole; the other bodies are written
// out and also pin the key names, their order and the number format.
std::vector<EndpointCase> Cases(const std::string& userId) {
    GameInitParams init;
    init.Platform = "Linux";
    init.UserId = userId;
    init.Catalogversion = 3;
    IAPBuyRequest purchase;
    purchase.UserId = userId;
    purchase.PackageId = 10;
    purchase.IAPGatewayType = IAPGatewayType::myket;
    purchase.Receipt = PurchaseReceipt{"myket", userId, "app", "coins_100", "t", nullptr, 0, 0};
    FriendlyMatchRequestConfig match{3, 0, {"u-2"}};
    // The missing third value must be written as "AcquisitionAdSet":null and not left out of the
    // body.
    TrackerData tracker{"s", "c", std::nullopt};
    // The enum goes out as a number: Ok with five stars becomes {"RateUsResult":1,"StarCount":5}.
    UserRateUs rate{RateUsResult::Ok, 5};
    // The lambdas run after this function has returned, so they capture init, purchase, match,
    // tracker and rate by value; a reference would dangle.
    return {
        {"matchmaking/request/{}",
         [](auto& s) { return Discard(s.RequestMatchAsync(12)); },
         "GET",
         "/matchmaking/request/12",
         {},
         'E'},
        {"matchmaking/track/{}",
         [](auto& s) { return Discard(s.TrackAsync("ab")); },
         "GET",
         "/matchmaking/track/ab?maxWait=20",
         {},
         'E'},
        {"matchmaking/cancel/{}",
         [](auto& s) { return Discard(s.MatchCancelAsync("m 1")); },
         "GET",
         "/matchmaking/cancel/m%201",
         {},
         'E'},
        {"room-url/{}",
         [](auto& s) { return Discard(s.GetRoomIdAsync("m1")); },
         "GET",
         "/room-url/m1",
         {},
         'E'},
        {"user/updateDisplayName", [](auto& s) { return Discard(s.UpdateDisplayNameAsync("نام")); },
         "POST", "/user/updateDisplayName", R"({"displayName":"نام"})", 'E'},
        {"user/updateUserAvatar", [](auto& s) { return Discard(s.UpdateAvatarAsync(5)); }, "POST",
         "/user/updateUserAvatar", R"({"avatar":5})", 'E'},
        {"user/updateTutorialStep", [](auto& s) { return Discard(s.UpdateTutorialStepAsync(2)); },
         "POST", "/user/updateTutorialStep", R"({"stepIncrement":2})", 'E'},
        {"user/updateTutorial", [](auto& s) { return Discard(s.UpdateTutorialAsync(3)); }, "POST",
         "/user/updateTutorial", R"({"step":3})", 'E'},
        {"Leaderboard/getLeaderboard/{}",
         [](auto& s) { return Discard(s.GetLeaderboardAsync("default")); },
         "GET",
         "/Leaderboard/getLeaderboard/default",
         {},
         'E'},
        {"General/InitData", [init](auto& s) { return Discard(s.GetGameInitDataAsync(init)); },
         "POST", "/General/InitData", NetworkAdapter::Json::Serialize(init), 'E'},
        {"General/GetNow",
         [](auto& s) { return Discard(s.GetUtcTimeAsync()); },
         "GET",
         "/General/GetNow",
         {},
         'E'},
        {"Purchas/Verify", [purchase](auto& s) { return Discard(s.PurchaseVerifyAsync(purchase)); },
         "POST", "/Purchas/Verify", NetworkAdapter::Json::Serialize(purchase), 'E'},
        {"Meta/ConsumeWof",
         [](auto& s) { return Discard(s.ConsumeWofAsync()); },
         "GET",
         "/Meta/ConsumeWof",
         {},
         'E'},
        {"Meta/ConsumeGiftCode/{}",
         [](auto& s) { return Discard(s.ConsumeGiftCode("a/b?c#d%")); },
         "GET",
         "/Meta/ConsumeGiftCode/a%2Fb%3Fc%23d%25",
         {},
         'E'},
        {"PWF/search/{}",
         [](auto& s) { return Discard(s.PwfSearchUserAsync("علی رضا")); },
         "GET",
         "/PWF/search/%D8%B9%D9%84%DB%8C%20%D8%B1%D8%B6%D8%A7",
         {},
         'A'},
        {"PWF/friendsList",
         [](auto& s) { return Discard(s.GetFriendsListAsync()); },
         "GET",
         "/PWF/friendsList",
         {},
         'A'},
        {"PWF/addFriend", [](auto& s) { return Discard(s.AddFriendAsync("u-2")); }, "POST",
         "/PWF/addFriend", R"({"friendId":"u-2"})", 'A'},
        {"PWF/DeleteFriends", [](auto& s) { return Discard(s.RemoveFriendsAsync({})); }, "POST",
         "/PWF/DeleteFriends", R"({"friendsToRemove":[]})", 'A'},
        {"user/SetCampaignStatus",
         [tracker](auto& s) { return Discard(s.SetCampaignStatus(tracker)); }, "POST",
         "/user/SetCampaignStatus",
         R"({"AcquisitionSource":"s","AcquisitionCampaign":"c","AcquisitionAdSet":null})", 'C'},
        {"matchmaking/pwf/create",
         [match](auto& s) { return Discard(s.CreateFriendlyMatchAsync(match)); }, "POST",
         "/matchmaking/pwf/create", R"({"PlayersCount":3,"MatchType":0,"InvitedUsers":["u-2"]})",
         'A'},
        {"matchmaking/pwf/join/{}",
         [](auto& s) { return Discard(s.RequestJoinFriendlyMatchAsync("AB12")); },
         "GET",
         "/matchmaking/pwf/join/AB12",
         {},
         'A'},
        {"matchmaking/pwf/Invitations",
         [](auto& s) { return Discard(s.GetUserInvitationsAsync()); },
         "GET",
         "/matchmaking/pwf/Invitations",
         {},
         'A'},
        {"matchmaking/pwf/cancel/{}",
         [](auto& s) { return Discard(s.CancelFrindlyMatchAsync("AB12")); },
         "GET",
         "/matchmaking/pwf/cancel/AB12",
         {},
         'A'},
        {"matchmaking/pwf/invitationCancel/{}",
         [](auto& s) { return Discard(s.CancelFriendlyInvitationAsync("AB12")); },
         "GET",
         "/matchmaking/pwf/invitationCancel/AB12",
         {},
         'A'},
        {"matchmaking/pwf/finishEarly/{}",
         [](auto& s) { return Discard(s.FinishEarlyPWFMatchAsync("AB12")); },
         "GET",
         "/matchmaking/pwf/finishEarly/AB12",
         {},
         'A'},
        {"user/ConsumeRefferalCode/{}/{}",
         [](auto& s) { return Discard(s.ConsumeRefferalAsync(12, "FRIEND1")); },
         "GET",
         "/user/ConsumeRefferalCode/12/FRIEND1",
         {},
         'E'},
        {"user/ConsumeFreeCoin/{}",
         [](auto& s) { return Discard(s.ConsumeFreeCoinAsync(7)); },
         "GET",
         "/user/ConsumeFreeCoin/7",
         {},
         'E'},
        {"user/SetRateUs", [rate](auto& s) { return Discard(s.SetRateUsAsync(rate)); }, "POST",
         "/user/SetRateUs", R"({"RateUsResult":1,"StarCount":5})", 'A'},
        {"Buyable/Consume/{}", [](auto& s) { return Discard(s.ConsumeBuyableAsync(5)); }, "POST",
         "/Buyable/Consume/5", "null", 'A'},
        {"Buyable/Equipt/{}", [](auto& s) { return Discard(s.EquipItemAsync(4)); }, "POST",
         "/Buyable/Equipt/4", "null", 'A'},
        {"general/referral-get",
         [](auto& s) { return Discard(s.GetReferralPrizes()); },
         "GET",
         "/general/referral-get",
         {},
         'A'},
        {"general/referral-claim", [](auto& s) { return Discard(s.ClaimReferralPrizeAsync(2)); },
         "POST", "/general/referral-claim", "2", 'E'},
    };
}

// Services() dereferences what the API object returns, so it is used only after SetUp() has run
// InitApi(), which in turn follows the base fixture's own set-up.
struct Endpoints : ApiFixture {
    void SetUp() override {
        ApiFixture::SetUp();
        InitApi();
    }
    ApiServices& Services() { return *api.APIServices(); }
};

// Turns a row's target into the form used in the message of a 401 error: "/PWF/friendsList"
// becomes "PWF/friendsList", and a query stays. The target must not be empty, because substr(1)
// throws on an empty string.
std::string RelativePath(const char* target) {
    std::string path = std::string(target).substr(1);
    return path;
}

} // namespace

// Sends each row once and compares the single logged request with it. The rows are first checked
// against the fake server's own endpoint list.
TEST_F(Endpoints, EveryEndpointSendsItsMethodPathAndBody) {
    const auto cases = Cases(*api.UserInfo()->userId);
    std::set<std::string> covered;
    // The set is keyed by pattern, so an endpoint that the server knows but no row names is
    // reported by its pattern.
    for (const auto& c : cases)
        covered.insert(c.pattern);
    for (const auto& [method, pattern] : FS::Rest::RestServer::Endpoints())
        EXPECT_TRUE(covered.count(pattern)) << pattern << " has no case";
    // Counts rows, not distinct patterns, so a doubled or dropped row shows up too. The number
    // must change with the table.
    EXPECT_EQ(cases.size(), 32u);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // Cleared for each row, so that the count of one below covers this call alone and a
        // second, unexpected request would fail it.
        server.ClearRequestLog();
        const auto call = c.call(Services());
        loop.RunUntil([&] { return call.IsCompleted(); }, std::chrono::seconds(20));
        // The streamed description is evaluated only when the expectation fails, that is, when
        // there is an error to describe.
        EXPECT_FALSE(call.IsFaulted()) << Platform::Async::DescribeException(call.State()->Error());
        // Nothing awaits this task or reads its result, so it is marked as observed by hand
        // whatever its outcome.
        call.State()->MarkObserved();
        const auto requests = Requests();
        // An ASSERT because requests[0] is read next; with an empty log that access would be out
        // of range.
        ASSERT_EQ(requests.size(), 1u);
        const auto& r = requests[0];
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.target, c.target);
        EXPECT_EQ(r.Header("Authorization"), "Bearer " + *api.UserInfo()->token);
        if (c.body) {
            EXPECT_EQ(r.body, *c.body);
            EXPECT_EQ(r.Header("Content-Type"), "application/json; charset=utf-8");
        } else {
            EXPECT_EQ(r.body, "");
            // Expects the header to be absent, which is not the same as present with an empty
            // value.
            EXPECT_EQ(r.Header("Content-Type"), std::nullopt);
        }
    }
}

// Each row is called twice, first answered with 500 and then with 401. Rows with rule 'E' must
// give an ApiException both times; the others must let the broker's own error through,
// HttpRequestException for 500 and UnauthorizedAccessException for 401.
TEST_F(Endpoints, EachEndpointMapsFailuresByItsRule) {
    for (const auto& c : Cases(*api.UserInfo()->userId)) {
        SCOPED_TRACE(c.pattern);
        rest->Script(c.pattern, FS::HttpResponse::Json(R"({"error":"boom"})", 500));
        std::string message;
        auto failure = Failure(c.call(Services()));
        if (c.rule == 'E') {
            const auto* e = As<ApiException>(failure, &message);
            ASSERT_TRUE(e);
            // The code is 400 although the server answered 500: the wrapping error has a fixed
            // code, and the real status survives only in the message.
            EXPECT_EQ(e->StatusCode, 400);
            EXPECT_EQ(e->Name, "api call exception");
        } else {
            // The broker's own error passes: "ApiException only" and the campaign status.
            ASSERT_TRUE(As<HttpRequestException>(failure, &message));
        }
        // Holds for both groups, so wrapping must keep the broker's text. The scripted JSON body
        // does not appear in it.
        EXPECT_EQ(message, "500 (Internal Server Error)");

        Platform::Log::ScopedCapture capture;
        rest->Script(c.pattern, FS::HttpResponse::Text("", 401));
        failure = Failure(c.call(Services()));
        // Must hold for 'E' rows as well, where the outer type is ApiException, so a caller can
        // detect a 401 without knowing the endpoint's rule.
        EXPECT_TRUE(IsUnauthorized(failure));
        if (c.rule == 'E') {
            ASSERT_TRUE(As<ApiException>(failure, &message));
        } else {
            ASSERT_TRUE(As<UnauthorizedAccessException>(failure, &message));
        }
        std::string relative = RelativePath(c.target);
        // The path is relative and has its values filled in and escaped, for example "_URL:
        // Meta/ConsumeGiftCode/a%2Fb%3Fc%23d%25".
        EXPECT_EQ(message, "_URL: " + relative);
        // Leaves no scripted answer behind for the next row.
        rest->ClearScripts();
    }
}

// Covers answers that arrive but cannot be read. Both endpoints in the loop have rule 'A', so the
// JSON error itself comes through; the leaderboard has rule 'E' and wraps it.
TEST_F(Endpoints, AnswersThatAreNotOfTheResultTypeFail) {
    struct Case {
        const char* pattern;
        std::string body;
    };
    // The bodies fail in different ways: broken JSON, valid JSON of the wrong shape (an object
    // where a list is expected), HTML, and a list whose Index is text and not a number.
    for (const Case& c : {Case{"PWF/friendsList", "{not json"}, Case{"PWF/friendsList", "{}"},
                          Case{"PWF/friendsList", "<html><body>oops</body></html>"},
                          Case{"general/referral-get", R"([{"Index":"two"}])"}}) {
        rest->Script(c.pattern, FS::HttpResponse::Json(c.body));
        // Discard() gives both branches the type Task<void>, which the conditional needs. The
        // pattern is compared as a string because comparing two char pointers would compare
        // addresses.
        auto failure = Failure(c.pattern == std::string("PWF/friendsList")
                                   ? Discard(Services().GetFriendsListAsync())
                                   : Discard(Services().GetReferralPrizes()));
        EXPECT_TRUE(As<NetworkAdapter::Json::JsonReadError>(failure)) << c.body;
    }
    // "null" is valid JSON, yet it must count as a failure here and not as an empty leaderboard.
    rest->Script("Leaderboard/getLeaderboard/{}", FS::HttpResponse::Json("null"));
    auto failure = Failure(Services().GetLeaderboardAsync("default"));
    const auto* e = As<ApiException>(failure);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Name, "api call exception");
}

TEST_F(Endpoints, AnswersAreDecodedAndUpdateTheSessionRecordInMemory) {
    const auto board = Await(Services().GetLeaderboardAsync("default"));
    ASSERT_EQ(board.TopUsers.size(), 2u);
    EXPECT_EQ(board.TopUsers[0].Name, "Ava");
    ASSERT_TRUE(board.CurrentUser);
    EXPECT_EQ(board.CurrentUser->Rank, 5000000000LL); // 64-bit

    const auto tracker = Await(Services().TrackAsync("m9"));
    EXPECT_EQ(tracker.id, "m9");
    EXPECT_EQ(tracker.options.timeout, NetworkAdapter::Json::TimeSpan::FromSeconds(20));
    EXPECT_EQ(tracker.botUserIds, std::vector<std::string>{"bot-1"});
    EXPECT_EQ(Await(Services().RequestMatchAsync(4)), "match-4");

    // Taken once and read after every call below, so the services must change this same object and
    // not put a new one in its place.
    auto record = api.UserInfo();
    EXPECT_EQ(Await(Services().UpdateDisplayNameAsync("Darya")).NewName, "Darya");
    EXPECT_EQ(record->name, "Darya");
    // A refused name is a normal answer with IsSuccess false, not an error, and the record keeps
    // the earlier name.
    const auto refused = Await(Services().UpdateDisplayNameAsync(""));
    EXPECT_FALSE(refused.IsSuccess);
    EXPECT_EQ(record->name, "Darya");
    EXPECT_TRUE(Await(Services().UpdateAvatarAsync(9)));
    EXPECT_EQ(record->avatar, 9);
    // The server says no, so the record must stay at 9; the requested 2 may not be stored ahead of
    // the answer.
    rest->Script("user/updateUserAvatar", FS::HttpResponse::Json("false"));
    EXPECT_FALSE(Await(Services().UpdateAvatarAsync(2)));
    EXPECT_EQ(record->avatar, 9);
    rest->Script("user/updateTutorial", FS::HttpResponse::Json("0"));
    // Three different numbers show which one wins: the record holds 5, the call asks for 6 and the
    // server answers 0. The record must end at 0, the server's value.
    record->tutorial_step = 5;
    EXPECT_EQ(Await(Services().UpdateTutorialAsync(6)), 0);
    EXPECT_EQ(record->tutorial_step, 0);
    // The file is not rewritten by these updates.
    Network::Game::Api::Login::UserInfoHandler reread{userInfoHandler.GetPaths()};
    // A second handler on the same paths reads the stored user afresh and must not see the new
    // name.
    EXPECT_NE(reread.CurrentUserInfo()->name, "Darya");

    const auto equipped = Await(Services().EquipItemAsync(4));
    EXPECT_EQ(equipped.avatar, 4);
    const auto prizes = Await(Services().GetReferralPrizes());
    ASSERT_EQ(prizes.size(), 3u);
    EXPECT_EQ(prizes[1].Status, NetworkAdapter::Entities::StatusType::ReadyToClaim);
    EXPECT_EQ(Await(Services().ClaimReferralPrizeAsync(1)).CurrentValue, 600);
}

// A bad code fails with its own error name before a request is made. Several samples are four
// characters long, so length alone cannot decide: "../x", "AB 1", "AB/1" and "AB?1" hold forbidden
// characters, and the last sample has four letters outside ASCII, eight bytes in UTF-8.
TEST_F(Endpoints, AJoinCodeMustBeFourLettersOrDigitsAndNothingElseIsSent) {
    for (const char* bad : {"", "ABC", "ABCDE", "../x", "AB 1", "AB/1", "AB?1", "ابپت"}) {
        server.ClearRequestLog();
        auto failure = Failure(Services().RequestJoinFriendlyMatchAsync(bad));
        const auto* e = As<ApiException>(failure);
        ASSERT_TRUE(e) << bad;
        EXPECT_EQ(e->Name, "invalid join code") << bad;
        // With the log cleared at the top of the loop, an empty log shows that the code was
        // refused locally.
        EXPECT_TRUE(Requests().empty()) << bad;
    }
    // Both letter cases are accepted, and the code comes back with its case unchanged.
    EXPECT_EQ(Await(Services().RequestJoinFriendlyMatchAsync("zx9Q")).MatchToken, "zx9Q");
}

// Some fields of the init answer carry JSON as text inside a string. The call parses buttons and
// other_settings into buttonsCasted and casted_settings, and an error in that step fails the whole
// call.
TEST_F(Endpoints, InitDataIsPostProcessed) {
    GameInitParams params;
    params.UserId = api.UserInfo()->userId;
    const auto data = Await(Services().GetGameInitDataAsync(params));
    // Stops the test here if a list is missing, since the lines below dereference all three.
    ASSERT_TRUE(data.Notices && data.Rooms && data.UserInboxs);
    const auto& popup = data.Notices->at(0);
    ASSERT_TRUE(popup.buttonsCasted);
    ASSERT_EQ(popup.buttonsCasted->size(), 2u); // the answer's own buttonsCasted replaced
    EXPECT_EQ(popup.buttonsCasted->at(0).behaviour, ButtonBehaviour::OpenUrl);
    EXPECT_EQ(popup.buttonsCasted->at(0).data, "https://example.org");
    EXPECT_EQ(popup.notice_type, 0);
    EXPECT_TRUE(data.Notices->at(1).buttonsCasted->empty()); // three blanks
    EXPECT_EQ(data.Notices->at(1).notice_type, 1);
    EXPECT_TRUE(data.UserInboxs->at(0).buttonsCasted->empty()); // key absent
    EXPECT_EQ(data.Rooms->at(0).casted_settings->TrophyWeight, 1.5);
    EXPECT_EQ(data.Rooms->at(1).casted_settings->TrophyWeight, 1.0);
    ASSERT_TRUE(data.User);
    EXPECT_EQ(data.User->coins, 500);
    EXPECT_EQ(data.User->UserTrophyLevelInfo->LevelMetaData.at(0).Type, LevelMetaType::WinAmount);
    EXPECT_EQ(data.DailyReward->UserReward,
              NetworkAdapter::Entities::DailyRewardCardType::Ambassador);
    EXPECT_EQ(data.AOrBData->Value, 1);
    // The config's data is left as text by the call, so the test deserializes it in a second step.
    EXPECT_EQ(NetworkAdapter::Json::Deserialize<AppConfigDtoData>(*data.Config->data).PWFRoomId, 9);

    struct Bad {
        const char* name;
        std::string json;
    };
    // One defect per row: a list that is missing or null, or inner text that is not JSON or has
    // the wrong outer type, such as "[1]" where settings must be an object. InitData has rule 'E',
    // so all of them surface as the same ApiException with code 400.
    for (const Bad& b : {
             Bad{"no Rooms", R"({"Notices":[],"UserInboxs":[]})"},
             Bad{"no Notices", R"({"Rooms":[],"UserInboxs":[]})"},
             Bad{"null UserInboxs", R"({"Notices":[],"Rooms":[],"UserInboxs":null})"},
             Bad{"buttons not an array",
                 R"({"Notices":[{"buttons":"{\"a\":1}"}],"Rooms":[],"UserInboxs":[]})"},
             Bad{"buttons not JSON",
                 R"({"Notices":[{"buttons":"[oops"}],"Rooms":[],"UserInboxs":[]})"},
             Bad{"settings not an object",
                 R"({"Notices":[],"Rooms":[{"other_settings":"[1]"}],"UserInboxs":[]})"},
         }) {
        rest->SetInitData(b.json);
        const auto failure = Failure(Services().GetGameInitDataAsync(params));
        const auto* e = As<ApiException>(failure);
        ASSERT_TRUE(e) << b.name;
        EXPECT_EQ(e->StatusCode, 400) << b.name;
        EXPECT_EQ(e->Name, "api call exception") << b.name;
    }
    // Keys with a lower-case first letter are accepted too. Settings of "{}" and of empty text
    // both give the default weight 1.0, unlike "[1]" above, which fails.
    rest->SetInitData(
        R"({"notices":[],"rooms":[{"other_settings":"{}"},{"other_settings":""}],"userInboxs":[]})");
    const auto camel = Await(Services().GetGameInitDataAsync(params));
    EXPECT_EQ(camel.Rooms->at(0).casted_settings->TrophyWeight, 1.0);
    EXPECT_EQ(camel.Rooms->at(1).casted_settings->TrophyWeight, 1.0);
}
