/*
 * Runs one web-socket connection as a chain of asynchronous steps on the main loop's io_context:
 * resolve, TCP connect, the traits' securing step, then the upgrade. Each step starts the next
 * from its handler and passes the first failure to the caller's callback. Handlers hold a
 * shared_ptr to the object, so it must be owned by one and lives until the last of them has run.
 * The peer's Close frame is remembered apart from errors, so that a read can report an orderly end
 * even if TCP fails afterwards.
 */
#pragma once
// The Beast side of the web-socket client, templated on the stream; included by exactly one
// unit per stream type.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/async/MainLoop.hpp"
#include "platform/net/detail/WebSocketStream.hpp"

namespace Platform::Net::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

inline StreamError ToStreamError(const boost::system::error_code& ec) {
    if (!ec) return {};
    if (ec == websocket::error::message_too_big) return {"message_too_big", ec.message()};
    // A Text frame that is not UTF-8: the library has failed the connection with 1007.
    if (ec == websocket::error::bad_frame_payload) return {"bad_frame_payload", ec.message()};
    if (ec == asio::error::operation_aborted) return {"operation_aborted", ec.message()};
    // Other codes are named by category and number, so equal numbers from different categories
    // stay distinct; end of file from Asio gives "asio.misc:2".
    return StreamError{std::string(ec.category().name()) + ":" + std::to_string(ec.value()),
                       ec.message()};
}

// Stream is beast::tcp_stream or beast::ssl_stream<beast::tcp_stream>; `Traits` opens it.
template <typename Stream, typename Traits>
class WebSocketStreamImpl final
    : public IWebSocketStream,
      public std::enable_shared_from_this<WebSocketStreamImpl<Stream, Traits>> {
public:
    // Takes the loop that is current where the object is created; its io_context must outlive this
    // object, which keeps a plain reference.
    WebSocketStreamImpl() : _io(Platform::Async::MainLoop::Current().IoContext()) {}

    void Connect(const Url& url, const WebSocketOptions& options,
                 std::function<void(StreamError)> done) override {
        auto self = this->shared_from_this();
        // Copied because the caller's URL and options are gone by the time the later steps read
        // them.
        _url = url;
        _options = options;
        try {
            _ws.emplace(Traits::MakeStream(_io, _options, _traitsState));
            Traits::ConfigureBeforeHandshake(*_ws, _url);
        } catch (const std::exception& e) {
            // Posted rather than called, so that the caller gets its task back before this failure
            // is delivered.
            asio::post(_io, [done, what = std::string(e.what())] { done({"tls_setup", what}); });
            return;
        }
        _resolver.emplace(_io);
        _resolver->async_resolve(
            url.host, std::to_string(url.port),
            [self, done](const boost::system::error_code& ec,
                         asio::ip::tcp::resolver::results_type results) {
                if (ec) return done(ToStreamError(ec));
                if (!self->_ws) return done({"operation_aborted", "aborted"});
                beast::get_lowest_layer(*self->_ws)
                    .async_connect(results, [self, done](const boost::system::error_code& ec,
                                                         const asio::ip::tcp::endpoint&) {
                        if (ec) return done(ToStreamError(ec));
                        boost::system::error_code ignored;
                        // Sends small frames at once instead of letting TCP hold them back to
                        // merge them. A failure here costs just latency, so it is ignored.
                        beast::get_lowest_layer(*self->_ws)
                            .socket()
                            .set_option(asio::ip::tcp::no_delay(true), ignored);
                        Traits::Secure(*self->_ws, self->_url, [self, done](auto ec) {
                            if (ec) return done(ToStreamError(ec));
                            self->Upgrade(done);
                        });
                    });
            });
    }

    void ReadSome(size_t maxBytes,
                  std::function<void(StreamError, bool, WebSocketPiece)> done) override {
        auto self = this->shared_from_this();
        if (!_ws) return done({"not_connected", "not connected"}, false, {});
        auto piece = std::make_shared<WebSocketPiece>();
        // The buffer is never empty: a request for 0 bytes still reads up to 1.
        piece->data.resize(maxBytes == 0 ? 1 : maxBytes);
        _ws->async_read_some(asio::buffer(piece->data),
                             [self, piece, done](const boost::system::error_code& ec, size_t size) {
                                 // A Close frame that arrived is the peer's word, whatever ends
                                 // the TCP connection after it: servers and proxies often reset
                                 // it instead of finishing the closing handshake.
                                 if (ec == websocket::error::closed ||
                                     (ec && self->_closeFrameArrived)) {
                                     self->KeepPeerClose();
                                     return done({}, true, {});
                                 }
                                 if (ec) return done(ToStreamError(ec), false, {});
                                 // The buffer was sized for the request, so it is cut to what
                                 // arrived: asking for 4096 bytes and getting 100 leaves 100.
                                 piece->data.resize(size);
                                 // Both flags describe the message just read from, so they are
                                 // taken before another read can change them.
                                 piece->binary = self->_ws->got_binary();
                                 piece->messageDone = self->_ws->is_message_done();
                                 done({}, false, std::move(*piece));
                             });
    }

    void WriteFrame(std::span<const uint8_t> data, bool binary, bool fin,
                    std::function<void(StreamError)> done) override {
        auto self = this->shared_from_this();
        if (!_ws) return done({"not_connected", "not connected"});
        // The type is a setting of the stream, which Beast applies to the first frame of a
        // message; continuation frames keep the type the message began with.
        _ws->binary(binary);
        // With `fin` false the message stays open, and the next WriteFrame continues it.
        _ws->async_write_some(
            fin, asio::buffer(data.data(), data.size()),
            [self, done](const boost::system::error_code& ec, size_t) { done(ToStreamError(ec)); });
    }

    void Close(uint16_t code, const std::string& reason,
               std::function<void(StreamError)> done) override {
        auto self = this->shared_from_this();
        if (!_ws) return done({"not_connected", "not connected"});
        _ws->async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason),
                         [self, done](const boost::system::error_code& ec) {
                             // The peer's answer may be read by the closing handshake itself
                             // rather than by ReadSome. A status kept earlier is not overwritten,
                             // and code 0 means that none was received.
                             if (self->_ws && !self->_peerClose && self->_ws->reason().code != 0)
                                 self->KeepPeerClose();
                             done(ToStreamError(ec));
                         });
    }

    void Abort() override {
        // Covers an abort during the name lookup, when the socket is not open yet; the lookup then
        // ends with operation_aborted.
        if (_resolver) _resolver->cancel();
        if (!_ws) return;
        boost::system::error_code ignored;
        // No Close frame is sent. Operations pending on the socket end through their own handlers,
        // later on the loop.
        beast::get_lowest_layer(*_ws).socket().close(ignored);
    }

    bool IsOpen() const override { return _ws && _ws->is_open(); }
    std::optional<WebSocketCloseStatus> PeerCloseStatus() const override { return _peerClose; }

private:
    void KeepPeerClose() {
        // A Close frame without a status is kept as code 0 with an empty reason, which still
        // differs from the empty optional that means no close was recorded.
        _peerClose = WebSocketCloseStatus{static_cast<uint16_t>(_ws->reason().code),
                                          std::string(_ws->reason().reason.c_str())};
    }

    // Last step of connecting. The options must be set before async_handshake, since the decorator
    // works on the request that call builds.
    void Upgrade(std::function<void(StreamError)> done) {
        auto self = this->shared_from_this();
        auto& ws = *_ws;
        // Time limits belong to the owner (its own connect limit and silence rules).
        ws.set_option(websocket::stream_base::timeout{websocket::stream_base::none(),
                                                      websocket::stream_base::none(), false});
        ws.set_option(websocket::stream_base::decorator(
            [headers = _options.headers](websocket::request_type& request) {
                // insert, unlike set, keeps repeated names as separate fields and preserves their
                // order.
                for (const auto& [name, value] : headers)
                    request.insert(name, value);
            }));
        // Noted as the frame is read, before the library answers it: a Close frame without a
        // status leaves no reason behind, and a write that fails on the peer's reset meanwhile
        // ends the read with that failure.
        ws.control_callback([this](websocket::frame_type kind, beast::string_view) {
            // The callback is stored inside `_ws`, a member of this object, so a plain `this`
            // stays valid; a shared_ptr here would make the object own itself and never be freed.
            if (kind == websocket::frame_type::close) _closeFrameArrived = true;
        });
        ws.read_message_max(_options.maxMessageBytes);
        // Otherwise Beast could split one WriteFrame into several frames.
        ws.auto_fragment(false);
        ws.async_handshake(
            _url.HostHeader(), _url.target,
            [self, done](const boost::system::error_code& ec) { done(ToStreamError(ec)); });
    }

    asio::io_context& _io;
    Url _url;
    WebSocketOptions _options;
    std::optional<asio::ip::tcp::resolver> _resolver;
    typename Traits::State _traitsState; // outlives the stream, which may refer to it
    std::optional<websocket::stream<Stream>> _ws;
    // Empty until a close by the peer has been recorded.
    std::optional<WebSocketCloseStatus> _peerClose;
    // Set while a read is still running, and checked by its handler to tell a close by the peer
    // from a plain failure.
    bool _closeFrameArrived = false;
};

} // namespace Platform::Net::detail
