// The daily advert's float button in the menu of an online run: the advert road from it, and
// a claim that leaves no advert turning both entries (the button and the shop's item) grey with
// a countdown.
#include "menu/rewards/DailyAdRewardFloatButtonView.hpp"
#include "tests/menu/shop/ShopFixture.hpp"

namespace {

using namespace MenuTests;
using Scenes::MainMenu::Rewards::DailyAdRewardFloatButtonView;
namespace FS = Testing::FakeServer;

struct DailyAdButton : ShopMenu {
    DailyAdRewardFloatButtonView* Button() {
        return Active()->FindComponent<DailyAdRewardFloatButtonView>();
    }
    std::string Title() { return Button()->titleText->Widget().GetText(); }
    // The menu with the desktop network's first advert loaded (a second after it starts).
    void StartWithAnAdvertReady() {
        StartToTheMenu();
        harness->StepSeconds(1.5);
    }
};

TEST_F(DailyAdButton, AClaimThatLeavesNoAdvertTurnsBothEntriesGreyWithACountdown) {
    StartWithAnAdvertReady();
    ASSERT_NE(Button(), nullptr);
    EXPECT_FALSE(Button()->IsWaiting());
    EXPECT_EQ(Title(), "Watch Ad");
    socket->SetReply(14, FS::Event::ApiReply::Data(R"({"IsActive":true,"Remained":0,)"
                                                   R"("NextAvailable":")" +
                                                   ServerTimeIn(7200) + R"(","Reward":25})"));
    harness->Tap(Button()->_button->GetNode());
    harness->StepFrames(2);
    EXPECT_EQ(DialogTitle(), "Guide") << "the first use explains";
    TapDialogButton("Watch");
    ASSERT_TRUE(Drive([&] { return DialogTitle() == "Reward"; }));
    TapDialogButton("OK");
    EXPECT_EQ(Data().User()->coins, 525);
    EXPECT_TRUE(Button()->IsWaiting());
    EXPECT_FALSE(Button()->_button->IsInteractable());
    EXPECT_GT(Button()->iconImage->Effects().grey, 0.0f);
    harness->StepSeconds(1.1);
    EXPECT_EQ(Title().substr(0, 2), "01") << Title();
    harness->SavePng(ShotPath("daily-ad-button-en.png"));
    harness->Tap(*Button()->GetNode().Find("WaitMessageButton"));
    harness->StepFrames(2);
    EXPECT_EQ(DialogText(), "No more videos for now. Come back when the countdown ends.");
    CloseDialogs();

    OpenShop();
    ASSERT_NE(Shop().DailyAdItem(), nullptr);
    EXPECT_TRUE(Shop().DailyAdItem()->IsGrey());
}

TEST_F(DailyAdButton, AfterTheFirstClaimTheAdvertStartsAtOnce) {
    StartWithAnAdvertReady();
    Foundation::Settings::ClientOfflineDataContainer::SetDailyAdRewardFirstWatch(1);
    harness->Tap(Button()->_button->GetNode());
    harness->StepFrames(2);
    EXPECT_EQ(DialogTitle(), "") << "no explanation: " << DialogText();
    ASSERT_TRUE(Drive([&] { return DialogTitle() == "Reward"; }));
}

} // namespace
