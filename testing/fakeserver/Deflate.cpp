#include <zlib.h>

#include <stdexcept>

#include "testing/fakeserver/WebSocketConnection.hpp"

namespace Testing::FakeServer {

namespace {
// Set up once per thread and reset per message: initialising zlib dominates small messages.
struct Deflater {
    z_stream z{};
    bool ready = deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    ~Deflater() {
        if (ready) deflateEnd(&z);
    }
};
} // namespace

std::vector<uint8_t> DeflateRaw(const std::string& text) {
    thread_local Deflater deflater;
    if (!deflater.ready) throw std::runtime_error("deflateInit2 failed");
    z_stream& z = deflater.z;
    deflateReset(&z);
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(text.size())) + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

std::optional<std::string> InflateRaw(const std::vector<uint8_t>& bytes) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char chunk[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - z.avail_out);
        if (result == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

} // namespace Testing::FakeServer
