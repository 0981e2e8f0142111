/*
 * Plays simulated adverts that take 1s to load and 5s to run, collecting the callbacks as strings
 * so that their order is checked along with their content.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.hpp"
#include "platform/services/RewardedAds.hpp"

using namespace Platform::Services;

TEST_F(ServicesTest, SimulatedAdvertsLoadPlayAndCloseOnTheClock) {
    SimulatedAdNetwork ads(1s, 5s);
    std::vector<std::string> events;
    ads.SetEvents({[&](const std::string& e) { events.push_back("error " + e); },
                   [&](const std::string& unit) { events.push_back("loaded " + unit); },
                   [&](const std::string& unit, bool rewarded) {
                       events.push_back("closed " + unit + (rewarded ? " rewarded" : " skipped"));
                   }});
    ads.LoadRewarded("unit");
    loop.Poll();
    EXPECT_EQ(events, (std::vector<std::string>{"error The advert network is not configured"}));
    events.clear();

    ads.Configure("APP-ID-SECRET");
    ads.LoadRewarded("unit");
    // The load has only just begun, so this show is answered with an error and does not wait for
    // the advert.
    ads.ShowRewarded("unit");
    loop.Advance(999ms);
    EXPECT_FALSE(ads.IsRewardedLoaded("unit"));
    loop.Advance(1ms);
    EXPECT_TRUE(ads.IsRewardedLoaded("unit"));
    ads.ShowRewarded("unit");
    EXPECT_TRUE(ads.IsShowing());
    // Showing uses up the loaded advert, so a second one needs another load.
    EXPECT_FALSE(ads.IsRewardedLoaded("unit"));
    loop.Advance(5s);
    // The exact list also shows that the following advert has not loaded yet at the moment of
    // closing; that takes one more second.
    EXPECT_EQ(events, (std::vector<std::string>{"error No rewarded advert is ready to show",
                                                "loaded unit", "closed unit rewarded"}));
    // The next advert is prepared after the last one closed.
    loop.Advance(1s);
    EXPECT_TRUE(ads.IsRewardedLoaded("unit"));
    ads.SkipNextAdvert();
    ads.ShowRewarded("unit");
    loop.Advance(5s);
    // The skip was asked for before the show and changes only the reward flag, so the advert still
    // reports that it closed.
    EXPECT_EQ(events.back(), "closed unit skipped");
    EXPECT_FALSE(log.Sink().Contains("APP-ID-SECRET"));
}
