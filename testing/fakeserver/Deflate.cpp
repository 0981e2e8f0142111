/*
 * Packs and unpacks messages as raw deflate data, each message a complete stream of its own.
 * Replies go out either through zlib or as uncompressed stored blocks written by hand, depending
 * on their size; both forms are valid input for RawInflater. The zlib states are reused between
 * messages, one per thread for packing and one per RawInflater for unpacking.
 */
#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "testing/fakeserver/WebSocketConnection.hpp"

namespace Testing::FakeServer {

namespace {
// Set up once per thread and reset per message: initialising zlib dominates small messages.
struct Deflater {
    // Negative window bits select raw deflate, without zlib's header and checksum; the inflating
    // side has to use the same form. zlib keeps a pointer back to this struct, so it must stay at
    // one address.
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
    // The output has to fit in one go: a single Z_FINISH call that runs out of room does not reach
    // Z_STREAM_END and ends in the exception below.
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

// Each block costs five header bytes: 70000 bytes become blocks of 65535 and 4465, 70010 bytes in
// all.
std::vector<uint8_t> StoredRaw(const std::string& text) {
    constexpr size_t kMaxBlock = 65535;
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    const size_t size = text.size();
    std::vector<uint8_t> out;
    out.reserve(size + 5 * (size / kMaxBlock + 1));
    size_t at = 0;
    // The body runs once even for empty text, giving the one final block of length zero that a
    // valid stream needs.
    do {
        const size_t n = std::min(kMaxBlock, size - at);
        // BFINAL on the last block, BTYPE 00; LEN and its one's complement, little-endian.
        out.push_back(at + n == size ? 0x01 : 0x00);
        // A block of 300 bytes has the length bytes 2C 01 and the complement D3 FE.
        out.push_back(static_cast<uint8_t>(n & 0xFF));
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(~n & 0xFF));
        out.push_back(static_cast<uint8_t>((~n >> 8) & 0xFF));
        out.insert(out.end(), data + at, data + at + n);
        at += n;
    } while (at < size);
    return out;
}

std::vector<uint8_t> DeflateReply(const std::string& text) {
    if (!text.empty() && text.size() <= kStoredRepliesUpTo) return StoredRaw(text);
    return DeflateRaw(text);
}

struct RawInflater::State {
    z_stream z{};
    bool ready = inflateInit2(&z, -15) == Z_OK;
    ~State() {
        if (ready) inflateEnd(&z);
    }
};

RawInflater::RawInflater() : _state(std::make_unique<State>()) {}
RawInflater::~RawInflater() = default;

std::optional<std::string> RawInflater::Inflate(const uint8_t* bytes, size_t size) {
    if (!_state->ready) return std::nullopt;
    z_stream& z = _state->z;
    // Every message is a stream of its own: nothing is carried from the one before.
    inflateReset(&z);
    z.next_in = const_cast<Bytef*>(bytes);
    z.avail_in = static_cast<uInt>(size);
    std::string out;
    // Most messages are stored blocks or compress little: start at a size that fits them.
    out.resize(std::max<size_t>(size * 2, 256));
    size_t produced = 0;
    int result = Z_OK;
    // The buffer doubles whenever it is full, so 100 bytes that unpack to 1000 go through 256, 512
    // and 1024. Truncated input stops making progress and corrupt input reports an error; both
    // leave the loop without Z_STREAM_END and give nothing.
    while (result == Z_OK) {
        if (produced == out.size()) out.resize(out.size() * 2);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        z.avail_out = static_cast<uInt>(out.size() - produced);
        result = inflate(&z, Z_NO_FLUSH);
        produced = out.size() - z.avail_out;
        if (result == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    if (result != Z_STREAM_END) return std::nullopt;
    out.resize(produced);
    return out;
}

// Sets up and tears down a zlib state per call; for a run of messages, keep one RawInflater
// instead.
std::optional<std::string> InflateRaw(const std::vector<uint8_t>& bytes) {
    return RawInflater().Inflate(bytes.data(), bytes.size());
}

} // namespace Testing::FakeServer
