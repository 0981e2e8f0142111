/*
 * Checks the game-server login step alone, called directly on the service with an account that a
 * normal start obtained. Each failure must reach the caller as the same exception type and leave
 * the current record as it was. A login that succeeds replaces the record in the broker too.
 */
#include <gtest/gtest.h>

#include "api/account/AuthRecords.hpp"
#include "tests/api/ApiTestFixture.hpp"

using namespace ZelkTests;
using namespace NetworkAdapter;
using namespace NetworkAdapter::Entities;

namespace {
struct Auth : ApiFixture {};
} // namespace

TEST_F(Auth, TheGameServerLoginMapsEveryFailureToApiException400) {
    InitApi();
    auto& auth = *api.AuthService();
    const std::string userId = *api.UserInfo()->userId,
                      loginToken = *api.UserInfo()->gameCenterToken;
    struct Case {
        FS::HttpResponse answer;
        std::string name;
    };
    // The status is 400 in each case; a 500 from the server shows only in the name. The last two
    // answers arrive as successes but carry no usable record.
    for (const Case& c : {Case{FS::HttpResponse::Text("", 401), "api call exception"},
                          Case{FS::HttpResponse::Text("", 500), "http exception code 500"},
                          Case{FS::HttpResponse::Json("{broken"), "api call exception"},
                          Case{FS::HttpResponse::Json("null"), "api call exception"}}) {
        // Scripted for one answer, so the login after the loop reaches the server's normal reply.
        rest->Script("auth/login", c.answer, 1);
        const auto before = api.UserInfo();
        const auto failure = Failure(auth.LoginUserAcync(userId, loginToken));
        const auto* e = As<ApiException>(failure);
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->StatusCode, 400);
        EXPECT_EQ(e->Name, c.name);
        EXPECT_EQ(api.UserInfo(), before); // the record stays
    }
    const auto record = Await(auth.LoginUserAcync(userId, loginToken));
    EXPECT_EQ(record->gameCenterToken, loginToken);
    EXPECT_EQ(broker.userInfo(), record);
}

// Needs no server, so it is a plain test in the suite Json instead of using the fixture.
TEST(Json, AccountRecoveryMethodsAreWrittenByName) {
    EXPECT_EQ(Json::EnumToName(Network::Game::Api::Login::RecoveryMethod::Phone), "Phone");
}
