/*
 * Tests the HTTP client and its URL helpers below the level of the API broker. The URL tests are
 * pure string checks; the others send requests through a main loop on a manual clock, so a limit
 * of 100 seconds can be tested without waiting. Results and errors are both read from the returned
 * task once it has completed, and a task that failed or was cancelled is marked as observed.
 */
#include <gtest/gtest.h>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/net/http/HttpClient.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/TestCertificates.hpp"
#include "tests/api/ApiTestFixture.hpp"
#include "tests/api/SilentListener.hpp"

using namespace ZelkTests;
using namespace Platform::Net::Http;
using namespace std::chrono_literals;

// The base's last segment "d;p" and its query give way to the reference, so "g" becomes /b/c/g,
// while "?y" keeps the segment and replaces only the query. Surplus ".." steps stop at the root:
// "../../../g" gives /g.
TEST(UrlReference, ResolvesAsRfc3986Says) {
    const std::string base = "http://a/b/c/d;p?q";
    struct Case {
        const char* reference;
        const char* expected;
    };
    for (const Case& c :
         {Case{"g", "http://a/b/c/g"}, Case{"./g", "http://a/b/c/g"}, Case{"g/", "http://a/b/c/g/"},
          Case{"/g", "http://a/g"}, Case{"//g", "http://g"}, Case{"?y", "http://a/b/c/d;p?y"},
          Case{"g?y", "http://a/b/c/g?y"}, Case{"#s", "http://a/b/c/d;p?q#s"},
          Case{"", "http://a/b/c/d;p?q"}, Case{"..", "http://a/b/"}, Case{"../g", "http://a/b/g"},
          Case{"../../../g", "http://a/g"}, Case{"g;x=1/../y", "http://a/b/c/y"},
          Case{"g:h", "g:h"}})
        EXPECT_EQ(ResolveReference(base, c.reference), c.expected) << c.reference;
    // A base with a path loses its last segment unless it ends with "/".
    EXPECT_EQ(ResolveReference("http://h:1/api", "auth/login"), "http://h:1/auth/login");
    EXPECT_EQ(ResolveReference("http://h:1/api/", "auth/login"), "http://h:1/api/auth/login");
    EXPECT_EQ(ResolveReference("http://h:1", "auth/login"), "http://h:1/auth/login");
    // Encoded slashes stay encoded.
    EXPECT_EQ(ResolveReference("http://h", "x/a%2Fb"), "http://h/x/a%2Fb");
    // A base that is not an absolute URL gives no value instead of a guess.
    EXPECT_EQ(ResolveReference("not a url", "x"), std::nullopt);
}

// A dot inside a longer value stays as it is, but a value of only "." or ".." is escaped, because
// URL resolution would otherwise take it as a step in the path and remove it. Other text is
// escaped byte by byte in UTF-8, so the four letters of the last sample give eight escapes.
TEST(UrlReference, PlaceholdersBecomeOneSafePathSegment) {
    EXPECT_EQ(EncodePathSegment("Ab0-._~"), "Ab0-._~");
    EXPECT_EQ(EncodePathSegment("a b/c?d#e%f"), "a%20b%2Fc%3Fd%23e%25f");
    EXPECT_EQ(EncodePathSegment(".."), "%2E%2E");
    EXPECT_EQ(EncodePathSegment("."), "%2E");
    EXPECT_EQ(EncodePathSegment("سلام"), "%D8%B3%D9%84%D8%A7%D9%85");
}

namespace {

struct Http : ::testing::Test {
    std::shared_ptr<Platform::Async::ManualGameClock> clock =
        std::make_shared<Platform::Async::ManualGameClock>();
    Platform::Async::MainLoop loop{clock};

    template <typename T> void Finish(const Platform::Async::Task<T>& task) {
        // An ASSERT leaves only this function, so a test goes on after a time-out and checks the
        // task's state itself.
        ASSERT_TRUE(loop.RunUntil([&] { return task.IsCompleted(); }, 20s));
    }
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
            // The trailing space is part of the echo, which puts a space before the empty body.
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

// A client with default options must refuse an http URL, and must do so before anything reaches
// the server.
TEST_F(Http, PlainHttpIsRefusedUnlessAllowed) {
    FS::FakeServer server;
    server.Route("GET", "/ping", Echo());
    server.Start();
    HttpClient strict;
    const auto refused = strict.Send({"GET", server.BaseUrl() + "/ping", {}, {}, ""});
    Finish(refused);
    ASSERT_TRUE(refused.IsFaulted());
    refused.State()->MarkObserved();
    // An error alone would not show when the refusal happened; the empty log does.
    EXPECT_TRUE(server.RequestLog().empty());

    HttpClientOptions allow;
    allow.allowPlainHttp = true;
    HttpClient local(allow);
    server.Route("POST", "/ping", Echo());
    const auto ok =
        local.Send({"POST", server.BaseUrl() + "/ping", {{"X-A", "1"}}, "hi", "text/plain"});
    Finish(ok);
    EXPECT_EQ(ok.GetResult().body, "POST /ping hi");
    EXPECT_EQ(server.RequestLog().back().Header("X-A"), "1");
    server.Stop();
}

// The listener gives no answer, so only the clock or the token can end these requests.
TEST_F(Http, TheTimeLimitRunsOnTheGameClockAndCancellationStopsTheRequest) {
    SilentListener silent;
    HttpClientOptions options;
    options.allowPlainHttp = true;
    options.timeout = 100s;
    HttpClient client(options);
    const auto slow = client.Send({"GET", silent.BaseUrl() + "/slow", {}, {}, ""});
    // Gives the loop one turn before time moves, so the request is under way when the clock
    // advances.
    loop.Poll();
    loop.Advance(99s);
    EXPECT_FALSE(slow.IsCompleted());
    // 99 + 1 reaches the limit of 100 seconds exactly, and the request must fail at that point,
    // not later.
    loop.Advance(1s);
    ASSERT_TRUE(slow.IsFaulted());
    EXPECT_TRUE(As<HttpTimeoutException>(slow.State()->Error()));
    slow.State()->MarkObserved();

    Platform::Async::CancellationTokenSource cancel;
    const auto cancelled =
        client.Send({"GET", silent.BaseUrl() + "/slow", {}, {}, ""}, cancel.Token());
    loop.Poll();
    cancel.Cancel();
    // Checked without another turn of the loop: cancelling must complete the task at once.
    EXPECT_TRUE(cancelled.IsCanceled());
    cancelled.State()->MarkObserved();
    // Lets the loop run what the cancelled request left behind while the client and listener still
    // exist.
    loop.Poll();
}

// Four causes share one error type: a dropped connection, a port where nothing is expected to
// listen, a scheme other than HTTP, and text that is no URL. Even the last two are reported
// through the task and not thrown by Send().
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
