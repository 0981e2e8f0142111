#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    for (const auto& bad : {Bytes("not deflate at all"), std::vector<uint8_t>{0x78, 0x9c, 0x03},
                            std::vector<uint8_t>{0x4b}})
        EXPECT_THROW(deflate.Decompress(bad), InvalidDataException);
    const auto bomb = deflate.Compress(std::vector<uint8_t>(1 << 20, 0));
    EXPECT_LT(bomb.size(), 2048u);
    DeflateCompression limited(64 * 1024);
    EXPECT_THROW(limited.Decompress(bomb), InflatedTooLargeException);
}

} // namespace
