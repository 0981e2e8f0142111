/*
 * Runs the logging analytics on the manual loop and reads its effects from the captured log, the
 * attribution callback and the dependency check's result.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.hpp"
#include "platform/services/Analytics.hpp"

using namespace Platform::Services;

TEST_F(ServicesTest, AnalyticsDesktopReportsAnOrganicInstallAndKeepsKeysOutOfTheLog) {
    LoggingAnalytics analytics;
    analytics.Initialize("GAME-KEY-SECRET");
    analytics.AddDesignEvent("WinPrize:Prize", 120);
    analytics.LogEvent("Shop_Opened", "Value", std::string("Coin"));
    analytics.TrackRevenue("SinglePackagePurchase", 5000, "0");
    std::optional<Attribution> heard;
    analytics.SetAttributionListener([&](const Attribution& a) { heard = a; });
    auto status = analytics.CheckDependencies();
    // The attribution and the dependency result are read only after this turn of the loop.
    loop.Poll();
    EXPECT_EQ(heard, (Attribution{"Organic", "", ""}));
    EXPECT_EQ(status.GetResult(), DependencyStatus::Available);
    EXPECT_TRUE(log.Sink().Contains("design event WinPrize:Prize = 120"));
    EXPECT_TRUE(log.Sink().Contains("event Shop_Opened (Value = \"Coin\")"));
    // The key went in through Initialize, and the capture includes debug lines, so it must be
    // absent there too.
    EXPECT_FALSE(log.Sink().Contains("GAME-KEY-SECRET"));
    analytics.SetCollectionEnabled(false);
    analytics.LogEvent("Dropped");
    EXPECT_FALSE(log.Sink().Contains("Dropped"));
}
