#pragma once
// The server's side of one accepted web-socket connection. Sends are queued and go out one
// after another on the server's thread, so a handler may call them from anywhere; called on
// that thread with nothing queued, a send starts writing at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Testing::FakeServer {

struct HttpRequest;

// One frame (or piece of a frame) as the server read it.
struct FrameRecord {
    bool binary = false;
    bool fin = false;
    size_t size = 0;
};

struct WebSocketMessage {
    bool binary = false;
    std::vector<uint8_t> payload; // as received (deflated in the compressed mode)
    std::vector<FrameRecord> frames;
    // The message's text: inflated when the connection is compressed and the message binary.
    std::string text;
    bool inflateFailed = false;
};

struct WebSocketCloseInfo {
    bool closeFrameReceived = false; // false: the connection dropped (or we dropped it)
    uint16_t code = 0;
    std::string reason;
};

class WebSocketConnection {
public:
    virtual ~WebSocketConnection() = default;

    virtual uint64_t Id() const = 0;
    virtual const HttpRequest& Request() const = 0;
    // The client asked for the compressed mode (header Compressed exactly "true").
    virtual bool Compressed() const = 0;
    virtual bool IsOpen() const = 0;

    // A text message: raw DEFLATE (DeflateReply) in Binary frames of FrameSize() in the
    // compressed mode, otherwise one Text frame.
    virtual void SendText(const std::string& text) = 0;
    // Raw payload, split into frames of the given sizes (the rest in one last frame); an empty
    // size list sends one frame.
    virtual void SendFrames(std::vector<uint8_t> payload, bool binary,
                            std::vector<size_t> frameSizes = {}) = 0;
    virtual void SetFrameSize(size_t bytes) = 0; // 2048 by default
    virtual void Close(uint16_t code, const std::string& reason) = 0;
    // Sends the Close frame and then resets the TCP connection (SO_LINGER 0) without waiting
    // for the client's: a server, or a proxy in front of it, that ends with a reset.
    virtual void CloseAndReset(uint16_t code, const std::string& reason) = 0;
    // Closes the socket without a Close frame.
    virtual void Drop() = 0;
    // Stops reading from the client (a half-open peer): what it sends is no longer answered.
    virtual void StopReading() = 0;
};

// Raw DEFLATE (no zlib header), level 6, as the clients expect on the wire.
std::vector<uint8_t> DeflateRaw(const std::string& text);
// The same text as raw DEFLATE stored blocks (uncompressed, at most 65535 bytes each): no
// compressor run, and every raw DEFLATE inflater reads them.
std::vector<uint8_t> StoredRaw(const std::string& text);
// What SendText puts on the wire in the compressed mode: stored blocks up to this many bytes
// (a room's packets: deflating them costs more than it saves), level 6 above.
inline constexpr size_t kStoredRepliesUpTo = 1024;
std::vector<uint8_t> DeflateReply(const std::string& text);
// Nothing when the bytes do not inflate.
std::optional<std::string> InflateRaw(const std::vector<uint8_t>& bytes);

// One inflater kept for a connection: every message is a raw DEFLATE stream of its own, so it
// is reset, not made again, per message.
class RawInflater {
public:
    RawInflater();
    ~RawInflater();
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;
    // Nothing when the bytes are not one complete raw DEFLATE stream.
    std::optional<std::string> Inflate(const uint8_t* bytes, size_t size);

private:
    struct State;
    std::unique_ptr<State> _state;
};

} // namespace Testing::FakeServer
