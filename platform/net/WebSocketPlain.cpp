/*
 * Supplies the traits for an unencrypted TCP stream, whose TLS steps do nothing, and instantiates
 * the web-socket stream with them.
 */
#include "platform/net/detail/WebSocketStreamImpl.hpp"

namespace Platform::Net::detail {
namespace {
struct PlainTraits {
    struct State {};
    static beast::tcp_stream MakeStream(asio::io_context& io, const WebSocketOptions&, State&) {
        return beast::tcp_stream(io);
    }
    static void ConfigureBeforeHandshake(websocket::stream<beast::tcp_stream>&, const Url&) {}
    template <typename Done>
    static void Secure(websocket::stream<beast::tcp_stream>&, const Url&, Done done) {
        // Success is reported within the call, so the upgrade request starts straight from the
        // connect handler.
        done(boost::system::error_code{});
    }
};
} // namespace

std::shared_ptr<IWebSocketStream> MakePlainWebSocketStream() {
    return std::make_shared<WebSocketStreamImpl<beast::tcp_stream, PlainTraits>>();
}

} // namespace Platform::Net::detail
