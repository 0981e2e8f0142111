// The local seat's own parts at a real table, by taps: the in-match menu (its slide up and
// down, a press during the slide, the music and sound toggles that mute through the app's
// settings and close the menu, their state from the stored settings), the guide button with
// its dot and the rules cheat sheet, and the seat dimmed and brightened as the turn passes.

#include <gtest/gtest.h>

#include "foundation/analytics/Analytics.hpp"
#include "foundation/dialogs/GenericDialogs.hpp"
#include "tests/controls/LocalControlsFixture.hpp"

namespace {

using namespace ControlsTesting;
using Foundation::Settings::ClientOfflineDataContainer;

struct LocalSeatParts : LocalControls {
    std::shared_ptr<ClientOfflineDataContainer> settings =
        std::make_shared<ClientOfflineDataContainer>();
    std::shared_ptr<Foundation::Audio::GameAudioManager> audio;
    std::vector<Foundation::Analytics::AnalyticsEventType> events;

    void SetUp() override {
        LocalControls::SetUp();
        audio = std::make_shared<Foundation::Audio::GameAudioManager>(
            settings, std::make_shared<Platform::Audio::AudioManager>(
                          std::make_shared<Platform::Audio::NullAudioDevice>()));
        Host().Project().BindInstance<Foundation::Audio::IGameAudioPlayer>(audio);
        Host().Project().BindInstance<Foundation::Audio::IGameAudioSetting>(audio);
        bus->DeclareSignal<Foundation::Analytics::AnalyticsSignal>();
        bus->Subscribe<Foundation::Analytics::AnalyticsSignal>(
            [this](const Foundation::Analytics::AnalyticsSignal& s) {
                events.push_back(s.Model->EventType);
            });
    }
    // The seats of a match whose play starts far ahead: nothing moves but what a test does.
    void Start() {
        Load({.seats = 3, .localIndex = 0, .seed = 5, .startDelay = 100000});
        harness->StepFrames(3);
        // The start countdown would lie over the seat.
        if (auto* message = harness->Find("FullscreenMessage")) message->SetActive(false);
    }
    Platform::Scene::Node& Menu() { return *Seat()._menuPanel.Get(); }
    float MenuY() { return Menu().Transform().AnchoredPosition().y; }
    Platform::Scene::Node& MenuButton() { return Seat()._menuButton->GetNode(); }
    Foundation::Dialogs::DialogsController& Dialogs() {
        return *table->FindComponent<Foundation::Dialogs::DialogsController>();
    }
};

TEST_F(LocalSeatParts, TheMenuSlidesUpAndDownAndAPressDuringTheSlideTurnsItBack) {
    Start();
    EXPECT_FLOAT_EQ(MenuY(), -630) << "resting behind the panel";
    EXPECT_FALSE(Seat().MenuOpeningState());
    ASSERT_TRUE(harness->Tap(MenuButton()));
    EXPECT_TRUE(Seat().MenuOpeningState());
    EXPECT_TRUE(Seat()._closeMenuButton->GetNode().ActiveSelf()) << "a tap elsewhere closes it";
    harness->StepSeconds(0.25);
    EXPECT_GT(MenuY(), -630);
    EXPECT_LT(MenuY(), 0);
    harness->StepSeconds(0.3);
    EXPECT_FLOAT_EQ(MenuY(), 0) << "up in half a second";

    ASSERT_TRUE(harness->Tap(MenuButton()));
    EXPECT_FALSE(Seat().MenuOpeningState());
    EXPECT_FALSE(Seat()._closeMenuButton->GetNode().ActiveSelf());
    harness->StepSeconds(0.55);
    EXPECT_FLOAT_EQ(MenuY(), -630);

    // A second press halfway up stops the slide where it is and slides back down.
    ASSERT_TRUE(harness->Tap(MenuButton()));
    harness->StepSeconds(0.2);
    ASSERT_TRUE(harness->Tap(MenuButton()));
    const float stoppedAt = MenuY();
    EXPECT_GT(stoppedAt, -630);
    EXPECT_LT(stoppedAt, 0);
    harness->StepFrames(2);
    EXPECT_LT(MenuY(), stoppedAt) << "on its way down at once";
    harness->StepSeconds(0.55);
    EXPECT_FLOAT_EQ(MenuY(), -630);

    // The close-menu button, over the rest of the screen, closes it too.
    ASSERT_TRUE(harness->Tap(MenuButton()));
    harness->StepSeconds(0.55);
    ASSERT_TRUE(harness->Tap(Seat()._closeMenuButton->GetNode()));
    EXPECT_FALSE(Seat().MenuOpeningState());
    EXPECT_FALSE(Seat()._closeMenuButton->GetNode().ActiveSelf());
    harness->StepSeconds(0.55);
    EXPECT_FLOAT_EQ(MenuY(), -630);
}

TEST_F(LocalSeatParts, TheTogglesMuteThroughTheSettingsCloseTheMenuAndStartFromWhatIsStored) {
    // What the player chose last time (a toggle that is on means muted).
    settings->SetMusicMuted(true);
    settings->SetSoundMuted(false);
    Start();
    auto& music = *Seat()._musicToggle.Get();
    auto& sounds = *Seat()._sfxToggle.Get();
    EXPECT_TRUE(music.IsOn());
    EXPECT_FALSE(sounds.IsOn());
    struct Case {
        Platform::UI::Toggle& toggle;
        std::function<bool()> muted;
        bool after;
    };
    const Case cases[] = {{sounds, [&] { return audio->GetMuteSoundState(); }, true},
                          {music, [&] { return audio->GetMuteMusicState(); }, false},
                          {sounds, [&] { return audio->GetMuteSoundState(); }, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(harness->Tap(MenuButton()));
        harness->StepSeconds(0.55);
        ASSERT_TRUE(harness->Tap(c.toggle.GetNode()));
        EXPECT_EQ(c.muted(), c.after);
        EXPECT_EQ(c.toggle.IsOn(), c.after);
        EXPECT_FALSE(Seat().MenuOpeningState()) << "a toggle closes the menu";
        harness->StepSeconds(0.55);
        EXPECT_FLOAT_EQ(MenuY(), -630);
    }
    EXPECT_FALSE(settings->MusicMuted());
    EXPECT_FALSE(settings->SoundMuted());
}

TEST_F(LocalSeatParts, TheGuideDotGoesAtTheFirstTapAndStaysGoneInLaterMatches) {
    Start();
    auto& dot = *Seat()._rightButtonNotice.Get();
    EXPECT_TRUE(dot.ActiveSelf()) << "never tapped yet";
    EXPECT_TRUE(Seat()._rightButton->IsInteractable());
    ASSERT_TRUE(harness->Tap(Seat()._rightButton->GetNode()));
    harness->StepFrames(2);
    EXPECT_FALSE(dot.ActiveSelf());
    EXPECT_TRUE(ClientOfflineDataContainer::GuideButtonClickedOnce());
    EXPECT_TRUE(dynamic_cast<Foundation::Dialogs::CheatSheetDialog*>(Dialogs().CurrentDialog()))
        << "the rules cheat sheet";
    EXPECT_EQ(std::count(events.begin(), events.end(),
                         Foundation::Analytics::AnalyticsEventType::GameHelpButton),
              1);
    // The sheet opens again over whatever is open; the dot does not come back.
    Dialogs().CloseDialog(Dialogs().CurrentDialog());
    harness->StepFrames(2);
    ASSERT_TRUE(harness->Tap(Seat()._rightButton->GetNode()));
    EXPECT_EQ(std::count(events.begin(), events.end(),
                         Foundation::Analytics::AnalyticsEventType::GameHelpButton),
              2);

    Start();
    EXPECT_FALSE(Seat()._rightButtonNotice->ActiveSelf()) << "a later match";
}

// The seat is bright while it holds the turn or is targeted and dimmed otherwise, each change
// over a quarter of a second: the coin counter shows it.
TEST_F(LocalSeatParts, TheSeatIsDimmedAndBrightenedAsTheTurnAndTheTargetPass) {
    Start();
    auto& coins = *Seat().GetActionBar()->_gemPresenter->_gemImage.Get();
    const float dim = Seat()._dimColor.r;
    struct Case {
        const char* what;
        std::function<void()> change;
        float to;
    };
    const Case cases[] = {
        {"another seat's turn", [&] { Presenter().ChangeTurnHolder(1); }, dim},
        {"the local seat's turn", [&] { Presenter().ChangeTurnHolder(0); }, 1},
        {"another seat's turn again", [&] { Presenter().ChangeTurnHolder(2); }, dim},
        {"targeted", [&] { Presenter().SetTargetPlayer(0); }, 1},
        {"no longer targeted", [&] { Seat().SetTargetIndicatorActive(false); }, dim},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const float from = coins.GetColor().r;
        c.change();
        harness->StepSeconds(0.12);
        const float half = coins.GetColor().r;
        EXPECT_GT(half, std::min(from, c.to) + 0.02f) << "on its way";
        EXPECT_LT(half, std::max(from, c.to) - 0.02f) << "on its way";
        harness->StepSeconds(0.2);
        EXPECT_NEAR(coins.GetColor().r, c.to, 1e-3f);
    }
    EXPECT_FALSE(Seat()._turnIndicator->ActiveSelf());
    EXPECT_FALSE(Seat()._targetIndicator->ActiveSelf());
}

} // namespace
