// The avatars against the loopback server: the avatar dialog's order, prices and highlight, the
// prices inside their buttons, a purchase with exactly enough coins, one coin short, a free claim,
// a failed equip after a purchase, and equipping an owned avatar.
#include <gtest/gtest.h>

#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "menudialogs/profile/ProfileDialog.hpp"
#include "menudialogs/profile/ProfileLook.hpp"
#include "tests/menudialogs/profile/ProfileFixture.hpp"

namespace {

using namespace ProfileTests;
using namespace Dialogs::Concretes::Profile;
using namespace Scenes::MainMenu::ConditionalFeatures;
using Foundation::Settings::ClientOfflineDataContainer;
using NetworkAdapter::Entities::BuyableItemsDto;

// A single object records what a test needs to know about the menu: which prompts were queued and
// how often the menu events were run.
struct Queue final : IMenuConditionalFeatureAdder, IMenuEventsTrigger {
    std::vector<std::shared_ptr<MenuConditionalFeature>> added;
    int runs = 0;
    void AddConditionalFeature(std::shared_ptr<MenuConditionalFeature> f) override {
        added.push_back(std::move(f));
    }
    void TriggerMenuEvents() override { ++runs; }
};

// A prompt with no behaviour of its own. The purchase test looks only at its identity, comparing
// the pointer found in the queue with the one bound here.
struct Prompt final : MenuConditionalFeature {
    std::string Type() const override { return "EarnCoinDialog"; }
    bool IsAwaitable() const override { return true; }
    bool MeetsRequirements() override { return true; }
    void ShowConditionalFeature() override {}
};

// An absent price or index stays nullopt, which differs from 0: nullopt as the index sorts first,
// while 0 is an ordinary position. Type 0 is what the avatar dialog lists; an item of type 1 must
// be left out.
BuyableItemsDto Item(int32_t id, std::optional<int32_t> price, std::optional<int32_t> index,
                     int32_t type = 0) {
    BuyableItemsDto item;
    item.id = id;
    item.type = type;
    item.coins_for_unlock = price;
    item.display_index = index;
    return item;
}

struct Avatars : ProfileScreen {
    std::shared_ptr<Queue> queue = std::make_shared<Queue>();
    std::shared_ptr<Prompt> earnCoin = std::make_shared<Prompt>();

    // The base screen is installed first and these bindings are added to it. The same Queue is
    // bound under both interfaces, so both roles report to one object, and the prompt is bound by
    // name because it is looked up as "EarnCoinDialog".
    void Install(Platform::DI::Context& c) override {
        ProfileScreen::Install(c);
        c.BindInstance<IMenuConditionalFeatureAdder>(queue);
        c.BindInstance<IMenuEventsTrigger>(queue);
        c.BindInstance<MenuConditionalFeature>(earnCoin, "EarnCoinDialog");
    }
    // Walks the player's own path: profile first, then the avatar button on its user bar. A failed
    // assertion in here ends this helper but not the calling test.
    void OpenAvatars(int32_t coins, Tavrosk::MultiBuild::LanguageType language =
                                        Tavrosk::MultiBuild::LanguageType::En) {
        Open(language);
        auto user = User();
        user.coins = coins;
        // The coins change in the client's copy alone; the server keeps its own count. That is why
        // a purchase for 200 that starts from 200 here can end at 300.
        data->SetUser(user);
        // Chosen to test the sorting: 5 and 9 share index 2, 7 has no index, and 11 has the lowest
        // index but another type. The list expected from this is 7, 3, 5, 9.
        data->SetBuyableItems({Item(5, 200, 2), Item(3, 0, 1), Item(7, std::nullopt, std::nullopt),
                               Item(9, 50, 2), Item(11, 10, 0, 1)});
        Resolve<ProfileDialogPresenter>()->ShowProfileDialog();
        harness->StepFrames(2);
        auto* bar = Resolve<ProfileDialogPresenter>()->Dialog()->GetUserBar();
        ASSERT_TRUE(harness->Tap(bar->_avatarSelectButton->GetNode()));
        harness->StepFrames(3);
        ASSERT_NE(Top<AvatarSelectDialog>(), nullptr);
    }
    // Asked for on each call rather than kept, because a test may close the dialog and open a new
    // list.
    ProfileAvatarItemsPresenter& Items() {
        return Resolve<AvatarSelectDialogPresenter>()->ItemsPresenter();
    }
    // Finds the view by the item's id, not by its place in the list.
    ProfileAvatarItemView& View(int32_t id) {
        auto* view = Items().GetAvatarItemIndexByID(id);
        EXPECT_NE(view, nullptr) << id;
        return *view;
    }
    // The widget's raw string, markup included, so the coin picture appears as a sprite tag in
    // front of the number.
    std::string Price(int32_t id) { return View(id)._buyButton->_text->Widget().GetText(); }
    Platform::Render::Color PriceColor(int32_t id) {
        return View(id)._buyButton->_text->Widget().GetColor();
    }
    // Presses the button by a tap on its node, as a player would, rather than by calling the
    // presenter.
    void Buy(int32_t id) { ASSERT_TRUE(harness->Tap(View(id)._buyButton->GetNode())) << id; }
};

TEST_F(Avatars, TheDialogListsTheCatalogsAvatarsInOrderWithTheirPrices) {
    OpenAvatars(500);
    std::vector<int32_t> ids;
    for (const auto& item : Items().Items())
        ids.push_back(item->Id);
    EXPECT_EQ(ids, (std::vector<int32_t>{7, 3, 5, 9}))
        << "no index first, equal indices in catalog order, no cards";
    EXPECT_TRUE(View(3).IsSelected());
    EXPECT_FALSE(View(3).IsBuyButtonActive()) << "owned";
    // A position in the sorted list, not an id: avatar 3 is second in {7, 3, 5, 9}, so its index
    // is 1.
    EXPECT_EQ(Items().GetSelectedAvatarIndex(), 1);
    // An avatar without a price shows a word instead of a number, and in a colour of its own.
    EXPECT_EQ(Price(7), "Claim");
    EXPECT_EQ(PriceColor(7), Look::HexColor("#22491E"));
    EXPECT_EQ(Price(5), "<sprite=3> 200");
    EXPECT_EQ(PriceColor(5), Look::HexColor("#704025"));
    EXPECT_FALSE(View(5).IsSelected());
}

// The prices and the claim keep inside their buttons in both languages, still at a readable
// size: the Persian price, the coin with "200 coins", is the longest. The equipped avatar's
// label keeps the margin of a button's caption.
TEST_F(Avatars, ThePricesFitTheirButtonsInEachLanguage) {
    for (auto language :
         {Tavrosk::MultiBuild::LanguageType::En, Tavrosk::MultiBuild::LanguageType::Fa}) {
        OpenAvatars(500, language);
        // Avatar 3 is left out because it is owned and its buy button is inactive; its label is
        // measured separately below.
        for (int32_t id : {5, 7, 9}) {
            const auto& text = View(id)._buyButton->_text->Widget();
            SCOPED_TRACE(text.GetText());
            // The half unit allows for rounding in the layout. The size check that follows keeps a
            // price from fitting merely by shrinking until it can't be read.
            EXPECT_LE(text.Layout().contentWidth, text.GetNode().Transform().Size().x + 0.5f);
            EXPECT_GE(text.UsedFontSize(), Look::Sizes::Smallest);
        }
        // The equipped avatar's "Selected" keeps the buttons' margin inside its green plate.
        auto* plate = View(3)._selectedLabel.Get();
        ASSERT_NE(plate, nullptr);
        auto labels = plate->GetComponentsInChildren<Foundation::Localization::RtlTmpLocalizer>();
        // Exactly one text is expected in the plate, so labels[0] is certain to be the caption
        // measured below.
        ASSERT_EQ(labels.size(), 1u);
        const auto& label = labels[0]->Widget();
        SCOPED_TRACE(label.GetText());
        // The ink is measured from the glyphs, so a label without any would make the margins
        // meaningless.
        ASSERT_FALSE(label.Layout().glyphs.empty());
        const auto ink = InkOf(label);
        const auto back = plate->Transform().WorldRect();
        // Turns the margin of 16 local units into world units, in which the ink and the plate are
        // measured. A label 200 wide locally and 100 wide in the world gives 0.5, so the margin
        // asked for is 8, less the tolerance.
        const float scale =
            label.GetNode().Transform().WorldRect().width / label.GetNode().Transform().Size().x;
        EXPECT_GE(ink.from - back.xMin(), 16 * scale - 0.5f);
        EXPECT_GE(back.xMax() - ink.to, 16 * scale - 0.5f);
        EXPECT_LE(label.Layout().contentWidth, label.GetNode().Transform().Size().x + 0.5f);
        EXPECT_GE(label.UsedFontSize(), Look::Sizes::Smallest);
        // The next language must open its dialogs on an empty stack, not on top of these.
        dialogs->CloseAllDialogs();
        harness->StepFrames(2);
    }
}

// Each item's picture stands clear above its label or buttons, the equipped one (drawn larger)
// too, in the dialog's grid.
TEST_F(Avatars, EachPictureStandsClearAboveItsButtons) {
    OpenAvatars(500);
    // Waits longer than the usual few frames so that positions are read once the dialog has
    // settled.
    harness->StepSeconds(0.5);
    ExpectPicturesClear(Items().Items());
}

// The boundary case: 200 coins for a price of 200 must pass, so the check has to accept equality.
// One tap leads to two requests, the purchase and then the equip.
TEST_F(Avatars, ExactlyThePriceBuysTheAvatarAndEquipsIt) {
    OpenAvatars(200);
    std::vector<std::pair<int, int>> coinChanges;
    // Subscribed after the dialog is open, so the coins set by OpenAvatars are not recorded as a
    // change.
    data->UserCoinsChanged.Add([&](int32_t a, int32_t b) { coinChanges.emplace_back(a, b); });
    Buy(5);
    // Equipping is the last step, so waiting for the new avatar also covers the purchase before
    // it.
    ASSERT_TRUE(Drive([&] { return data->User()->avatar_enum == 5; }));
    EXPECT_EQ(RequestsTo("/Buyable/Consume/5").size(), 1u);
    EXPECT_EQ(RequestsTo("/Buyable/Equipt/5").size(), 1u);
    EXPECT_EQ(data->User()->coins, 300) << "the server's count";
    // One event, with both numbers on the server's scale: 500 less 200 is 300, although the client
    // began at 200.
    EXPECT_EQ(coinChanges, (std::vector<std::pair<int, int>>{{500, 300}}));
    EXPECT_EQ(*data->User()->OwnedItems, (std::vector<int32_t>{3, 5}));
    // The equipped avatar is held in two places, avatar_enum and EquiptedItems, and both must
    // follow.
    EXPECT_EQ(data->User()->EquiptedItems->avatar, 5);
    EXPECT_FALSE(View(5).IsBuyButtonActive());
    EXPECT_TRUE(View(5).IsSelected());
    EXPECT_FALSE(View(3).IsSelected());
    ASSERT_EQ(queue->added.size(), 1u) << "the earn-coin prompt joins the queue";
    EXPECT_EQ(queue->added[0], earnCoin);
    // The input blocker has to be released once both answers are in, or the menu would stay
    // locked.
    EXPECT_FALSE(blocker->IsShown());
}

// With 199 coins against a price of 200 the event must carry the shortfall, 1, and not the price.
TEST_F(Avatars, OneCoinShortAsksForCoinsAndSendsNothing) {
    OpenAvatars(199);
    std::vector<int32_t> missing;
    ClientOfflineDataContainer::NotEnoughCoinsEventHappened.Add(
        [&](int32_t amount) { missing.push_back(amount); });
    Buy(5);
    // No answer is coming that could be waited for, so a fixed number of frames passes before the
    // log is checked.
    harness->StepFrames(3);
    EXPECT_EQ(missing, std::vector<int32_t>{1});
    EXPECT_TRUE(RequestsTo("/Buyable/Consume/5").empty());
    // The event is static and outlives this test, while the listener refers to a local vector. It
    // must be gone before the vector is. The checks above are EXPECTs, which don't return early,
    // so this line is still reached when one fails.
    ClientOfflineDataContainer::NotEnoughCoinsEventHappened.RemoveAll();
}

// An avatar without a price goes through the same purchase request as a paid one, and a balance of
// zero must not stop it.
TEST_F(Avatars, AFreeAvatarIsClaimedWithoutCoins) {
    OpenAvatars(0);
    Buy(7);
    ASSERT_TRUE(Drive([&] { return data->User()->avatar_enum == 7; }));
    EXPECT_EQ(RequestsTo("/Buyable/Consume/7").size(), 1u);
}

TEST_F(Avatars, AFailedEquipAfterAPurchaseKeepsTheAvatarOwned) {
    OpenAvatars(500);
    // Scripted before the tap. The purchase route is left alone and succeeds, so only the second
    // step of the pair fails.
    rest->Script("Buyable/Equipt/9", FS::HttpResponse::Text("down", 500));
    Buy(9);
    // The equipped avatar won't change here, so the error message is the sign that the flow has
    // ended.
    ASSERT_TRUE(Drive([&] { return !TopMessage().empty(); }));
    EXPECT_EQ(TopMessage(), "Error: Something went wrong!");
    EXPECT_EQ(*data->User()->OwnedItems, (std::vector<int32_t>{3, 9}));
    EXPECT_EQ(data->User()->avatar_enum, 3) << "still the old one";
    // Ownership is kept even though equipping failed, so the avatar can't be bought a second time.
    EXPECT_FALSE(View(9).IsBuyButtonActive());
    EXPECT_FALSE(blocker->IsShown());
}

TEST_F(Avatars, AnOwnedAvatarIsEquippedAndTheProfileFollows) {
    OpenAvatars(500);
    auto user = *data->User();
    user.OwnedItems = std::vector<int32_t>{3, 9};
    data->SetUser(user);
    // A new list of the dialog knows 9 as owned.
    dialogs->CloseLastDialog();
    harness->StepFrames(2);
    // Closing the last dialog leaves the profile open beneath it, so this bar stays valid to the
    // end of the test, where its picture is compared.
    auto* bar = Resolve<ProfileDialogPresenter>()->Dialog()->GetUserBar();
    ASSERT_TRUE(harness->Tap(bar->_avatarSelectButton->GetNode()));
    harness->StepFrames(3);
    ASSERT_FALSE(View(9).IsBuyButtonActive());
    // An owned avatar is equipped through its select button, and the purchase route must stay
    // unused.
    ASSERT_TRUE(harness->Tap(View(9)._selectButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return data->User()->avatar_enum == 9; }));
    harness->StepFrames(2);
    EXPECT_TRUE(View(9).IsSelected());
    EXPECT_EQ(bar->_profileAvatar->_avatarImage->GetSprite(),
              harness->Project().Resolve<Foundation::UiKit::IIdSpriteGetter>()->GetSprite(9))
        << "the open profile shows the new avatar";
    EXPECT_TRUE(RequestsTo("/Buyable/Consume/9").empty());
}

} // namespace
