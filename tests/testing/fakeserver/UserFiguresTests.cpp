// The loopback server keeps each user's figures as a real server would: a match starts from
// them, its result changes them, and the init data report them; a restart forgets them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/async/MainLoop.hpp"
#include "platform/net/http/HttpClient.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/event/EventServer.hpp"
#include "testing/fakeserver/match/MatchHost.hpp"
#include "testing/fakeserver/match/Matchmaker.hpp"
#include "testing/fakeserver/rest/RestServer.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"

namespace {

namespace FS = Testing::FakeServer;
using Network::Game::Room::Commands::DataModel::EndGameReason;
using nlohmann::json;
using namespace std::chrono_literals;

struct UserFigures : ::testing::Test {
    std::shared_ptr<Platform::Async::ManualGameClock> clock =
        std::make_shared<Platform::Async::ManualGameClock>();
    // The loop is built from `clock`, so the clock has to be declared before it.
    Platform::Async::MainLoop loop{clock};
    FS::FakeServer server;
    std::shared_ptr<FS::Rest::RestServer> rest = std::make_shared<FS::Rest::RestServer>();
    std::shared_ptr<FS::Event::EventServer> events = std::make_shared<FS::Event::EventServer>();
    std::shared_ptr<FS::Room::RoomServer> rooms = std::make_shared<FS::Room::RoomServer>();
    std::shared_ptr<FS::Match::MatchHost> host;
    std::shared_ptr<FS::Match::Matchmaker> matchmaker;
    // The options are filled in by a lambda called on the spot, because the client takes them at
    // construction. Plain HTTP has to be allowed for the loopback server's address.
    Platform::Net::Http::HttpClient http{[] {
        Platform::Net::Http::HttpClientOptions o;
        o.allowPlainHttp = true;
        return o;
    }()};
    static constexpr int Room = 1;
    // The expected figures below follow from these rules: a loss costs 50 coins and 5 trophies and
    // adds 10 exp. Whoever changes a number here has to work out `afterOne` and `afterTwo` again.
    const FS::Match::MatchRules rules{Scenes::GameRoom::RoomMode::Classic, 50, 120, 10, 5, 10};

    void SetUp() override {
        rest->Install(server);
        events->Install(server);
        rooms->Install(server);
        host = std::make_shared<FS::Match::MatchHost>(rooms);
        host->Start();
        FS::Match::MatchmakerOptions o;
        // One person is enough for a match and there is no wait before it is filled, so a single
        // request gets a user playing.
        o.people = 1;
        o.fillAfter = 0ms;
        matchmaker = std::make_shared<FS::Match::Matchmaker>(host, o);
        matchmaker->Install(server, rest, events);
        matchmaker->SetRoomRules(Room, rules);
        server.Start();
    }
    void TearDown() override {
        host->Stop();
        server.Stop();
    }

    // Sends one request and runs the main loop until the answer is there, for 20 seconds at most,
    // so tests can treat it as a blocking call. Without a body no content type is set, and an
    // empty token sends no Authorization header.
    Platform::Net::Http::HttpResponse Call(const std::string& method, const std::string& path,
                                           std::optional<json> body = {},
                                           const std::string& token = "") {
        Platform::Net::Http::HttpRequest request;
        request.method = method;
        request.url = server.BaseUrl() + path;
        if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
        if (body) {
            request.body = body->dump();
            request.contentType = "application/json";
        }
        auto task = http.Send(std::move(request));
        EXPECT_TRUE(loop.RunUntil([&] { return task.IsCompleted(); }, 20s));
        return task.GetResult();
    }
    // The device's account and a session at the game server: {user id, bearer token}.
    std::pair<std::string, std::string> LogIn(const std::string& device) {
        // The first login knows only the device and yields a user id and a login token; the second
        // trades these for the session, whose bearer token the other calls need.
        const auto account =
            json::parse(Call("POST", "/v2/auth/login", json{{"uuid", device}, {"appid", 5}}).body);
        const auto session = json::parse(
            Call("POST", "/auth/login",
                 json{{"userId", account["userId"]}, {"loginToken", account["loginToken"]}})
                .body);
        return {session["userId"], session["token"]};
    }
    json InitUser(const std::pair<std::string, std::string>& who) {
        const auto answer =
            Call("POST", "/General/InitData", json{{"UserId", who.first}}, who.second);
        EXPECT_EQ(answer.status, 200) << answer.body;
        return json::parse(answer.body)["User"];
    }
    // One match in the room that the server ends for the user with `reason`.
    void PlayAndEnd(const std::pair<std::string, std::string>& who, EndGameReason reason,
                    const FS::Rest::UserFigures& before) {
        // The number at the end of the path is the room and has to agree with `Room`, for which
        // SetUp gave the rules.
        const auto answer = Call("GET", "/matchmaking/request/1", {}, who.second);
        ASSERT_EQ(answer.status, 200) << answer.body;
        const std::string match = json::parse(answer.body);
        // The answer with the match id may come before the match is running, so wait for that
        // before ending it.
        ASSERT_TRUE(loop.RunUntil([&] { return host->IsPlaying(who.first); }, 20s));
        host->EndFor(match, who.first, static_cast<int>(reason));
        // The result reaches the figures some time after EndFor, so this waits until they differ
        // from `before`. The caller therefore passes the user's current figures, and a reason that
        // changes nothing cannot go through this helper: it would run into the time limit.
        ASSERT_TRUE(
            loop.RunUntil([&] { return rest->FiguresOf(who.first) != before; }, 20s));
    }
};

TEST_F(UserFigures, EachMatchStartsFromTheUsersFiguresAndItsResultIsKeptAndReported) {
    const auto ava = LogIn("device-ava");
    const auto bo = LogIn("device-bo");
    // Every user starts with the init data's figures.
    const FS::Rest::UserFigures start{500, 40, 120, 3, 2};
    EXPECT_EQ(rest->FiguresOf(ava.first), start);
    EXPECT_EQ(InitUser(ava)["trophy"], 40);

    PlayAndEnd(ava, EndGameReason::Lose, start);
    // The figures are coins, trophy, exp, wins and loses, in this order. One loss: 500 - 50 = 450,
    // 40 - 5 = 35, 120 + 10 = 130, wins stay at 3 and loses go from 2 to 3.
    const FS::Rest::UserFigures afterOne{450, 35, 130, 3, 3};
    EXPECT_EQ(rest->FiguresOf(ava.first), afterOne);
    // The second match starts where the first left off.
    PlayAndEnd(ava, EndGameReason::Timeout, afterOne);
    // A time-out counts like a loss, so the same steps apply again: 400, 30, 140 and a fourth
    // loss.
    const FS::Rest::UserFigures afterTwo{400, 30, 140, 3, 4};
    EXPECT_EQ(rest->FiguresOf(ava.first), afterTwo);

    // The same figures are read once more over HTTP, to check that the init data follow the stored
    // ones and do not repeat the starting values.
    const auto user = InitUser(ava);
    EXPECT_EQ(user["coins"], 400);
    EXPECT_EQ(user["trophy"], 30);
    EXPECT_EQ(user["exp"], 140);
    EXPECT_EQ(user["wins"], 3);
    EXPECT_EQ(user["loses"], 4);
    // Another user is untouched.
    EXPECT_EQ(rest->FiguresOf(bo.first), start);
    EXPECT_EQ(InitUser(bo)["trophy"], 40);

    // A match the server could not start gives nothing and takes nothing.
    const auto answer = Call("GET", "/matchmaking/request/1", {}, ava.second);
    ASSERT_EQ(answer.status, 200);
    ASSERT_TRUE(loop.RunUntil([&] { return host->IsPlaying(ava.first); }, 20s));
    host->EndFor(json::parse(answer.body), ava.first,
                 static_cast<int>(EndGameReason::StartingMatchError));
    // No change of figures is expected, so there is none to wait for; the end of the match is the
    // signal instead.
    ASSERT_TRUE(loop.RunUntil([&] { return !host->IsPlaying(ava.first); }, 20s));
    EXPECT_EQ(rest->FiguresOf(ava.first), afterTwo);

    // A restart forgets users and their figures alike.
    rest->ForgetUsers();
    const auto again = LogIn("device-ava");
    EXPECT_EQ(rest->FiguresOf(again.first), start);
}

TEST_F(UserFigures, ARestartedServerAcceptsNoneOfTheTokensOfTheRunBefore) {
    // This login is made apart from LogIn, which does not hand out the login token; the answer is
    // kept whole to be sent again after the restart.
    const json account =
        json::parse(Call("POST", "/v2/auth/login", json{{"uuid", "device-ava"}, {"appid", 5}}).body);
    const auto before = LogIn("device-ava");
    rest->ForgetUsers();
    // The new run numbers its users alike, but its tokens are its own.
    const auto after = LogIn("device-ava");
    // Equal ids make the next checks meaningful: the session user exists again in the new run, so
    // only the token tells the two runs apart.
    EXPECT_EQ(after.first, before.first);
    EXPECT_NE(after.second, before.second);
    EXPECT_FALSE(rest->UserOfToken(before.second));
    // The old account answer still carries the userId and loginToken fields the session login
    // reads. A stale login token is refused with 400, while a stale bearer token on an ordinary
    // call gets 401.
    const auto refused = Call("POST", "/auth/login", account);
    EXPECT_EQ(refused.status, 400) << "the last run's login token";
    EXPECT_EQ(Call("GET", "/general/referral-get", {}, before.second).status, 401);
}

} // namespace
