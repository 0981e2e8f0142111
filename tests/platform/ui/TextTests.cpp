#include <gtest/gtest.h>

#include "platform/testing/ScreenHarness.hpp"
#include "platform/render/Art.hpp"
#include "platform/ui/Text.hpp"

namespace {

using namespace Platform;
using Render::Vector2;

class TextWidgetTest : public ::testing::Test {
protected:
    UI::Text& Make(const std::string& s, Vector2 size) {
        auto& n = h.Scenes().Persistent().Root().CreateChild("T");
        n.Transform().SetSizeDelta(size);
        auto& t = n.AddComponent<UI::Text>();
        t.SetText(s);
        t.SetFontSize(40);
        return t;
    }
    size_t GlyphsDrawn() {
        const auto& list = h.Ui().BuildDrawList();
        return list.Glyphs().size();
    }
    Testing::ScreenHarness h;
};

TEST_F(TextWidgetTest, AutoSizeShrinksUntilTheTextFits) {
    auto& t = Make("a long line of words that will not fit in the box at forty", {300, 60});
    t.SetAutoSize(true, 8);
    EXPECT_LT(t.UsedFontSize(), 40);
    EXPECT_GE(t.UsedFontSize(), 8);
    EXPECT_LE(t.Layout().contentHeight, 60.5f);
    t.SetText("ok");
    EXPECT_EQ(t.UsedFontSize(), 40);
}

// Lines break between words: a word that does not fit its line makes the text smaller instead of
// being cut, as far as half the size; text that wraps at its spaces keeps its size.
TEST_F(TextWidgetTest, AWordTooLongForItsLineShrinksTheTextInsteadOfBreaking) {
    struct Case {
        const char* text;
        float width;
        bool shrinks;
        bool broken; // still cut at half the size
    } const cases[] = {
        {"Ambassador", 150, true, false},
        {"Foreign aid", 190, false, false},
        {"Steal: take two coins from a player.", 260, false, false},
        {"Assassinate", 60, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto& t = Make(c.text, {c.width, 400});
        t.SetWordWrap(true);
        EXPECT_EQ(t.UsedFontSize() < 40, c.shrinks) << t.UsedFontSize();
        EXPECT_GE(t.UsedFontSize(), 20);
        EXPECT_EQ(t.Layout().brokeWord, c.broken);
        t.GetNode().Destroy();
    }
}

// A one-line name too wide for its box, even shrunk, keeps its first letters and ends in an
// ellipsis, the whole within the box; one that fits, a wrapped text and a rich one stay whole.
TEST_F(TextWidgetTest, AOneLineTextTooWideForItsBoxEndsInAnEllipsis) {
    struct Case {
        const char* text;
        float width;
        bool wrap, rich;
        bool cut;
    } const cases[] = {
        {"WWWWWWWWWWWWWWWWWWWWWWWWW", 300, false, false, true},
        {"\u0634\u0647\u0631\u06cc\u0627\u0631 \u0645\u062d\u0645\u062f\u062d\u0633\u06cc\u0646 "
         "\u0632\u0627\u062f\u0647 \u06a9\u0631\u0645\u0627\u0646\u06cc",
         200, false, false, true},
        {"Ali \U0001F409\u2603 1234567", 150, false, false, true},
        {"Ava", 300, false, false, false},
        {"Maximilian Wolfeschlegels", 300, true, false, false},
        {"WWWWWWWWWWWWWWWWWWWWWWWWW", 300, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto& t = Make(c.text, {c.width, c.wrap ? 96.0f : 60.0f});
        t.SetWordWrap(c.wrap);
        t.SetRichText(c.rich);
        t.SetAutoSize(true, 24);
        t.SetEllipsis(true);
        EXPECT_EQ(t.GetText(), c.text) << "the text itself stays whole";
        if (c.cut) {
            EXPECT_TRUE(t.ShownText().ends_with("\u2026")) << t.ShownText();
            const std::string kept = t.ShownText().substr(0, t.ShownText().size() - 3);
            EXPECT_TRUE(std::string(c.text).starts_with(kept)) << "its first letters";
            EXPECT_LE(t.Layout().contentWidth, c.width + 0.5f);
            EXPECT_EQ(t.Layout().lines.size(), 1u);
            EXPECT_EQ(t.UsedFontSize(), 24) << "it shrinks as far as it may before it is cut";
        } else {
            EXPECT_EQ(t.ShownText(), c.text);
        }
        t.GetNode().Destroy();
    }
    // A wider box shows more of it again.
    auto& t = Make("WWWWWWWWWWWWWWWWWWWWWWWWW", {200, 60});
    t.SetWordWrap(false);
    t.SetRichText(false);
    t.SetEllipsis(true);
    const size_t narrow = t.ShownText().size();
    t.GetNode().Transform().SetSizeDelta({400, 60});
    EXPECT_GT(t.ShownText().size(), narrow);
}

TEST_F(TextWidgetTest, GlyphEffectsMoveHideAndResetWithTheText) {
    auto& t = Make("abc", {400, 100});
    ASSERT_EQ(t.GlyphCount(), 3u);
    EXPECT_EQ(GlyphsDrawn(), 3u);
    UI::GlyphEffect hidden;
    hidden.alpha = 0;
    t.SetGlyphEffect(1, hidden);
    EXPECT_EQ(GlyphsDrawn(), 2u);
    UI::GlyphEffect raised;
    raised.offset = {0, 30};
    t.SetGlyphEffect(0, raised);
    const auto& list = h.Ui().BuildDrawList();
    const float plainY = list.Glyphs()[1].origin.y; // "c"
    EXPECT_NEAR(list.Glyphs()[0].origin.y - plainY, 30, 1e-3);
    t.SetText("abcd");
    EXPECT_TRUE(t.GlyphEffects().empty());
    EXPECT_EQ(GlyphsDrawn(), 4u);
}

TEST_F(TextWidgetTest, UserTextKeepsItsTags) {
    auto& t = Make("<color=#FF0000>x</color>", {400, 100});
    EXPECT_EQ(t.Layout().visibleText, "x");
    t.SetRichText(false);
    EXPECT_EQ(t.Layout().visibleText, "<color=#FF0000>x</color>");
    t.SetRichText(true);
    t.SetText("Name: " + UI::Text::EscapeMarkup("<b>Ali</b>"));
    EXPECT_EQ(t.Layout().visibleText, "Name: <b>Ali</b>");
}

// An inline picture keeps clear of the letter before it: the coin after an amount with no space
// ("+ 125<sprite=3>", bold, as the shop's strips show it) is not drawn against its last digit.
TEST_F(TextWidgetTest, AnInlinePictureKeepsClearOfTheLetterBeforeIt) {
    for (const bool persian : {true, false}) {
        SCOPED_TRACE(persian ? "Persian digits" : "Latin digits");
        auto& t = Make(persian ? "+ ۱۲۵<sprite=3>" : "+ 125<sprite=3>", {600, 140});
        t.SetFontSize(80);
        t.SetStyle(UI::FontStyle::Bold);
        t.SetRightToLeft(persian);
        t.SetColor(Render::Color::White());
        t.SetSprites({nullptr, nullptr, nullptr, Render::Art::Coin()});
        const auto shot = h.Capture();
        // Any trace of the white digits, edges included; the coin's gold.
        auto digit = [](Render::Color c) {
            return c.r > 0.3f && std::abs(c.r - c.b) < 0.12f && std::abs(c.g - c.b) < 0.12f;
        };
        auto gold = [](Render::Color c) { return c.r > 0.3f && c.r - c.b > 0.25f; };
        int lastDigit = -1, firstGold = shot.Width();
        for (int x = 0; x < shot.Width(); ++x)
            for (int y = 0; y < shot.Height(); ++y) {
                const auto c = shot.GetPixel(x, y);
                if (gold(c)) firstGold = std::min(firstGold, x);
                else if (digit(c)) lastDigit = std::max(lastDigit, x);
            }
        ASSERT_GE(lastDigit, 0) << "the digits are drawn";
        ASSERT_LT(firstGold, shot.Width()) << "the coin is drawn";
        EXPECT_GE(firstGold - lastDigit, 4)
            << "last digit column " << lastDigit << ", first coin column " << firstGold << " of "
            << shot.Width();
        t.GetNode().Destroy();
        h.StepFrames(1);
    }
}

} // namespace
