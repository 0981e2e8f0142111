/*
 * Drives the desktop versions of billing, adverts, notifications, analytics and session recording
 * on a clock moved by hand. A test calls a service, turns the loop with Poll, or with Advance to
 * move time as well, and then compares the collected callbacks or the captured log with what is
 * expected. Billing also leaves a JSON file in the test's temporary folder, so a second store
 * opened on the same path plays the part of the app's next start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Random.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/LocalNotifications.hpp"
#include "platform/services/RewardedAds.hpp"
#include "platform/services/SessionRecording.hpp"
#include "platform/services/StoreBilling.hpp"
#include "testing/support/TempFolder.hpp"

using namespace Platform::Services;
using namespace std::chrono_literals;
using Platform::Async::MainLoop;
using Platform::Async::ManualGameClock;

namespace {
// Members are built in the order they are declared: the clock has to exist before the loop that
// takes it, and the temporary folder before its path is copied.
struct ServicesTest : ::testing::Test {
    std::shared_ptr<ManualGameClock> clock = std::make_shared<ManualGameClock>();
    MainLoop loop{clock};
    Platform::Log::ScopedCapture log;
    Testing::Support::TempFolder temp;
    const std::filesystem::path folder = temp.Path();

    void SetUp() override {
        // A fixed seed makes whatever is drawn from the global random repeat from run to run.
        Platform::Async::Random::SeedGlobal(3);
        Platform::Log::SetMinimumLevel(Platform::Log::Level::Debug);
    }
    // The minimum level is global, so it is put back for the tests that follow.
    void TearDown() override { Platform::Log::SetMinimumLevel(Platform::Log::Level::Info); }
};

// Turns billing callbacks into one ordered list of strings, so a test can compare the whole
// conversation at once. The callbacks hold a pointer to this object, which therefore has to stay
// where it is while a step of the loop may still call them.
struct BillingLog {
    std::vector<std::string> events;
    // Holds the records of the latest successful query or purchase. Each answer of that kind
    // replaces the list, while consuming and failures leave it as it was.
    std::vector<StorePurchase> purchases;
    StoreBillingEvents Events() {
        StoreBillingEvents e;
        e.billingSupported = [this] { events.push_back("supported"); };
        e.purchasesQueried = [this](const std::vector<StorePurchase>& list) {
            events.push_back("queried " + std::to_string(list.size()));
            purchases = list;
        };
        e.purchaseQueryFailed = [this](const std::string& m) {
            events.push_back("query failed " + m);
        };
        e.purchaseSucceeded = [this](const StorePurchase& p) {
            events.push_back("purchased " + p.ProductId);
            purchases = {p};
        };
        e.purchaseFailed = [this](const std::string& m) {
            events.push_back("purchase failed " + m);
        };
        e.consumeSucceeded = [this](const StorePurchase& p) {
            events.push_back("consumed " + p.ProductId);
        };
        e.consumeFailed = [this](const std::string& m) { events.push_back("consume failed " + m); };
        return e;
    }
};
} // namespace

TEST_F(ServicesTest, LocalStoreKeepsUnconsumedPurchasesAcrossRuns) {
    auto file = folder / "purchases.json";
    BillingLog answers;
    {
        LocalStoreBilling store(file);
        store.SetEvents(answers.Events());
        // Asked before Connect, so it is refused; the refusal still waits for the loop and arrives
        // ahead of the answer to Connect.
        store.PurchaseProduct("coins_100", "UserId: u1");
        store.Connect("STORE-SECRET-KEY");
        EXPECT_TRUE(answers.events.empty()); // answers are steps of their own
        loop.Poll();
        store.PurchaseProduct("coins_100", "UserId: u1");
        loop.Poll();
        ASSERT_EQ(answers.events,
                  (std::vector<std::string>{"purchase failed Billing service is not connected",
                                            "supported", "purchased coins_100"}));
        const auto& p = answers.purchases.front();
        EXPECT_EQ(p.DeveloperPayload, "UserId: u1");
        EXPECT_EQ(p.PurchaseState, PurchaseState::Purchased);
        EXPECT_EQ(p.PurchaseToken.size(), 32u);
        // Milliseconds since 1970: 20,454 days of 86,400,000 ms. Poll runs steps without moving
        // the clock, so the time is still the starting one.
        EXPECT_EQ(p.PurchaseTime, 1767225600000); // the manual clock's 2026-01-01
        EXPECT_FALSE(p.OriginalJson.empty());
    }
    // The app closed between payment and consumption: the purchase is still pending.
    LocalStoreBilling again(file);
    // A separate log for the second run keeps its answers apart from those of the first.
    BillingLog second;
    again.SetEvents(second.Events());
    again.Connect("STORE-SECRET-KEY");
    again.QueryPurchases();
    again.ConsumeProduct("coins_100");
    // The first call used up the only coins_100, so the second must fail. All four requests are
    // answered in one Poll, in the order they were made.
    again.ConsumeProduct("coins_100");
    loop.Poll();
    EXPECT_EQ(second.events,
              (std::vector<std::string>{"supported", "queried 1", "consumed coins_100",
                                        "consume failed The item is not owned"}));
    // A third store reads the file afresh, which proves that consuming was written to disk and not
    // only to memory.
    EXPECT_EQ(LocalStoreBilling(file).Unconsumed().size(), 0u);
    EXPECT_FALSE(log.Sink().Contains("STORE-SECRET-KEY"));
}

TEST_F(ServicesTest, LocalStoreCancelledPurchaseAndBrokenFile) {
    auto file = folder / "purchases.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // store opens it. It is valid JSON, but a package name has to be a string.
    std::ofstream(file) << "[{\"PackageName\": 3}]";
    LocalStoreBilling store(file);
    EXPECT_TRUE(log.Sink().Contains("set aside"));
    EXPECT_TRUE(store.Unconsumed().empty());
    BillingLog answers;
    store.SetEvents(answers.Events());
    store.Connect("k");
    // Applies to one purchase only: of the two identical requests below the first fails and the
    // second goes through.
    store.FailNextPurchase("Canceled by user");
    // Connect counts at once for the calls after it, even though its own answer has not been
    // delivered yet.
    store.PurchaseProduct("coins_5", "p");
    store.PurchaseProduct("coins_5", "p");
    loop.Poll();
    EXPECT_EQ(answers.events,
              (std::vector<std::string>{"supported", "purchase failed Canceled by user",
                                        "purchased coins_5"}));
    // After unbinding, requests are refused just as they were before connecting, and the refusal
    // again comes through the loop.
    store.UnbindService();
    store.QueryPurchases();
    loop.Poll();
    EXPECT_EQ(answers.events.back(), "query failed Billing service is not connected");
}

TEST(StorePurchaseJsonTest, MembersInTheStoresOrderAndRoundTrip) {
    StorePurchase p{"com.zelk.game",         "o1",  "sku", "UserId: 5", "inapp", 42,
                    PurchaseState::Refunded, "tok", "sig", "{}"};
    auto json = ToJson(p);
    std::vector<std::string> names;
    // The members come out in the order they were written, which makes the order itself part of
    // the check.
    for (auto& [key, value] : json.items())
        names.push_back(key);
    EXPECT_EQ(names,
              (std::vector<std::string>{"PackageName", "OrderId", "ProductId", "DeveloperPayload",
                                        "Type", "PurchaseTime", "PurchaseState", "PurchaseToken",
                                        "Signature", "OriginalJson"}));
    EXPECT_EQ(json["PurchaseState"], 2);
    // Reading goes by name: plain nlohmann::json sorts its keys, so the written order is lost here
    // and the record must still compare equal.
    EXPECT_EQ(StorePurchaseFromJson(nlohmann::json::parse(json.dump())), p);
    auto bad = nlohmann::json::parse(json.dump());
    // The state is stored as a number, 2 for Refunded. A number with no matching state rejects the
    // whole record.
    bad["PurchaseState"] = 9;
    EXPECT_EQ(StorePurchaseFromJson(bad), std::nullopt);
}

TEST_F(ServicesTest, SimulatedAdvertsLoadPlayAndCloseOnTheClock) {
    // Loading takes 1s and playing 5s, the two figures behind the steps of the clock below.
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
    // Drops the error about missing configuration so that the next comparison starts from an empty
    // list.
    events.clear();

    ads.Configure("APP-ID-SECRET");
    ads.LoadRewarded("unit");
    // Comes before the load is done, so the error is the first of the three events expected below.
    ads.ShowRewarded("unit");
    loop.Advance(999ms);
    EXPECT_FALSE(ads.IsRewardedLoaded("unit"));
    loop.Advance(1ms);
    EXPECT_TRUE(ads.IsRewardedLoaded("unit"));
    ads.ShowRewarded("unit");
    EXPECT_TRUE(ads.IsShowing());
    // The advert on screen no longer counts as loaded.
    EXPECT_FALSE(ads.IsRewardedLoaded("unit"));
    loop.Advance(5s);
    EXPECT_EQ(events, (std::vector<std::string>{"error No rewarded advert is ready to show",
                                                "loaded unit", "closed unit rewarded"}));
    // The next advert is prepared after the last one closed.
    loop.Advance(1s);
    EXPECT_TRUE(ads.IsRewardedLoaded("unit"));
    ads.SkipNextAdvert();
    ads.ShowRewarded("unit");
    loop.Advance(5s);
    // Skipping takes away the reward, not the closing event.
    EXPECT_EQ(events.back(), "closed unit skipped");
    EXPECT_FALSE(log.Sink().Contains("APP-ID-SECRET"));
}

TEST_F(ServicesTest, NotificationsAreScheduledReplacedCancelledAndShownWhenDue) {
    DesktopNotifications notifications;
    notifications.RequestPermission();
    EXPECT_TRUE(notifications.HasPermission());
    notifications.RegisterChannel({"default_channel", "Routine Channel", "Generic notifications",
                                   ChannelImportance::High, true, LockScreenVisibility::Public});
    EXPECT_EQ(notifications.Channels().size(), 1u);

    LocalNotification reminder{"Zelk", "Come back", 60s, "icon_0", "icon_1", "default_channel"};
    auto start = clock->UtcNow();
    EXPECT_EQ(notifications.Schedule(reminder, 1), 1);
    ASSERT_EQ(notifications.Pending().size(), 1u);
    // The due time is the clock's time at scheduling plus the 60s delay, which is why start is
    // read just before.
    EXPECT_EQ(notifications.Pending()[0].FireTime, start + 60s);
    loop.Advance(30s);
    notifications.Cancel(1); // focus came back
    loop.Advance(60s);
    // 90s have passed and the cancelled reminder was due at 60s.
    EXPECT_TRUE(notifications.Shown().empty());

    notifications.Schedule(reminder, 1);
    loop.Advance(10s);
    notifications.Schedule(reminder, 1); // the same id again replaces, due from now
    EXPECT_EQ(notifications.Pending().size(), 1u);
    loop.Advance(55s);
    // The replacement was made at 100s and is due at 160s. At 155s the first copy, due at 150s,
    // would have appeared if it had survived.
    EXPECT_TRUE(notifications.Shown().empty());
    loop.Advance(5s);
    ASSERT_EQ(notifications.Shown().size(), 1u);
    EXPECT_TRUE(log.Sink().Contains("shown 1 \"Zelk\": \"Come back\""));
    EXPECT_TRUE(notifications.Pending().empty());

    int32_t chosen = notifications.Schedule(reminder);
    // With no id given, each call gets one of its own, so neither reminder replaces the other.
    EXPECT_NE(chosen, notifications.Schedule(reminder));
}

TEST_F(ServicesTest, AnalyticsDesktopReportsAnOrganicInstallAndKeepsKeysOutOfTheLog) {
    LoggingAnalytics analytics;
    analytics.Initialize("GAME-KEY-SECRET");
    analytics.AddDesignEvent("WinPrize:Prize", 120);
    analytics.LogEvent("Shop_Opened", "Value", std::string("Coin"));
    analytics.TrackRevenue("SinglePackagePurchase", 5000, "0");
    std::optional<Attribution> heard;
    analytics.SetAttributionListener([&](const Attribution& a) { heard = a; });
    auto status = analytics.CheckDependencies();
    // Lets the loop deliver what the listener and the dependency check are waiting for.
    loop.Poll();
    EXPECT_EQ(heard, (Attribution{"Organic", "", ""}));
    EXPECT_EQ(status.GetResult(), DependencyStatus::Available);
    EXPECT_TRUE(log.Sink().Contains("design event WinPrize:Prize = 120"));
    EXPECT_TRUE(log.Sink().Contains("event Shop_Opened (Value = \"Coin\")"));
    EXPECT_FALSE(log.Sink().Contains("GAME-KEY-SECRET"));
    analytics.SetCollectionEnabled(false);
    analytics.LogEvent("Dropped");
    // Switching collection off silences later events without another Initialize.
    EXPECT_FALSE(log.Sink().Contains("Dropped"));
}

TEST_F(ServicesTest, SessionRecorderStartsOnceAndNeverLogsTheProjectKey) {
    DesktopSessionRecorder recorder(SessionRecordingSettings{"PROJECT-KEY-SECRET", 2});
    ASSERT_TRUE(recorder.Settings());
    recorder.Start({"PROJECT-KEY-SECRET", 2, false, false});
    // A second start while recording changes nothing; the count of started lines below relies on
    // it.
    recorder.Start({"PROJECT-KEY-SECRET", 2, false, false});
    EXPECT_TRUE(recorder.IsRecording());
    recorder.SendCustomEvent("Userprofile", R"({"UserId":"u1"})");
    recorder.Stop();
    EXPECT_FALSE(recorder.IsRecording());
    auto entries = log.Sink().Entries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](auto& e) { return e.line.find("started") != std::string::npos; }),
              1);
    EXPECT_FALSE(log.Sink().Contains("PROJECT-KEY-SECRET"));
    // Without settings the recorder can still be built and reports that it has none.
    EXPECT_FALSE(DesktopSessionRecorder(std::nullopt).Settings());
}
