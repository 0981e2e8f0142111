/*
 * Converts whole messages to raw DEFLATE and back. Compress sends short messages to Stored and
 * runs zlib for the rest; Decompress needs no hint which was used, since both are valid DEFLATE.
 * The zlib states belong to the thread, not the object, and are reset at the start of each use.
 */
#include "realtime/transport/DeflateCompression.hpp"

#include <zlib.h>

#include <algorithm>

namespace NetworkAdapter::Tools {

namespace {
// zlib's state costs about 256 KiB to set up; one per thread is reset between messages.
struct Deflater {
    z_stream z{};
    bool ready = false;
    // Negative window bits select raw DEFLATE. A failed setup is remembered in `ready`, so
    // Compress throws on this thread and the destructor skips deflateEnd.
    Deflater() { ready = deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater() {
        if (ready) deflateEnd(&z);
    }
};
struct Inflater {
    z_stream z{};
    bool ready = false;
    // A full 15-bit window can follow the longest distance DEFLATE allows, whatever window the
    // sender chose.
    Inflater() { ready = inflateInit2(&z, -15) == Z_OK; }
    ~Inflater() {
        if (ready) inflateEnd(&z);
    }
};
} // namespace

std::vector<uint8_t> DeflateCompression::Stored(const uint8_t* data, size_t size) {
    constexpr size_t kMaxBlock = 65535;
    std::vector<uint8_t> out;
    // Five header bytes per block: 70000 bytes make two blocks, 65535 and 4465, so 70010 bytes.
    out.reserve(size + 5 * (size / kMaxBlock + 1));
    size_t at = 0;
    // Runs once even for size 0, giving the valid empty stream 01 00 00 FF FF.
    do {
        const size_t n = std::min(kMaxBlock, size - at);
        const bool last = at + n == size;
        // BFINAL and BTYPE 00 in the low bits, the rest of the byte unused; then LEN and its
        // one's complement NLEN, little-endian, and the bytes as they are.
        out.push_back(last ? 0x01 : 0x00);
        // For n = 4465 (0x1171) the four bytes are 71 11 8E EE.
        out.push_back(static_cast<uint8_t>(n & 0xFF));
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(~n & 0xFF));
        out.push_back(static_cast<uint8_t>((~n >> 8) & 0xFF));
        out.insert(out.end(), data + at, data + at + n);
        at += n;
    } while (at < size);
    return out;
}

std::vector<uint8_t> DeflateCompression::Compress(const uint8_t* data, size_t size) {
    if (size > 0 && size <= _storedUpTo) return Stored(data, size);
    thread_local Deflater deflater;
    if (!deflater.ready) throw std::runtime_error("deflateInit2 failed");
    z_stream& z = deflater.z;
    deflateReset(&z);
    // deflateBound covers the worst case, so a single Z_FINISH call can complete the stream.
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(size)) + 16);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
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
    // Also clears what an earlier call left behind when it threw midway.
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
        // Checked before the append, so `out` never grows past the limit; reaching it exactly is
        // allowed.
        if (out.size() + produced > _maxInflatedBytes) throw InflatedTooLargeException();
        out.insert(out.end(), chunk, chunk + produced);
        if (result == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    // Truncated or empty input ends here: inflate runs out of bytes and reports Z_BUF_ERROR
    // instead of the stream's end.
    if (result != Z_STREAM_END) throw InvalidDataException("the data is not a raw DEFLATE stream");
    return out;
}

} // namespace NetworkAdapter::Tools
