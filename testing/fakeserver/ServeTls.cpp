/*
 * Performs the server side of the TLS handshake on an accepted socket, then passes the encrypted
 * stream to ServeHttp; a failed handshake ends the session quietly.
 */
#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "testing/fakeserver/detail/Session.hpp"

namespace Testing::FakeServer {

boost::asio::awaitable<void> ServeTls(FakeServer::Impl* server,
                                      boost::asio::ip::tcp::socket socket) {
    namespace beast = boost::beast;
    namespace asio = boost::asio;
    beast::ssl_stream<beast::tcp_stream> stream(beast::tcp_stream(std::move(socket)), *server->tls);
    boost::system::error_code ec;
    // Bounds the handshake, so a client that connects and stays silent cannot hold the coroutine
    // for ever.
    beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(30));
    co_await stream.async_handshake(asio::ssl::stream_base::server,
                                    asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return;
    // The deadline would otherwise carry over into the HTTP session.
    beast::get_lowest_layer(stream).expires_never();
    co_await detail::ServeHttp(server, std::move(stream));
}

} // namespace Testing::FakeServer
