/*
 * Checks the top bar's smaller widgets one at a time: the text button, the coin pill and the
 * experience bar. Each is instantiated from its own template under the fixture's root, given a
 * value, and judged by the text, size or fill that results. Speak switches the language, which
 * decides both the translation of a key and the digits of an amount.
 */
#include <gtest/gtest.h>

#include "foundation/topbar/TextBasedButton.hpp"
#include "platform/render/Art.hpp"
#include "tests/foundation/uikit/LocalizedScreen.hpp"

using namespace Foundation::TopBar;
using Platform::Scene::Node;
using Tavrosk::MultiBuild::LanguageType;

namespace {

struct Buttons : LocalizedScreen {
    TextBasedButton* button = nullptr;
    void SetUp() override {
        LocalizedScreen::SetUp();
        button = Platform::Scene::Instantiate(TextBasedButton::MakeTemplate(), Root(), "Buy")
                     .GetComponent<TextBasedButton>();
    }
    std::string Shown() const { return button->_text->Widget().GetText(); }
};

TEST_F(Buttons, TextsByKeyOrAsTheyAre) {
    struct Case {
        LanguageType language;
        const char* text;
        bool isKey;
        const char* shown;
    };
    // A known key is translated and an unknown one shows "Undefined". With isKey false the text is
    // shown untouched, so "Guide" stays English even in Persian.
    for (const auto& c : {Case{LanguageType::En, "Guide", true, "Guide"},
                          Case{LanguageType::Fa, "Guide", true, "راهنما"},
                          Case{LanguageType::En, "NoSuchKey", true, "Undefined"},
                          Case{LanguageType::Fa, "Guide", false, "Guide"}}) {
        SCOPED_TRACE(c.text);
        Speak(c.language);
        button->SetText(c.text, c.isKey);
        EXPECT_EQ(Shown(), c.shown);
    }
    // The table sets the text after each switch; here the switch comes after the text, so the
    // button has to redraw itself from the key it kept.
    Speak(LanguageType::En);
    button->SetText("Guide", true);
    Speak(LanguageType::Fa);
    EXPECT_EQ(Shown(), "راهنما") << "a key's text follows the language";
}

TEST_F(Buttons, AmountsClicksAndLooks) {
    Speak(LanguageType::Fa);
    button->SetIntAmount(1250);
    EXPECT_EQ(Shown(), "۱۲۵۰");
    Speak(LanguageType::En);
    button->SetIntAmount(1250);
    EXPECT_EQ(Shown(), "1250");

    int clicks = 0;
    button->Clicked().Add([&] { ++clicks; });
    ASSERT_TRUE(harness->Tap(button->GetNode()));
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    // The tap's result is left unchecked because only the click count matters here: it must stay
    // at 1.
    harness->Tap(button->GetNode());
    EXPECT_EQ(clicks, 1) << "not while it is not interactable";

    button->SetTextActive(false);
    EXPECT_FALSE(button->_text->GetNode().ActiveSelf());
    const auto sprite = Platform::Render::Art::Icon("star");
    button->SetButtonSprite(sprite);
    EXPECT_EQ(button->GetNode().GetComponent<Platform::UI::Image>()->GetSprite(), sprite);
}

// The coin pill holds the amount whole beside its coin: the largest count widens it about its
// centre, in both languages' digits; a short count leaves it as drawn.
TEST_F(Buttons, TheCoinPillWidensToHoldABigAmountBesideItsCoin) {
    auto& coins = *Platform::Scene::Instantiate(CoinTextBasedButton::MakeTemplate({320, 104}),
                                                Root(), "Coins")
                       .GetComponent<CoinTextBasedButton>();
    auto& pill = coins.GetNode().Transform();
    const auto centre = pill.WorldRect().Center();
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        Speak(language);
        // 2147483647 is the largest int32_t, so no amount has more digits. The pill is reused
        // across languages: 500 in Persian follows that largest amount in English, so the pill
        // must also shrink back to 320.
        for (int32_t amount : {500, 12345678, 2147483647}) {
            SCOPED_TRACE(std::to_string(amount));
            coins.SetIntAmount(amount);
            // The sizes are read only after a frame has passed with the new amount.
            harness->StepFrames(1);
            const auto& text = coins._text->Widget();
            // The half unit absorbs float rounding; beyond it the amount would be wider than its
            // box.
            EXPECT_LE(text.Layout().contentWidth, text.GetNode().Transform().Size().x + 0.5f);
            // The amount is centred in its place: where its ink starts.
            const auto box = text.GetNode().Transform().WorldRect();
            // For a box centred at 200 and text 100 wide, the ink starts at 150; that point may
            // not lie left of the coin's right edge.
            const float inkStart = box.Center().x - text.Layout().contentWidth / 2;
            EXPECT_GE(inkStart, coins._coinImageTransform->Transform().WorldRect().xMax());
            // Growth has to be shared by both sides: a pill widened only to the right would move
            // its centre.
            EXPECT_NEAR(pill.WorldRect().Center().x, centre.x, 0.5f);
            if (amount == 500) {
                EXPECT_FLOAT_EQ(pill.Size().x, 320);
            }
        }
    }
}

TEST_F(Buttons, TheExperienceBarShowsItsLevelAndFill) {
    auto& bar =
        *Platform::Scene::Instantiate(XpBar::MakeTemplate(), Root(), "Xp").GetComponent<XpBar>();
    Speak(LanguageType::Fa);
    bar.SetLevel(7);
    EXPECT_EQ(bar._levelText->Widget().GetText(), "۷");
    bar.SetFillAmount(0.4f);
    EXPECT_FLOAT_EQ(bar._fillBar->FillAmount(), 0.4f);
}

} // namespace
