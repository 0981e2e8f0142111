// The earn-coin prompt: its threshold, its dialog stacked over others, its items closing every
// dialog before their action, the daily reward's countdown, and how it looks in both languages.
#include <gtest/gtest.h>

#include "menudialogs/earncoin/EarnCoinDialogPresenter.hpp"
#include "tests/menudialogs/DialogScreen.hpp"
#include "wire/json/Json.hpp"

namespace {

using namespace Dialogs::Concretes::EarnCoin;
using namespace std::chrono_literals;
using namespace Foundation::Dialogs;
using namespace NetworkAdapter::Entities;
using Tavrosk::MultiBuild::LanguageType;

// The dialog's presenter lives in the screen's context, while the user, rooms and daily reward
// live in the shared data container. A test therefore opens the screen, fills the data and then
// shows the dialog.
struct EarnCoinPrompt : DialogScreen {
    void Install(Platform::DI::Context& c) override { InstallEarnCoinDialog(c); }
    std::shared_ptr<EarnCoinDialogPresenter> Presenter() {
        // There is no screen before Open, so this may only be called after it.
        return screen->Context().Resolve<EarnCoinDialogPresenter>();
    }
    void SetCoins(int coins) {
        UserDto user;
        user.coins = coins;
        data->SetUser(user);
    }
    static RoomsDTO Room(int id, int order, int entry) {
        RoomsDTO r;
        r.id = id;
        r.display_order = order;
        r.entry = entry;
        r.active = true;
        return r;
    }
    // The time is counted from the harness's clock, the one StepSeconds moves, not from the
    // machine's. A negative wait gives a time already past.
    void DailyRewardIn(std::chrono::seconds wait) {
        UserDailyReward reward;
        reward.IsAvailable = false;
        reward.NextAvailableTime =
            NetworkAdapter::Json::DateTime::FromUtc(harness->Clock().UtcNow() + wait);
        data->DailyReward = reward;
    }
    std::string TimerText(EarnCoinDialog& dialog) {
        return dialog._dailyRewardItem->_timerText->Widget().GetText();
    }
};

TEST_F(EarnCoinPrompt, TheThresholdIsTheFirstRoomsEntryOrAHundred) {
    Open();
    auto withoutRooms = Presenter();
    EXPECT_EQ(withoutRooms->FirstRoomEntry(), 100);
    SetCoins(100);
    EXPECT_FALSE(withoutRooms->MeetsRequirements()) << "coins equal to the threshold are enough";
    // The same presenter answers differently after the coins change, so it reads them on each
    // call. With a threshold of 100, 100 coins do not prompt and 99 do.
    SetCoins(99);
    EXPECT_TRUE(withoutRooms->MeetsRequirements());

    // The rooms are listed out of order on purpose: the lowest display order belongs to the second
    // one, with an entry of 250, while taking the front of the list would give 900.
    data->SetRooms({Room(7, 3, 900), Room(2, 1, 250), Room(5, 2, 400)});
    EarnCoinDialogPresenter withRooms(
        screen->Context().Resolve<Foundation::Dialogs::IDialogsController>(), data);
    EXPECT_EQ(withRooms.FirstRoomEntry(), 250);
    // The user still has 99 coins, now below 250.
    EXPECT_TRUE(withRooms.MeetsRequirements());
    EXPECT_EQ(withRooms.Type(), "EarnCoinDialog");
    EXPECT_TRUE(withRooms.IsAwaitable());
    // The menu finds the feature by its type name and must get the very same presenter, or the
    // completion it waits for would be set on another object.
    EXPECT_EQ(
        screen->Context().Resolve<Scenes::MainMenu::ConditionalFeatures::MenuConditionalFeature>(
            "EarnCoinDialog"),
        withoutRooms);
}

TEST_F(EarnCoinPrompt, ItStacksOverAnOpenDialogAndCompletesHoweverItCloses) {
    Open();
    auto presenter = Presenter();
    dialogs->ShowDialog(std::make_shared<MessageDialogModel>(
                            "Profile", "", std::vector<Foundation::Dialogs::ButtonSetPtr>{},
                            DialogSetting::Identity()),
                        false);
    presenter->ShowConditionalFeature();
    ASSERT_NE(presenter->Dialog(), nullptr);
    EXPECT_EQ(dialogs->OpenCount(), 2u);
    // Completion marks the end of the prompt, so it stays false while the dialog is open.
    EXPECT_FALSE(presenter->IsComplete());
    auto& daily = *presenter->Dialog()->_dailyRewardItem;
    EXPECT_FALSE(daily.IsTimerActive()) << "no daily reward record counts as available";
    EXPECT_TRUE(daily._button->Interactable());
    EXPECT_TRUE(harness->Tap(presenter->Dialog()->_closeButton->GetNode()));
    harness->StepFrames(2);
    EXPECT_TRUE(presenter->IsComplete());
    EXPECT_EQ(dialogs->OpenCount(), 1u) << "the dialog below stays";
}

TEST_F(EarnCoinPrompt, AnItemClosesEveryDialogBeforeItsAction) {
    Open();
    auto presenter = Presenter();
    std::vector<std::string> ran;
    // The start value is one that the check for zero open dialogs cannot mistake for a pass if no
    // action runs.
    size_t openWhenRun = 99;
    auto record = [&](std::string name) {
        // The name is copied because it is a parameter of the outer lambda and is gone when the
        // action runs; the test's locals outlive the taps and are held by reference.
        return [&, name] {
            ran.push_back(name);
            openWhenRun = dialogs->OpenCount();
        };
    };
    // The actions are set once and serve all four openings below.
    presenter->SetItemsActions(record("shop"), record("free"), record("daily"), record("referral"));
    const struct {
        const char* item;
        const char* action;
    } cases[] = {{"ShopItem", "shop"},
                 {"FreeCoinItem", "free"},
                 {"DailyRewardItem", "daily"},
                 {"ReferralItem", "referral"}};
    for (const auto& c : cases) {
        // A dialog underneath makes two open, so finding none when the action runs proves that the
        // item closed them all and not just its own.
        dialogs->ShowDialog(std::make_shared<MessageDialogModel>(
                                "Below", "", std::vector<Foundation::Dialogs::ButtonSetPtr>{},
                                DialogSetting::Identity()),
                            false);
        presenter->ShowDialog();
        harness->StepSeconds(0.6); // the items scale up
        EXPECT_TRUE(
            harness->Tap(presenter->Dialog()->GetNode().FindDeep(c.item)->Transform().GetNode()))
            << c.item;
        harness->StepFrames(2);
        ASSERT_FALSE(ran.empty()) << c.item;
        EXPECT_EQ(ran.back(), c.action);
        EXPECT_EQ(openWhenRun, 0u) << c.item;
        EXPECT_TRUE(presenter->IsComplete());
        // The presenter is reused, so without this reset the next round's completion check would
        // pass on the old result.
        presenter->UnComplete();
    }
}

TEST_F(EarnCoinPrompt, TheDailyRewardCountsDownAndThenBecomesTappable) {
    Open();
    // Units are cut down, not rounded: 53 hours show as 2 days, and one second short of two hours
    // as 1 hour. Days are not used yet at 27 hours, and waits under an hour show minutes and
    // seconds.
    const struct {
        std::chrono::seconds wait;
        const char* shown;
    } cases[] = {
        {48h + 5h, "2 days"}, {24h + 3h, "27 hours"}, {1h + 59min + 59s, "1 hour"},
        {30min, "30:00"},     {45s, "00:45"},
    };
    auto presenter = Presenter();
    for (const auto& c : cases) {
        // The record is set before the dialog opens, since the item takes its state and first text
        // from it on opening.
        DailyRewardIn(c.wait);
        presenter->ShowDialog();
        auto& dialog = *presenter->Dialog();
        EXPECT_TRUE(dialog._dailyRewardItem->IsTimerActive());
        EXPECT_FALSE(dialog._dailyRewardItem->_button->Interactable());
        EXPECT_EQ(TimerText(dialog), c.shown);
        dialogs->CloseAllDialogs();
        harness->StepFrames(1);
    }
    DailyRewardIn(3s);
    presenter->ShowDialog();
    auto& dialog = *presenter->Dialog();
    // The extra 0.05 seconds carries the clock safely past a one-second tick, so the text has gone
    // from three to two.
    harness->StepSeconds(1.05);
    EXPECT_EQ(TimerText(dialog), "00:02");
    // In total 3.15 seconds have passed, just beyond the three-second wait, so the item frees
    // itself without the dialog being reopened.
    harness->StepSeconds(2.1);
    EXPECT_FALSE(dialog._dailyRewardItem->IsTimerActive());
    EXPECT_TRUE(dialog._dailyRewardItem->_button->Interactable());
    dialogs->CloseAllDialogs();
    harness->StepFrames(1);
    // A next time already past shows no countdown.
    DailyRewardIn(-5s);
    presenter->ShowDialog();
    EXPECT_FALSE(presenter->Dialog()->_dailyRewardItem->IsTimerActive());
    // Closing while it counts ends the countdown quietly.
    dialogs->CloseAllDialogs();
    DailyRewardIn(10s);
    presenter->ShowDialog();
    dialogs->CloseAllDialogs();
    // Nothing is checked after this; the test is that the ticks that would have followed do not
    // reach the closed dialog.
    harness->StepSeconds(2);
}

TEST_F(EarnCoinPrompt, ScreenshotsInPersianAndEnglish) {
    for (auto [language, name] : {std::pair{LanguageType::En, "earn-coin-en.png"},
                                  std::pair{LanguageType::Fa, "earn-coin-fa.png"}}) {
        // Each language loads the screen anew because layouts mirror only when they start.
        Open(language);
        DailyRewardIn(5h + 12min);
        // The presenter is fetched again each time, as the newly loaded screen has its own
        // context.
        auto presenter = Presenter();
        presenter->ShowDialog();
        // The items scale up on opening, so the picture and the heights below are taken once they
        // are at full size.
        harness->StepSeconds(1);
        EXPECT_TRUE(harness->SavePng(ShotPath(name)));
        const float closeX = harness->WorldRect("Close").Center().x;
        const float cardX = harness->WorldRect("SafeArea").Center().x;
        if (language == LanguageType::Fa)
            EXPECT_LT(closeX, cardX) << "the close button sits top-left in Persian";
        else
            EXPECT_GT(closeX, cardX);
        for (auto* item : {"ShopItem", "FreeCoinItem", "DailyRewardItem", "ReferralItem"})
            EXPECT_GE(harness->WorldRect(item).height, 120) << item;
    }
}

} // namespace
