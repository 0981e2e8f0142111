#pragma once
// One web-socket connection of either real-time socket, one per connection attempt: the
// owner fills the headers, connects, subscribes to OnMessage and runs Process until the
// connection ends; Process returns the reason text of the server's Close frame (nothing when
// none came), on which the owner decides to report, reconnect or give up.
//
// Wire modes, chosen by the header "Compressed" being exactly "true": compressed = raw DEFLATE
// in Binary frames of at most 2048 bytes; otherwise UTF-8 Text frames of at most 4096 bytes.
// Incoming messages are bounded (maxMessageBytes gathered, maxInflatedBytes inflated): a
// larger one closes the connection with 1009.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/async/GameClock.hpp"
#include "platform/async/Task.hpp"
#include "platform/net/WebSocketClient.hpp"
#include "realtime/transport/AsyncBuffer.hpp"

namespace NetworkAdapter::Tools {

class ObjectDisposedException : public std::logic_error {
public:
    explicit ObjectDisposedException(const std::string& objectName)
        : std::logic_error("Cannot access a disposed object. Object name: '" + objectName + "'."),
          _objectName(objectName) {}
    const std::string& ObjectName() const { return _objectName; }

private:
    std::string _objectName;
};

class WebSocketBrocker : public std::enable_shared_from_this<WebSocketBrocker> {
public:
    static constexpr int bufferSize = 4096;
    static constexpr size_t compressedFrameSize = 2048;

    static std::shared_ptr<WebSocketBrocker> Create();
    ~WebSocketBrocker();

    Platform::Net::HeaderList headers;
    Platform::Async::Duration connectTimeout = std::chrono::seconds(10);
    Platform::Async::Duration readTimeout = std::chrono::seconds(60);
    Platform::Async::Duration sendTimeout = std::chrono::seconds(5);
    Platform::Net::TlsOptions tls;
    bool allowPlainText = false; // ws:// only for the local server type
    size_t maxMessageBytes = size_t{1} << 20;
    size_t maxInflatedBytes = size_t{8} << 20;
    // Compressed mode: messages of 1 to this many bytes go as stored DEFLATE blocks (most of a
    // room's packets: deflating them cost more than the bytes it saves on the wire).
    static constexpr size_t defaultStoredBlocksUpTo = 1024;
    size_t storedBlocksUpTo = defaultStoredBlocksUpTo;

    std::function<void(const std::string&)> OnMessage;

    Platform::Async::Task<void> ConnectAsync(std::string uri);
    Platform::Async::Task<std::optional<std::string>> Process();
    // Queues the message; messages leave in call order once Process runs.
    void Send(std::string message);
    void Dispose();

private:
    WebSocketBrocker() = default;
    bool IsCompressed() const;
    std::optional<std::string> CloseStatusDescription() const;
    void LoopEnded();

    static Platform::Async::Task<void> RunReader(std::shared_ptr<WebSocketBrocker> self);
    static Platform::Async::Task<void> RunWriter(std::shared_ptr<WebSocketBrocker> self);
    static Platform::Async::Task<std::optional<std::string>>
    ReadMessage(std::shared_ptr<WebSocketBrocker> self, bool compressed);

    std::shared_ptr<Platform::Net::WebSocketClient> _socket;
    AsyncBuffer<std::optional<std::string>> _writeBuffer;
    Platform::Async::TaskCompletionSource<void> _processDone;
    bool _disposed = false;
    bool _processing = false;
    int _runningLoops = 0;
    uint16_t _closeCode = 1000;
    std::string _closeReason = "normal";
    uint64_t _abortTimer = 0;
};

} // namespace NetworkAdapter::Tools
