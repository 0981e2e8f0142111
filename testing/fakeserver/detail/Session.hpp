/*
 * ServeHttp parses a request, logs it, and either writes a route's answer and loops or moves the
 * stream into RunWebSocket, which puts the upgrade to the endpoint and then feeds it whole
 * messages. From there WsConnection owns the stream: the coroutine reads from it, while handlers
 * and test threads submit sends, closes and drops that run one at a time on the io_context's
 * thread. The queue and the writer's state belong to that thread and have no lock; the flags
 * shared with other threads are atomic. Both connection classes register with the server as
 * releasables, so a stop can close a socket on which a coroutine still waits.
 */
#pragma once
// One accepted connection of the fake server: HTTP requests in a keep-alive loop, or a
// web-socket upgrade that hands the connection to its endpoint. Templated on the stream so
// that the plain and the TLS listener each compile it in a unit of their own.

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <deque>
#include <variant>

#include "platform/async/Log.hpp"
#include "testing/fakeserver/detail/ServerCore.hpp"

namespace Testing::FakeServer::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

// Splits the target at its first question mark: "/a?x=1" gives path "/a" and query "x=1". Without
// one, find returns npos, so the path is the whole target and the query stays empty. Repeated
// header fields stay separate entries, and nothing is percent-decoded.
inline HttpRequest ToRequest(const http::request<http::string_body>& message) {
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::string(message.target());
    const auto question = request.target.find('?');
    request.path = request.target.substr(0, question);
    if (question != std::string::npos) request.query = request.target.substr(question + 1);
    for (const auto& field : message)
        request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    request.body = message.body();
    return request;
}

inline http::response<http::string_body> ToMessage(const HttpResponse& response, unsigned version,
                                                   bool keepAlive) {
    http::response<http::string_body> message{static_cast<http::status>(response.status), version};
    // With no reason given, the library writes the standard phrase for the status code.
    if (!response.reason.empty()) message.reason(response.reason);
    // Setting replaces an earlier field of the same name, so of a repeated header the last value
    // is the one sent.
    for (const auto& [name, value] : response.headers)
        message.set(name, value);
    message.body() = response.body;
    message.keep_alive(keepAlive);
    // Derives Content-Length from the body, so it has to come after the body is assigned. A status
    // that allows no body, such as 204 or 304, needs an empty one here, or the library throws.
    message.prepare_payload();
    return message;
}

// The connection as handlers and tests see it. It must be owned by a shared_ptr before anything is
// submitted, because posted work and write completions keep it alive through shared_from_this.
template <typename Stream>
class WsConnection final : public WebSocketConnection,
                           public IReleasable,
                           public std::enable_shared_from_this<WsConnection<Stream>> {
public:
    WsConnection(FakeServer::Impl* server, Stream stream, HttpRequest request)
        : _io(server->io), _ws(std::in_place, std::move(stream)), _request(std::move(request)) {
        // The client chooses compression once, in the upgrade request, and the value must be
        // exactly "true"; "True" or "1" leaves the connection plain.
        const auto compressed = _request.Header("Compressed");
        _compressed = compressed && *compressed == "true";
    }

    // The reference is valid until Release destroys the stream.
    websocket::stream<Stream>& Ws() { return *_ws; }
    void SetId(uint64_t id) { _id = id; }
    void MarkOpen(bool open) { _open = open; }
    bool ReadingStopped() const { return _stopReading; }
    std::optional<std::string> Inflate(const std::vector<uint8_t>& payload) {
        return _inflater.Inflate(payload.data(), payload.size());
    }

    uint64_t Id() const override { return _id; }
    const HttpRequest& Request() const override { return _request; }
    bool Compressed() const override { return _compressed; }
    bool IsOpen() const override { return _open; }

    // Deflated text leaves as a binary message, plain text as a text message. Compression happens
    // on the caller's thread, before the operation is queued; the empty size list leaves the
    // cutting to the frame size in force when the write starts.
    void SendText(const std::string& text) override {
        if (_compressed)
            Submit(Frames{DeflateReply(text), true, {}});
        else
            Submit(Frames{std::vector<uint8_t>(text.begin(), text.end()), false, {}});
    }
    // The payload goes out as given, without deflating it even on a compressed connection.
    void SendFrames(std::vector<uint8_t> payload, bool binary,
                    std::vector<size_t> frameSizes) override {
        Submit(Frames{std::move(payload), binary, std::move(frameSizes)});
    }
    void SetFrameSize(size_t bytes) override {
        // Zero becomes 1 because Pieces advances by this amount and would loop for ever on 0. The
        // size is read when a message's write starts, so it also applies to messages that are
        // still queued.
        OnServerThread([this, bytes] { _frameSize = bytes == 0 ? 1 : bytes; });
    }
    // A close waits its turn behind the operations submitted before it, as does a drop, so a test
    // can send a message and then end the connection without overtaking it.
    void Close(uint16_t code, const std::string& reason) override {
        Submit(CloseOp{code, reason, false});
    }
    void CloseAndReset(uint16_t code, const std::string& reason) override {
        Submit(CloseOp{code, reason, true});
    }
    void Drop() override { Submit(DropOp{}); }
    // The read loop looks at this flag between reads. A read already under way still completes,
    // and if it finishes a message, the handler still gets it.
    void StopReading() override { _stopReading = true; }

    // Closing the socket makes the pending reads and writes complete with an error. Unlike Release
    // this leaves the stream object in place, so code that holds a reference to it can unwind.
    void Abort() override {
        if (!_ws) return;
        boost::system::error_code ec;
        beast::get_lowest_layer(*_ws).socket().close(ec);
        _open = false;
    }

    // Pending operations share the stream's state, so close the socket itself.
    void Release() override {
        if (!_ws) return;
        boost::system::error_code ec;
        beast::get_lowest_layer(*_ws).socket().close(ec);
        _open = false;
        // Gone before the io_context: a test may hold the connection longer than the server.
        _ws.reset();
    }

private:
    // One message, cut into frames when its write starts. Empty `sizes` means frames of the
    // connection's current frame size.
    struct Frames {
        std::vector<uint8_t> payload;
        bool binary;
        std::vector<size_t> sizes;
    };
    struct CloseOp {
        uint16_t code;
        std::string reason;
        bool reset; // the Close frame alone, then a reset instead of the closing handshake
    };
    // Closes the socket without sending a Close frame.
    struct DropOp {};
    using Op = std::variant<Frames, CloseOp, DropOp>;

    // Runs `work` on the server's thread: at once when called there and nothing posted from
    // elsewhere waits (which would otherwise be overtaken), else posted after what waits.
    template <typename Work> void OnServerThread(Work&& work) {
        // Example: a test thread posts A, so the count is 1. A handler on the server's thread then
        // sends B; it sees the count and posts B too, which keeps B behind A.
        if (_posted.load() == 0 && _io.get_executor().running_in_this_thread()) {
            work();
            return;
        }
        ++_posted;
        // The captured shared_ptr is what lets `work` hold a bare `this`: the connection cannot go
        // away before the work has run.
        asio::post(_io,
                   [self = this->shared_from_this(), work = std::forward<Work>(work)]() mutable {
                       --self->_posted;
                       work();
                   });
    }
    void Submit(Op op) {
        OnServerThread([this, op = std::move(op)]() mutable { Queue(std::move(op)); });
    }

    void Queue(Op op) {
        // After Release there is nothing to write to, so the operation is discarded.
        if (!_ws) return;
        _ops.push_back(std::move(op));
        // The write under way picks the new operation up when it completes. A second chain of
        // writes would break the library's rule of one outstanding write per stream.
        if (_writing) return;
        _writing = true;
        WriteNext(this->shared_from_this());
    }

    // The writer: one operation at a time from the queue, each continued by its completion.
    static void WriteNext(std::shared_ptr<WsConnection> self) {
        if (self->_ops.empty() || !self->_ws) {
            self->_writing = false;
            return;
        }
        // The operation moves into a member because the write buffers point into its payload,
        // which must stay put until the completion runs.
        self->_current = std::move(self->_ops.front());
        self->_ops.pop_front();
        auto& ws = *self->_ws;
        if (auto* frames = std::get_if<Frames>(&self->_current)) {
            ws.binary(frames->binary);
            self->_pieces = Pieces(*frames, self->_frameSize);
            self->_piece = 0;
            WritePiece(std::move(self));
        } else if (auto* close = std::get_if<CloseOp>(&self->_current); close && close->reset) {
            CloseThenReset(std::move(self), *close);
        } else if (close) {
            websocket::close_reason reason(static_cast<websocket::close_code>(close->code),
                                           close->reason);
            // Completes after the closing handshake, so IsOpen stays true while the close is under
            // way.
            ws.async_close(reason, [self](const boost::system::error_code& ec) mutable {
                if (ec) Platform::Log::Debug("fake server: close ended with {}", ec.message());
                self->_open = false;
                Written(std::move(self), ec);
            });
        } else {
            boost::system::error_code ec;
            beast::get_lowest_layer(ws).socket().close(ec);
            self->_open = false;
            Written(std::move(self), ec);
        }
    }

    // The library sends a Close frame only as part of its closing handshake, so this one is
    // written beside it (a server's frames are unmasked; the reason fits one short frame).
    static void CloseThenReset(std::shared_ptr<WsConnection> self, const CloseOp& close) {
        // A control frame holds at most 125 bytes of payload and the code takes two of them, which
        // leaves 123 for the reason.
        const std::string reason = close.reason.substr(0, 123);
        // Code 1008 with reason "bye" gives 0x88 (a final Close frame), length 5, then 0x03 0xF0,
        // the code with its high byte first, and the three letters.
        self->_closeFrame = {0x88, static_cast<uint8_t>(2 + reason.size()),
                             static_cast<uint8_t>(close.code >> 8),
                             static_cast<uint8_t>(close.code & 0xFF)};
        self->_closeFrame.insert(self->_closeFrame.end(), reason.begin(), reason.end());
        auto& stream = self->_ws->next_layer();
        asio::async_write(stream, asio::buffer(self->_closeFrame),
                          [self](const boost::system::error_code& ec, size_t) mutable {
                              // The stream may have been released while the write was pending.
                              if (self->_ws) {
                                  auto& socket = beast::get_lowest_layer(*self->_ws).socket();
                                  boost::system::error_code ignored;
                                  // Linger with a timeout of zero makes the close send a reset
                                  // instead of an orderly end, so it has to be set before the
                                  // socket is closed.
                                  socket.set_option(asio::socket_base::linger(true, 0), ignored);
                                  socket.close(ignored);
                              }
                              self->_open = false;
                              Written(std::move(self), ec);
                          });
    }

    // Writes one frame and continues from its own completion. With three pieces the `last` flag
    // runs false, false, true, which makes them one message. An error, a released stream or the
    // last piece passes control to Written.
    static void WritePiece(std::shared_ptr<WsConnection> self) {
        auto& frames = std::get<Frames>(self->_current);
        const auto [at, size] = self->_pieces[self->_piece];
        const bool last = self->_piece + 1 == self->_pieces.size();
        self->_ws->async_write_some(last, asio::buffer(frames.payload.data() + at, size),
                                    [self](const boost::system::error_code& ec, size_t) mutable {
                                        if (!ec && self->_ws &&
                                            ++self->_piece < self->_pieces.size())
                                            WritePiece(std::move(self));
                                        else
                                            Written(std::move(self), ec);
                                    });
    }

    // A failed operation discards everything queued behind it, since the stream can no longer be
    // relied on. Clearing the flag lets a later submission start the writer again.
    static void Written(std::shared_ptr<WsConnection> self, const boost::system::error_code& ec) {
        if (ec) {
            self->_ops.clear();
            self->_writing = false;
            return;
        }
        WriteNext(std::move(self));
    }

    // Offset and size of each frame: the given sizes (the rest in one last frame), or frames of
    // `frameSize`; at least one frame.
    static std::vector<std::pair<size_t, size_t>> Pieces(const Frames& frames, size_t frameSize) {
        // 5000 bytes in frames of 2048 give (0, 2048), (2048, 2048), (4096, 904). Given sizes 10,
        // 0, 20 for 25 bytes give (0, 10), (10, 0), (10, 15): a zero makes an empty frame, and the
        // last size is cut to what remains.
        const size_t total = frames.payload.size();
        std::vector<std::pair<size_t, size_t>> pieces;
        size_t at = 0;
        if (frames.sizes.empty()) {
            for (; at < total; at += frameSize)
                pieces.emplace_back(at, std::min(frameSize, total - at));
        } else {
            for (size_t size : frames.sizes) {
                if (at >= total) break;
                size = std::min(size, total - at);
                pieces.emplace_back(at, size);
                at += size;
            }
            if (at < total) pieces.emplace_back(at, total - at);
        }
        // An empty message still needs one final frame, and WritePiece indexes the list without
        // checking it.
        if (pieces.empty()) pieces.emplace_back(0, 0);
        return pieces;
    }

    asio::io_context& _io;
    std::optional<websocket::stream<Stream>> _ws;
    HttpRequest _request;
    uint64_t _id = 0;
    bool _compressed = false;
    std::atomic<bool> _open{false};
    std::atomic<bool> _stopReading{false};
    size_t _frameSize = 2048;
    std::deque<Op> _ops;
    bool _writing = false;
    Op _current;
    std::vector<std::pair<size_t, size_t>> _pieces;
    size_t _piece = 0;
    // Kept as a member because the asynchronous write reads from it after CloseThenReset has
    // returned.
    std::vector<uint8_t> _closeFrame;
    // Work posted to the server's thread that has not started yet.
    std::atomic<int> _posted{0};
    RawInflater _inflater; // the reader's, kept for the connection
};

// GCC 12 takes the frames of asio's coroutines below, allocated and freed by asio's own frame
// operators, for a mismatched new and delete once it inlines their callees (a false positive).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

template <typename Stream>
asio::awaitable<void> RunWebSocket(FakeServer::Impl* server, Stream stream,
                                   beast::flat_buffer buffer,
                                   http::request<http::string_body> message, HttpRequest request) {
    // A client sends nothing before the upgrade answer, so nothing is left in `buffer`.
    (void)buffer;
    auto handler = server->FindWebSocket(request.path);
    boost::system::error_code ec;
    std::optional<HttpResponse> refusal;
    // The endpoint can still refuse: a missing one gives 404, its own answer is used as it is, and
    // an exception gives 500. In each case the client gets a plain HTTP answer and no upgrade.
    if (!handler) refusal = HttpResponse::Text("no such endpoint", 404);
    if (!refusal) {
        try {
            refusal = handler->OnUpgrade(request);
        } catch (const std::exception& e) {
            refusal = HttpResponse::Text(e.what(), 500);
        }
    }
    if (refusal) {
        auto answer = ToMessage(*refusal, message.version(), false);
        co_await http::async_write(stream, answer, asio::redirect_error(asio::use_awaitable, ec));
        co_return;
    }
    auto connection = std::make_shared<WsConnection<Stream>>(server, std::move(stream), request);
    auto& ws = connection->Ws();
    // Opening and closing handshakes get 30 seconds. There is no idle limit and no automatic ping,
    // so a silent connection stays up for as long as a test needs it.
    ws.set_option(websocket::stream_base::timeout{std::chrono::seconds(30),
                                                  websocket::stream_base::none(), false});
    // A message above 64 MiB ends the read with an error.
    ws.read_message_max(64u << 20);
    // Each write must become exactly one frame, or the sizes worked out by Pieces would not be the
    // ones on the wire.
    ws.auto_fragment(false);
    co_await ws.async_accept(message, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return;
    // The id and the open flag must be in place before OnOpen, where a handler may store the
    // connection by its id or send at once.
    const uint64_t id = server->Register(connection);
    connection->SetId(id);
    connection->MarkOpen(true);
    handler->OnOpen(connection);

    WebSocketCloseInfo info;
    WebSocketMessage current;
    std::vector<uint8_t> piece(1 << 16);
    while (!connection->ReadingStopped()) {
        auto [readError, size] =
            co_await ws.async_read_some(asio::buffer(piece), asio::as_tuple(asio::use_awaitable));
        if (readError) {
            // A received Close frame fills in the code and reason; a connection that was simply
            // cut leaves `info` at its defaults.
            if (readError == websocket::error::closed) {
                info.closeFrameReceived = true;
                info.code = static_cast<uint16_t>(ws.reason().code);
                info.reason = std::string(ws.reason().reason.c_str());
            }
            break;
        }
        current.binary = ws.got_binary();
        // One record per read: a read stops at the end of a frame, or earlier when the 65536-byte
        // buffer is full or no more data has arrived.
        current.frames.push_back(FrameRecord{current.binary, ws.is_message_done(), size});
        current.payload.insert(current.payload.end(), piece.begin(), piece.begin() + size);
        if (!ws.is_message_done()) continue;
        // Inflating waits for the whole message, and messages pass through the connection's one
        // inflater in order of arrival.
        if (connection->Compressed()) {
            if (auto text = connection->Inflate(current.payload))
                current.text = std::move(*text);
            else
                current.inflateFailed = true;
        } else {
            current.text.assign(current.payload.begin(), current.payload.end());
        }
        try {
            handler->OnMessage(connection, current);
        } catch (const std::exception& e) {
            Platform::Log::Error("fake server: web-socket handler failed: {}", e.what());
        }
        // Starts the next message clean, so frames, payload and the failure flag do not carry
        // over.
        current = WebSocketMessage{};
    }
    // Also reached when the last read failed after reading was stopped. The open flag stays set
    // and the handler gets no OnClosed from here.
    if (connection->ReadingStopped()) {
        // A half-open peer: keep the connection until the server stops or the test drops it.
        co_return;
    }
    connection->MarkOpen(false);
    try {
        handler->OnClosed(connection, info);
    } catch (const std::exception& e) {
        Platform::Log::Error("fake server: web-socket close handler failed: {}", e.what());
    }
    // Stays registered: a handler may hold the connection past the server's io_context, so
    // Stop must still release its stream.
    (void)id;
}

// Lets Stop close a connection that waits between HTTP requests.
template <typename Stream> class HttpConnection final : public IReleasable {
public:
    // Borrows the stream that lives in ServeHttp's coroutine frame, so it has to be released
    // before that stream is moved away.
    explicit HttpConnection(Stream& stream) : _stream(&stream) {}
    void Abort() override {
        boost::system::error_code ec;
        if (_stream) beast::get_lowest_layer(*_stream).socket().close(ec);
    }
    void Release() override { _stream = nullptr; }

private:
    Stream* _stream;
};

template <typename Stream>
asio::awaitable<void> ServeHttp(FakeServer::Impl* server, Stream stream) {
    auto handle = std::make_shared<HttpConnection<Stream>>(stream);
    // Runs on every way out of the coroutine. As a local it is destroyed before the stream
    // parameter, so the server drops the handle while its pointer is still good.
    struct Unregister {
        FakeServer::Impl* server;
        uint64_t id;
        ~Unregister() { server->Unregister(id); }
    } unregister{server, server->Register(handle)};
    // Lives across the loop because a read may take in bytes of the next request, which the next
    // round then parses.
    beast::flat_buffer buffer;
    for (;;) {
        boost::system::error_code ec;
        // A parser serves one message, so each round makes a new one. A body above 16 MiB fails
        // the read and ends the connection without an answer.
        http::request_parser<http::string_body> parser;
        parser.body_limit(16u << 20);
        co_await http::async_read(stream, buffer, parser,
                                  asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return;
        auto message = parser.release();
        HttpRequest request = ToRequest(message);
        server->Log(request);
        if (websocket::is_upgrade(message)) {
            // The handle must forget the stream before the move; from then on WsConnection is what
            // the server closes.
            handle->Release();
            co_await RunWebSocket(server, std::move(stream), std::move(buffer), std::move(message),
                                  std::move(request));
            co_return;
        }
        HttpResponse response;
        if (auto handler = server->FindRoute(request.method, request.path)) {
            try {
                response = handler(request);
            } catch (const std::exception& e) {
                response = HttpResponse::Text(e.what(), 500);
            }
        } else {
            response = HttpResponse::Text("not found", 404);
        }
        if (response.delay.count() > 0) {
            // Suspends this coroutine alone; the thread goes on serving other connections.
            asio::steady_timer timer(server->io, response.delay);
            co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        }
        // Checked after the delay, so a route can keep the client waiting and then cut it off.
        // Returning destroys the stream, which closes the socket.
        if (response.dropConnection) co_return;
        const bool keepAlive = message.keep_alive();
        auto answer = ToMessage(response, message.version(), keepAlive);
        co_await http::async_write(stream, answer, asio::redirect_error(asio::use_awaitable, ec));
        if (ec || !keepAlive) co_return;
    }
}

#pragma GCC diagnostic pop

} // namespace Testing::FakeServer::detail
