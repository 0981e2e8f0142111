// The shop against the loopback game server and the desktop store: the packs and their sales,
// a purchase with each verdict, a purchase whose credit never reached the client (credited once,
// on the next visit), the gift code, the follow gift and the daily advert item.
#include "tests/menu/shop/ShopFixture.hpp"

#include <algorithm>

#include "foundation/adverts/AdManager.hpp"
#include "foundation/dialogs/GenericDialogs.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "menu/rewards/DailyAdRewardFloatButtonView.hpp"

namespace {

using namespace MenuTests;
using namespace std::chrono_literals;
using Foundation::Analytics::AnalyticsEventType;
using Scenes::MainMenu::Shop::ShopItem;
namespace FS = Testing::FakeServer;

// Builds one pack as JSON. The price follows the id and not the amount: Pack(10, 100) has the Sku
// coins_100 and the price 10000. The promotion text goes in raw before the closing brace, so pass
// bare "key":value pairs with no comma at either end.
std::string Pack(int id, int amount, const std::string& promotion = "") {
    // The store's product ids are the catalog's ("coins_" and the amount).
    return R"({"Id":)" + std::to_string(id) + R"(,"Sku":"coins_)" + std::to_string(amount) +
           R"(","Amount":)" + std::to_string(amount) + R"(,"Price":)" + std::to_string(1000 * id) +
           R"(,"Active":true,"Name":"Pack )" + std::to_string(id) + "\"" +
           (promotion.empty() ? "" : "," + promotion) + "}";
}

// A label that was never set reads as empty text, so a comparison fails with a message instead of
// following a null reference.
std::string
Text(const Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer>& t) {
    return t.Get() ? t->Widget().GetText() : "";
}
bool Shown(const Platform::Scene::NodeRef& node) { return node.Get() && node->ActiveSelf(); }

// The helpers script the server's answer to request 12, the pack list. The shop asks for it as it
// opens, so offer the packs before opening the shop and after the start-up, which makes a request
// 12 of its own.
struct ShopOnline : ShopMenu {
    // Two packs on sale until a time, one without an end, one plain, one of no coins.
    void OfferPacks(double firstEnd, double secondEnd) {
        // By index in the shop: 0 is plain, 1 gives 125 for 100 until the first end, 2 gives 9 for
        // 8 until the second, 3 gives 330 for 300 with no end, and 4 gives 50 on top of nothing,
        // also until the second end. The tests rely on this order.
        socket->SetReply(12,
                         FS::Event::ApiReply::Data(
                             "[" + Pack(10, 100) + "," +
                             Pack(11, 100,
                                  R"("Promoted":true,"PromotionAmount":125,"PromotionEndDate":")" +
                                      ServerTimeIn(firstEnd) + "\"") +
                             "," +
                             Pack(12, 8,
                                  R"("Promoted":true,"PromotionAmount":9,"PromotionEndDate":")" +
                                      ServerTimeIn(secondEnd) + "\"") +
                             "," + Pack(13, 300, R"("Promoted":true,"PromotionAmount":330)") + "," +
                             Pack(14, 0,
                                  R"("Promoted":true,"PromotionAmount":50,"PromotionEndDate":")" +
                                      ServerTimeIn(secondEnd) + "\"") +
                             "]"));
    }
    // Adds up the reloads of every advert button found under the active screen, so the result is a
    // total and not one button's count.
    int ButtonReloads() {
        int n = 0;
        for (auto* v :
             Active()
                 ->Root()
                 .GetComponentsInChildren<Scenes::MainMenu::Rewards::DailyAdRewardFloatButtonView>(
                     true))
            n += v->Reloads().Reloads();
        return n;
    }
    // Sets both sides of a purchase: the pack on offer, and what the server holds and credits for
    // it. One accepted purchase therefore takes the balance from 500 to 600. Each caller starts
    // the app first, so that there is a user to set the coins for.
    void OfferOnePack() {
        socket->SetReply(12, FS::Event::ApiReply::Data("[" + Pack(10, 100) + "]"));
        socket->SetCoins(UserId(), 500);
        socket->SetPackageCoins(10, 100);
    }
    // The top message's title once one shows.
    std::string AwaitDialog() {
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. After a timeout the title comes back empty and the caller's own
        // comparison fails as well.
        EXPECT_TRUE(Drive([&] { return !DialogTitle().empty(); }));
        return DialogTitle();
    }
    // Stands for the player's next visit: the menu screen is loaded afresh, while the app, the
    // server and the store's file carry on. A failed ASSERT here leaves only this helper, and the
    // calling test goes on.
    void ReturnToTheMenu() {
        CloseDialogs();
        harness->Load(SceneType::MainMenu);
        ASSERT_TRUE(Drive([&] { return Controller().HasStarted(); }));
    }
};

TEST_F(ShopOnline, PacksAndTheirSalesAreShownAsTheServerSendsThemWithEveryCountdownRunning) {
    StartToTheMenu();
    OfferPacks(3000, 6000);
    OpenShop();
    const auto& items = Shop().CoinShopItems();
    // Fatal, because the lines below index up to item 4.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(Text(items[0]->_text), "<sprite=3> 100");
    EXPECT_EQ(Text(items[0]->_buttonText), "10000 T") << "the price in plain digits";
    EXPECT_FALSE(Shown(items[0]->upperSaleGo) || Shown(items[0]->lowerSaleGo));

    EXPECT_TRUE(Shown(items[1]->upperSaleGo));
    // The badge is the extra as a share of the plain amount: 125 - 100 = 25 coins, and 25 of 100
    // is 25 percent.
    EXPECT_EQ(Text(items[1]->upperSaleAmountText), "+ 25<sprite=3>");
    EXPECT_EQ(Text(items[1]->promotedBadgeText), "%25");
    // 9 for 8 is one extra coin, 1/8 or 12.5 percent. Rounding halves upwards would show 13 here.
    EXPECT_EQ(Text(items[2]->promotedBadgeText), "%12") << "12.5 rounds to the even 12";
    EXPECT_TRUE(Shown(items[3]->lowerSaleGo));
    // A sale without an end takes the lower mark, with the extra 330 - 300 = 30, and has neither a
    // countdown nor a badge.
    EXPECT_FALSE(Shown(items[3]->timerGo) || Shown(items[3]->promotedBadgeGo));
    EXPECT_EQ(Text(items[3]->lowerSaleAmountText), "+ 30<sprite=3>");
    // The share would divide by the amount, which is 0 here, so the badge stays hidden. The
    // countdown still shows, since the sale has an end.
    EXPECT_FALSE(Shown(items[4]->promotedBadgeGo)) << "a pack of no coins has no share";
    EXPECT_TRUE(Shown(items[4]->timerGo));

    // Three countdowns side by side, each on its own text, all counting.
    std::vector<std::string> before;
    // Only these three items have an end date. Items 2 and 4 share the same one, so this also
    // shows that equal ends don't stop each other's countdown.
    for (int i : {1, 2, 4})
        before.push_back(Text(items[i]->timerText));
    harness->StepSeconds(2);
    std::vector<std::string> after;
    for (int i : {1, 2, 4})
        after.push_back(Text(items[i]->timerText));
    // Here i is the place in the two lists and not the shop's index: countdown 2 in a failure
    // message is item 4.
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_FALSE(before[i].empty()) << i;
        EXPECT_NE(before[i], after[i]) << "countdown " << i << " stopped";
    }
    // The text starts with the hours: 3000 seconds is 50 minutes, so 00, and 6000 seconds is 1
    // hour 40 minutes, so 01. Both are far enough from a full hour that the time spent opening the
    // shop doesn't matter.
    EXPECT_EQ(before[0].substr(0, 2), "00") << before[0];
    EXPECT_EQ(before[1].substr(0, 2), "01") << before[1];
    EXPECT_TRUE(Shown(Shop()._freeShopItemsPanel));
    EXPECT_FALSE(Shown(Shop()._comingSoon));
    harness->SavePng(ShotPath("shop-en.png"));
}

TEST_F(ShopOnline, OnlyTheFirstPromotionEndReloadsThePacks) {
    StartToTheMenu();
    // The end times are fixed once, here. The reload gets the same list again, in which the first
    // sale is already over and the other two end about three seconds later.
    OfferPacks(4, 7);
    const size_t atStart = Requests(12); // the start-up's own
    OpenShop();
    EXPECT_EQ(Requests(12), atStart + 1);
    ASSERT_TRUE(Drive([&] { return Requests(12) == atStart + 2; }));
    // Long enough to pass the second end, which lies three seconds after the first.
    harness->StepSeconds(6);
    EXPECT_EQ(Requests(12), atStart + 2) << "the later end reloads nothing";
    ASSERT_TRUE(Drive([&] { return Shop().CoinItemsLoaded(); }));
    EXPECT_EQ(Shop().CoinShopItems().size(), 5u) << "never a pack twice";
    // Counted in the node tree as well as in the shop's list: cards left over from before the
    // reload would show here even if the list had dropped them.
    EXPECT_EQ(Shop()._coinShopItemsContainer->Children().size(), 5u);
}

// A sale that is over by the time its pack is added (listed so by a hostile server, or ended
// while a slow answer was on its way) ends its countdown at once, as the shop adds its packs:
// the shop rebuilds once, after the packs it was adding, and every pack is shown once.
struct EndedSale {
    // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
    // or underscores.
    const char* name;
    bool slowAnswer; // the sale ends while the shop waits for the server's answer
};

struct ShopEndedSales : ShopOnline, ::testing::WithParamInterface<EndedSale> {};

TEST_P(ShopEndedSales, TheShopRebuildsOnceAfterItsPacksAndShowsEachOnce) {
    StartToTheMenu();
    const bool slow = GetParam().slowAnswer;
    // The sale sits in the middle on purpose. If its end rebuilt the shop while the packs were
    // still being added, pack 12 would be added after the rebuild and show up as a stray or a
    // duplicate.
    const auto packs = [&](const std::string& end) {
        return "[" + Pack(10, 100) + "," +
               Pack(11, 100,
                    R"("Promoted":true,"PromotionAmount":125,"PromotionEndDate":")" + end + "\"") +
               "," + Pack(12, 200) + "]";
    };
    const size_t atStart = Requests(12);
    if (slow) {
        // Fixed before the shop asks: the sale has two seconds left now, and the three-second wait
        // below outlasts it before the answer is released.
        const std::string end = ServerTimeIn(2);
        socket->SetReply(12, FS::Event::ApiReply::Held());
        Controller().GoToPage(Scenes::MainMenu::PageType::Shop);
        // The request must have reached the server before it can be answered by hand, otherwise
        // AnswerHeld has nothing to release.
        ASSERT_TRUE(Drive([&] { return socket->HeldCount(12) == 1; }));
        harness->StepSeconds(3);
        // Replaces the held reply before the first answer goes out. The ended sale makes the shop
        // ask again at once, and that second request would otherwise be held too and the packs
        // would never load.
        socket->SetReply(12, FS::Event::ApiReply::Data(packs(end)));
        ASSERT_TRUE(socket->AnswerHeld(12, FS::Event::ApiReply::Data(packs(end))));
    } else {
        socket->SetReply(12, FS::Event::ApiReply::Data(packs(ServerTimeIn(-3600))));
        Controller().GoToPage(Scenes::MainMenu::PageType::Shop);
    }
    // One request is the shop opening and the second is the rebuild. The count rises when the
    // request arrives, before its packs are in place, so the loaded state is awaited too.
    ASSERT_TRUE(Drive([&] { return Requests(12) == atStart + 2 && Shop().CoinItemsLoaded(); }))
        << "the first sale's end rebuilds the shop";
    // The second answer still lists the ended sale, so a shop that rebuilt for every ended sale
    // would go on asking during these two seconds.
    harness->StepSeconds(2);
    EXPECT_EQ(Requests(12), atStart + 2) << "only the first end rebuilds";

    const auto& items = Shop().CoinShopItems();
    const auto& shown = Shop()._coinShopItemsContainer->Children();
    ASSERT_EQ(items.size(), 3u);
    ASSERT_EQ(shown.size(), 3u) << "never a pack twice";
    // Compares the list with the node tree card by card, so the order counts as well as the
    // number: ids 10, 11 and 12 in both.
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i], shown[i]->GetComponent<ShopItem>()) << i;
        EXPECT_EQ(items[i]->Data()->Id, static_cast<int32_t>(10 + i));
    }
    // The list still carries the promotion, so the card keeps its sale mark although the time is
    // over.
    EXPECT_TRUE(Shown(items[1]->upperSaleGo));
    // The packs still buy what they say.
    OfferOnePack();
    TapItem(*items[0]);
    EXPECT_EQ(AwaitDialog(), "Purchase") << DialogText();
}

// The prefix is left empty, so a name reads ShopEndedSales, the test, then the case, with nothing
// in front. The lambda puts the case's name where gtest would put an index.
INSTANTIATE_TEST_SUITE_P(, ShopEndedSales,
                         ::testing::Values(EndedSale{"AlreadyOverWhenListed", false},
                                           EndedSale{"OverWhileTheAnswerCame", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopOnline, AnEmptyListHidesTheCoinsButTheFreeItemsStay) {
    // No packs are offered here: the fixture's Configure already answers request 12 with an empty
    // list.
    StartToTheMenu();
    OpenShop();
    EXPECT_FALSE(Shown(Shop()._coinShopItemsPanel));
    EXPECT_TRUE(Shown(Shop()._freeShopItemsPanel));
    EXPECT_FALSE(Shown(Shop()._comingSoon));
    EXPECT_EQ(Shop().FreeShopItems().size(), 3u) << "follow gift, gift code, daily advert";
}

TEST_F(ShopOnline, AnOddPackAmongAThousandIsSkippedAndTheShopShowsTheFirstFifty) {
    StartToTheMenu();
    // Odd packs: a price of no 32-bit number, a name of a megabyte (kept, cut) and a product id
    // longer than any store's.
    std::string packs = "[";
    for (int id = 1; id <= 1000; ++id) {
        std::string pack = Pack(id, 100);
        // 99999999999 is beyond the largest signed 32-bit number, 2147483647.
        if (id == 3) pack = R"({"Id":3,"Sku":"coins_3","Amount":3,"Price":99999999999})";
        if (id == 5)
            pack = R"({"Id":5,"Sku":"coins_5","Amount":100,"Price":5000,"Active":true,"Name":")" +
                   std::string(1 << 20, 'n') + "\"}";
        if (id == 7) pack = R"({"Id":7,"Sku":")" + std::string(1000, 's') + R"(","Amount":7})";
        packs += (id == 1 ? "" : ",") + pack;
    }
    socket->SetReply(12, FS::Event::ApiReply::Data(packs + "]"));
    Platform::Log::ScopedCapture capture;
    // The log capture has to exist before this, since the skipped packs are logged while the shop
    // reads the list.
    OpenShop();
    const auto& items = Shop().CoinShopItems();
    ASSERT_EQ(items.size(), 50u);
    std::vector<int32_t> ids;
    for (auto* item : items)
        ids.push_back(item->Data()->Id);
    EXPECT_EQ(ids.front(), 1);
    // Ids 3 and 7 are dropped and don't use up places, so the first fifty are 1 to 52 without
    // those two.
    EXPECT_EQ(ids.back(), 52);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 3), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 7), 0);
    // With id 3 gone the shop starts 1, 2, 4, 5, which puts id 5 at index 3.
    EXPECT_EQ(items[3]->Data()->Id, 5);
    // The megabyte of letters is cut to 63 of them plus an ellipsis.
    EXPECT_EQ(items[3]->Data()->Name, std::string(63, 'n') + "…");
    // The log counts places in the list from 0, so item 2 is id 3 and item 6 is id 7.
    EXPECT_TRUE(capture.Sink().Contains("shop: item 2 is skipped"));
    EXPECT_TRUE(capture.Sink().Contains("shop: item 6 is skipped"));
    EXPECT_TRUE(capture.Sink().Contains("the first 50 are shown"));
}

// One outcome of a purchase. coinsAfter is checked on the client and on the server alike, and
// leftInStore counts purchases the store still holds as paid but not consumed.
struct Verdict {
    const char* name;
    std::function<void(ShopOnline&)> prepare;
    bool success;
    int coinsAfter;
    size_t leftInStore;
};

struct ShopVerdicts : ShopOnline, ::testing::WithParamInterface<Verdict> {};

TEST_P(ShopVerdicts, APurchaseEndsAsTheStoreAndTheServerSay) {
    StartToTheMenu();
    OfferOnePack();
    // Runs after OfferOnePack and before the shop opens, so a case starts from the working setup
    // and changes only the part that fails.
    GetParam().prepare(*this);
    const size_t atStart = Requests(12);
    OpenShop();
    ASSERT_EQ(Shop().CoinShopItems().size(), 1u);
    TapItem(*Shop().CoinShopItems()[0]);
    const bool success = GetParam().success;
    EXPECT_EQ(AwaitDialog(), success ? "Purchase" : "Error") << DialogText();
    TapDialogButton("OK");
    EXPECT_EQ(Data().User()->coins, GetParam().coinsAfter);
    EXPECT_EQ(socket->Coins(UserId()), GetParam().coinsAfter) << "the server's balance";
    // A new billing object on the store's file reads what was saved, not what the running app
    // holds in memory.
    EXPECT_EQ(Platform::Services::LocalStoreBilling(StoreFile()).Unconsumed().size(),
              GetParam().leftInStore);
    EXPECT_EQ(EventCount(AnalyticsEventType::SinglePackagePurchase), success ? 1 : 0);
    if (success) {
        ASSERT_TRUE(Drive([&] { return Shop().CoinItemsLoaded(); }));
        // One request for opening the shop and one for the reload after the purchase.
        EXPECT_EQ(Requests(12), atStart + 2) << "the packs reloaded after a purchase";
    }
}

// A purchase cancelled in the store leaves nothing behind. Where the server refuses or fails on
// request 13, its verdict on the purchase, the store already has it as paid, so one stays
// unconsumed for a later visit.
INSTANTIATE_TEST_SUITE_P(
    , ShopVerdicts,
    ::testing::Values(
        Verdict{"Credited", [](ShopOnline&) {}, true, 600, 0},
        Verdict{"CancelledInTheStore",
                [](ShopOnline& t) { t.billing->FailNextPurchase("cancelled"); }, false, 500, 0},
        Verdict{"RefusedByTheServer",
                [](ShopOnline& t) {
                    t.socket->SetReply(
                        13, FS::Event::ApiReply::Data(
                                R"({"IsSuccess":false,"IsConsume":false,"IsVerify":false,)"
                                R"("Message":"no","CoinsBefor":500,"CoinsAfter":500})"));
                },
                false, 500, 1},
        Verdict{"AnErrorAnswer",
                [](ShopOnline& t) { t.socket->SetReply(13, FS::Event::ApiReply::Error("down")); },
                false, 500, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A person who taps the success message's OK twice quickly: the message closes over the packs,
// and the second tap must not buy the pack that lies under the OK.
TEST_F(ShopOnline, AQuickSecondTapOnTheSuccessMessagesOkBuysNothing) {
    StartToTheMenu();
    socket->SetReply(12, FS::Event::ApiReply::Data("[" + Pack(10, 100) + "," + Pack(11, 100) +
                                                   "," + Pack(12, 100) + "]"));
    socket->SetCoins(UserId(), 500);
    // Each pack can be credited, so an unwanted second purchase of whichever pack lies under the
    // button would move the balance from 600 to 700.
    for (int id : {10, 11, 12})
        socket->SetPackageCoins(id, 100);
    OpenShop();
    ASSERT_EQ(Shop().CoinShopItems().size(), 3u);
    TapItem(*Shop().CoinShopItems()[0]);
    ASSERT_EQ(AwaitDialog(), "Purchase");
    // The packs reload behind the open message. Without this wait there might be no card under the
    // button yet, and the second tap would prove nothing.
    ASSERT_TRUE(Drive([&] { return Shop().CoinItemsLoaded(); }));
    Platform::Scene::Node* ok = nullptr;
    for (auto* b : Dialogs().CurrentDialog()->GetNode().GetComponentsInChildren<
                   Foundation::Dialogs::DialogButton>(true))
        if (b->Caption() == "OK") ok = &b->GetNode();
    ASSERT_NE(ok, nullptr);
    auto& ui = harness->Host().Ui();
    // Brings the layout up to date before the button's place is read. The point is kept as
    // coordinates, because the button goes away with its message while the second touch must land
    // on the same spot.
    ui.LayoutNow();
    const auto at = ok->Transform().WorldRect().Center();
    // A finger's double tap, 60 ms between its two touches.
    const auto touch = [&] {
        ui.Events().PointerDown(0, at, ui.Now());
        harness->StepSeconds(0.03);
        ui.Events().PointerUp(0, at, ui.Now());
        harness->StepSeconds(0.06);
    };
    touch();
    // The message has to be gone after the first touch, or the second would land on it and not on
    // the pack.
    ASSERT_EQ(DialogTitle(), "");
    // What the message covered: a pack's buy button.
    auto* under = ui.Events().Raycast(at);
    ASSERT_NE(under, nullptr);
    const auto& items = Shop().CoinShopItems();
    ASSERT_TRUE(std::any_of(items.begin(), items.end(), [&](ShopItem* item) {
        return under->GetNode().IsChildOf(item->GetNode());
    })) << "the OK lies over a pack";
    touch();
    // Gives a purchase started by mistake the time to finish and show itself.
    harness->StepSeconds(3);
    EXPECT_EQ(DialogTitle(), "") << "no second purchase";
    EXPECT_EQ(Data().User()->coins, 600);
    EXPECT_EQ(socket->Coins(UserId()), 600);
    EXPECT_EQ(EventCount(AnalyticsEventType::SinglePackagePurchase), 1);
}

TEST_F(ShopOnline, APurchaseWhoseCreditNeverReachedTheClientIsCreditedOnceOnTheNextVisit) {
    StartToTheMenu();
    OfferOnePack();
    // The server books the purchase but its answer is dropped once, so the two balances part: 600
    // on the server and 500 on the client.
    socket->LoseNextVerifyAnswers(1);
    OpenShop();
    TapItem(*Shop().CoinShopItems()[0]);
    EXPECT_EQ(AwaitDialog(), "Error");
    EXPECT_EQ(socket->Coins(UserId()), 600) << "the server credited it";
    EXPECT_EQ(Data().User()->coins, 500);
    // Paid but not consumed: the store keeps it across a restart.
    EXPECT_EQ(Platform::Services::LocalStoreBilling(StoreFile()).Unconsumed().size(), 1u);

    ReturnToTheMenu();
    // Nothing is tapped on this visit. Opening the shop sends the kept purchase again; the server
    // has credited its token already, so the client catches up to 600 and the total doesn't become
    // 700.
    OpenShop();
    EXPECT_EQ(AwaitDialog(), "Purchase");
    EXPECT_EQ(DialogText(), "Your earlier purchases were added to your coins");
    TapDialogButton("OK");
    EXPECT_EQ(Data().User()->coins, 600);
    EXPECT_EQ(socket->Coins(UserId()), 600) << "never credited twice";
    EXPECT_EQ(socket->CreditedTokens().size(), 1u);
    EXPECT_TRUE(Platform::Services::LocalStoreBilling(StoreFile()).Unconsumed().empty());

    ReturnToTheMenu();
    OpenShop();
    harness->StepSeconds(3);
    EXPECT_EQ(DialogTitle(), "") << "nothing left to credit";
    EXPECT_EQ(Data().User()->coins, 600);
}

TEST_F(ShopOnline, TwoPendingPurchasesShowOneMessageUpToTheLargerBalance) {
    // The second product goes in before the start-up reads the init data. Replace puts it at the
    // head of the list, and its trailing comma keeps the JSON valid before the entries that
    // follow.
    rest->SetInitData(Replace(FS::Rest::Fixtures::InitData, R"("packages": [)",
                              R"("packages": [{"id": 11, "catalog_id": 1, "type": 0,
       "sku": "coins_200", "amount": 200, "toman": 20000, "cents": 199, "active": true},)"));
    StartToTheMenu();
    socket->SetReply(12,
                     FS::Event::ApiReply::Data("[" + Pack(10, 100) + "," + Pack(11, 200) + "]"));
    socket->SetCoins(UserId(), 500);
    socket->SetPackageCoins(10, 100);
    socket->SetPackageCoins(11, 200);
    // Fails the verdict for both purchases, so each ends up paid in the store and credited
    // nowhere.
    socket->SetReply(13, FS::Event::ApiReply::Error("down"));
    OpenShop();
    for (int i = 0; i < 2; ++i) {
        // Awaited on each round, because the next line indexes into the list.
        ASSERT_TRUE(Drive([&] { return Shop().CoinShopItems().size() == 2; }));
        TapItem(*Shop().CoinShopItems()[i]);
        EXPECT_EQ(AwaitDialog(), "Error");
        CloseDialogs();
    }
    ASSERT_EQ(Platform::Services::LocalStoreBilling(StoreFile()).Unconsumed().size(), 2u);
    // Drops the scripted error, so the server credits again from the amounts set above: 500 + 100
    // + 200 = 800.
    socket->ClearReply(13);
    ReturnToTheMenu();
    OpenShop();
    EXPECT_EQ(AwaitDialog(), "Purchase");
    TapDialogButton("OK");
    EXPECT_EQ(DialogTitle(), "") << "one message for both";
    EXPECT_EQ(Data().User()->coins, 800);
    EXPECT_EQ(socket->Coins(UserId()), 800);
}

TEST_F(ShopOnline, AGiftCodeIsSentAsTypedAndOnlyAnAcceptedOneCloses) {
    StartToTheMenu();
    rest->Script("Meta/ConsumeGiftCode/BAD",
                 FS::HttpResponse::Json(R"({"IsSuccess":false,"Message":"Unknown code"})"));
    rest->Script("Meta/ConsumeGiftCode/DOWN", FS::HttpResponse::Text("down", 500));
    rest->Script("Meta/ConsumeGiftCode/MUTE",
                 FS::HttpResponse::Json(R"({"IsSuccess":false,"Message":null})"));
    rest->Script("Meta/ConsumeGiftCode/GIFT50",
                 FS::HttpResponse::Json(
                     R"({"IsSuccess":true,"BeforCoin":500,"AfterCoin":550,"Message":""})"));
    OpenShop();
    TapItem(*Shop().GiftCodeItem());
    auto* dialog = Active()->FindComponent<Foundation::Dialogs::InputFieldDialog>();
    ASSERT_NE(dialog, nullptr);
    // Types a code, taps the button and waits for the outcome. The open count is tested first, so
    // once an accepted code has closed the dialog its state is no longer asked for.
    const auto check = [&](const std::string& code) {
        dialog->_codeInputField->SetText(code);
        ASSERT_TRUE(harness->Tap(dialog->_checkButton->GetNode()));
        EXPECT_TRUE(Drive([&] { return Dialogs().OpenCount() == 0 || !dialog->IsChecking(); }));
    };
    check("BAD");
    EXPECT_EQ(dialog->_errorText->Widget().GetText(), "Unknown code");
    check("DOWN");
    EXPECT_EQ(dialog->_errorText->Widget().GetText(), "There is an error.") << "a failed call";
    check("MUTE");
    EXPECT_EQ(dialog->_errorText->Widget().GetText(), "There is an error.")
        << "a refusal without words";
    EXPECT_EQ(Data().User()->coins, 500);
    check("GIFT50");
    EXPECT_EQ(Dialogs().OpenCount(), 0u) << "an accepted code closes the dialog";
    // The balance is the answer's AfterCoin.
    EXPECT_EQ(Data().User()->coins, 550);
    // Of the four codes only the accepted one is counted.
    EXPECT_EQ(EventCount(AnalyticsEventType::GiftCode), 1);
}

// The failed call's line is the app's own text, so it reads in the app's language; a refusal's
// is the server's, shown as sent.
TEST_F(ShopOnline, AFailedGiftCodeCallIsToldInTheAppsLanguage) {
    StartToTheMenu();
    // Comes after the start-up, whose dialogs are answered by their English captions, and before
    // the shop opens, because it loads the menu again.
    InPersian();
    rest->Script("Meta/ConsumeGiftCode/DOWN", FS::HttpResponse::Text("down", 500));
    OpenShop();
    TapItem(*Shop().GiftCodeItem());
    auto* dialog = Active()->FindComponent<Foundation::Dialogs::InputFieldDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->_codeInputField->SetText("DOWN");
    ASSERT_TRUE(harness->Tap(dialog->_checkButton->GetNode()));
    EXPECT_TRUE(Drive([&] { return !dialog->IsChecking(); }));
    EXPECT_EQ(dialog->_errorText->Widget().GetText(), "خطایی پیش آمد.");
}

TEST_F(ShopOnline, TheFollowGiftOpensThePageAndIsClaimedOnlyWhenGranted) {
    // In the fixture the user already has gift 7. Emptying the list makes it claimable, and this
    // has to happen before the start-up reads it.
    rest->SetInitData(
        Replace(FS::Rest::Fixtures::InitData, "\"UserFreeCoins\": [7]", "\"UserFreeCoins\": []"));
    StartToTheMenu();
    OpenShop();
    rest->Script("user/ConsumeFreeCoin/7", FS::HttpResponse::Text("down", 500), 1);
    TapItem(*Shop().InstaItem());
    EXPECT_EQ(AwaitDialog(), "Error") << "a failed call is told";
    EXPECT_EQ(DialogText(), "Something went wrong!");
    EXPECT_TRUE(Data().User()->UserFreeCoins.empty());
    CloseDialogs();

    rest->Script("user/ConsumeFreeCoin/7",
                 FS::HttpResponse::Json(
                     R"({"IsSuccess":false,"Message":"Not yet","CoinBefor":500,"CoinAfter":0})"),
                 1);
    TapItem(*Shop().InstaItem());
    EXPECT_EQ(AwaitDialog(), "Error");
    EXPECT_EQ(DialogText(), "Not yet");
    EXPECT_EQ(Data().User()->coins, 500) << "never the refusal's zero";
    EXPECT_TRUE(Data().User()->UserFreeCoins.empty());
    CloseDialogs();

    rest->Script("user/ConsumeFreeCoin/7",
                 FS::HttpResponse::Json(
                     R"({"IsSuccess":true,"Message":"","CoinBefor":500,"CoinAfter":520})"),
                 1);
    TapItem(*Shop().InstaItem());
    EXPECT_EQ(AwaitDialog(), "Free Gift");
    TapDialogButton("OK");
    EXPECT_EQ(Data().User()->coins, 520);
    // The gift is now on the user's list, so this fourth tap opens the page but claims nothing and
    // shows no message.
    TapItem(*Shop().InstaItem());
    harness->StepSeconds(1);
    EXPECT_EQ(DialogTitle(), "") << "taken once";
    const auto launches = launcher->Launches();
    ASSERT_EQ(launches.size(), 4u) << "the page opens every time";
    EXPECT_EQ(launches[0].back(), ShopMenu::ShopPage::InstagramUrl);
}

TEST_F(ShopOnline, TheAdvertItemExplainsFirstThenPaysAndWaitsWithACountdown) {
    StartToTheMenu();
    // The answer to the watched advert: 25 coins, none left, and the next one in an hour. The item
    // still starts out available, because the init data has videos remaining.
    socket->SetReply(14, FS::Event::ApiReply::Data(R"({"IsActive":true,"Remained":0,)"
                                                   R"("NextAvailable":")" +
                                                   ServerTimeIn(3600) + R"(","Reward":25})"));
    OpenShop();
    auto* item = Shop().DailyAdItem();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->IsGrey());
    TapItem(*item);
    EXPECT_EQ(DialogTitle(), "Guide");
    EXPECT_NE(DialogText().find("25"), std::string::npos) << DialogText();
    TapDialogButton("Watch");
    // The desktop's advert plays for a while, then the server pays.
    EXPECT_EQ(AwaitDialog(), "Reward");
    EXPECT_EQ(DialogText(), "You received 25 coins!");
    TapDialogButton("OK");
    EXPECT_EQ(Data().User()->coins, 525);
    EXPECT_EQ(Foundation::Settings::ClientOfflineDataContainer::DailyAdRewardFirstWatch(), 1);
    // The same item is updated in place and not rebuilt, so the pointer taken above still holds.
    ASSERT_EQ(Shop().DailyAdItem(), item);
    EXPECT_TRUE(item->IsGrey());
    // Just over a second, so that the countdown has written its text. A little under an hour
    // remains, hence 00 for the hours.
    harness->StepSeconds(1.1);
    EXPECT_EQ(Text(item->_buttonText).substr(0, 2), "00") << Text(item->_buttonText);
    // A grey item still answers a tap, but only with the explanation.
    TapItem(*item);
    EXPECT_EQ(DialogTitle(), "Guide");
    EXPECT_EQ(DialogText(), "No more videos for now. Come back when the countdown ends.");
}

TEST_F(ShopOnline, ARecordThatStaysInThePastIsAskedForAtMostOnceEveryHalfMinute) {
    // No videos remain from the start, so the item is grey and waits for its next time. The answer
    // below puts that time in the past, so each reload finds the wait already over and would ask
    // again at once if nothing held it back.
    rest->SetInitData(Replace(FS::Rest::Fixtures::InitData, "\"Remained\": 2", "\"Remained\": 0"));
    // The main page's button reloads at once too: the server answers it the same.
    socket->SetReply(15, FS::Event::ApiReply::Data(R"({"IsActive":true,"Remained":0,)"
                                                   R"("NextAvailable":"2020-01-01T00:00:00Z",)"
                                                   R"("Reward":25})"));
    StartToTheMenu();
    const size_t atStart = Requests(15);
    OpenShop();
    ASSERT_NE(Shop().DailyAdItem(), nullptr);
    EXPECT_TRUE(Shop().DailyAdItem()->IsGrey());
    ASSERT_TRUE(Drive([&] { return Requests(15) >= atStart + 1; }));
    // Just over two half minutes: one entry may ask at about 0, 30 and 60 seconds, which makes
    // three. Two entries make six, and the limit of eight leaves some room.
    harness->StepSeconds(61);
    // Two entries (the shop's item and the main page's button), each at most three times.
    EXPECT_LE(Requests(15) - atStart, 8u) << "not a tight loop";
    EXPECT_LE(ButtonReloads(), 4) << "the main page's button keeps its own pace";
    EXPECT_EQ(Shop().DailyAdReloads().Reloads(), 3);
    EXPECT_TRUE(Shop().DailyAdItem()->IsGrey());
}

} // namespace

namespace {

TEST_F(ShopOnline, InPersianAmountsAreWrittenInPersianDigitsAndTheCardsRunRightToLeft) {
    StartToTheMenu();
    InPersian();
    OfferPacks(3000, 6000);
    OpenShop();
    const auto& items = Shop().CoinShopItems();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(Text(items[0]->_text), "<sprite=3> ۱۰۰ سکه");
    EXPECT_EQ(Text(items[1]->promotedBadgeText), "%۲۵");
    EXPECT_GT(items[0]->GetNode().Transform().Position().x,
              items[1]->GetNode().Transform().Position().x)
        << "the first pack at the right";
    const auto price = harness->TextOf(items[0]->_button->GetNode().Path());
    // Empty text would pass the digit check below, so it is ruled out first.
    EXPECT_NE(price, "");
    // The search goes byte by byte, which works for Persian text: in UTF-8 no byte of a multi-byte
    // character equals an ASCII digit.
    EXPECT_EQ(price.find_first_of("0123456789"), std::string::npos) << price;
    // The packs' heading lies below the free items' cards, not on them.
    const auto heading = harness->WorldRect("Pages/PageRoot/ShopPage/CoinItemsPanel/Title");
    for (auto* free : Shop().FreeShopItems()) {
        const auto card = free->GetNode().Transform().WorldRect();
        // The two must not overlap vertically: one has to end before the other begins, in either
        // order, with half a unit allowed for rounding.
        EXPECT_TRUE(card.yMax() <= heading.yMin() + 0.5f || heading.yMax() <= card.yMin() + 0.5f)
            << free->GetNode().Path();
    }
    harness->SavePng(ShotPath("shop-fa.png"));
}

} // namespace
