/*
 * Checks the file-backed store through its callbacks and through what it leaves on disk. Requests
 * are answered on a later turn of the loop, in the order they were made, and unconsumed purchases
 * outlive the store object. Several tests damage the purchases file first: what can be read is
 * kept, the original bytes are put aside under a new name, and a file that cannot be read at all
 * is left alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ServicesFixture.hpp"
#include "platform/services/StoreBilling.hpp"

using namespace Platform::Services;

namespace {

// Collects the answers of one store as text in order of arrival. The callbacks keep a pointer to
// this object, so it must not be moved or destroyed while one of them can still run.
struct BillingLog {
    std::vector<std::string> events;
    // Overwritten by each successful query or purchase, so a test sees the records of the last one
    // only.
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
        // The size is asserted through the whole list, so a missing purchase stops the test before
        // front() is called on an empty vector.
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
    // The first consume takes the only coins_100, which leaves nothing for the second.
    EXPECT_EQ(second.events,
              (std::vector<std::string>{"supported", "queried 1", "consumed coins_100",
                                        "consume failed The item is not owned"}));
    // Opened from the file alone, so this shows that the consumption was saved.
    EXPECT_EQ(LocalStoreBilling(file).Unconsumed().size(), 0u);
    EXPECT_FALSE(log.Sink().Contains("STORE-SECRET-KEY"));
}

TEST_F(ServicesTest, LocalStoreCancelledPurchaseAndBrokenFile) {
    auto file = folder / "purchases.json";
    // The text breaks off in the middle of the record, so it does not parse as JSON at all.
    std::ofstream(file) << "[{\"PackageName\": 3";
    LocalStoreBilling store(file);
    EXPECT_TRUE(log.Sink().Contains("set aside"));
    EXPECT_TRUE(store.Unconsumed().empty());
    BillingLog answers;
    store.SetEvents(answers.Events());
    store.Connect("k");
    // Used up by the first of the two purchases; the second succeeds.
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

namespace {
// Finds the copies put aside for a file: its neighbours whose names start with
// purchases.json.corrupt- for purchases.json. The file itself does not match. The order is
// whatever the directory gives, so callers must not depend on it.
std::vector<std::filesystem::path> AsideCopies(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> copies;
    for (auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().rfind(file.filename().string() + ".corrupt-", 0) == 0)
            copies.push_back(entry.path());
    return copies;
}

// Reads the bytes unchanged, whitespace and line ends included, so that a copy can be compared
// exactly. A file that does not open gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

TEST_F(ServicesTest, LocalStoreSkipsABadPurchaseAndReportsTheOthers) {
    auto file = folder / "purchases.json";
    StorePurchase paid{"com.zelk.game",          "o1",   "coins_100", "UserId: 5", "inapp", 42,
                       PurchaseState::Purchased, "tok1", "",          "{}"};
    auto second = paid;
    second.OrderId = "o3";
    second.ProductId = "coins_500";
    second.PurchaseToken = "tok3";
    // Differs from a good record only in its order id and state, and carries the same token tok1,
    // so the token check on the log covers the skipped entry as well.
    auto unknownState = ToJson(paid);
    unknownState["OrderId"] = "o2";
    unknownState["PurchaseState"] = 7; // a state this version does not know
    const std::string content =
        nlohmann::ordered_json::array({ToJson(paid), unknownState, ToJson(second)}).dump();
    std::ofstream(file) << content;
    {
        LocalStoreBilling store(file);
        BillingLog answers;
        store.SetEvents(answers.Events());
        store.Connect("k");
        store.QueryPurchases();
        loop.Poll();
        // Three entries were written and the middle one, index 1 counting from zero, is left out.
        EXPECT_EQ(answers.events.back(), "queried 2");
        EXPECT_EQ(answers.purchases, (std::vector<StorePurchase>{paid, second}));
        EXPECT_TRUE(log.Sink().Contains("entry 1 is not a purchase record; skipped"));
        EXPECT_FALSE(log.Sink().Contains("tok1")); // no token in the log
    }
    // The file as it was is kept once, beside the file with the purchases that read.
    const auto copies = AsideCopies(file);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadAll(copies[0]), content);
    // This start reads the file with the two good purchases. It finds nothing to complain about,
    // so the number of copies stays at one.
    EXPECT_EQ(LocalStoreBilling(file).Unconsumed().size(), 2u);
    EXPECT_EQ(AsideCopies(file).size(), 1u);
}

TEST_F(ServicesTest, LocalStoreKeepsEveryDamagedFileUnderANameOfItsOwn) {
    auto file = folder / "purchases.json";
    // One text is not JSON; the other parses but is an object where a list of purchases belongs.
    // Both are treated as damage to the whole file.
    for (const char* content : {"not json", "{\"a\": 1}"}) {
        std::ofstream(file) << content;
        LocalStoreBilling store(file);
        EXPECT_TRUE(store.Unconsumed().empty());
    }
    const auto copies = AsideCopies(file);
    // The second copy must not replace the first, although the manual clock stands still between
    // the two.
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents{ReadAll(copies[0]), ReadAll(copies[1])};
    // Gives a fixed order to compare, because the directory does not promise one; n sorts before
    // the opening brace.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"not json", "{\"a\": 1}"}));
}

TEST_F(ServicesTest, LocalStoreNeverWritesOverAFileItCannotRead) {
    auto file = folder / "purchases.json";
    std::filesystem::create_directory(file); // opens, but does not read as a file
    LocalStoreBilling store(file);
    EXPECT_TRUE(log.Sink().Contains("store purchases file cannot be read"));
    BillingLog answers;
    store.SetEvents(answers.Events());
    store.Connect("k");
    // An unreadable file is reported as a failure, not as an empty list, which would look as if
    // nothing were owned.
    store.QueryPurchases();
    store.PurchaseProduct("coins_5", "p");
    loop.Poll();
    EXPECT_EQ(answers.events,
              (std::vector<std::string>{"supported", "query failed The purchases could not be read",
                                        "purchase failed The purchase could not be recorded"}));
    // Neither the failed purchase nor the start has replaced or renamed what was there.
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_TRUE(AsideCopies(file).empty());
}

TEST_F(ServicesTest, LocalStoreRecordsNoPurchaseItsFileCouldNotReadBack) {
    auto file = folder / "purchases.json";
    LocalStoreBilling store(file);
    BillingLog answers;
    store.SetEvents(answers.Events());
    store.Connect("k");
    store.PurchaseProduct("coins_100", "UserId: u1");
    // The payload is kept twice (as it is and in the store's own JSON): past the file's 4 MiB.
    store.PurchaseProduct("coins_500", std::string(3 << 20, 'p'));
    loop.Poll();
    // The payload is 3 MiB, which would fit once; kept twice it makes 6 MiB. The purchase is
    // refused before it can spoil the file, and the earlier one stands.
    EXPECT_EQ(answers.events,
              (std::vector<std::string>{"supported", "purchased coins_100",
                                        "purchase failed The purchase could not be recorded"}));
    EXPECT_TRUE(log.Sink().Contains("larger than it may be"));
    // The next start reads the file: the purchase before is still pending.
    const auto next = LocalStoreBilling(file).Unconsumed();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].ProductId, "coins_100");
    // No copy was put aside, so the file was readable at this start.
    EXPECT_TRUE(AsideCopies(file).empty());
}

TEST(StorePurchaseJsonTest, MembersInTheStoresOrderAndRoundTrip) {
    StorePurchase p{"com.zelk.game",         "o1",  "sku", "UserId: 5", "inapp", 42,
                    PurchaseState::Refunded, "tok", "sig", "{}"};
    auto json = ToJson(p);
    std::vector<std::string> names;
    for (auto& [key, value] : json.items())
        names.push_back(key);
    // Compared as a list, so a member that is renamed, added or moved fails the test.
    EXPECT_EQ(names,
              (std::vector<std::string>{"PackageName", "OrderId", "ProductId", "DeveloperPayload",
                                        "Type", "PurchaseTime", "PurchaseState", "PurchaseToken",
                                        "Signature", "OriginalJson"}));
    EXPECT_EQ(json["PurchaseState"], 2);
    // Goes through text and a plain json value, which sorts its keys, so reading back cannot rely
    // on their order.
    EXPECT_EQ(StorePurchaseFromJson(nlohmann::json::parse(json.dump())), p);
    auto bad = nlohmann::json::parse(json.dump());
    bad["PurchaseState"] = 9;
    // 9 matches no known state, and the record is rejected, not given a default.
    EXPECT_EQ(StorePurchaseFromJson(bad), std::nullopt);
}
