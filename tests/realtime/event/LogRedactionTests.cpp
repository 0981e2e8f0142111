/*
 * Checks that a request is logged without its credentials, however deep they sit, while other
 * fields such as market stay readable.
 */
#include <gtest/gtest.h>

#include "realtime/event/LogRedaction.hpp"

namespace {

TEST(LogRedaction, LeavesOutCredentialsAtAnyDepth) {
    const std::string request =
        R"({"ServiceType":6,"Method":13,"Data":{"UserId":"u","Receipt":{"market":"myket",)"
        R"("token":"SECRET1","metaData":{"Item1":{"PurchaseToken":"SECRET2","Signature":"S3"}}}},)"
        R"("LoginToken":"SECRET4"})";
    const std::string logged = Network::EventSocket::RedactForLog(request);
    for (auto secret : {"SECRET1", "SECRET2", "S3", "SECRET4"})
        EXPECT_EQ(logged.find(secret), std::string::npos) << logged;
    EXPECT_NE(logged.find("\"market\":\"myket\""), std::string::npos);
    // Text that is not JSON has no keys to go by, so only its length is logged.
    EXPECT_EQ(Network::EventSocket::RedactForLog("token=abc"), "(not JSON, 9 characters)");
}

} // namespace
