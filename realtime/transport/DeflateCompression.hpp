#pragma once
// Raw DEFLATE (RFC 1951: no zlib header, no checksum) of whole messages: the compressed wire
// form of the sockets. Level 6, 15-bit window, memory level 8, default strategy. Optionally,
// small messages go as stored blocks (DEFLATE's uncompressed block type): a few bytes more on
// the wire, but no compressor run for them, and every raw DEFLATE inflater reads them.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace NetworkAdapter::Tools {

class InvalidDataException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The inflated bytes would pass the caller's limit (a decompression bomb).
class InflatedTooLargeException : public InvalidDataException {
public:
    InflatedTooLargeException() : InvalidDataException("inflated message too large") {}
};

class ICompression {
public:
    virtual ~ICompression() = default;
    virtual std::vector<uint8_t> Compress(const std::vector<uint8_t>& inpData) = 0;
    virtual std::vector<uint8_t> Decompress(const std::vector<uint8_t>& inpData) = 0;
};

class DeflateCompression final : public ICompression {
public:
    // Messages of 1 to `storedUpTo` bytes are written as stored blocks (0: none are).
    explicit DeflateCompression(size_t maxInflatedBytes = std::numeric_limits<size_t>::max(),
                                size_t storedUpTo = 0)
        : _maxInflatedBytes(maxInflatedBytes), _storedUpTo(storedUpTo) {}
    std::vector<uint8_t> Compress(const std::vector<uint8_t>& inpData) override {
        return Compress(inpData.data(), inpData.size());
    }
    std::vector<uint8_t> Compress(const uint8_t* data, size_t size);
    // Throws InvalidDataException for bytes that are not one complete raw DEFLATE stream,
    // InflatedTooLargeException past the limit.
    std::vector<uint8_t> Decompress(const std::vector<uint8_t>& inpData) override;

    // `data` as raw DEFLATE stored blocks (at most 65535 bytes each, the last one final).
    static std::vector<uint8_t> Stored(const uint8_t* data, size_t size);

private:
    size_t _maxInflatedBytes;
    size_t _storedUpTo;
};

} // namespace NetworkAdapter::Tools
