/*
 * Drives a GemPresenter on a headless screen, with its text and image wired by hand. The fixture
 * builds the node tree and the tests call the presenter, step the harness clock and read the
 * results back from the text, the image and the transforms. Animations advance only as the harness
 * is stepped, so each check after a step depends on the time stepped before it.
 */
#include <gtest/gtest.h>

#include "foundation/uikit/GemPresenter.hpp"
#include "tests/foundation/uikit/LocalizedScreen.hpp"

using namespace Foundation::UiKit;
using Platform::Render::Color;
using Platform::Scene::Node;
using Tavrosk::MultiBuild::LanguageType;

namespace {

struct Gems : LocalizedScreen {
    Node* node = nullptr;
    Platform::UI::Text* amount = nullptr;
    Platform::UI::Image* coin = nullptr;
    GemPresenter* gems = nullptr;

    void SetUp() override {
        LocalizedScreen::SetUp();
        node = &Root().CreateChild("Gems");
        node->Transform().SetSizeDelta({160, 80});
        coin = &node->CreateChild("Coin").AddComponent<Platform::UI::Image>();
        amount = &node->CreateChild("Amount").AddComponent<Platform::UI::Text>();
        amount->SetFontSize(40);
        // A spacing of 3 differs from the tightened value of -10, so the spacing test can tell an
        // untouched text from a changed one.
        amount->SetCharacterSpacing(3);
        gems = &node->AddComponent<GemPresenter>();
        // The presenter reaches its text and image through these references, so they are set
        // before a test calls it.
        gems->_amountText = Platform::Scene::ComponentRef(*amount);
        gems->_gemImage = Platform::Scene::ComponentRef(*coin);
    }
};

TEST_F(Gems, SpacingTightensOnlyLeftToRight) {
    // Persian comes first because the English Init overwrites the spacing; the other way round,
    // the starting value of 3 would already be gone.
    Speak(LanguageType::Fa);
    gems->Init(*localization);
    EXPECT_FLOAT_EQ(amount->CharacterSpacing(), 3) << "right to left keeps its spacing";
    Speak(LanguageType::En);
    gems->Init(*localization);
    EXPECT_FLOAT_EQ(amount->CharacterSpacing(), -0.25f * 40) << "-25 hundredths of an em";
}

TEST_F(Gems, AmountsInTheLanguagesDigits) {
    struct Case {
        LanguageType language;
        int amount;
        const char* shown;
    };
    // The negative case shows that the minus sign stays in front while the digit itself is
    // replaced.
    for (const auto& c : {Case{LanguageType::En, 12, "12"}, Case{LanguageType::Fa, 12, "۱۲"},
                          Case{LanguageType::Fa, -3, "-۳"}}) {
        Speak(c.language);
        gems->SetAmount(c.amount);
        EXPECT_EQ(amount->GetText(), c.shown);
    }
}

TEST_F(Gems, MovesEachAxisWithItsOwnEaseToTheTarget) {
    node->Transform().SetPosition({100, 100});
    // Different eases show that the axes are independent: at half time x is 100 + 200 * 0.5 = 200,
    // and y is 100 + 400 * 0.25 = 200.
    gems->_xMoveEase = [](float t) { return t; };
    gems->_yMoveEase = [](float t) { return t * t; };
    auto move = gems->Move({300, 500}, 1);
    EXPECT_NEAR(move->FullDuration(), 1, 1e-6) << "the two axes run together";
    harness->StepSeconds(0.5);
    // The tolerances leave room for about a frame either way: at 60 frames a second x moves about
    // 3.3 a frame and y about 6.7 at this point.
    EXPECT_NEAR(node->Transform().Position().x, 200, 8);
    EXPECT_NEAR(node->Transform().Position().y, 100 + 400 * 0.25f, 12);
    harness->StepSeconds(0.6);
    EXPECT_NEAR(node->Transform().Position().x, 300, 1e-3);
    EXPECT_NEAR(node->Transform().Position().y, 500, 1e-3);
}

TEST_F(Gems, PunchDimAndColours) {
    auto punch = gems->PunchScaleAmountText();
    EXPECT_NEAR(punch->FullDuration(), 0.2, 1e-6);
    // A quarter of the way into the 0.2 second punch the text is still enlarged; the next step
    // runs past its end.
    harness->StepSeconds(0.05);
    EXPECT_GT(amount->GetNode().Transform().LocalScale().x, 1);
    harness->StepSeconds(0.3);
    EXPECT_NEAR(amount->GetNode().Transform().LocalScale().x, 1, 1e-4) << "back after the punch";
    gems->SetAmountTextScale(1.3f);
    EXPECT_FLOAT_EQ(amount->GetNode().Transform().LocalScale().y, 1.3f);

    gems->Dim(true);
    EXPECT_EQ(coin->GetColor(), Color(0.3f, 0.3f, 0.3f, 1));
    EXPECT_EQ(amount->GetColor(), Color(0.3f, 0.3f, 0.3f, 1));
    gems->Dim(false);
    EXPECT_EQ(coin->GetColor(), Color::White());

    // The fade and the plain colour change go through the interface, and each must reach both the
    // image and the text.
    IColorChangable& changable = *gems;
    const Color red(1, 0, 0, 1);
    auto fade = changable.AnimateColor(red, 0.5f);
    EXPECT_NEAR(fade->FullDuration(), 0.5, 1e-6);
    harness->StepSeconds(0.6);
    EXPECT_EQ(coin->GetColor(), red);
    EXPECT_EQ(amount->GetColor(), red);
    changable.SetColor(Color::White());
    EXPECT_EQ(amount->GetColor(), Color::White());
}

} // namespace
