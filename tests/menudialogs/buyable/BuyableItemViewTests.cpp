// The buy button's base: wired once the view has started, its text never a key, a hidden
// button raising nothing.
#include <gtest/gtest.h>

#include "contracts/menu/MenuDialogTemplates.hpp"
#include "menudialogs/buyable/BuyableItemView.hpp"
#include "tests/menudialogs/DialogScreen.hpp"

namespace {

struct CountingItem final : BuyableItem::BuyableItemView {
    int clicks = 0;
    void OnBuyButtonClick() override { ++clicks; }
};

struct BuyableItemViewTest : DialogScreen {
    CountingItem* item = nullptr;
    void Build(Platform::Scene::Screen& s) override {
        auto& node = Platform::Scene::Instantiate(
            Foundation::TopBar::TextBasedButton::MakeTemplate(), s.Root(), "Buy");
        item = &node.AddComponent<CountingItem>();
        item->_buyButton = node.GetComponent<Foundation::TopBar::TextBasedButton>();
    }
};

TEST_F(BuyableItemViewTest, ClicksReachTheViewOnceStartedAndNotWhileTheButtonIsHidden) {
    Open();
    // Before its first frame the view has not started: a click runs nothing.
    item->_buyButton->Clicked().Raise();
    EXPECT_EQ(item->clicks, 0);
    harness->StepFrames(1);
    ASSERT_TRUE(harness->Tap("Buy"));
    harness->StepFrames(1);
    EXPECT_EQ(item->clicks, 1);
    item->SetBuyButtonActive(false);
    harness->Tap("Buy");
    harness->StepFrames(1);
    EXPECT_EQ(item->clicks, 1);
    item->SetBuyButtonActive(true);
    ASSERT_TRUE(harness->Tap("Buy"));
    harness->StepFrames(1);
    EXPECT_EQ(item->clicks, 2) << "shown again, wired once";
}

TEST_F(BuyableItemViewTest, TheButtonTextIsShownAsItIsEvenWhenItIsAKey) {
    Open();
    item->SetBuyButtonText("Ok");
    harness->StepFrames(1);
    EXPECT_EQ(harness->TextOf("Buy"), "Ok") << "not the term's \"OK\"";
}

} // namespace
