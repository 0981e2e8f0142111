/*
 * Turns the callback interface of the stream implementations into tasks. Connect checks the URL,
 * picks the TLS or the plain stream and starts it; the other calls forward to that stream and
 * complete their task from its callback. Until Connect has accepted a URL there is no stream, so
 * transfers fail with "not_connected" while the state queries report closed and no status.
 */
#include "platform/net/WebSocketClient.hpp"

#include "platform/net/detail/WebSocketStream.hpp"

namespace Platform::Net {

using namespace Platform::Async;

namespace {
std::exception_ptr ToException(const detail::StreamError& error) {
    return std::make_exception_ptr(WebSocketError(error.name, error.message));
}
} // namespace

WebSocketClient::WebSocketClient() = default;

// Pending handlers hold their own reference to the stream, so it can outlive this object; closing
// the socket makes them end instead of waiting on the peer.
WebSocketClient::~WebSocketClient() { Abort(); }

Task<void> WebSocketClient::Connect(const std::string& text, WebSocketOptions options) {
    // The stream stays set after a failed attempt too, so a retry needs a new client. A URL
    // refused below leaves it empty, and Connect may then be called again.
    if (_stream)
        return Task<void>::FromException(
            std::make_exception_ptr(std::logic_error("a web-socket client connects once")));
    auto url = ParseUrl(text);
    if (!url || (url->scheme != "ws" && url->scheme != "wss"))
        return Task<void>::FromException(
            std::make_exception_ptr(std::invalid_argument("not a web-socket URL")));
    if (!url->IsSecure() && !options.allowPlainText)
        return Task<void>::FromException(std::make_exception_ptr(
            std::invalid_argument("plain ws:// is only allowed for the local server")));
    _stream =
        url->IsSecure() ? detail::MakeTlsWebSocketStream() : detail::MakePlainWebSocketStream();
    TaskCompletionSource<void> done;
    // The callback keeps its own copy of `done`, because this function returns long before the
    // connection is up; both copies stand for the same task.
    _stream->Connect(*url, options, [done](detail::StreamError error) mutable {
        if (error)
            done.TrySetException(ToException(error));
        else
            done.TrySetResult();
    });
    return done.GetTask();
}

Task<std::optional<WebSocketPiece>> WebSocketClient::ReadSome(size_t maxBytes) {
    using Result = std::optional<WebSocketPiece>;
    if (!_stream)
        return Task<Result>::FromException(ToException({"not_connected", "not connected"}));
    TaskCompletionSource<Result> done;
    _stream->ReadSome(maxBytes,
                      [done](detail::StreamError error, bool closed, WebSocketPiece piece) mutable {
                          // The error is tested first, so an empty result means just one thing:
                          // the peer's Close frame arrived.
                          if (error)
                              done.TrySetException(ToException(error));
                          else if (closed)
                              done.TrySetResult(Result{});
                          else
                              done.TrySetResult(Result{std::move(piece)});
                      });
    return done.GetTask();
}

Task<void> WebSocketClient::WriteFrame(std::span<const uint8_t> data, bool binary, bool fin) {
    if (!_stream) return Task<void>::FromException(ToException({"not_connected", "not connected"}));
    TaskCompletionSource<void> done;
    _stream->WriteFrame(data, binary, fin, [done](detail::StreamError error) mutable {
        if (error)
            done.TrySetException(ToException(error));
        else
            done.TrySetResult();
    });
    return done.GetTask();
}

Task<void> WebSocketClient::Close(uint16_t code, std::string reason) {
    if (!_stream) return Task<void>::FromException(ToException({"not_connected", "not connected"}));
    TaskCompletionSource<void> done;
    _stream->Close(code, reason, [done](detail::StreamError error) mutable {
        if (error)
            done.TrySetException(ToException(error));
        else
            done.TrySetResult();
    });
    return done.GetTask();
}

void WebSocketClient::Abort() {
    // Does nothing before Connect, which lets the destructor call it unconditionally.
    if (_stream) _stream->Abort();
}

bool WebSocketClient::IsOpen() const { return _stream && _stream->IsOpen(); }

std::optional<WebSocketCloseStatus> WebSocketClient::PeerCloseStatus() const {
    return _stream ? _stream->PeerCloseStatus() : std::nullopt;
}

} // namespace Platform::Net
