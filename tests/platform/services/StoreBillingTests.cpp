#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ServicesFixture.hpp"
#include "platform/services/StoreBilling.hpp"

using namespace Platform::Services;

namespace {

struct BillingLog {
    std::vector<std::string> events;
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
        EXPECT_EQ(p.PurchaseTime, 1767225600000); // the manual clock's 2026-01-01
        EXPECT_FALSE(p.OriginalJson.empty());
    }
    // The app closed between payment and consumption: the purchase is still pending.
    LocalStoreBilling again(file);
    BillingLog second;
    again.SetEvents(second.Events());
    again.Connect("STORE-SECRET-KEY");
    again.QueryPurchases();
    again.ConsumeProduct("coins_100");
    again.ConsumeProduct("coins_100");
    loop.Poll();
    EXPECT_EQ(second.events,
              (std::vector<std::string>{"supported", "queried 1", "consumed coins_100",
                                        "consume failed The item is not owned"}));
    EXPECT_EQ(LocalStoreBilling(file).Unconsumed().size(), 0u);
    EXPECT_FALSE(log.Sink().Contains("STORE-SECRET-KEY"));
}

TEST_F(ServicesTest, LocalStoreCancelledPurchaseAndBrokenFile) {
    auto file = folder / "purchases.json";
    std::ofstream(file) << "[{\"PackageName\": 3}]";
    LocalStoreBilling store(file);
    EXPECT_TRUE(log.Sink().Contains("set aside"));
    EXPECT_TRUE(store.Unconsumed().empty());
    BillingLog answers;
    store.SetEvents(answers.Events());
    store.Connect("k");
    store.FailNextPurchase("Canceled by user");
    store.PurchaseProduct("coins_5", "p");
    store.PurchaseProduct("coins_5", "p");
    loop.Poll();
    EXPECT_EQ(answers.events,
              (std::vector<std::string>{"supported", "purchase failed Canceled by user",
                                        "purchased coins_5"}));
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
    for (auto& [key, value] : json.items())
        names.push_back(key);
    EXPECT_EQ(names,
              (std::vector<std::string>{"PackageName", "OrderId", "ProductId", "DeveloperPayload",
                                        "Type", "PurchaseTime", "PurchaseState", "PurchaseToken",
                                        "Signature", "OriginalJson"}));
    EXPECT_EQ(json["PurchaseState"], 2);
    EXPECT_EQ(StorePurchaseFromJson(nlohmann::json::parse(json.dump())), p);
    auto bad = nlohmann::json::parse(json.dump());
    bad["PurchaseState"] = 9;
    EXPECT_EQ(StorePurchaseFromJson(bad), std::nullopt);
}
