// The shared TLS set-up against the fake server's test CA: a trusted chain with the right
// name passes; an untrusted CA, a wrong host name or the system store alone are refused.

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "platform/net/TlsSetup.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/TestCertificates.hpp"

namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using namespace Testing::FakeServer;
using Platform::Net::TlsOptions;

// Empty when the request went through; otherwise the handshake's error.
std::string Fetch(uint16_t port, const std::string& host, const TlsOptions& options) {
    // Declared before the stream, which uses it until the end of the function. It is never run:
    // all the calls below block on the test's own thread.
    asio::io_context io;
    auto context = Platform::Net::MakeTlsClientContext(options);
    beast::ssl_stream<beast::tcp_stream> stream(io, context);
    Platform::Net::ConfigureTlsClient(stream.native_handle(), host);
    beast::get_lowest_layer(stream).connect(
        asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    beast::error_code ec;
    stream.handshake(asio::ssl::stream_base::client, ec);
    // Only the handshake reports through ec; a failed connect, write or read throws and so fails
    // the test.
    if (ec) return ec.message();
    http::request<http::empty_body> request{http::verb::get, "/ping", 11};
    request.set(http::field::host, host);
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return response.body() == "pong" ? "" : "unexpected answer";
}

// Several of these run side by side in one test, so each one's port is read back from the server
// after Start.
struct TlsServer {
    explicit TlsServer(const TlsIdentity& identity) : server(ServerOptions{0, identity}) {
        server.Route("GET", "/ping", [](const HttpRequest&) { return HttpResponse::Text("pong"); });
        server.Start();
    }
    FakeServer server;
};

TEST(Tls, VerifiesTheChainAndTheNameAgainstTheConfiguredCa) {
    const auto& pki = TestCertificates::Get();
    TlsServer good(pki.server);
    TlsServer wrongHost(pki.wrongHost);
    TlsServer untrusted(pki.untrustedServer);
    // The CA is given inline here as PEM text; the second field takes the path of a CA file
    // instead.
    const TlsOptions trustTestCa{pki.caPem, "", false};

    EXPECT_EQ(Fetch(good.server.Port(), "localhost", trustTestCa), "");
    EXPECT_EQ(Fetch(good.server.Port(), "127.0.0.1", trustTestCa), "");
    // Same server and same CA as the two passing calls, so the name alone causes the refusal.
    EXPECT_NE(Fetch(good.server.Port(), "other.localhost", trustTestCa), "");
    EXPECT_NE(Fetch(good.server.Port(), "localhost", TlsOptions{}), "");
    EXPECT_NE(Fetch(wrongHost.server.Port(), "localhost", trustTestCa), "");
    EXPECT_NE(Fetch(untrusted.server.Port(), "localhost", trustTestCa), "");
}

// Bad CA text and an unreadable CA file both throw while the context is built, before any
// connection is tried.
TEST(Tls, ABrokenCaIsAClearError) {
    EXPECT_THROW(Platform::Net::MakeTlsClientContext(TlsOptions{"not a certificate", "", false}),
                 std::runtime_error);
    EXPECT_THROW(Platform::Net::MakeTlsClientContext(TlsOptions{"", "/nonexistent/ca.pem", false}),
                 std::runtime_error);
}

} // namespace
