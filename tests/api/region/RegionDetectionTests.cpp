/*
 * Checks the gateway manager against stored text held in a local optional: the check completes at
 * once without a value, and the region follows whatever text the store holds when it is asked for.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "api/region/RegionDetection.hpp"
#include "wire/config/NetworkConfig.hpp"

TEST(RegionGateway, PassesTheCheckAndReadsTheStoredRegion) {
    Network::NetworkConfig config;
    std::optional<std::string> stored;
    // Both lambdas capture stored by reference, so the assignments below reach the gate without
    // building a new one.
    SarvoGateway::SarvoGateManager gate(
        config, {[&] { return stored; }, [&](const std::string& t) { stored = t; }});
    auto check = gate.CheckRegion();
    ASSERT_TRUE(check.IsCompleted());
    EXPECT_FALSE(check.GetResult().has_value());
    EXPECT_TRUE(gate.SaveRegion(check.GetResult()));
    EXPECT_FALSE(gate.IsInParadise());
    EXPECT_EQ(gate.Region(), std::nullopt);
    stored = R"({"Region":"IR","BaseUrl":null})";
    EXPECT_EQ(gate.Region(), "IR");
    EXPECT_EQ(gate.Region(), "IR");
    stored = "{broken";
    EXPECT_EQ(gate.Region(), std::nullopt);
    EXPECT_EQ(gate.ApiUrl(), ""); // the Local server type has no gateway
}
