/*
 * Checks raw DEFLATE in both directions: round trips, refusal of bad or oversized input, and the
 * stored blocks used for small messages. Where the format itself matters, plain zlib reads the
 * output, so an error shared by Compress and Decompress cannot hide.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <zlib.h>

#include "realtime/transport/DeflateCompression.hpp"

namespace {
using namespace NetworkAdapter::Tools;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Deflate, EmptyIsTheTwoByteStreamAndEverythingRoundTrips) {
    DeflateCompression deflate;
    EXPECT_EQ(deflate.Compress({}), (std::vector<uint8_t>{0x03, 0x00}));
    EXPECT_TRUE(deflate.Decompress({0x03, 0x00}).empty());
    for (const std::string& text : {std::string("R1;0;{}"), std::string(100000, 'z'),
                                    std::string("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85")}) {
        EXPECT_EQ(deflate.Decompress(deflate.Compress(Bytes(text))), Bytes(text));
    }
}

TEST(Deflate, RefusesWhatIsNotRawDeflateAndInflationPastTheLimit) {
    DeflateCompression deflate;
    // Plain text, the start of a zlib-wrapped stream, and a single byte whose stream breaks off.
    // Truncated input must throw too, not return what was read so far.
    for (const auto& bad : {Bytes("not deflate at all"), std::vector<uint8_t>{0x78, 0x9c, 0x03},
                            std::vector<uint8_t>{0x4b}})
        EXPECT_THROW(deflate.Decompress(bad), InvalidDataException);
    // One MiB of zeros packs into under 2048 bytes, so the limit has to be applied to the output,
    // here 64 KiB, and not to the input size.
    const auto bomb = deflate.Compress(std::vector<uint8_t>(1 << 20, 0));
    EXPECT_LT(bomb.size(), 2048u);
    DeflateCompression limited(64 * 1024);
    EXPECT_THROW(limited.Decompress(bomb), InflatedTooLargeException);
}

// What any peer does with a message: plain zlib, raw DEFLATE, no limit of ours.
std::vector<uint8_t> ZlibInflate(const std::vector<uint8_t>& in) {
    z_stream z{};
    // Negative window bits tell zlib to expect raw DEFLATE with no header or checksum.
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    // Z_FINISH below needs room for the whole result in one call, so inputs may inflate to at most
    // 1 MiB.
    std::vector<uint8_t> out(1 << 20);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

TEST(Deflate, SmallMessagesGoAsStoredBlocksThatEveryInflaterReads) {
    // The first argument lifts the inflation limit; the second is the largest size that is stored
    // rather than compressed, 1024 included.
    DeflateCompression small(std::numeric_limits<size_t>::max(), 1024);
    // Empty keeps the two-byte stream; past the threshold the compressor runs as before.
    EXPECT_EQ(small.Compress({}), (std::vector<uint8_t>{0x03, 0x00}));
    for (size_t size : {size_t{1}, size_t{213}, size_t{1024}}) {
        const auto text = Bytes(std::string(size, 'x'));
        const auto stored = small.Compress(text);
        // Five bytes of overhead: one for the block header, two for the length and two for its
        // complement.
        ASSERT_EQ(stored.size(), size + 5) << size;
        EXPECT_EQ(stored[0], 0x01) << "final stored block";
        // Both length fields are little-endian. For 213 they hold 0x00D5 and 0xFF2A, and the XOR
        // turns the second back into 213.
        EXPECT_EQ(stored[1] | stored[2] << 8, static_cast<int>(size));
        EXPECT_EQ((stored[3] | stored[4] << 8) ^ 0xFFFF, static_cast<int>(size));
        EXPECT_EQ(ZlibInflate(stored), text);
        EXPECT_EQ(small.Decompress(stored), text);
    }
    const auto over = Bytes(std::string(1025, 'x'));
    EXPECT_EQ(small.Compress(over), DeflateCompression().Compress(over));
    // Longer input in stored blocks of at most 65535 bytes, only the last one final.
    std::vector<uint8_t> big(200000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7);
    const auto blocks = DeflateCompression::Stored(big.data(), big.size());
    // 200000 is three full blocks of 65535 and one of 3395, so four headers of five bytes.
    EXPECT_EQ(blocks.size(), big.size() + 4 * 5);
    EXPECT_EQ(blocks[0], 0x00);
    EXPECT_EQ(ZlibInflate(blocks), big);
}

} // namespace
