/*
 * Runs PurchaseManager against a store double and the event fixture's fake server, and checks what
 * the buyer is told, what the store still holds and what was sent for verification. A successful
 * buy goes out as PurchaseProduct, comes back as an event on a later loop step, is verified by a
 * request with method 13 and ends with ConsumeProduct. The store's unconsumed list links the
 * steps: a paid product stays there until a consume succeeds, and the pending-purchase tests start
 * from what it holds. Answers arrive when the loop runs, so the tests wait through Await or poll
 * the loop before they look at a result.
 */
#include "tests/realtime/event/EventTestFixture.hpp"

#include "online/purchase/PurchaseManager.hpp"
#include "online/purchase/TestPurchaseHandler.hpp"
#include "platform/async/Log.hpp"
#include "realtime/socketapi/ServerServices.hpp"

namespace EventTests {
namespace {

using namespace Tavrosk::MultiBuild::InAppPurchase;
using Platform::Async::Task;
using namespace Platform::Services;
using Testing::FakeServer::Event::PurchaseVerdict;

// The billing test double with a small store behind it: every call is answered as a loop step
// of its own, as the store would.
class RespondingStore final : public Platform::Services::IStoreBilling {
public:
    explicit RespondingStore(Platform::Async::MainLoop& loop) : _loop(loop) {}
    // Records the calls and holds the event callbacks. Each call is forwarded here before its
    // answer is queued, so Calls shows the order of requests, not of answers.
    ScriptedStoreBilling inner;
    // Paid but not yet consumed, oldest first. A query reports the list as it stands when the
    // answer runs, not when the query was made.
    std::vector<StorePurchase> unconsumed;
    bool billingSupported = true;
    // Fails one purchase with this text; it is cleared on use, so the next purchase goes through.
    std::optional<std::string> failNextPurchase;
    // How many consumes are still to fail; each forced failure takes one off and leaves the
    // purchase in the list.
    int failConsumes = 0;
    bool failQuery = false;
    // Number of the last record made. Tests predict tokens from it: the first purchase of a fresh
    // store is ptoken-1.
    int made = 0;

    void SetEvents(Platform::Services::StoreBillingEvents events) override {
        inner.SetEvents(std::move(events));
    }
    void Connect(const std::string& key) override {
        inner.Connect(key);
        // billingSupported is read when this step runs, so a test can still change it after
        // Connect was called.
        Later([this] {
            if (billingSupported)
                inner.Events.billingSupported();
            else
                inner.Events.billingNotSupported("no store app");
        });
    }
    void QueryPurchases() override {
        inner.QueryPurchases();
        Later([this] {
            if (failQuery)
                inner.Events.purchaseQueryFailed("store unreachable");
            else
                inner.Events.purchasesQueried(unconsumed);
        });
    }
    void PurchaseProduct(const std::string& sku, const std::string& payload) override {
        inner.PurchaseProduct(sku, payload);
        Later([this, sku, payload] {
            if (failNextPurchase) {
                // The exchange empties the option before the event is raised, so a purchase
                // started in reply to the failure is not failed as well.
                auto message = *std::exchange(failNextPurchase, std::nullopt);
                inner.Events.purchaseFailed(message);
                return;
            }
            auto record = Make(sku, payload);
            // Stored before the success is announced, so whoever reacts to the event finds the
            // purchase already owned.
            unconsumed.push_back(record);
            inner.Events.purchaseSucceeded(record);
        });
    }
    void ConsumeProduct(const std::string& sku) override {
        inner.ConsumeProduct(sku);
        Later([this, sku] {
            // A consume names a product, not a purchase, so of two records with the same sku the
            // older one goes.
            auto it = std::find_if(unconsumed.begin(), unconsumed.end(),
                                   [&](const StorePurchase& p) { return p.ProductId == sku; });
            // A forced failure and a product that is not held give the same answer. The counter
            // falls just for the forced one, so it cannot drop below zero.
            if (failConsumes > 0 || it == unconsumed.end()) {
                if (failConsumes > 0) --failConsumes;
                inner.Events.consumeFailed("not owned");
                return;
            }
            // Copied first, because erase invalidates the iterator and the event still needs the
            // record.
            auto record = *it;
            unconsumed.erase(it);
            inner.Events.consumeSucceeded(record);
        });
    }
    void UnbindService() override { inner.UnbindService(); }

    // The default payload is the one the manager sends for user u-1, so records made by hand look
    // like the result of a real buy.
    StorePurchase Make(const std::string& sku, const std::string& payload = "UserId: u-1") {
        StorePurchase p;
        p.PackageName = "zelk.app";
        // The count goes up here and is then reused below, so one record carries one number
        // throughout: order-1, ptoken-1, sig-1.
        p.OrderId = "order-" + std::to_string(++made);
        p.ProductId = sku;
        p.DeveloperPayload = payload;
        p.Type = "inapp";
        p.PurchaseToken = "ptoken-" + std::to_string(made);
        p.Signature = "sig-" + std::to_string(made);
        p.OriginalJson = "{}";
        return p;
    }

private:
    // Posting keeps an answer from arriving inside the call that asked for it. The steps hold a
    // plain pointer to this store, so it must live as long as the loop may still run them.
    void Later(std::function<void()> work) { _loop.Post(std::move(work)); }
    Platform::Async::MainLoop& _loop;
};

// Counts the failure dialogs, so a test can tell a silent refusal from one the player is shown.
class Dialogs final : public IPurchaseDialogs {
public:
    int shown = 0;
    void ShowPurchaseFailed() override { ++shown; }
};

class PurchaseFixture : public EventFixture {
protected:
    std::unique_ptr<Network::Socket::ServerServices> services;
    std::shared_ptr<RespondingStore> store;
    Dialogs dialogs;
    std::unique_ptr<PurchaseManager> manager;

    // The base goes first because the services are built on its socket, and the manager goes last
    // because it is given the services.
    void SetUp() override {
        EventFixture::SetUp();
        services = std::make_unique<Network::Socket::ServerServices>(*socket);
        store = std::make_shared<RespondingStore>(loop);
        // The account starts with 1000 coins, so package 2 brings it to 1200 and package 3 after
        // that to 1500, the totals the tests expect.
        events->SetPackageCoins(2, 200);
        events->SetPackageCoins(3, 300);
        StartConnected();
        MakeManager(MarketType::Myket);
    }
    // Taken down in reverse: the manager holds a plain pointer to the services, and the services
    // use the socket of the base fixture.
    void TearDown() override {
        manager.reset();
        services.reset();
        EventFixture::TearDown();
    }
    // Replaces the manager but keeps the store. The old manager is destroyed before Init runs on
    // the new one, so its clean-up cannot disturb the new connection.
    void MakeManager(MarketType market) {
        manager = std::make_unique<PurchaseManager>(store);
        manager->Init("store-key", market, services.get(), &dialogs);
    }
    // Runs the loop until the task ends. If it does not end, the expectation fails but the test
    // goes on to GetResult, so look at the first failure reported.
    template <typename T> T Await(const Task<T>& task) {
        EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
        return task.GetResult();
    }
    static BuyRequestModel Request(const std::string& sku, int packageId) {
        BuyRequestModel r;
        r.Sku = sku;
        r.UserId = "u-1";
        // The log check in the first test searches for this exact text, so change both together.
        r.LoginToken = "login-secret";
        r.PackageId = packageId;
        return r;
    }
    // The packages tie each sku to the package id sent for verification. A pending purchase whose
    // sku is missing here, such as unknown_sku, has no package to be verified against.
    GetPendingPurchasesRequestModel PendingRequest() {
        GetPendingPurchasesRequestModel r;
        r.UserId = "u-1";
        r.LoginToken = "login-secret";
        for (auto [id, sku] : {std::pair{2, "coins_200"}, std::pair{3, "coins_300"}}) {
            NetworkAdapter::Entities::PackageDto p;
            p.id = id;
            p.sku = sku;
            r.CoinPackages.push_back(p);
        }
        return r;
    }
    // Gives the data of the newest verification, or an empty value if there was none. The search
    // pops from its own copy of the requests, so the server's record stays whole.
    NetworkAdapter::Json::Value LastVerifyData() {
        for (auto requests = events->Requests(); !requests.empty(); requests.pop_back())
            if (requests.back().method == 13)
                return NetworkAdapter::Json::ParseText(requests.back().dataJson);
        return {};
    }
    int Verifications() {
        int count = 0;
        for (const auto& r : events->Requests())
            count += r.method == 13;
        return count;
    }
};

TEST_F(PurchaseFixture, ABuyIsPaidVerifiedCreditedAndConsumed) {
    Platform::Log::ScopedCapture capture;
    auto result = Await(manager->Buy(Request("coins_200", 2)));
    EXPECT_TRUE(result.IsSuccess);
    EXPECT_EQ(result.CoinAfter, 1200);
    EXPECT_EQ(store->inner.LastStoreKey, "store-key");
    // The whole list is compared, so a repeated connect, an extra query or a second consume would
    // fail here too.
    EXPECT_EQ(store->inner.Calls,
              (std::vector<std::string>{"Connect", "PurchaseProduct coins_200 UserId: u-1",
                                        "ConsumeProduct coins_200"}));
    EXPECT_TRUE(store->unconsumed.empty());
    const auto data = LastVerifyData();
    EXPECT_EQ(data["IAPGatewayType"], 1);
    EXPECT_EQ(data["PackageId"], 2);
    EXPECT_EQ(data["Receipt"]["market"], "myket");
    EXPECT_EQ(data["Receipt"]["token"], "ptoken-1");
    EXPECT_EQ(data["Receipt"]["metaData"]["Item2"], "Success");
    EXPECT_EQ(data["Receipt"]["metaData"]["Item1"]["PurchaseToken"], "ptoken-1");
    EXPECT_EQ(data["Receipt"]["metaData"].size(), 2u);
    // Receipts, tokens and the login token never reach a log line.
    for (auto secret : {"ptoken-1", "sig-1", "login-secret"})
        EXPECT_FALSE(capture.Sink().Contains(secret)) << secret;
}

TEST_F(PurchaseFixture, TheMarketNameFollowsTheBuild) {
    EXPECT_EQ(MarketName(MarketType::Bazaar), "bazaar");
    EXPECT_EQ(MarketName(MarketType::Myket), "myket");
    for (auto market : {MarketType::Sibche, MarketType::GooglePlay, MarketType::AppleStore})
        EXPECT_EQ(MarketName(market), "vorqwebmarket");
    // The market changes the name in the receipt but not the gateway type, which stays 1 as for
    // Myket.
    MakeManager(MarketType::GooglePlay);
    EXPECT_TRUE(Await(manager->Buy(Request("coins_200", 2))).IsSuccess);
    EXPECT_EQ(LastVerifyData()["Receipt"]["market"], "vorqwebmarket");
    EXPECT_EQ(LastVerifyData()["IAPGatewayType"], 1);
}

TEST_F(PurchaseFixture, ACancelledPurchaseSendsNothing) {
    Platform::Log::ScopedCapture capture;
    store->failNextPurchase = "cancelled by the user";
    auto result = Await(manager->Buy(Request("coins_200", 2)));
    EXPECT_FALSE(result.IsSuccess);
    EXPECT_EQ(result.CoinAfter, 0);
    // A purchase the store did not complete has no receipt, so the server must not be asked at
    // all.
    EXPECT_EQ(Verifications(), 0);
    EXPECT_TRUE(
        capture.Sink().Contains(">>>>> Purchase failed - Buy: Buy item was not successful"));
}

// A server verdict with its expected outcome: bought is what Buy reports, consumed means the
// store's list ends empty, and dialogs is the number of failure dialogs shown.
struct VerdictCase {
    std::string name;
    PurchaseVerdict verdict;
    bool bought;
    bool consumed;
    int dialogs;
};

// A purchase the server calls consumed already still counts as bought and is consumed in the
// store, while a refusal leaves it there. Of the two refusals, the one with an error message shows
// the dialog.
TEST_F(PurchaseFixture, ActsOnEachVerdict) {
    const std::vector<VerdictCase> cases = {
        {"success", {true, false, std::nullopt, true}, true, true, 0},
        {"consumed already", {false, true, std::nullopt, false}, true, true, 0},
        {"refused", {false, false, std::nullopt, false}, false, false, 0},
        {"server error", {false, false, "Invalid purchase", false}, false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one store and one counter. A refused purchase stays in the list, so
        // without this the next case would not see it empty after its own consume.
        store->unconsumed.clear();
        dialogs.shown = 0;
        // The token does not exist until the store makes the record, so it is worked out
        // beforehand: with made at 0 the verdict is set for ptoken-1.
        events->SetVerdict("ptoken-" + std::to_string(store->made + 1), c.verdict);
        auto result = Await(manager->Buy(Request("coins_300", 3)));
        EXPECT_EQ(result.IsSuccess, c.bought);
        EXPECT_EQ(store->unconsumed.empty(), c.consumed);
        EXPECT_EQ(dialogs.shown, c.dialogs);
        if (c.bought) {
            // Compared with the server's balance and not a fixed number, because the cases use the
            // same account one after another.
            EXPECT_EQ(result.CoinAfter, events->Coins("u-1"));
        }
    }
}

TEST_F(PurchaseFixture, ACreditedPurchaseIsReportedWhenConsumptionFailsAndConsumedLater) {
    store->failConsumes = 1;
    auto result = Await(manager->Buy(Request("coins_200", 2)));
    EXPECT_TRUE(result.IsSuccess); // the coins are on the account
    EXPECT_EQ(result.CoinAfter, 1200);
    ASSERT_EQ(store->unconsumed.size(), 1u);

    // The forced failure is used up, so this consume works. The same token is verified a second
    // time, and the balance must stay at 1200.
    auto collected = Await(manager->ConsumePendingPurchases(PendingRequest(), true));
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_TRUE(collected[0].IsSuccess);
    EXPECT_EQ(collected[0].CoinAfter, 1200); // not credited twice
    EXPECT_TRUE(store->unconsumed.empty());
    EXPECT_EQ(events->Coins("u-1"), 1200);
}

TEST_F(PurchaseFixture, TheCollectionTriesEveryPendingPurchase) {
    // Braced lists are evaluated from left to right, so these are ptoken-1 to ptoken-4 in this
    // order.
    store->unconsumed = {store->Make("coins_200"), store->Make("coins_300"),
                         store->Make("unknown_sku"), store->Make("coins_300")};
    // Refuses the first coins_300 purchase alone; ptoken-4 is the same product and must still be
    // tried.
    events->SetVerdict("ptoken-2", {false, false, std::nullopt, false});
    // Asking must not use anything up: all four purchases are still there for the collection that
    // follows.
    EXPECT_TRUE(Await(manager->HasPendingPurchases(PendingRequest(), true)));
    auto collected = Await(manager->ConsumePendingPurchases(PendingRequest(), true));
    ASSERT_EQ(collected.size(), 4u);
    EXPECT_TRUE(collected[0].IsSuccess);
    EXPECT_EQ(collected[0].CoinAfter, 1200);
    EXPECT_FALSE(collected[1].IsSuccess);
    EXPECT_FALSE(collected[2].IsSuccess);
    EXPECT_TRUE(collected[3].IsSuccess);
    EXPECT_EQ(collected[3].CoinAfter, 1500);
    // The refused one and the one without a package stay in the store for another try; of two
    // purchases of one product the verified one is consumed, whichever the store picks first.
    ASSERT_EQ(store->unconsumed.size(), 2u);
    // Checked by token at the server, since the sku alone cannot tell which of the two coins_300
    // purchases was credited.
    EXPECT_EQ(events->CreditedTokens(), (std::set<std::string>{"ptoken-1", "ptoken-4"}));
}

// A failed query ends as an ordinary empty answer, the same as the working query of an empty store
// below, so callers need no error path for it.
TEST_F(PurchaseFixture, AFailedStoreQueryGivesNothingPending) {
    store->failQuery = true;
    EXPECT_FALSE(Await(manager->HasPendingPurchases(PendingRequest(), true)));
    EXPECT_TRUE(Await(manager->ConsumePendingPurchases(PendingRequest(), true)).empty());
    store->failQuery = false;
    EXPECT_FALSE(Await(manager->HasPendingPurchases(PendingRequest(), true)));
    EXPECT_TRUE(Await(manager->ConsumePendingPurchases(PendingRequest(), true)).empty());
}

TEST_F(PurchaseFixture, WithoutBillingNothingIsBought) {
    Platform::Log::ScopedCapture capture;
    store->billingSupported = false;
    MakeManager(MarketType::Myket);
    auto result = Await(manager->Buy(Request("coins_200", 2)));
    EXPECT_FALSE(result.IsSuccess);
    EXPECT_TRUE(capture.Sink().Contains("Billing Not Supported no store app"));
    EXPECT_TRUE(capture.Sink().Contains(">>>>> Purchase failed - Buy: Not Initialized"));
    // Every later operation asks the store again.
    store->billingSupported = true;
    // This is the same manager, so the earlier refusal must not have been remembered.
    EXPECT_TRUE(Await(manager->Buy(Request("coins_200", 2))).IsSuccess);
}

TEST_F(PurchaseFixture, AStoreAnswerGoesOnlyToTheRequestItAnswers) {
    // This double gives no answers by itself: the test raises each event by hand and so controls
    // when it arrives.
    auto scripted = std::make_shared<ScriptedStoreBilling>();
    PurchaseManager own(scripted);
    own.Init("k", MarketType::Myket, services.get(), &dialogs);
    // Stands in for the store's reply to the connection; without it the purchases below would not
    // start.
    scripted->Events.billingSupported();
    loop.Poll();
    // A late answer of an earlier purchase, with nobody waiting: dropped.
    RespondingStore maker(loop);
    // The maker just builds records here; it is connected to no manager.
    scripted->Events.purchaseSucceeded(maker.Make("coins_200"));
    auto buy = own.Buy(Request("coins_300", 3));
    loop.Poll();
    EXPECT_FALSE(buy.IsCompleted());
    // An answer for another product does not complete it either.
    scripted->Events.purchaseSucceeded(maker.Make("coins_200"));
    loop.Poll();
    EXPECT_FALSE(buy.IsCompleted());
    // A second purchase waits for the first to end.
    auto second = own.Buy(Request("coins_200", 2));
    loop.Poll();
    EXPECT_EQ(
        std::count_if(scripted->Calls.begin(), scripted->Calls.end(),
                      [](const std::string& c) { return c.rfind("PurchaseProduct", 0) == 0; }),
        1);
    // A failure names no product, so it ends the purchase now under way, the coins_300 one.
    scripted->Events.purchaseFailed("cancelled");
    EXPECT_FALSE(Await(buy).IsSuccess);
    // Lets the waiting purchase move on; it reaches the store after the first has ended.
    loop.Poll();
    EXPECT_EQ(scripted->Calls.back(), "PurchaseProduct coins_200 UserId: u-1");
    scripted->Events.purchaseFailed("cancelled");
    EXPECT_FALSE(Await(second).IsSuccess);
}

TEST_F(PurchaseFixture, DisposeReleasesTheStoreOnlyWhenAHandlerExists) {
    auto idle = std::make_shared<RespondingStore>(loop);
    PurchaseManager unused(idle);
    unused.Dispose(); // never initialised: no handler, nothing to release
    EXPECT_TRUE(idle->inner.Calls.empty());
    // Waiting for the initialisation makes sure the handler exists before Dispose is called.
    EXPECT_TRUE(Await(manager->Initialize()));
    manager->Dispose();
    EXPECT_EQ(store->inner.Calls.back(), "UnbindService");
}

TEST_F(PurchaseFixture, TheTestHandlerAsksForAGiftCredit) {
    Models::TestPurchaseHandler handler;
    // The results of Init and Buy are read without running the loop, so both tasks must be
    // complete on return. Verify below goes to the server and has to be awaited.
    EXPECT_TRUE(handler.Init("", services.get(), nullptr).GetResult());
    BuyRequestModel product = Request("a", 2);
    auto bought = handler.Buy(product).GetResult();
    ASSERT_TRUE(bought.Token);
    EXPECT_EQ(bought.Token->size(), 29u);
    EXPECT_EQ(bought.Token->rfind(std::string(Models::TestPurchaseHandler::TokenPrefix) + "a", 0),
              0u);
    // The first 19 of the 29 characters are fixed for this product; the last 10 must be capital
    // letters or digits.
    for (char c : bought.Token->substr(19))
        EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    VerifyRequestModel verify;
    verify.UserId = "u-1";
    verify.PackageId = 2;
    NetworkAdapter::Entities::PurchaseReceipt receipt;
    receipt.token = bought.Token;
    receipt.sku = "a";
    verify.Receipt = receipt;
    auto verified = Await(handler.Verify(verify));
    EXPECT_TRUE(verified.IsSuccess);
    // The test handler has its own gateway type, 4, and sends no metaData, whereas a store
    // purchase sends 1 with Item1 and Item2.
    EXPECT_EQ(LastVerifyData()["IAPGatewayType"], 4);
    EXPECT_EQ(LastVerifyData()["Receipt"]["market"], "test");
    EXPECT_TRUE(LastVerifyData()["Receipt"]["metaData"].is_null());
}

} // namespace
} // namespace EventTests
