/*
 * Checks the text form of room packets both ways: text is parsed into a type letter, a message id,
 * an acknowledged id and optional data, then written back unchanged. Packets built by the factory
 * methods are compared with literal text, malformed text has to throw, and an accept packet's data
 * is read as key=value entries. The tests share no state and need neither a socket nor a clock.
 */
#include <gtest/gtest.h>

#include "realtime/session/NetworkRoomPacket.hpp"

namespace {
using namespace NetworkAdapter::Services;

TEST(RoomPacket, ParsesAndWritesTheTextForm) {
    struct Case {
        std::string text;
        char type;
        int64_t msgId, ackId;
        std::optional<std::string> data;
    };
    // Data is what follows the second semicolon, so `R5;4;;x` carries `;x`, while nothing after it
    // reads as no data, not as an empty string.
    const std::vector<Case> cases = {
        {"R5;4;", 'R', 5, 4, std::nullopt},
        {"R5;4;;x", 'R', 5, 4, ";x"},
        {"E0;4;", 'E', 0, 4, std::nullopt},
        {"P12;5;", 'P', 12, 5, std::nullopt},
        {"L", 'L', 0, 0, std::nullopt},
        {"Cxyz", 'C', 0, 0, "xyz"},
        {"R-1;9223372036854775807;{\"$type\":\"X\"}", 'R', -1, 9223372036854775807LL,
         "{\"$type\":\"X\"}"},
        {"M{}", 'M', 0, 0, "{}"},
    };
    for (const auto& c : cases) {
        NetworkRoomPacket packet(c.text);
        EXPECT_EQ(packet.type, c.type) << c.text;
        EXPECT_EQ(packet.msgId, c.msgId) << c.text;
        EXPECT_EQ(packet.ackId, c.ackId) << c.text;
        EXPECT_EQ(packet.data, c.data) << c.text;
        EXPECT_EQ(packet.Serialize(), c.text);
    }
    EXPECT_EQ(NetworkRoomPacket::Resend(4).Serialize(), "E0;4;");
    // The acknowledged id is the first argument but the second number in the text: (3, 7) is
    // written `R7;3;`.
    EXPECT_EQ(NetworkRoomPacket::ReliableMessage(3, 7, "{}").Serialize(), "R7;3;{}");
    EXPECT_EQ(NetworkRoomPacket::Ping(5, 12).Serialize(), "P12;5;");
    EXPECT_EQ(NetworkRoomPacket::Accept("ab", 8000, 9000).Serialize(),
              "AsessionId=ab;pingTimeout=8000;sessionTimeout=9000");
    EXPECT_EQ(NetworkRoomPacket::Recovery().Serialize(), "B");
    EXPECT_TRUE(NetworkRoomPacket("S1;2;").HasMsgId());
    EXPECT_FALSE(NetworkRoomPacket("E0;2;").HasMsgId());
    EXPECT_TRUE(NetworkRoomPacket("E0;2;").HasAckId());
    EXPECT_FALSE(NetworkRoomPacket("M").HasAckId());
}

TEST(RoomPacket, RefusesTextThatIsNotAPacket) {
    for (const char* text : {"", "P", "P5;4", "Rx;1;", "R1;;", "R 1;2;", "R1;2x;"})
        EXPECT_THROW(NetworkRoomPacket{text}, PacketFormatException) << text;
    // An id too big for int64_t surfaces as std::out_of_range, so a reader has to handle two
    // exception types.
    EXPECT_THROW(NetworkRoomPacket{"R99999999999999999999;1;"}, std::out_of_range);
}

TEST(RoomPacket, ReadsTheAcceptDictionaryAndRefusesBrokenEntries) {
    const auto entries = NetworkRoomPacket("Aa=1;b=2").GetDataDictionary();
    EXPECT_EQ(entries.at("a"), "1");
    EXPECT_EQ(entries.at("b"), "2");
    EXPECT_THROW(NetworkRoomPacket("Aa=1;b").GetDataDictionary(), PacketFormatException);
    EXPECT_THROW(NetworkRoomPacket("Aa=1;a=2").GetDataDictionary(), PacketFormatException);
}

} // namespace
