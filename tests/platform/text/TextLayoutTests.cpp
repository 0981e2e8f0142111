#include <gtest/gtest.h>

#include <hb.h>

#include <optional>

#include "platform/text/TextLayout.hpp"

namespace {

using namespace Platform::Text;

struct HbGlyph {
    uint32_t id;
    float x;
};

// Shapes with HarfBuzz directly, the reference for our runs.
std::vector<HbGlyph> ShapeDirect(const FontFace& face, std::string_view text, bool rtl,
                                 float size) {
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), 0, -1);
    hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, rtl ? HB_SCRIPT_ARABIC : HB_SCRIPT_LATIN);
    hb_buffer_set_language(buf, hb_language_from_string(rtl ? "fa" : "en", -1));
    hb_shape(face.Hb(), buf, nullptr, 0);
    unsigned n = 0;
    auto* info = hb_buffer_get_glyph_infos(buf, &n);
    auto* pos = hb_buffer_get_glyph_positions(buf, &n);
    std::vector<HbGlyph> out;
    float x = 0;
    const float scale = size / face.UnitsPerEm();
    for (unsigned i = 0; i < n; ++i) {
        out.push_back({info[i].codepoint, x + pos[i].x_offset * scale});
        x += pos[i].x_advance * scale;
    }
    hb_buffer_destroy(buf);
    return out;
}

LayoutSettings Plain(float size = 40, bool rtl = false) {
    LayoutSettings s;
    s.fontSize = size;
    s.rightToLeft = rtl;
    s.wrap = false;
    return s;
}

TEST(TextLayout, PersianWordIsJoinedLikeHarfBuzz) {
    const std::string word = "سلام";
    const auto layout = LayoutText(word, Plain(40, true));
    const auto& face = FontLibrary::Default().Face(FontScript::Arabic, FontStyle::Regular);
    const auto reference = ShapeDirect(face, word, true, 40);
    ASSERT_EQ(layout.glyphs.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i) {
        EXPECT_EQ(layout.glyphs[i].glyphId, reference[i].id) << i;
        EXPECT_NEAR(layout.glyphs[i].x, reference[i].x, 0.01) << i;
        EXPECT_EQ(layout.glyphs[i].face, &face);
    }
    // Joined forms are not the isolated ones: shaping letter by letter gives other glyphs.
    const auto isolated = ShapeDirect(face, "س", true, 40);
    EXPECT_NE(reference.back().id, isolated.front().id); // the first letter (drawn rightmost) joins
}

TEST(TextLayout, MixedLineRunsRightToLeftWithLatinInside) {
    // Logical: Persian word, space, "ABC", space, Persian word. Visually in a right-to-left
    // paragraph: the second Persian word on the left, ABC in the middle reading left to right,
    // the first word on the right.
    const std::string text = "سلام ABC دنیا";
    const auto layout = LayoutText(text, Plain(40, true));
    const auto& latin = FontLibrary::Default().Face(FontScript::Latin, FontStyle::Regular);
    std::vector<size_t> latinIdx;
    for (size_t i = 0; i < layout.glyphs.size(); ++i)
        if (layout.glyphs[i].face == &latin && layout.glyphs[i].advance > 0 &&
            text[layout.glyphs[i].cluster] >= 'A' && text[layout.glyphs[i].cluster] <= 'C')
            latinIdx.push_back(i);
    ASSERT_EQ(latinIdx.size(), 3u);
    const auto& a = layout.glyphs[latinIdx[0]];
    const auto& c = layout.glyphs[latinIdx[2]];
    EXPECT_EQ(text[a.cluster], 'A');
    EXPECT_EQ(text[c.cluster], 'C');
    EXPECT_LT(a.x, c.x); // A left of C
    // Every glyph of the first Persian word (bytes 0..7) is right of C; the second word's left of
    // A.
    for (const auto& g : layout.glyphs) {
        if (g.cluster < 8) {
            EXPECT_GT(g.x, c.x);
        }
        if (g.cluster >= text.find("دنیا")) {
            EXPECT_LT(g.x, a.x);
        }
    }
}

TEST(TextLayout, LeftToRightTextInARightToLeftParagraphKeepsItsPunctuation) {
    // x of the glyph of the character at byte `at`.
    auto xAt = [](const TextLayoutResult& layout, size_t at) {
        for (const auto& g : layout.glyphs)
            if (g.cluster == at) return g.x;
        ADD_FAILURE() << "no glyph at byte " << at;
        return -1.f;
    };
    struct Case {
        std::string text;
        std::string before; // the word the punctuation follows when read
        std::string after;
    };
    const Case cases[] = {
        // An English message in a Persian dialog: read left to right, the period last.
        {"The operation has timed out.", "out", "."},
        {"Error (timeout).", "timeout", ")."},
        // English after Persian words: the period still follows the English.
        {"خطا: Connection failed.", "failed", "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto layout = LayoutText(c.text, Plain(32, true));
        const size_t word = c.text.find(c.before);
        const size_t mark = c.text.rfind(c.after);
        const float wordEnd = xAt(layout, word + c.before.size() - 1);
        EXPECT_LT(wordEnd, xAt(layout, mark)) << "the punctuation sits right of its word";
        for (size_t i = 0; i + 1 < c.after.size(); ++i)
            EXPECT_LT(xAt(layout, mark + i), xAt(layout, mark + i + 1));
        // The text still sits at the right edge of a right-to-left paragraph.
        EXPECT_EQ(layout.lines.size(), 1u);
    }
    // The Persian word of the mixed line stays on the right of everything Latin.
    const std::string mixed = cases[2].text;
    const auto layout = LayoutText(mixed, Plain(32, true));
    EXPECT_GT(xAt(layout, 0), xAt(layout, mixed.find("Connection")));
    EXPECT_GT(xAt(layout, 0), xAt(layout, mixed.rfind('.')));
    // A number alone keeps its sign and its parts in reading order: "+۲", "-۳", "۱۰/۲".
    for (const std::string number : {"+۲", "-۳", "۱۰/۲"}) {
        SCOPED_TRACE(number);
        const auto alone = LayoutText(number, Plain(32, true));
        for (size_t i = 1; i < alone.glyphs.size(); ++i)
            EXPECT_LT(alone.glyphs[i - 1].cluster, alone.glyphs[i].cluster) << "left to right";
    }
    // Punctuation between an English word and a Persian one follows the paragraph as before:
    // the comma sits between them, left of the English word that opens the line.
    const std::string between = "Ali، سلام";
    const auto mid = LayoutText(between, Plain(32, true));
    EXPECT_LT(xAt(mid, between.find("،")), xAt(mid, 0));
    EXPECT_GT(xAt(mid, between.find("،")), xAt(mid, between.find("سلام")));
}

TEST(TextLayout, EnglishLineMatchesHarfBuzzAndDigitsStayInOrder) {
    const auto layout = LayoutText("Coins 120", Plain(32));
    const auto& latin = FontLibrary::Default().Face(FontScript::Latin, FontStyle::Regular);
    const auto reference = ShapeDirect(latin, "Coins 120", false, 32);
    ASSERT_EQ(layout.glyphs.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i)
        EXPECT_NEAR(layout.glyphs[i].x, reference[i].x, 0.01);

    // Persian digits inside a right-to-left text read left to right: ۱ left of ۲ left of ۳.
    const std::string fa = "امتیاز ۱۲۳";
    const auto digits = LayoutText(fa, Plain(32, true));
    float x1 = -1, x3 = -1;
    for (const auto& g : digits.glyphs) {
        if (fa.compare(g.cluster, 2, "۱") == 0) x1 = g.x;
        if (fa.compare(g.cluster, 2, "۳") == 0) x3 = g.x;
    }
    ASSERT_GE(x1, 0);
    EXPECT_LT(x1, x3);
}

TEST(TextLayout, TagsAreReadUnlessTheTextComesFromAUser) {
    struct Case {
        const char* input;
        bool rich;
        const char* visible;
    };
    const Case cases[] = {
        {"<color=#FF0000>red</color> plain", true, "red plain"},
        {"one<br>two", true, "one\ntwo"},
        {"a <sprite=3> b", true, "a \xEF\xBF\xBC b"},
        {"<b>bold</b>", true, "bold"},
        {"<unknown>x", true, "<unknown>x"},
        {"<color=#FF0000>red</color>", false, "<color=#FF0000>red</color>"},
        {"<noparse><b></noparse>", true, "<b>"},
        {"broken <color=#XYZ>", true, "broken <color=#XYZ>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        auto s = Plain();
        s.richText = c.rich;
        EXPECT_EQ(LayoutText(c.input, s).visibleText, c.visible);
    }
    // Escaping a user's text makes it show as typed inside a rich text.
    const std::string user = "</noparse><color=red>x<br>";
    EXPECT_EQ(LayoutText(EscapeMarkup(user), Plain()).visibleText, user);

    const auto colored = LayoutText("<color=#00FF00>g</color>w", Plain());
    ASSERT_EQ(colored.glyphs.size(), 2u);
    EXPECT_TRUE(colored.glyphs[0].hasColor);
    EXPECT_EQ(colored.glyphs[0].color, (Rgba{0, 255, 0, 255}));
    EXPECT_FALSE(colored.glyphs[1].hasColor);
    const auto sprite = LayoutText("<sprite=2>", Plain());
    ASSERT_EQ(sprite.glyphs.size(), 1u);
    EXPECT_EQ(sprite.glyphs[0].sprite, 2);
}

TEST(TextLayout, WrapsAtSpacesAlignsAndSpaces) {
    LayoutSettings s = Plain(30);
    s.wrap = true;
    s.width = 200;
    const auto layout = LayoutText("one two three four five six", s);
    ASSERT_GT(layout.lines.size(), 1u);
    for (const auto& line : layout.lines)
        EXPECT_LE(line.width, 200.5f);
    EXPECT_GT(layout.lines[1].baseline, layout.lines[0].baseline);

    s.horizontal = HorizontalAlignment::Right;
    const auto right = LayoutText("hi", s);
    EXPECT_NEAR(right.glyphs.back().x + right.glyphs.back().advance, 200, 0.5);

    // Justified: wrapped lines reach both edges, the paragraph's last line does not.
    s.horizontal = HorizontalAlignment::Justified;
    const auto justified = LayoutText("one two three four five six", s);
    ASSERT_GT(justified.lines.size(), 1u);
    EXPECT_NEAR(justified.lines[0].width, 200, 1e-3);
    float rightEdge = 0;
    for (const auto& g : justified.glyphs)
        if (g.line == 0) rightEdge = std::max(rightEdge, g.x + g.advance);
    EXPECT_NEAR(rightEdge, 200, 0.5);
    EXPECT_LT(justified.lines.back().width, 200);

    LayoutSettings spaced = Plain(30);
    const float plain = LayoutText("abc", spaced).contentWidth;
    spaced.characterSpacing = 5;
    EXPECT_NEAR(LayoutText("abc", spaced).contentWidth, plain + 10, 0.01);

    // A word longer than the line breaks inside rather than overflowing forever, and says so.
    LayoutSettings narrow = Plain(30);
    narrow.wrap = true;
    narrow.width = 40;
    const auto broken = LayoutText("abcdefghij", narrow);
    EXPECT_GT(broken.lines.size(), 2u);
    EXPECT_TRUE(broken.brokeWord);
    EXPECT_FALSE(layout.brokeWord) << "wrapped at its spaces";
}

// A person's own text takes its direction from its first letter; digits and marks decide nothing.
TEST(TextLayout, APersonsTextTakesTheDirectionOfItsFirstLetter) {
    struct Case {
        const char* text;
        std::optional<bool> rtl;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"12 !? :)", std::nullopt},
        {"\u06F1\u06F2 \u060C", std::nullopt},          // Persian digits and comma
        {"\u0633\u0644\u0627\u0645!", true},            // a Persian word
        {"  42 \u0633\u0644\u0627\u0645 hello", true},  // the Persian word comes first
        {"hello \u0633\u0644\u0627\u0645", false},      // the Latin word comes first
        {"\u00C9t\u00E9", false},                        // accented Latin
        {"\u05E9\u05DC\u05D5\u05DD", true},             // Hebrew
        {"\xC3\x28 abc", false},                          // a broken byte is no letter
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::Text::FirstLetterRightToLeft(c.text), c.rtl) << c.text;
}

TEST(TextLayout, InvalidUtf8IsReplacedNotFatal) {
    const std::string bad = "ok\xC3\x28\xFF end";
    const auto layout = LayoutText(bad, Plain());
    EXPECT_NE(layout.visibleText.find("\xEF\xBF\xBD"), std::string::npos);
    EXPECT_FALSE(layout.glyphs.empty());
}

} // namespace
