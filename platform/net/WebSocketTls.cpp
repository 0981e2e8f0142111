/*
 * Supplies the traits that put TLS between TCP and the web socket. MakeStream builds the context
 * and the stream on top of it, ConfigureBeforeHandshake sets the expected server name, and Secure
 * runs the handshake, after which the upgrade may begin.
 */
#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "platform/net/TlsSetup.hpp"
#include "platform/net/detail/WebSocketStreamImpl.hpp"

namespace Platform::Net::detail {
namespace {
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

struct TlsTraits {
    // The stream refers to its context, so the connection keeps it.
    struct State {
        std::optional<asio::ssl::context> context;
    };
    static TlsStream MakeStream(asio::io_context& io, const WebSocketOptions& options,
                                State& state) {
        // Built for each connection from its own options. It throws when a CA cannot be loaded,
        // which Connect reports as "tls_setup".
        state.context.emplace(MakeTlsClientContext(options.tls));
        return TlsStream(io, *state.context);
    }
    static void ConfigureBeforeHandshake(websocket::stream<TlsStream>& ws, const Url& url) {
        ConfigureTlsClient(ws.next_layer().native_handle(), url.host);
    }
    template <typename Done>
    static void Secure(websocket::stream<TlsStream>& ws, const Url&, Done done) {
        ws.next_layer().async_handshake(asio::ssl::stream_base::client,
                                        [done](const boost::system::error_code& ec) { done(ec); });
    }
};
} // namespace

std::shared_ptr<IWebSocketStream> MakeTlsWebSocketStream() {
    return std::make_shared<WebSocketStreamImpl<TlsStream, TlsTraits>>();
}

} // namespace Platform::Net::detail
