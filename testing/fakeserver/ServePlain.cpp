/*
 * Runs an accepted socket as an unencrypted session by passing it, wrapped in a Beast stream, to
 * ServeHttp.
 */
#include "testing/fakeserver/detail/Session.hpp"

namespace Testing::FakeServer {

boost::asio::awaitable<void> ServePlain(FakeServer::Impl* server,
                                        boost::asio::ip::tcp::socket socket) {
    co_await detail::ServeHttp(server, boost::beast::tcp_stream(std::move(socket)));
}

} // namespace Testing::FakeServer
