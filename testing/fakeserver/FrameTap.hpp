#pragma once
// A loopback TCP relay in front of a server that reads the web-socket frames a client sends
// (opcode, FIN, payload length) straight off the wire, for tests of a client's framing.

#include <cstdint>
#include <memory>
#include <vector>

namespace Testing::FakeServer {

class FrameTap {
public:
    struct Frame {
        uint8_t opcode = 0; // 0 continuation, 1 text, 2 binary, 8 close, 9 ping, 10 pong
        bool fin = false;
        bool masked = false;
        uint64_t length = 0;
    };

    explicit FrameTap(uint16_t targetPort);
    ~FrameTap();
    FrameTap(const FrameTap&) = delete;
    FrameTap& operator=(const FrameTap&) = delete;

    uint16_t Port() const;
    // Frames the client sent, in order (after the opening handshake).
    std::vector<Frame> ClientFrames() const;

private:
    struct Impl;
    std::shared_ptr<Impl> _impl;
};

} // namespace Testing::FakeServer
