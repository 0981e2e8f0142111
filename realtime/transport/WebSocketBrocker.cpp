/*
 * Runs a web-socket connection as two coroutines, a reader and a writer, which share the socket,
 * the outgoing queue and the close code. ConnectAsync has to succeed first; Process then starts
 * both loops and waits for a completion set by the last loop to end or by Dispose. An empty queue
 * entry is the request to close: the reader queues it when it ends, Dispose queues it from
 * outside, and the writer answers it with the closing handshake. A reader failure that calls for
 * its own close code stores it before queueing that entry.
 */
#include "realtime/transport/WebSocketBrocker.hpp"

#include <limits>
#include <stdexcept>

#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "realtime/transport/DeflateCompression.hpp"
#include "realtime/transport/Utils.hpp"

namespace NetworkAdapter::Tools {

using namespace Platform::Async;

namespace {
constexpr uint16_t kTooBig = 1009;
constexpr uint16_t kBadPayload = 1007;

// In the compressed mode messages are raw DEFLATE, which is binary: a Text frame is refused
// whatever its bytes (the web-socket library itself fails Text frames that are not UTF-8, so
// inflating the others would make the outcome depend on the deflated bytes).
class TextFrameInCompressedMode : public std::runtime_error {
public:
    TextFrameInCompressedMode() : std::runtime_error("a Text frame in the compressed mode") {}
};
} // namespace

std::shared_ptr<WebSocketBrocker> WebSocketBrocker::Create() {
    // The constructor is private, so make_shared cannot be used. The broker has to be owned by a
    // shared_ptr, because ConnectAsync and Process call shared_from_this.
    return std::shared_ptr<WebSocketBrocker>(new WebSocketBrocker());
}

WebSocketBrocker::~WebSocketBrocker() {
    // The running loops own a reference to the broker, so this cannot cut them off; it covers a
    // broker that was connected and then dropped without Process.
    if (_socket) _socket->Abort();
}

bool WebSocketBrocker::IsCompressed() const {
    // The first header with exactly this name decides, even if a later one differs. The reader and
    // the writer each ask once, at their start, so changing the headers afterwards does not switch
    // their mode.
    for (const auto& [name, value] : headers)
        if (name == "Compressed") return value == "true";
    return false;
}

std::optional<std::string> WebSocketBrocker::CloseStatusDescription() const {
    if (!_socket) return std::nullopt;
    auto status = _socket->PeerCloseStatus();
    if (!status) return std::nullopt;
    return status->reason;
}

Task<void> WebSocketBrocker::ConnectAsync(std::string uri) {
    auto self = shared_from_this();
    if (_disposed) throw ObjectDisposedException("WebSocketBrocker");
    // The socket is stored before the handshake, so a failed connect uses up the broker too:
    // another attempt needs a new one.
    if (_socket) throw std::logic_error("a broker serves one connection");
    _socket = std::make_shared<Platform::Net::WebSocketClient>();
    Platform::Net::WebSocketOptions options;
    options.headers = headers;
    options.tls = tls;
    options.allowPlainText = allowPlainText;
    options.maxMessageBytes = maxMessageBytes;
    auto socket = _socket;
    try {
        co_await Utils::WithTimeout(socket->Connect(uri, std::move(options)), connectTimeout);
    } catch (const TimeoutException&) {
        // An abandoned handshake would otherwise live on with its socket.
        socket->Abort();
        throw;
    }
    // Dispose may have run while the handshake was awaited, so the flag is tested again; otherwise
    // the caller would be told that a disposed broker had connected.
    if (_disposed) throw ObjectDisposedException("WebSocketBrocker");
}

Task<std::optional<std::string>> WebSocketBrocker::Process() {
    auto self = shared_from_this();
    if (_disposed) throw ObjectDisposedException("WebSocketBrocker");
    if (!_socket || _processing) throw std::logic_error("Process needs one successful connect");
    _processing = true;
    // Set before either loop starts. Should the reader end at once, the count goes from 2 to 1 and
    // the socket is left for the writer.
    _runningLoops = 2;
    Forget(RunReader(self));
    Forget(RunWriter(self));
    try {
        // Dispose completes this too, so Process can return while the loops are still winding
        // down, and then possibly without a close reason.
        co_await _processDone.GetTask();
    } catch (...) {
        Utils::LogFailure(std::current_exception());
    }
    co_return CloseStatusDescription();
}

void WebSocketBrocker::LoopEnded() {
    // The first loop to end leaves the socket to the other, which may still be busy with the
    // closing handshake; the second takes the count from 1 to 0 and aborts it.
    if (--_runningLoops > 0) return;
    _socket->Abort();
    _processDone.TrySetResult();
}

void WebSocketBrocker::Send(std::string message) { _writeBuffer.Enqueue(std::move(message)); }

void WebSocketBrocker::Dispose() {
    if (_disposed) return;
    _disposed = true;
    _processDone.TrySetResult();
    // Queued behind the messages already sent, so the writer takes those first, as far as the time
    // left to the socket allows.
    _writeBuffer.Enqueue(std::nullopt);
    if (!_socket) return;
    auto* loop = MainLoop::TryCurrent();
    if (!loop) {
        _socket->Abort();
        return;
    }
    // The writer may still finish the closing handshake; after 2 s the socket goes anyway.
    auto socket = _socket;
    // The callbacks hold the socket and not the broker, so the delayed abort does not depend on
    // the broker still being there.
    _abortTimer = loop->ScheduleAfter(
        std::chrono::milliseconds(2000), [socket] { socket->Abort(); },
        [socket] { socket->Abort(); });
}

Task<std::optional<std::string>>
WebSocketBrocker::ReadMessage(std::shared_ptr<WebSocketBrocker> self, bool compressed) {
    // The broker is passed as a shared_ptr by value, so the coroutine's own frame keeps it alive
    // through each suspension; the loops below rely on the same thing.
    auto socket = self->_socket;
    std::vector<uint8_t> gathered;
    for (;;) {
        std::optional<Platform::Net::WebSocketPiece> piece;
        // No time limit is set on compressed reads. In the text mode the limit applies to each
        // piece, so a long message may take longer than readTimeout in total.
        if (compressed) {
            piece = co_await socket->ReadSome(compressedFrameSize);
        } else {
            piece = co_await Utils::WithTimeout(socket->ReadSome(bufferSize), self->readTimeout);
        }
        if (!piece) co_return std::nullopt;
        if (compressed && !piece->binary) throw TextFrameInCompressedMode();
        // A message in one piece (the common case) is taken as it is.
        if (gathered.empty() && piece->messageDone) {
            gathered = std::move(piece->data);
            break;
        }
        gathered.insert(gathered.end(), piece->data.begin(), piece->data.end());
        if (piece->messageDone) break;
    }
    if (!compressed) co_return Utils::GetUTF8String(gathered);
    // Created anew for each message, so inflating one never depends on those before it.
    DeflateCompression compression(self->maxInflatedBytes);
    co_return Utils::GetUTF8String(compression.Decompress(gathered));
}

Task<void> WebSocketBrocker::RunReader(std::shared_ptr<WebSocketBrocker> self) {
    const bool compressed = self->IsCompressed();
    try {
        for (;;) {
            auto message = co_await ReadMessage(self, compressed);
            if (!message) break;
            // Looked up for each message: without a subscriber the message is read and dropped,
            // and the connection stays up.
            if (!self->OnMessage) continue;
            // A handler's exception is caught inside the loop, so one message that cannot be
            // handled does not end the connection.
            try {
                self->OnMessage(*message);
            } catch (...) {
                Utils::LogFailure(std::current_exception());
            }
        }
    } catch (const TimeoutException&) {
        Platform::Log::Error("Read time-out");
    } catch (const Platform::Net::WebSocketError& e) {
        if (e.CodeName() == "message_too_big")
            Platform::Log::Warning("incoming message too large; connection closed with 1009");
        else if (e.CodeName() == "bad_frame_payload")
            Platform::Log::Warning("a Text frame that is not UTF-8; connection closed with 1007");
        else if (e.CodeName() != "operation_aborted")
            Platform::Log::Error("WebSocketException: Code {} - {}", e.CodeName(), e.what());
    } catch (const InflatedTooLargeException& e) {
        Platform::Log::Warning("{}; closing with 1009", e.what());
        self->_closeCode = kTooBig;
        self->_closeReason = "message too big";
    } catch (const TextFrameInCompressedMode& e) {
        Platform::Log::Warning("{}; closing with 1007", e.what());
        self->_closeCode = kBadPayload;
        self->_closeReason = "binary frames expected";
    } catch (...) {
        Platform::Log::Warning("{}", DescribeException(std::current_exception()));
    }
    // Wakes a writer that waits on an empty queue. Without it that writer would stay suspended,
    // the loop count would stop at 1 and the socket would not be aborted from LoopEnded.
    self->_writeBuffer.Enqueue(std::nullopt);
    self->LoopEnded();
}

Task<void> WebSocketBrocker::RunWriter(std::shared_ptr<WebSocketBrocker> self) {
    auto socket = self->_socket;
    const bool compressed = self->IsCompressed();
    try {
        // Whether the socket is still open is asked once a message is taken: a Close frame
        // that arrived with the handshake must still be answered by the reader first.
        for (;;) {
            auto message = co_await self->_writeBuffer.DequeueAsync();
            if (!socket->IsOpen()) break;
            if (!message) {
                co_await Utils::WithTimeout(socket->Close(self->_closeCode, self->_closeReason),
                                            self->sendTimeout);
                break;
            }
            // Lives in the coroutine frame for the whole iteration, because the text frames
            // written below are spans into it.
            const std::string utf8 = Utils::GetUTF8Bytes(*message);
            if (compressed) {
                DeflateCompression compression(std::numeric_limits<size_t>::max(),
                                               self->storedBlocksUpTo);
                const auto bytes = compression.Compress(
                    reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
                // 5000 deflated bytes leave as 2048, 2048 and 904; the last-frame flag is true
                // just for the third, where 4096 + 904 equals the total.
                for (size_t at = 0; at < bytes.size(); at += compressedFrameSize) {
                    const size_t size = std::min(compressedFrameSize, bytes.size() - at);
                    co_await socket->WriteFrame(std::span(bytes.data() + at, size), true,
                                                at + size == bytes.size());
                }
            } else {
                const auto* data = reinterpret_cast<const uint8_t*>(utf8.data());
                // The cut is made by bytes, so a character may straddle two frames of one message.
                // sendTimeout covers each frame, not the message, and an empty text writes no
                // frame.
                for (size_t at = 0; at < utf8.size(); at += bufferSize) {
                    const size_t size = std::min<size_t>(bufferSize, utf8.size() - at);
                    co_await Utils::WithTimeout(socket->WriteFrame(std::span(data + at, size),
                                                                   false, at + size == utf8.size()),
                                                self->sendTimeout);
                }
            }
        }
    } catch (...) {
        const auto error = std::current_exception();
        // Cancellation is an ordinary way for the loop to end, so it leaves no log entry.
        if (!IsCancellation(error)) Utils::LogFailure(error);
    }
    // A socket that is no longer open is in the peer's closing handshake, which the reader
    // finishes; aborting it now would lose the peer's close reason.
    if (socket->IsOpen()) socket->Abort();
    self->LoopEnded();
}

} // namespace NetworkAdapter::Tools
