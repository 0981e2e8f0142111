/*
 * Accepts loopback connections, relays each to a target port and records the headers of the frames
 * the client sends. Accept opens the server side, then two Pump loops carry the bytes, one per
 * direction; the client's pass through Parse, which fills the list ClientFrames copies. One thread
 * runs all the handlers, so links need no lock and the mutex guards only the frame list.
 */
#include "testing/fakeserver/FrameTap.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <mutex>
#include <string>
#include <thread>

namespace Testing::FakeServer {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct FrameTap::Impl {
    asio::io_context io{1};
    // Port 0 lets the system pick a free port, which Port() reads back; this constructor also
    // starts listening.
    tcp::acceptor acceptor{io, {asio::ip::make_address("127.0.0.1"), 0}};
    uint16_t target = 0;
    std::thread thread;
    mutable std::mutex mutex;
    std::vector<Frame> frames;

    struct Link : std::enable_shared_from_this<Link> {
        explicit Link(asio::io_context& io) : client(io), server(io) {}
        tcp::socket client;
        tcp::socket server;
        std::string upstream; // client bytes not yet parsed
        bool handshakeDone = false;
        char fromClient[16384];
        char fromServer[16384];
    };

    void Accept() {
        auto link = std::make_shared<Link>(io);
        auto* self = this;
        acceptor.async_accept(link->client, [self, link](const boost::system::error_code& ec) {
            if (ec) return;
            boost::system::error_code connectError;
            link->server.connect({asio::ip::make_address("127.0.0.1"), self->target}, connectError);
            if (!connectError) {
                self->Pump(link, true);
                self->Pump(link, false);
            }
            // Accepts again even when the target refused; that link then loses its last owner,
            // which closes its client socket.
            self->Accept();
        });
    }

    // Copies what one side reads to the other until either fails, then half-closes the other;
    // the client's bytes (`upstream`) are parsed on the way.
    void Pump(std::shared_ptr<Link> link, bool upstream) {
        auto& from = upstream ? link->client : link->server;
        auto& to = upstream ? link->server : link->client;
        char* buffer = upstream ? link->fromClient : link->fromServer;
        const size_t size = upstream ? sizeof link->fromClient : sizeof link->fromServer;
        auto* self = this;
        // The captured link keeps `to` and `buffer`, which live inside it, valid while the read is
        // pending.
        auto onRead = [self, link, &to, buffer, upstream](const boost::system::error_code& ec,
                                                          size_t n) {
            if (ec) {
                boost::system::error_code ignored;
                to.shutdown(tcp::socket::shutdown_send, ignored);
                return;
            }
            // Parsing before the write means a frame is already recorded when the server receives
            // its last byte.
            if (upstream) self->Parse(*link, buffer, n);
            boost::system::error_code writeError;
            asio::write(to, asio::buffer(buffer, n), writeError);
            if (!writeError) self->Pump(link, upstream);
        };
        from.async_read_some(asio::buffer(buffer, size), std::move(onRead));
    }

    void Parse(Link& link, const char* data, size_t n) {
        link.upstream.append(data, n);
        if (!link.handshakeDone) {
            const auto end = link.upstream.find("\r\n\r\n");
            if (end == std::string::npos) return;
            // Bytes after the blank line stay, since frames may arrive in the same read as the
            // request.
            link.upstream.erase(0, end + 4);
            link.handshakeDone = true;
        }
        // A read may hold several frames or part of one: complete ones are taken, the rest waits
        // for the next call.
        for (;;) {
            const auto& b = link.upstream;
            if (b.size() < 2) return;
            const auto byte = [&](size_t i) { return static_cast<uint8_t>(b[i]); };
            Frame frame;
            frame.fin = byte(0) & 0x80;
            frame.opcode = byte(0) & 0x0F;
            frame.masked = byte(1) & 0x80;
            // Up to 125 this is the length itself; 126 and 127 announce a 2-byte or 8-byte
            // big-endian one. For 0x82 0xFE 0x01 0x00 the length is 256 and the header 4 + 4 mask
            // bytes, so 264 bytes are needed.
            uint64_t length = byte(1) & 0x7F;
            size_t header = 2;
            if (length == 126) {
                if (b.size() < 4) return;
                length = (uint64_t{byte(2)} << 8) | byte(3);
                header = 4;
            } else if (length == 127) {
                if (b.size() < 10) return;
                length = 0;
                for (size_t i = 0; i < 8; ++i)
                    length = (length << 8) | byte(2 + i);
                header = 10;
            }
            if (frame.masked) header += 4;
            if (b.size() < header + length) return;
            frame.length = length;
            {
                std::lock_guard lock(mutex);
                frames.push_back(frame);
            }
            link.upstream.erase(0, header + length);
        }
    }
};

FrameTap::FrameTap(uint16_t targetPort) : _impl(std::make_shared<Impl>()) {
    _impl->target = targetPort;
    // The accept must be pending before the thread starts, because run() returns at once when it
    // has no work.
    _impl->Accept();
    _impl->thread = std::thread([impl = _impl.get()] { impl->io.run(); });
}

FrameTap::~FrameTap() {
    asio::post(_impl->io, [impl = _impl.get()] { impl->io.stop(); });
    // The thread uses a plain pointer to Impl, so it has to end before `_impl` is released.
    _impl->thread.join();
}

uint16_t FrameTap::Port() const { return _impl->acceptor.local_endpoint().port(); }

std::vector<FrameTap::Frame> FrameTap::ClientFrames() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->frames;
}

} // namespace Testing::FakeServer
