/*
 * Covers three text steps of the event socket: packets are parsed and written, the JSON of a push
 * is turned into a typed event, and a request is stripped of credentials for the log. The steps
 * are tested apart and share no state; each test makes its own packets or listeners. A bad packet
 * throws PacketParseError and a bad push JsonReadError, so a caller can tell which step failed.
 */
#include <gtest/gtest.h>

#include "platform/async/Log.hpp"
#include "realtime/event/EventSocketListeners.hpp"
#include "realtime/event/LogRedaction.hpp"
#include "realtime/event/NetworkEventPacket.hpp"

namespace {

using Network::EventSocket::EventSocketListeners;
using Network::EventSocket::NetworkEventPacket;
using Network::EventSocket::PacketParseError;
using Network::EventSocket::ReadPingTimeout;

// id and data are optional because a missing part is not an empty one: "A;x" has an empty id,
// while an E packet has none.
struct ParseCase {
    std::string text;
    char type;
    std::optional<std::string> id;
    std::optional<std::string> data;
};

TEST(Packet, ParsesEachForm) {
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
    EXPECT_EQ(NetworkEventPacket('I', std::nullopt, std::nullopt).Serialize(), "I;");
    // What was written reads back the same.
    NetworkEventPacket back(NetworkEventPacket::AckedEvent("9", "a;b").Serialize());
    // The semicolon inside the data survives the round trip, since only the first one separates.
    EXPECT_EQ(back.id, "9");
    EXPECT_EQ(back.data, "a;b");
}

TEST(Packet, ReadsSettingsAndRejectsBadOnes) {
    EXPECT_EQ(ReadPingTimeout(NetworkEventPacket("Stimeout=20000")), 20000);
    EXPECT_EQ(ReadPingTimeout(NetworkEventPacket("Sother=1;timeout=4000")), 4000);
    // A second equals sign cuts the value off, and nothing after the sign gives an empty value
    // rather than an error.
    const auto pairs = NetworkEventPacket("Sa=1=2;b=").GetDataDictionary();
    EXPECT_EQ(pairs.at("a"), "1");
    EXPECT_EQ(pairs.at("b"), "");
    // "Stimeout=20000;" fails on the empty pair after the semicolon, and two time-outs fail though
    // each is a number. 99999999999 is beyond a 32-bit int, and 1 is a number but too small, while
    // 4000 above is accepted.
    for (std::string text :
         {"S", "Stimeout", "Stimeout=1;timeout=2", "Stimeout=20000;", "Sother=1", "Stimeout=abc",
          "Stimeout=99999999999", "Stimeout=-5", "Stimeout=1", "Stimeout=12x"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ReadPingTimeout(NetworkEventPacket(text)), PacketParseError);
    }
}

const char* kInvitation =
    R"({"TrackerId":"t-1","MatchToken":"AB12","ExpiersAtUTC":"2026-01-01T00:10:00Z",)"
    R"("Sender":{"UserId":"u-9","Name":"Sara","AvatarId":4,"Trophy":120},)"
    R"("FriendlyMatchConfig":{"PlayersCount":4,"MatchType":0,"InvitedUsers":["u-1"]}})";

// The message goes in as a string, not as parsed JSON, so the receiver has to read it a second
// time. This lets a test put bad text under a good envelope.
std::string Push(int type, const std::string& message) {
    NetworkAdapter::Json::Value json = {{"Type", type}, {"Message", message}};
    return json.dump();
}

TEST(Pushes, RaiseTheEventOfTheirType) {
    EventSocketListeners listeners;
    // The handlers of all three events write to one list, so a single comparison checks order,
    // content and surplus calls.
    std::vector<std::string> seen;
    listeners.OnMatchMakingTrakerRecived.Subscribe([&](const auto& tracker) {
        seen.push_back("tracker:" + tracker.id.value_or("") + ":" +
                       std::to_string(tracker.participants.size()));
    });
    listeners.OnNewInvitationReceived.Subscribe(
        [&](const auto& invitation) { seen.push_back("invite:" + *invitation.MatchToken); });
    listeners.OnInvitationListChanged.Subscribe(
        [&](const auto& list) { seen.push_back("list:" + std::to_string(list.size())); });

    listeners.CompileEvent(Push(
        0, R"({"id":"tr-1","matched":true,"participants":[{"userId":"u-1","playerIndex":0}]})"));
    listeners.CompileEvent(Push(1, kInvitation));
    listeners.CompileEvent(Push(2, std::string("[") + kInvitation + "," + kInvitation + "]"));
    listeners.CompileEvent(Push(3, "{}"));
    // Keys are matched without regard to case.
    listeners.CompileEvent(R"({"type":1,"message":)" +
                           NetworkAdapter::Json::Value(kInvitation).dump() + "}");
    EXPECT_EQ(seen,
              (std::vector<std::string>{"tracker:tr-1:1", "invite:AB12", "list:2", "invite:AB12"}));
}

TEST(Pushes, BadPushesFailWithoutRaising) {
    EventSocketListeners listeners;
    int raised = 0;
    listeners.OnNewInvitationReceived.Subscribe([&](const auto&) { ++raised; });
    // The first three fail in the envelope, the last three in the message. A single invitation
    // fails under type 2 because that type needs a list.
    for (std::string text : {std::string(""), std::string("K3"), std::string("[1]"),
                             Push(1, "not json"), Push(1, "[1,2]"), Push(2, kInvitation)}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(listeners.CompileEvent(text), NetworkAdapter::Json::JsonReadError);
    }
    EXPECT_EQ(raised, 0);
}

TEST(LogRedaction, LeavesOutCredentialsAtAnyDepth) {
    const std::string request =
        R"({"ServiceType":6,"Method":13,"Data":{"UserId":"u","Receipt":{"market":"myket",)"
        R"("token":"SECRET1","metaData":{"Item1":{"PurchaseToken":"SECRET2","Signature":"S3"}}}},)"
        R"("LoginToken":"SECRET4"})";
    // SECRET2 sits four objects down, in Data, Receipt, metaData and Item1, while LoginToken is at
    // the top, so keys have to be checked at each level.
    const std::string logged = Network::EventSocket::RedactForLog(request);
    for (auto secret : {"SECRET1", "SECRET2", "S3", "SECRET4"})
        EXPECT_EQ(logged.find(secret), std::string::npos) << logged;
    EXPECT_NE(logged.find("\"market\":\"myket\""), std::string::npos);
    // "token=abc" has 9 characters; the count is logged in place of the text.
    EXPECT_EQ(Network::EventSocket::RedactForLog("token=abc"), "(not JSON, 9 characters)");
}

} // namespace
