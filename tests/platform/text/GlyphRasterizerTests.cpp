#include <gtest/gtest.h>

#include "platform/text/GlyphRasterizer.hpp"
#include "platform/text/TextLayout.hpp"

namespace {

using namespace Platform::Text;

TEST(GlyphRasterizer, CachesCoverageBySize) {
    GlyphRasterizer r;
    const auto& face = FontLibrary::Default().Face(FontScript::Latin, FontStyle::Regular);
    LayoutSettings plain;
    plain.fontSize = 40;
    plain.wrap = false;
    const auto layout = LayoutText("A", plain);
    const auto& small = r.Get(face, layout.glyphs[0].glyphId, 16);
    const auto& large = r.Get(face, layout.glyphs[0].glyphId, 64);
    EXPECT_GT(large.height, small.height);
    EXPECT_EQ(r.CachedCount(), 2u);
    r.Get(face, layout.glyphs[0].glyphId, 16);
    EXPECT_EQ(r.CachedCount(), 2u);
}

} // namespace

namespace {

// The ink box is what the glyph rasterizer covers: a cap sits on the baseline and reaches about
// three quarters of the size, a descender goes below it, a space inks nothing.
TEST(FontFace, InkBoxesFollowTheGlyphsShape) {
    const auto& face =
        Platform::Text::FontLibrary::Default().Face(Platform::Text::FontScript::Latin,
                                                    Platform::Text::FontStyle::Regular);
    Platform::Text::LayoutSettings plain;
    plain.fontSize = 100;
    plain.wrap = false;
    const auto layout = Platform::Text::LayoutText("H p", plain);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    const auto cap = face.Ink(layout.glyphs[0].glyphId, 100);
    EXPECT_NEAR(cap.yMin, 0, 1);
    EXPECT_GT(cap.yMax, 60);
    EXPECT_LT(cap.yMax, 90);
    EXPECT_GT(cap.xMax - cap.xMin, 40);
    EXPECT_TRUE(face.Ink(layout.glyphs[1].glyphId, 100).Empty());
    const auto descender = face.Ink(layout.glyphs[2].glyphId, 50);
    EXPECT_LT(descender.yMin, -5);
    EXPECT_NEAR(face.Ink(layout.glyphs[2].glyphId, 100).yMin, 2 * descender.yMin, 0.5);
}

} // namespace
