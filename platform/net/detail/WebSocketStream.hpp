#pragma once
// Inside the web-socket client: one implementation per stream type (plain and TLS), each in
// its own translation unit. No Boost here.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/net/Url.hpp"
#include "platform/net/WebSocketClient.hpp"

namespace Platform::Net::detail {

// Empty name: success.
struct StreamError {
    std::string name;
    std::string message;
    explicit operator bool() const { return !name.empty(); }
};

class IWebSocketStream {
public:
    virtual ~IWebSocketStream() = default;
    virtual void Connect(const Url& url, const WebSocketOptions& options,
                         std::function<void(StreamError)> done) = 0;
    // `closed` true when the peer's Close frame arrived.
    virtual void ReadSome(size_t maxBytes,
                          std::function<void(StreamError, bool closed, WebSocketPiece)> done) = 0;
    virtual void WriteFrame(std::span<const uint8_t> data, bool binary, bool fin,
                            std::function<void(StreamError)> done) = 0;
    virtual void Close(uint16_t code, const std::string& reason,
                       std::function<void(StreamError)> done) = 0;
    virtual void Abort() = 0;
    virtual bool IsOpen() const = 0;
    virtual std::optional<WebSocketCloseStatus> PeerCloseStatus() const = 0;
};

std::shared_ptr<IWebSocketStream> MakePlainWebSocketStream();
std::shared_ptr<IWebSocketStream> MakeTlsWebSocketStream();

} // namespace Platform::Net::detail
