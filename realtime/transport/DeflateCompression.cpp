#include "realtime/transport/DeflateCompression.hpp"

#include <zlib.h>

namespace NetworkAdapter::Tools {

namespace {
// zlib's state costs about 256 KiB to set up; one per thread is reset between messages.
struct Deflater {
    z_stream z{};
    bool ready = false;
    Deflater() { ready = deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater() {
        if (ready) deflateEnd(&z);
    }
};
struct Inflater {
    z_stream z{};
    bool ready = false;
    Inflater() { ready = inflateInit2(&z, -15) == Z_OK; }
    ~Inflater() {
        if (ready) inflateEnd(&z);
    }
};
} // namespace

std::vector<uint8_t> DeflateCompression::Compress(const std::vector<uint8_t>& inpData) {
    thread_local Deflater deflater;
    if (!deflater.ready) throw std::runtime_error("deflateInit2 failed");
    z_stream& z = deflater.z;
    deflateReset(&z);
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(inpData.size())) + 16);
    z.next_in = const_cast<Bytef*>(inpData.data());
    z.avail_in = static_cast<uInt>(inpData.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

std::vector<uint8_t> DeflateCompression::Decompress(const std::vector<uint8_t>& inpData) {
    thread_local Inflater inflater;
    if (!inflater.ready) throw std::runtime_error("inflateInit2 failed");
    z_stream& z = inflater.z;
    inflateReset(&z);
    z.next_in = const_cast<Bytef*>(inpData.data());
    z.avail_in = static_cast<uInt>(inpData.size());
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        result = inflate(&z, Z_NO_FLUSH);
        const size_t produced = sizeof chunk - z.avail_out;
        if (out.size() + produced > _maxInflatedBytes) throw InflatedTooLargeException();
        out.insert(out.end(), chunk, chunk + produced);
        if (result == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    if (result != Z_STREAM_END) throw InvalidDataException("the data is not a raw DEFLATE stream");
    return out;
}

} // namespace NetworkAdapter::Tools
