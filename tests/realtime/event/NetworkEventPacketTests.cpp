/*
 * Pins the text form of event socket packets in both directions. The first character is the type
 * and decides how the rest is read: as nothing, an id, data, or an id and data. Parsing, writing
 * and the reading of settings are tested apart, and one packet is written and read back to tie the
 * first two together.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "realtime/event/NetworkEventPacket.hpp"

namespace {

using namespace Network::EventSocket;

// An absent part and an empty one differ: "E" has empty data, "P" has none.
struct ParseCase {
    std::string text;
    char type;
    std::optional<std::string> id;
    std::optional<std::string> data;
};

TEST(Packet, ParsesEachForm) {
    // The split is at the first semicolon, so "I5;a;b;c" gives id 5 and data "a;b;c". An unknown
    // letter such as Z still parses.
    const std::vector<ParseCase> cases = {
        {"P", 'P', std::nullopt, std::nullopt},
        {"O", 'O', std::nullopt, std::nullopt},
        {"E{\"a\":1}", 'E', std::nullopt, "{\"a\":1}"},
        {"E", 'E', std::nullopt, ""},
        {"A7;hello", 'A', "7", "hello"},
        {"A;x", 'A', "", "x"},
        {"Q12;data", 'Q', "12", "data"},
        {"R12;data", 'R', "12", "data"},
        {"I5;a;b;c", 'I', "5", "a;b;c"},
        {"I;", 'I', "", ""},
        {"K3", 'K', "3", std::nullopt},
        {"Stimeout=20000", 'S', std::nullopt, "timeout=20000"},
        {"{\"Type\":1}", '{', std::nullopt, std::nullopt},
        {"Z", 'Z', std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NetworkEventPacket packet(c.text);
        EXPECT_EQ(packet.type, c.type);
        EXPECT_EQ(packet.id, c.id);
        EXPECT_EQ(packet.data, c.data);
    }
}

TEST(Packet, RejectsEmptyTextAndIdPacketsWithoutSemicolon) {
    for (std::string text : {"", "A7", "I", "Qabc", "R12"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(NetworkEventPacket{text}, PacketParseError);
    }
}

TEST(Packet, WritesEachForm) {
    EXPECT_EQ(NetworkEventPacket::Ping().Serialize(), "P");
    EXPECT_EQ(NetworkEventPacket::Pong().Serialize(), "O");
    EXPECT_EQ(NetworkEventPacket::Settings(30000).Serialize(), "Stimeout=30000");
    EXPECT_EQ(NetworkEventPacket::EventAck("3").Serialize(), "K3");
    EXPECT_EQ(NetworkEventPacket('E', std::nullopt, std::nullopt).Serialize(), "E");
    EXPECT_EQ(NetworkEventPacket::Event("x").Serialize(), "Ex");
    EXPECT_EQ(NetworkEventPacket::AckedEvent("1", "d;e").Serialize(), "A1;d;e");
    EXPECT_EQ(NetworkEventPacket::Query("12", "u").Serialize(), "Q12;u");
    EXPECT_EQ(NetworkEventPacket::QueryAck("12", "u").Serialize(), "R12;u");
    EXPECT_EQ(NetworkEventPacket::API("u-1", "{}").Serialize(), "Iu-1;{}");
    // The semicolon is written even with no id or data, since the parser refuses "I" alone.
    EXPECT_EQ(NetworkEventPacket('I', std::nullopt, std::nullopt).Serialize(), "I;");
    // What was written reads back the same.
    NetworkEventPacket back(NetworkEventPacket::AckedEvent("9", "a;b").Serialize());
    EXPECT_EQ(back.id, "9");
    EXPECT_EQ(back.data, "a;b");
}

TEST(Packet, ReadsSettingsAndRejectsBadOnes) {
    EXPECT_EQ(ReadPingTimeout(NetworkEventPacket("Stimeout=20000")), 20000);
    EXPECT_EQ(ReadPingTimeout(NetworkEventPacket("Sother=1;timeout=4000")), 4000);
    // The value ends at a second equals sign, so "a=1=2" gives 1.
    const auto pairs = NetworkEventPacket("Sa=1=2;b=").GetDataDictionary();
    EXPECT_EQ(pairs.at("a"), "1");
    EXPECT_EQ(pairs.at("b"), "");
    // Covers a time-out that is missing, repeated, not a number, negative, too large or too small,
    // and a trailing semicolon, which leaves an empty pair.
    for (std::string text :
         {"S", "Stimeout", "Stimeout=1;timeout=2", "Stimeout=20000;", "Sother=1", "Stimeout=abc",
          "Stimeout=99999999999", "Stimeout=-5", "Stimeout=1", "Stimeout=12x"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ReadPingTimeout(NetworkEventPacket(text)), PacketParseError);
    }
}

} // namespace
