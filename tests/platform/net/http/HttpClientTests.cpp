/*
 * Sends requests through HttpClient to a local fake server, or to a listener that leaves them
 * unanswered, and checks how the returned tasks end. Tasks complete as the main loop is turned on
 * the test's thread, either by Finish or by explicit polls and clock steps. A failure is held in
 * the task as an exception, which the tests inspect and then mark observed.
 */
#include <gtest/gtest.h>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/net/http/HttpClient.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/TestCertificates.hpp"
#include "testing/support/Failures.hpp"
#include "testing/support/SilentListener.hpp"

using namespace Testing::Support;
using namespace Platform::Net::Http;
using namespace std::chrono_literals;
namespace FS = Testing::FakeServer;

namespace {

struct Http : ::testing::Test {
    // Must stay above the loop: members are built in declaration order and the loop's initializer
    // reads this pointer.
    std::shared_ptr<Platform::Async::ManualGameClock> clock =
        std::make_shared<Platform::Async::ManualGameClock>();
    Platform::Async::MainLoop loop{clock};

    // Turns the loop until the task completes or the 20 s limit passes. A failed ASSERT here
    // returns from this helper only, so the calling test carries on and still has to check the
    // task's state.
    template <typename T> void Finish(const Platform::Async::Task<T>& task) {
        ASSERT_TRUE(loop.RunUntil([&] { return task.IsCompleted(); }, 20s));
    }
    // Joins method, target and body with spaces, so a GET without a body answers "GET /ping " with
    // a space at the end.
    static FS::HttpHandler Echo() {
        return [](const FS::HttpRequest& r) {
            return FS::HttpResponse::Text(r.method + " " + r.target + " " + r.body);
        };
    }
};

} // namespace

TEST_F(Http, TlsIsVerifiedAgainstTheConfiguredCaAndTheHostName) {
    const auto& certificates = FS::TestCertificates::Get();
    struct Case {
        const char* name;
        FS::TlsIdentity identity;
        std::string trusted;
        std::string host;
        bool succeeds;
    };
    // The client trusts the same CA in all four rows. The failing rows change only the server's
    // identity, so each refusal comes from the chain or the name and not from a missing CA.
    for (const Case& c :
         {Case{"trusted, by address", certificates.server, certificates.caPem, "127.0.0.1", true},
          Case{"trusted, by name", certificates.server, certificates.caPem, "localhost", true},
          Case{"untrusted CA", certificates.untrustedServer, certificates.caPem, "127.0.0.1",
               false},
          Case{"wrong host name", certificates.wrongHost, certificates.caPem, "localhost",
               false}}) {
        SCOPED_TRACE(c.name);
        FS::FakeServer server(FS::ServerOptions{0, c.identity});
        server.Route("GET", "/ping", Echo());
        server.Start();
        HttpClientOptions options;
        options.tls.caPem = c.trusted;
        HttpClient client(options);
        const auto task = client.Send({"GET", server.BaseUrl(c.host) + "/ping", {}, {}, ""});
        Finish(task);
        if (c.succeeds) {
            EXPECT_EQ(task.GetResult().body, "GET /ping ");
        } else {
            ASSERT_TRUE(task.IsFaulted());
            std::string message;
            EXPECT_TRUE(As<HttpRequestException>(task.State()->Error(), &message)) << message;
            task.State()->MarkObserved();
        }
        server.Stop();
    }
}

TEST_F(Http, PlainHttpIsRefusedUnlessAllowed) {
    FS::FakeServer server;
    server.Route("GET", "/ping", Echo());
    server.Start();
    HttpClient strict;
    const auto refused = strict.Send({"GET", server.BaseUrl() + "/ping", {}, {}, ""});
    Finish(refused);
    ASSERT_TRUE(refused.IsFaulted());
    refused.State()->MarkObserved();
    // The refusal has to come before anything is sent: the server has logged no request at all.
    EXPECT_TRUE(server.RequestLog().empty());

    HttpClientOptions allow;
    allow.allowPlainHttp = true;
    HttpClient local(allow);
    // Routes are keyed by method as well as path, and one can be added while the server is
    // running.
    server.Route("POST", "/ping", Echo());
    const auto ok =
        local.Send({"POST", server.BaseUrl() + "/ping", {{"X-A", "1"}}, "hi", "text/plain"});
    Finish(ok);
    EXPECT_EQ(ok.GetResult().body, "POST /ping hi");
    EXPECT_EQ(server.RequestLog().back().Header("X-A"), "1");
    server.Stop();
}

TEST_F(Http, TheTimeLimitRunsOnTheGameClockAndCancellationStopsTheRequest) {
    SilentListener silent;
    HttpClientOptions options;
    options.allowPlainHttp = true;
    options.timeout = 100s;
    HttpClient client(options);
    const auto slow = client.Send({"GET", silent.BaseUrl() + "/slow", {}, {}, ""});
    loop.Poll();
    // 99 of the 100 seconds leave the request pending; the next second reaches the limit exactly,
    // and that is enough to fail it. No real waiting is needed.
    loop.Advance(99s);
    EXPECT_FALSE(slow.IsCompleted());
    loop.Advance(1s);
    ASSERT_TRUE(slow.IsFaulted());
    EXPECT_TRUE(As<HttpTimeoutException>(slow.State()->Error()));
    slow.State()->MarkObserved();

    Platform::Async::CancellationTokenSource cancel;
    const auto cancelled =
        client.Send({"GET", silent.BaseUrl() + "/slow", {}, {}, ""}, cancel.Token());
    loop.Poll();
    cancel.Cancel();
    // Cancel settles the task at once: there is no poll between the two lines.
    EXPECT_TRUE(cancelled.IsCanceled());
    cancelled.State()->MarkObserved();
    loop.Poll();
}

TEST_F(Http, TransportFailuresAreRequestErrors) {
    FS::FakeServer server;
    server.Route("GET", "/drop", [](const FS::HttpRequest&) {
        auto r = FS::HttpResponse::Text("");
        r.dropConnection = true;
        return r;
    });
    server.Start();
    HttpClientOptions options;
    options.allowPlainHttp = true;
    HttpClient client(options);
    // Four causes share one exception type: a connection dropped by the server, a port where no
    // listener is expected, a scheme the client does not speak, and text that is no URL. Even the
    // last two must arrive as a faulted task, since a throw from Send itself would fail the test.
    for (const std::string& url : {server.BaseUrl() + "/drop", std::string("http://127.0.0.1:1/x"),
                                   std::string("ftp://127.0.0.1/x"), std::string("nonsense")}) {
        const auto task = client.Send({"GET", url, {}, {}, ""});
        Finish(task);
        ASSERT_TRUE(task.IsFaulted()) << url;
        EXPECT_TRUE(As<HttpRequestException>(task.State()->Error())) << url;
        task.State()->MarkObserved();
    }
    server.Stop();
}
