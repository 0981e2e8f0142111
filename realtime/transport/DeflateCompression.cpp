#include "realtime/transport/DeflateCompression.hpp"

#include <zlib.h>

namespace NetworkAdapter::Tools {

std::vector<uint8_t> DeflateCompression::Compress(const std::vector<uint8_t>& inpData) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(inpData.size())) + 16);
    z.next_in = const_cast<Bytef*>(inpData.data());
    z.avail_in = static_cast<uInt>(inpData.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

std::vector<uint8_t> DeflateCompression::Decompress(const std::vector<uint8_t>& inpData) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("inflateInit2 failed");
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
        if (out.size() + produced > _maxInflatedBytes) {
            inflateEnd(&z);
            throw InflatedTooLargeException();
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (result == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END) throw InvalidDataException("the data is not a raw DEFLATE stream");
    return out;
}

} // namespace NetworkAdapter::Tools
