#pragma once
// A web-socket client on the main loop (Boost.Beast behind this header). One connection per
// object: Connect, then at most one ReadSome and one WriteFrame or Close outstanding at a
// time. Frames go out exactly as written (no automatic fragmentation, no permessage-deflate);
// protocol pings are answered automatically. wss:// is verified through TlsOptions; plain
// ws:// is refused unless the owner allows it (the local server type only).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/Task.hpp"
#include "platform/net/TlsOptions.hpp"

namespace Platform::Net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct WebSocketOptions {
    HeaderList headers; // added to the opening handshake in this order
    TlsOptions tls;
    bool allowPlainText = false;
    // A longer incoming message fails the read and closes the connection with 1009.
    size_t maxMessageBytes = size_t{1} << 20;
};

struct WebSocketPiece {
    std::vector<uint8_t> data;
    bool binary = false;
    bool messageDone = false;
};

struct WebSocketCloseStatus {
    uint16_t code = 0;
    std::string reason;
};

// A failed connection or transfer; CodeName() names the error ("message_too_big", ...).
class WebSocketError : public std::runtime_error {
public:
    WebSocketError(std::string codeName, const std::string& what)
        : std::runtime_error(what), _codeName(std::move(codeName)) {}
    const std::string& CodeName() const { return _codeName; }

private:
    std::string _codeName;
};

namespace detail {
class IWebSocketStream;
}

class WebSocketClient {
public:
    WebSocketClient();
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Resolves, connects, (TLS handshake,) and upgrades. Fails with WebSocketError, or
    // std::invalid_argument for a URL it will not use.
    Platform::Async::Task<void> Connect(const std::string& url, WebSocketOptions options);
    // The next piece of an incoming message (at most `maxBytes`, never across a frame);
    // nothing when the peer's Close frame arrived (see PeerCloseStatus).
    Platform::Async::Task<std::optional<WebSocketPiece>> ReadSome(size_t maxBytes);
    // One frame; `data` must stay alive until the task completes.
    Platform::Async::Task<void> WriteFrame(std::span<const uint8_t> data, bool binary, bool fin);
    // Sends a Close frame and waits for the peer's.
    Platform::Async::Task<void> Close(uint16_t code, std::string reason);
    // Closes the socket at once; pending operations fail.
    void Abort();

    bool IsOpen() const;
    std::optional<WebSocketCloseStatus> PeerCloseStatus() const;

private:
    std::shared_ptr<detail::IWebSocketStream> _stream;
};

} // namespace Platform::Net
