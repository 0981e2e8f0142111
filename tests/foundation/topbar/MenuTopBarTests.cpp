/*
 * Builds the menu top bar from its template on a test screen and checks its coin counter, coin
 * flights and buttons. The fixture wires the bar to a null audio device that records calls, so a
 * sound is checked by its logged name. Tests change the amount, step the harness's clock and read
 * back two texts: the resting amount on the coin button and a separate one used while counting.
 * The amount is also kept in the static TopBarCoins, which outlives a single test, so each coin
 * test sets its own starting amount first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/topbar/MenuTopBar.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "tests/foundation/uikit/LocalizedScreen.hpp"

using namespace Foundation::TopBar;
using Foundation::Settings::ClientOfflineDataContainer;
using Platform::Scene::Node;
using Tavrosk::MultiBuild::LanguageType;

namespace {

struct TopBar : LocalizedScreen {
    std::shared_ptr<Platform::Audio::NullAudioDevice> device;
    MenuTopBar* bar = nullptr;

    void SetUp() override {
        LocalizedScreen::SetUp();
        device = std::make_shared<Platform::Audio::NullAudioDevice>();
        auto audio = std::make_shared<Foundation::Audio::GameAudioManager>(
            std::make_shared<ClientOfflineDataContainer>(),
            std::make_shared<Platform::Audio::AudioManager>(device));
        bar = Platform::Scene::Instantiate(MenuTopBar::MakeTemplate(), Root(), "TopBar")
                  .GetComponent<MenuTopBar>();
        bar->Init(audio, nullptr, localization);
        bar->coinCollector->collectorParticleFx->Init(audio);
    }
    std::string Coins() const { return bar->_coinButton->_text->Widget().GetText(); }
    std::string Counting() const { return bar->_decreaseCoinText->Widget().GetText(); }
    // Matches the whole log entry, so a change to the sound's name or to the device's log format
    // makes this count 0.
    size_t Purses() const {
        const auto calls = device->Calls();
        return static_cast<size_t>(
            std::count(calls.begin(), calls.end(), "sound CoinPurseInSoundObject"));
    }
    size_t Flying() const { return bar->coinCollector->mainParticleSystem->ParticleCount(); }
};

TEST_F(TopBar, CoinFlightsByTheSizeOfTheChange) {
    struct Case {
        int from, to;
        size_t particles;
        bool countsUp; // else the counter shows the new amount at once
    };
    // Changes of 5 and 10 send one coin, changes of 155, 380 and 1000 send 15, and no change sends
    // none. Only a gain counts up: 500 to 120 shows 120 at once.
    const Case cases[] = {{0, 5, 1, true},       {0, 1000, 15, true},   {0, 155, 15, true},
                          {1000, 990, 1, false}, {500, 120, 15, false}, {100, 100, 0, false}};
    const Platform::Render::Vector3 place{540, 900, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        bar->SetCoins(c.from, false);
        // The bar is shared by all cases, so coins still in flight and sounds already logged must
        // go before the next count.
        bar->coinCollector->Reset();
        device->Clear();
        bar->ShowCoinAnimation(place, c.from, c.to, nullptr, RenderMode::ScreenSpaceOverlay, 1);
        EXPECT_EQ(Purses(), 1u) << "the purse sounds even for equal amounts";
        EXPECT_EQ(Flying(), c.particles);
        const auto icon = bar->_coinButton->_coinImageTransform->Transform().Position();
        if (c.particles > 0) {
            const auto start = bar->coinCollector->mainParticleSystem->Particles().front().position;
            const auto expected =
                c.to > c.from ? Platform::Render::Vector2{place.x, place.y} : icon;
            EXPECT_NEAR(start.x, expected.x, 1);
            EXPECT_NEAR(start.y, expected.y, 1) << "from the change to the icon, or back";
        }
        // Read before any frame is stepped: for 0 to 5 the button still says 0, for 1000 to 990 it
        // already says 990.
        EXPECT_EQ(Coins(), std::to_string(c.countsUp ? c.from : c.to));
        harness->StepSeconds(2);
        EXPECT_EQ(Coins(), std::to_string(c.to));
        EXPECT_EQ(ClientOfflineDataContainer::TopBarCoins, c.to);
    }
}

TEST_F(TopBar, CountingWaitsRisesAndEndsOnTheAmount) {
    bar->SetCoins(100, false);
    bar->SetCoins(200, true);
    EXPECT_EQ(ClientOfflineDataContainer::TopBarCoins, 200) << "stored at once";
    // Stops just short of the 1.2 s wait, so the old amount must still be up and the counting text
    // empty.
    harness->StepSeconds(1.15);
    EXPECT_EQ(Coins(), "100") << "the old number for 1.2 s";
    EXPECT_EQ(Counting(), "");
    bool between = false;
    for (int frame = 0; frame < 40; ++frame) {
        harness->StepFrames(1);
        // The counting text is empty before and after the count, and std::stoi throws on an empty
        // string.
        if (Counting().empty()) continue;
        const int shown = std::stoi(Counting());
        EXPECT_GE(shown, 100);
        EXPECT_LE(shown, 200) << "never above the amount";
        // Strict bounds: a jump from 100 straight to 200 would pass the two range checks but not
        // this one.
        between = between || (shown > 100 && shown < 200);
    }
    EXPECT_TRUE(between) << "it counts through the amounts between";
    EXPECT_EQ(Coins(), "200");
    EXPECT_EQ(Counting(), "") << "the count gives way to the amount: no second copy stays";
}

TEST_F(TopBar, NegativeAmountsShowAsZero) {
    bar->SetCoins(-40, false);
    EXPECT_EQ(Coins(), "0");
    EXPECT_EQ(ClientOfflineDataContainer::TopBarCoins, 0);
    bar->SetCoins(-40, true);
    harness->StepSeconds(2);
    EXPECT_EQ(Coins(), "0");
}

TEST_F(TopBar, PersianDigitsFollowTheLanguage) {
    Speak(LanguageType::Fa);
    bar->SetCoins(1380, false);
    EXPECT_EQ(Coins(), "۱۳۸۰");
    Speak(LanguageType::En);
    EXPECT_EQ(Coins(), "1380") << "a language switch redraws the amount";
    // The language changes while the count is still pending, so the final amount must use the
    // digits of the language at its end, not at its start.
    bar->SetCoins(1400, true);
    Speak(LanguageType::Fa);
    harness->StepSeconds(2);
    EXPECT_EQ(Coins(), "۱۴۰۰");
}

TEST_F(TopBar, ButtonsRaiseTheirEvents) {
    int coins = 0, settings = 0, leaderboard = 0;
    bar->CoinCurrencyButtonClicked().Add([&] { ++coins; });
    bar->SettingButtonClicked().Add([&] { ++settings; });
    bar->LeaderboardButtonClicked().Add([&] { ++leaderboard; });
    ASSERT_TRUE(harness->Tap("TopBar/CoinButton"));
    ASSERT_TRUE(harness->Tap("TopBar/SettingButton"));
    ASSERT_TRUE(harness->Tap("TopBar/LeaderboardButton"));
    ASSERT_TRUE(harness->Tap("TopBar/LeaderboardButton"));
    EXPECT_EQ(coins, 1);
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(leaderboard, 2);
}

} // namespace
