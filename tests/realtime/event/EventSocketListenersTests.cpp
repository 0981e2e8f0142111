/*
 * Feeds pushes as JSON text to CompileEvent and records which event each one raises. A push is an
 * envelope whose Type picks the event and whose Message holds the payload as JSON text inside a
 * string, so two readings have to succeed before a handler runs. Handlers run inside the
 * CompileEvent call, so the results are checked without a loop or a wait.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/async/Log.hpp"
#include "realtime/event/EventSocketListeners.hpp"

namespace {

using Network::EventSocket::EventSocketListeners;

const char* kInvitation =
    R"({"TrackerId":"t-1","MatchToken":"AB12","ExpiersAtUTC":"2026-01-01T00:10:00Z",)"
    R"("Sender":{"UserId":"u-9","Name":"Sara","AvatarId":4,"Trophy":120},)"
    R"("FriendlyMatchConfig":{"PlayersCount":4,"MatchType":0,"InvitedUsers":["u-1"]}})";

// dump escapes the quotes of the inner text, so {"a":1} travels as "{\"a\":1}".
std::string Push(int type, const std::string& message) {
    NetworkAdapter::Json::Value json = {{"Type", type}, {"Message", message}};
    return json.dump();
}

TEST(Pushes, RaiseTheEventOfTheirType) {
    EventSocketListeners listeners;
    std::vector<std::string> seen;
    listeners.OnMatchMakingTrakerRecived.Add([&](const auto& tracker) {
        seen.push_back("tracker:" + tracker.id.value_or("") + ":" +
                       std::to_string(tracker.participants.size()));
    });
    listeners.OnNewInvitationReceived.Add(
        [&](const auto& invitation) { seen.push_back("invite:" + *invitation.MatchToken); });
    listeners.OnInvitationListChanged.Add(
        [&](const auto& list) { seen.push_back("list:" + std::to_string(list.size())); });

    listeners.CompileEvent(Push(
        0, R"({"id":"tr-1","matched":true,"participants":[{"userId":"u-1","playerIndex":0}]})"));
    listeners.CompileEvent(Push(1, kInvitation));
    listeners.CompileEvent(Push(2, std::string("[") + kInvitation + "," + kInvitation + "]"));
    // Type 3 adds nothing to the list and does not throw.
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
    listeners.OnNewInvitationReceived.Add([&](const auto&) { ++raised; });
    // Failures at both levels: an empty, a non-JSON and an array envelope, then a message that is
    // no JSON, a list where type 1 needs an object, and an object where type 2 needs a list.
    for (std::string text : {std::string(""), std::string("K3"), std::string("[1]"),
                             Push(1, "not json"), Push(1, "[1,2]"), Push(2, kInvitation)}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(listeners.CompileEvent(text), NetworkAdapter::Json::JsonReadError);
    }
    EXPECT_EQ(raised, 0);
}

} // namespace
