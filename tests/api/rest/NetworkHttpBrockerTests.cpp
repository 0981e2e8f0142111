/*
 * Tests the broker on which the API services rest: how it builds the URL and the bearer header,
 * which errors it raises for failed statuses, how it writes bodies and how long it waits. The
 * tests call its typed Get and Post directly, without ApiServices, so the errors seen here are the
 * broker's own, before any wrapping.
 */
#include <gtest/gtest.h>

#include "platform/async/Log.hpp"
#include "tests/api/ApiTestFixture.hpp"

using namespace ZelkTests;
using namespace NetworkAdapter::Entities;
using NetworkAdapter::Brokers::NetworkHttpBrocker;
using Platform::Net::Http::HttpRequestException;
using namespace std::chrono_literals;

namespace {
// The two routes answer with different words, so a test can tell from the result which URL the
// broker built.
struct Broker : ApiFixture {
    void SetUp() override {
        ApiFixture::SetUp();
        server.Route("GET", "/api/ping",
                     [](const FS::HttpRequest&) { return FS::HttpResponse::Json("\"pong\""); });
        server.Route("GET", "/ping",
                     [](const FS::HttpRequest&) { return FS::HttpResponse::Json("\"root\""); });
    }
};
} // namespace
TEST_F(Broker, RelativePathsResolveAgainstTheBaseAndCarryTheBearer) {
    // Without a final slash "api" counts as the last segment and is replaced by "ping"; with the
    // slash it is kept.
    broker.SetApiBasicUri(server.BaseUrl() + "/api");
    EXPECT_EQ(Await(broker.Get<std::string>("ping")), "root"); // the last segment goes
    broker.SetApiBasicUri(server.BaseUrl() + "/api/");
    EXPECT_EQ(Await(broker.Get<std::string>("ping")), "pong");
    // No user record is set yet, and the header is still sent, as the bare word.
    EXPECT_EQ(server.RequestLog().back().Header("Authorization"), "Bearer");

    auto record = std::make_shared<UserInfo>();
    broker.SetUserInfoExternaly(record);
    Await(broker.Get<std::string>("ping"));
    EXPECT_EQ(server.RequestLog().back().Header("Authorization"), "Bearer"); // null token
    // The token is changed in the shared record without setting the record again, so the broker
    // must read it at each call.
    record->token = "t-1";
    Await(broker.Get<std::string>("ping"));
    EXPECT_EQ(server.RequestLog().back().Header("Authorization"), "Bearer t-1");
    EXPECT_THROW(broker.SetUserInfoExternaly(nullptr), std::invalid_argument);
    // The rejected null must leave the earlier record in place.
    EXPECT_EQ(broker.userInfo(), record);

    // The setter accepts an unusable base; the error comes with the call, and the unchanged log
    // size shows that nothing was sent.
    for (const char* base : {"", "not a url", "/relative"}) {
        broker.SetApiBasicUri(base);
        const auto before = server.RequestLog().size();
        EXPECT_TRUE(As<NetworkAdapter::Brokers::UriFormatException>(
            Failure(broker.Get<std::string>("ping"))))
            << base;
        EXPECT_EQ(server.RequestLog().size(), before);
    }
}

TEST_F(Broker, StatusFailuresAreTheBrokersOwnErrors) {
    int unauthorized = 0;
    broker.SubscribeUnauthorizedCall([&] { ++unauthorized; });
    struct Case {
        FS::HttpResponse answer;
        const char* message;
    };
    // A non-standard reason shows that the message takes the text from the answer and not from a
    // fixed list of statuses.
    auto withReason = FS::HttpResponse::Text("", 418);
    withReason.reason = "Short And Stout";
    for (const Case& c :
         {Case{FS::HttpResponse::Text("<html>no</html>", 404), "404 (Not Found)"},
          Case{FS::HttpResponse::Json(R"({"detail":"x"})", 500), "500 (Internal Server Error)"},
          Case{withReason, "418 (Short And Stout)"}}) {
        // Registers the route anew for each row, with the answer copied into the handler.
        server.Route("GET", "/fail", [a = c.answer](const FS::HttpRequest&) { return a; });
        std::string message;
        const auto failure = Failure(broker.Get<std::string>("fail"));
        const auto* e = As<HttpRequestException>(failure, &message);
        ASSERT_TRUE(e);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(e->Code(), c.answer.status);
    }
    // Three other failures must not have reached the subscriber; only the 401 below raises the
    // count to 1.
    EXPECT_EQ(unauthorized, 0);
    server.Route("GET", "/fail",
                 [](const FS::HttpRequest&) { return FS::HttpResponse::Text("", 401); });
    std::string message;
    const auto failure = Failure(broker.Get<std::string>("fail"));
    EXPECT_TRUE(As<UnauthorizedAccessException>(failure, &message));
    EXPECT_EQ(message, "_URL: fail");
    EXPECT_EQ(unauthorized, 1);
}

TEST_F(Broker, BodiesAreBareJsonAndAnswersMayTakeAHundredSeconds) {
    server.Route("POST", "/echo",
                 [](const FS::HttpRequest& r) { return FS::HttpResponse::Json(r.body); });
    // The number travels as the plain text "2", with no object around it, and a null pointer as
    // "null".
    EXPECT_EQ(Await((broker.Post<int32_t, int32_t>("echo", 2))), 2);
    EXPECT_EQ(server.RequestLog().back().body, "2");
    EXPECT_EQ(Await((broker.Post<std::nullptr_t, NetworkAdapter::Json::Value>("echo", nullptr))),
              nullptr);
    EXPECT_EQ(server.RequestLog().back().body, "null");

    // Moves the broker to a listener that gives no answer. The call is still open after 99 seconds
    // and ends at 100.
    SilentListener silent;
    broker.SetApiBasicUri(silent.BaseUrl());
    const auto call = broker.Get<std::string>("PWF/friendsList");
    loop.Poll();
    loop.Advance(99s);
    EXPECT_FALSE(call.IsCompleted());
    loop.Advance(1s);
    EXPECT_TRUE(call.IsCanceled()); // a cancellation error, passed on unchanged
    call.State()->MarkObserved();
}
