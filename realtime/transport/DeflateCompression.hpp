#pragma once
// Raw DEFLATE (RFC 1951: no zlib header, no checksum) of whole messages: the compressed wire
// form of the sockets. Level 6, 15-bit window, memory level 8, default strategy.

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
    explicit DeflateCompression(size_t maxInflatedBytes = std::numeric_limits<size_t>::max())
        : _maxInflatedBytes(maxInflatedBytes) {}
    std::vector<uint8_t> Compress(const std::vector<uint8_t>& inpData) override;
    // Throws InvalidDataException for bytes that are not one complete raw DEFLATE stream,
    // InflatedTooLargeException past the limit.
    std::vector<uint8_t> Decompress(const std::vector<uint8_t>& inpData) override;

private:
    size_t _maxInflatedBytes;
};

} // namespace NetworkAdapter::Tools
