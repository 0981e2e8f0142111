/*
 * Runs ServerServices against the fixture's fake event server and checks both what goes out on the
 * socket and what comes back to the caller. A test picks the server's behaviour for a method
 * number with SetReply, starts a call, moves the loop with Flush, Advance, Wait or RunUntil, and
 * then reads the finished task. One table-driven test covers the envelope and the decoding of each
 * call in the table. The others cover errors, unreadable answers, time limits, calls of one method
 * that queue behind each other, late answers and closed connections. The reply has to be set
 * before the request reaches the server, and clock time passes through Advance.
 */
#include "tests/realtime/event/EventTestFixture.hpp"

#include "platform/async/Log.hpp"
#include "realtime/socketapi/ServerServices.hpp"

namespace EventTests {
namespace {

using namespace Network::Socket;
using Platform::Async::Task;

// Adds the service under test to the event fixture, built fresh for each test. Tests call
// StartConnected themselves, so a call can also be made before there is a connection.
class SocketApiFixture : public EventFixture {
protected:
    // Built from the base fixture's socket, so it exists only between the base SetUp and the base
    // TearDown.
    std::unique_ptr<ServerServices> services;
    void SetUp() override {
        EventFixture::SetUp();
        services = std::make_unique<ServerServices>(*socket);
    }
    void TearDown() override {
        // Teardown mirrors SetUp: the service goes first, while the base fixture's socket is still
        // there.
        services.reset();
        EventFixture::TearDown();
    }
    // Pumps the loop until the task has ended and returns false if it never does. Ended is not the
    // same as succeeded, so callers still check the result or its Error.
    template <typename T> bool Wait(const Task<T>& task) {
        return RunUntil([&] { return task.IsCompleted(); });
    }
};

// One row of the table: how to make the call, what must be sent and what the caller must read
// back. The summary boils the typed answer down to one string, so rows with different answer types
// share one loop.
struct CallCase {
    std::string name;
    // A plain function pointer, so the lambdas in the table cannot capture. That also means a
    // suspended coroutine has no closure that could go away under it.
    Task<std::string> (*call)(ServerServices&);
    // Used twice: as the key for the fake server's reply and as the Method number inside the
    // expected request text.
    int method;
    std::string request; // the envelope sent
    std::string data;    // the answer's Data
    std::string summary; // what the call read from it
};

std::string Flag(bool b) { return b ? "true" : "false"; }

// Builds the table on the first call and returns the same one afterwards, so both passes of the
// test can hold references into it. Requests are compared as exact text, so the order of JSON
// members matters, as do explicit nulls. When a call is added, its row needs its own ServiceType
// and Method numbers.
const std::vector<CallCase>& Calls() {
    using namespace NetworkAdapter::Entities;
    static const std::vector<CallCase> cases = {
        {"CheckFriendStatus",
         [](ServerServices& s) -> Task<std::string> {
             auto r = co_await s.CheckFriendStatus(10000);
             // at() throws when a key is missing. The exception is kept in the task and comes out
             // at GetResult, so a lost entry fails the row instead of reading as false. With u-2
             // true and u-3 false the summary is "truefalse".
             co_return Flag(r.Data.at("u-2")) + Flag(r.Data.at("u-3"));
         },
         0, R"({"ServiceType":0,"Method":0,"Data":""})", R"({"u-2":true,"u-3":false})",
         "truefalse"},
        {"SubmitFeedbackRate",
         [](ServerServices& s) -> Task<std::string> {
             Network::Socket::FeedbackDto feedback;
             feedback.UserId = "u-1";
             feedback.Device = "pc";
             feedback.Feedback = "nice";
             feedback.Rate = 5;
             auto r = co_await s.SubmitFeedbackRate(feedback, 10000);
             co_return Flag(r.Data.Respond);
         },
         1,
         R"({"ServiceType":1,"Method":1,"Data":{"UserId":"u-1","Device":"pc","Feedback":"nice","Rate":5}})",
         R"({"Respond":true})", "true"},
        {"ChangeLanguage",
         [](ServerServices& s) -> Task<std::string> {
             auto r = co_await s.ChangeLanguage("persian", 10000);
             // The answer spells the member "respond" in lower case where other rows have
             // "Respond", so this row also pins that both spellings are read. The second flag is
             // HasError, hence "truefalse" for a good answer.
             co_return Flag(r.Data.Respond) + Flag(r.HasError());
         },
         2, R"({"ServiceType":0,"Method":2,"Data":"persian"})", R"({"respond":true})", "truefalse"},
        {"GetMatches",
         [](ServerServices& s) -> Task<std::string> {
             auto r = co_await s.GetMatches(10000);
             // Reads the second element, so the list must keep its order: two matches with id 7 in
             // second place give "2:7". The first element has no name and must still be read.
             co_return std::to_string(r.Data.size()) + ":" + std::to_string(r.Data.at(1).id);
         },
         3, R"({"ServiceType":2,"Method":3,"Data":null})", R"([{"id":1},{"id":7,"name":"Gold"}])",
         "2:7"},
        {"CheckRoomRecovery",
         [](ServerServices& s) -> Task<std::string> {
             auto r = co_await s.CheckRoomRecovery(10000);
             co_return Flag(r.Data.Respond);
         },
         5, R"({"ServiceType":0,"Method":5,"Data":null})", R"({"Respond":true})", "true"},
        {"UpdateTutorialStep",
         [](ServerServices& s) -> Task<std::string> {
             Network::Socket::FinishTutorialRequest step;
             step.Step = 3;
             step.Finish = true;
             auto r = co_await s.UpdateTutorialStep(step, 10000);
             co_return std::to_string(r.Data.TrophyPrize) + "/" + std::to_string(r.Data.CoinPrize);
         },
         4, R"({"ServiceType":0,"Method":4,"Data":{"Step":3,"Finish":true}})",
         R"({"TrophyPrize":10,"CoinPrize":50})", "10/50"},
        {"ClaimAndGetNextDailyReward",
         [](ServerServices& s) -> Task<std::string> {
             auto r = co_await s.ClaimAndGetNextDailyReward(10000);
             // The time is parsed and then formatted again, so the row fails if the zone or the
             // seconds are lost on the way.
             co_return std::to_string(r.Data.CoinsAfter) + "/" +
                 r.Data.NextAvailableTime.ToIsoString();
         },
         6, R"({"ServiceType":3,"Method":6,"Data":null})",
         R"({"NextAvailableTime":"2026-01-02T00:00:00Z","CoinsBefore":10,"CoinsAfter":60,"Prize":50})",
         "60/2026-01-02T00:00:00Z"},
        {"GetChatPackages",
         [](ServerServices& s) -> Task<std::string> {
             auto r = co_await s.GetChatPackages(3, 10000);
             // Packages is read with at() and ContentKey is dereferenced, so the answer in this
             // row has to carry at least one package with a key.
             co_return std::to_string(r.Data.Version) + ":" + *r.Data.Packages.at(0).ContentKey;
         },
         7, R"({"ServiceType":4,"Method":7,"Data":3})",
         R"({"Version":4,"Packages":[{"Id":1,"Status":0,"CategoryId":1,"ContentKey":"Hi","Price":0}]})",
         "4:Hi"},
        {"BuyChatPackage",
         [](ServerServices& s) -> Task<std::string> {
             std::vector<int32_t> ids;
             ids.push_back(1);
             ids.push_back(2);
             auto r = co_await s.BuyChatPackage(ids, 10000);
             // A Respond of false is an ordinary answer, not an error, and must reach the caller
             // as false.
             co_return Flag(r.Data.Respond);
         },
         8, R"({"ServiceType":4,"Method":8,"Data":[1,2]})", R"({"Respond":false})", "false"},
        {"GetLeagueLeaderboard",
         [](ServerServices& s) -> Task<std::string> {
             auto r = co_await s.GetLeagueLeaderboard(10000);
             co_return *r.Data.TopUsers.at(0).Name + ":" + std::to_string(r.Data.CurrentUserRank);
         },
         9, R"({"ServiceType":5,"Method":9,"Data":null})",
         R"({"TopUsers":[{"Name":"Ali","Rank":1}],"CurrentUserRank":12})", "Ali:12"},
        {"GetLeaderboardAroundUsers",
         [](ServerServices& s) -> Task<std::string> {
             auto r = co_await s.GetLeaderboardAroundUsers(10000);
             // Empty objects still count as entries: two above and one below give "2/1".
             co_return std::to_string(r.Data.TopUsers.size()) + "/" +
                 std::to_string(r.Data.DownUsers.size());
         },
         10, R"({"ServiceType":5,"Method":10,"Data":null})",
         R"({"TopUsers":[{},{}],"DownUsers":[{}]})", "2/1"},
        {"GetUserProfile",
         [](ServerServices& s) -> Task<std::string> {
             auto r = co_await s.GetUserProfile("u-9", 10000);
             co_return *r.Data.Username + ":" + std::to_string(r.Data.Likes);
         },
         11, R"({"ServiceType":5,"Method":11,"Data":"u-9"})",
         R"({"AvatarSpriteId":2,"Username":"Sara","UserId":"u-9","Trophies":5,"Wins":1,"League":2,"Likes":9})",
         "Sara:9"},
        {"GetShopItems",
         [](ServerServices& s) -> Task<std::string> {
             auto r = co_await s.GetShopItems(10000);
             co_return *r.Data.at(0).Sku;
         },
         12, R"({"ServiceType":6,"Method":12,"Data":null})", R"([{"Id":1,"Sku":"coins_100"}])",
         "coins_100"},
        {"VerifyPurchase",
         [](ServerServices& s) -> Task<std::string> {
             // Only some fields are filled in. The expected request shows the rest: unset receipt
             // strings go out as null, unset amounts as 0, and the gateway enum as its number.
             IAPBuyRequest request;
             request.UserId = "u-1";
             request.PackageId = 2;
             request.IAPGatewayType = IAPGatewayType::myket;
             PurchaseReceipt receipt;
             receipt.market = "myket";
             receipt.token = "t";
             request.Receipt = receipt;
             auto r = co_await s.VerifyPurchase(request, 10000);
             // Both values are joined without a separator, so success with 205 coins reads
             // "true205".
             co_return Flag(r.Data.IsSuccess) + std::to_string(r.Data.CoinsAfter);
         },
         13,
         R"({"ServiceType":6,"Method":13,"Data":{"UserId":"u-1","PackageId":2,"IAPGatewayType":1,"Receipt":{"market":"myket","userId":null,"appPackage":null,"sku":null,"token":"t","metaData":null,"toman":0,"cents":0}}})",
         R"({"IsSuccess":true,"CoinsBefor":5,"CoinsAfter":205})", "true205"},
        {"ClaimDailyAdReward",
         [](ServerServices& s) -> Task<std::string> {
             auto r = co_await s.ClaimDailyAdReward(10000);
             co_return std::to_string(r.Data.Remained);
         },
         14, R"({"ServiceType":0,"Method":14,"Data":null})", R"({"IsActive":true,"Remained":2})",
         "2"},
        {"GetDailyAdData",
         [](ServerServices& s) -> Task<std::string> {
             auto r = co_await s.GetDailyAdData(10000);
             co_return std::to_string(r.Data.Reward);
         },
         15, R"({"ServiceType":0,"Method":15,"Data":null})", R"({"Reward":30})", "30"},
        {"LikeEndMatchUser",
         [](ServerServices& s) -> Task<std::string> {
             auto r = co_await s.LikeEndMatchUser("u-9", 10000);
             // Here Data is a bare number rather than an object, so the answer text is just 4.
             co_return std::to_string(r.Data);
         },
         16, R"({"ServiceType":7,"Method":16,"Data":"u-9"})", "4", "4"},
    };
    return cases;
}

// Runs the whole table twice, first with Data as a JSON value and then as a string that holds the
// same JSON text. Both forms must give the same summary.
TEST_F(SocketApiFixture, EachCallSendsItsEnvelopeAndReadsItsAnswer) {
    StartConnected();
    for (bool asString : {false, true}) {
        for (const auto& c : Calls()) {
            SCOPED_TRACE(c.name + (asString ? " (Data as a JSON string)" : ""));
            ApiReply reply = ApiReply::Data(c.data);
            reply.dataAsString = asString;
            events->SetReply(c.method, reply);
            // The request log gathers across calls. Without this the second row would already find
            // two requests and the size check below would fail.
            events->ClearLog();
            auto result = c.call(*services);
            // An ASSERT leaves the test at once, so one call that hangs also stops the rows after
            // it. The trace above names the row and the pass.
            ASSERT_TRUE(Wait(result));
            EXPECT_EQ(result.GetResult(), c.summary);
            const auto requests = events->Requests();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].userId, "u-1");
            EXPECT_EQ(requests[0].json, c.request);
        }
    }
}

// Three answers that differ only in what counts as a failure: an error text, an empty error text,
// and Data that does not fit the expected type.
TEST_F(SocketApiFixture, AServerErrorGivesTheEmptyValue) {
    StartConnected();
    events->SetReply(16, ApiReply::Error("Not allowed"));
    auto like = services->LikeEndMatchUser("u-9", 10000);
    ASSERT_TRUE(Wait(like));
    EXPECT_TRUE(like.GetResult().HasError());
    EXPECT_EQ(like.GetResult().Error, "Not allowed");
    // On an error Data holds its default, so callers that skip HasError see 0 here.
    EXPECT_EQ(like.GetResult().Data, 0);
    // An empty error is no error.
    ApiReply ok = ApiReply::Data("{\"Respond\":true}");
    ok.error = "";
    events->SetReply(2, ok);
    auto language = services->ChangeLanguage("english", 10000);
    ASSERT_TRUE(Wait(language));
    EXPECT_FALSE(language.GetResult().HasError());
    EXPECT_TRUE(language.GetResult().Data.Respond);
    // Data of the wrong shape fails the call at once rather than at its time-out.
    events->SetReply(9, ApiReply::Data("[1,2]"));
    // The leaderboard is an object but the reply is an array. The reader's failure becomes an
    // Error on the result instead of an exception from GetResult.
    auto board = services->GetLeagueLeaderboard(10000);
    ASSERT_TRUE(Wait(board));
    EXPECT_TRUE(board.GetResult().HasError());
}

// Sends arrays nested 100,000 deep, far beyond the reader's 64 levels, in two places that end
// differently. It depends on whether the envelope around the deep value can still be read.
TEST_F(SocketApiFixture, AnswersThatNestTooDeepAreRefusedWithoutHarm) {
    Platform::Log::ScopedCapture capture;
    StartConnected();
    // Written out as text: the fake server's own JSON would copy such a value whole.
    const std::string nested = std::string(100'000, '[') + std::string(100'000, ']');
    // The backslashes are literal in a raw string, so on the wire Data is one JSON string with
    // escaped quotes. The envelope itself stays shallow and its Type can be read, which is how the
    // failure finds its call.
    const std::string quoted = R"({\"Reward\":)" + nested + R"(,\"Other\":1,\"More\":2})";
    const std::string deep = R"({"Reward":)" + nested + R"(,"Other":1,"More":2})";
    // The server keeps the requests it gets, so the only answers are the frames written by hand
    // below.
    events->SetReply(15, ApiReply::Held());
    // Data as the JSON text of a deep value: the call fails at once with the reader's error.
    auto call = services->GetDailyAdData(10000);
    // Lets the request go out before the answer arrives, so that a call is waiting for it.
    Flush();
    events->SendToAll(R"(I0;{"Type":15,"Data":")" + quoted + R"(","Error":null})");
    ASSERT_TRUE(Wait(call));
    EXPECT_EQ(call.GetResult().Error,
              "The answer could not be read: The text nests deeper than 64 levels.");
    // A whole answer that deep is logged and dropped; the call ends at its time limit.
    auto second = services->GetDailyAdData(10000);
    Flush();
    // Here the brackets sit directly in the envelope, so reading stops before the message can be
    // matched to a method. No call can be failed, and the second one runs to its limit.
    events->SendToAll(R"(I0;{"Type":15,"Data":)" + deep + R"(,"Error":null})");
    Flush();
    EXPECT_TRUE(capture.Sink().Contains("unreadable answer: The text nests deeper than 64"));
    Advance(10000ms);
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(second.GetResult().Error, "TimeOut");
    // Once the owed answer's grace is over, the next answer reads as before.
    Advance(10000ms);
    events->SetReply(15, ApiReply::Data(R"({"Reward":30})"));
    auto third = services->GetDailyAdData(10000);
    ASSERT_TRUE(Wait(third));
    EXPECT_EQ(third.GetResult().Data.Reward, 30);
}

// Pins the limit to the millisecond: still open at 9999 and ended at 10000, with the default value
// in Data.
TEST_F(SocketApiFixture, NoAnswerEndsWithTimeOutAtTheTimeLimit) {
    StartConnected();
    events->SetReply(15, ApiReply::Dropped());
    auto call = services->GetDailyAdData(10000);
    Flush();
    Advance(9999ms);
    EXPECT_FALSE(call.IsCompleted());
    Advance(1ms);
    ASSERT_TRUE(call.IsCompleted());
    EXPECT_EQ(call.GetResult().Error, "TimeOut");
    EXPECT_EQ(call.GetResult().Data.Reward, 0);
}

// Neither an answer that nobody waits for nor text that is not JSON may leave anything behind. The
// pending count is read after both.
TEST_F(SocketApiFixture, AnAnswerWithoutACallIsLoggedAndDropped) {
    Platform::Log::ScopedCapture capture;
    StartConnected();
    events->SendToAll("I0;{\"Type\":2,\"Data\":{\"Respond\":true},\"Error\":null}");
    Flush();
    EXPECT_TRUE(capture.Sink().Contains("You didn't add callback for this response : 2"));
    events->SendToAll("I0;not json");
    Flush();
    EXPECT_EQ(services->PendingCount(MethodType::ChangeLanguage), 0u);
}

// Answers name only their method and carry no request number, so two calls of one method cannot be
// told apart on the wire. The service therefore sends the second only after the first is answered,
// while other methods are not held up.
TEST_F(SocketApiFixture, CallsOfOneMethodAreAnsweredInTurn) {
    StartConnected();
    events->SetReply(15, ApiReply::Held());
    auto first = services->GetDailyAdData(10000);
    auto second = services->GetDailyAdData(10000);
    auto other = services->CheckRoomRecovery(10000); // another method runs beside them
    // Set before Wait pumps the loop, so it is in place when the request arrives.
    events->SetReply(5, ApiReply::Data("{\"Respond\":true}"));
    ASSERT_TRUE(Wait(other));
    ASSERT_TRUE(RunUntil([&] { return events->HeldCount(15) == 1; }));
    // Only the first request is on the wire until it is answered.
    ApiReply a = ApiReply::Data("{\"Reward\":1}");
    ASSERT_TRUE(events->AnswerHeld(15, a));
    ASSERT_TRUE(Wait(first));
    EXPECT_EQ(first.GetResult().Data.Reward, 1);
    // Answering the first call lets the second request out, so the held count comes back to one.
    // Had both been sent together, the check before the first answer would have seen two.
    ASSERT_TRUE(RunUntil([&] { return events->HeldCount(15) == 1; }));
    ASSERT_TRUE(events->AnswerHeld(15, ApiReply::Data("{\"Reward\":2}")));
    ASSERT_TRUE(Wait(second));
    EXPECT_EQ(second.GetResult().Data.Reward, 2);
    EXPECT_FALSE(second.GetResult().HasError());
}

// A purchase shows why turns must outlast a time-out: the first call has given up, but its answer
// may still come. That answer has to be used up before the next request goes out, or the second
// caller would get the first one's coins.
TEST_F(SocketApiFixture, ALateAnswerNeverCompletesTheNextCall) {
    StartConnected();
    events->SetReply(13, ApiReply::Held());
    auto first = services->VerifyPurchase(NetworkAdapter::Entities::IAPBuyRequest{}, 10000);
    ASSERT_TRUE(RunUntil([&] { return events->HeldCount(13) == 1; }));
    Advance(10000ms);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(first.GetResult().Error, "TimeOut");

    auto second = services->VerifyPurchase(NetworkAdapter::Entities::IAPBuyRequest{}, 10000);
    Flush();
    EXPECT_EQ(events->HeldCount(13), 1u); // not sent while the first answer is owed
    // The late answer with 111 belongs to the first call. It completes nothing and only frees the
    // method, after which the second request reaches the server.
    ASSERT_TRUE(events->AnswerHeld(13, ApiReply::Data("{\"IsSuccess\":true,\"CoinsAfter\":111}")));
    ASSERT_TRUE(RunUntil([&] { return events->HeldCount(13) == 1; }));
    EXPECT_FALSE(second.IsCompleted());
    // Now the held request is the second one, so 222 is the value its caller must see and 111
    // would mean a mix-up.
    ASSERT_TRUE(events->AnswerHeld(13, ApiReply::Data("{\"IsSuccess\":true,\"CoinsAfter\":222}")));
    ASSERT_TRUE(Wait(second));
    EXPECT_EQ(second.GetResult().Data.CoinsAfter, 222);
}

// The other side of waiting for an owed answer: if the answer is lost for good, the method must
// not stay blocked.
TEST_F(SocketApiFixture, AnOwedAnswerThatNeverComesStopsBlockingAfterAGrace) {
    StartConnected();
    events->SetReply(15, ApiReply::Dropped());
    auto first = services->GetDailyAdData(10000);
    Flush();
    Advance(10000ms);
    EXPECT_EQ(first.GetResult().Error, "TimeOut");
    events->SetReply(15, ApiReply::Data("{\"Reward\":7}"));
    // This call spends the whole grace waiting to be sent, so its own limit of 15000 has to be
    // longer than OwedAnswerGraceMs. With a shorter one it would end in a time-out first.
    auto second = services->GetDailyAdData(15000);
    Flush();
    EXPECT_FALSE(second.IsCompleted());
    Advance(std::chrono::milliseconds(ServerServices::OwedAnswerGraceMs));
    ASSERT_TRUE(Wait(second));
    EXPECT_EQ(second.GetResult().Data.Reward, 7);
}

// The time limit runs from the call, not from the sending, so it ends even with no connection. A
// request left over from it must not go out later, when nobody waits for the answer.
TEST_F(SocketApiFixture, ARequestWhoseCallEndedIsNeverSent) {
    // Not connected: the request waits for a connection, and its call ends first.
    auto call = services->ChangeLanguage("english", 10000);
    Advance(10000ms);
    EXPECT_EQ(call.GetResult().Error, "TimeOut");
    StartConnected();
    // Leaves the new connection some time to send anything still queued, so that finding no
    // request means something.
    Advance(100ms);
    Flush();
    for (const auto& request : events->Requests())
        EXPECT_NE(request.method, 2);
}

// A request lost with its connection can no longer be answered, so its call ends as soon as the
// close is seen. It reports the same "TimeOut" error as an expired limit.
TEST_F(SocketApiFixture, ACallWhoseConnectionClosesEndsAtOnce) {
    StartConnected();
    events->SetReply(15, ApiReply::Held());
    auto lost = services->GetDailyAdData(10000);
    ASSERT_TRUE(RunUntil([&] { return events->HeldCount(15) == 1; }));
    events->CloseAll(1000, "bye");
    // No clock time passes: the call does not wait out its ten seconds.
    ASSERT_TRUE(RunUntil([&] { return lost.IsCompleted(); }));
    EXPECT_EQ(lost.GetResult().Error, "TimeOut");
    // The next call of the method goes out on the next connection and is answered.
    Advance(500ms);
    ASSERT_TRUE(RunUntil([&] { return socket->IsConnected(); }));
    events->SetReply(15, ApiReply::Data("{\"Reward\":3}"));
    auto next = services->GetDailyAdData(10000);
    ASSERT_TRUE(Wait(next));
    EXPECT_EQ(next.GetResult().Data.Reward, 3);
    const auto requests = events->Requests();
    // The log covers both connections. Two requests are the lost one and the new one; three would
    // mean the lost one was repeated.
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const auto& request) { return request.method == 15; }),
              2)
        << "the lost request was not sent again";
}

// An owed answer can only come over the connection that carried its request. Once that is closed
// the method is free again, so the second call needs no grace, unlike after a dropped answer on a
// live connection.
TEST_F(SocketApiFixture, ADroppedConnectionForgetsTheOwedAnswer) {
    StartConnected();
    events->SetReply(15, ApiReply::Held());
    auto first = services->GetDailyAdData(10000);
    ASSERT_TRUE(RunUntil([&] { return events->HeldCount(15) == 1; }));
    Advance(10000ms);
    EXPECT_EQ(first.GetResult().Error, "TimeOut");
    events->CloseAll(1000, "bye");
    // Waits for the close to be noticed first. Otherwise the next check for a connection could
    // pass on the old one.
    ASSERT_TRUE(RunUntil([&] { return !socket->IsConnected(); }));
    Advance(500ms);
    ASSERT_TRUE(RunUntil([&] { return socket->IsConnected(); }));
    events->SetReply(15, ApiReply::Data("{\"Reward\":3}"));
    auto second = services->GetDailyAdData(10000);
    ASSERT_TRUE(Wait(second));
    EXPECT_EQ(second.GetResult().Data.Reward, 3);
}

} // namespace
} // namespace EventTests
