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
