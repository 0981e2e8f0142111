#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/Art.hpp"
#include "platform/render/Painter.hpp"

namespace {

using namespace Platform::Render;

float AlphaAt(const Bitmap& bm, int x, int y) { return bm.GetPixel(x, y).a; }

// The least alpha over the pixels whose centres lie within `radius` of `center`.
float LeastAlphaWithin(const Bitmap& bm, Vector2 center, float radius) {
    float least = 1;
    for (int y = 0; y < bm.Height(); ++y)
        for (int x = 0; x < bm.Width(); ++x)
            if (std::hypot(x + 0.5f - center.x, y + 0.5f - center.y) <= radius)
                least = std::min(least, AlphaAt(bm, x, y));
    return least;
}

} // namespace

// Shapes made of pieces that meet edge to edge: the inside is ink everywhere, with no lighter
// lines where the pieces join.
TEST(Painter, PolygonsAreSolidWhereTheirPiecesWouldMeet) {
    struct Probe {
        int x, y;
        float alpha;
    };
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"square", {{10, 10}, {30, 10}, {30, 30}, {10, 30}}, {{20, 20, 1}, {20, 9, 0}, {5, 5, 0}}},
        {"square on half pixels: its edges half covered",
         {{10.5f, 10.5f}, {30.5f, 10.5f}, {30.5f, 30.5f}, {10.5f, 30.5f}},
         {{10, 20, 0.5f}, {30, 20, 0.5f}, {20, 10, 0.5f}, {20, 20, 1}}},
        {"concave arrow", {{4, 4}, {36, 20}, {4, 36}, {16, 20}}, {{20, 20, 1}, {8, 20, 0}}},
        {"crossing outline (non-zero winding fills the middle)",
         {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}},
         {{20, 20, 1}, {3, 3, 0}, {2, 36, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bm(40, 40);
        Painter p(bm);
        p.FillPolygon(c.points, Color::White());
        p.Done();
        for (const auto& probe : c.probes)
            EXPECT_NEAR(AlphaAt(bm, probe.x, probe.y), probe.alpha, 0.07f)
                << "at " << probe.x << "," << probe.y;
    }
    // The star icon: solid out to its inner corners.
    const auto& star = *Art::Icon("star")->GetBitmap();
    EXPECT_GT(LeastAlphaWithin(star, {64, 68}, 20), 0.99f);
}

// A round badge's picture stays inside its circle: nothing drawn past the edge, none of it cut
// straight by the square it is painted in.
TEST(Painter, ClippedPaintingStaysInsideTheCircle) {
    Bitmap bm(40, 40);
    Painter p(bm);
    p.ClipToCircle({20, 20}, 10);
    p.FillRoundedRect({0, 0, 40, 40}, 0, Color::White());
    p.ClearClip();
    p.FillRoundedRect({0, 0, 4, 4}, 0, Color::White());
    p.Done();
    EXPECT_NEAR(AlphaAt(bm, 20, 20), 1, 0.01f);
    EXPECT_NEAR(AlphaAt(bm, 20, 35), 0, 0.01f) << "outside the circle";
    EXPECT_NEAR(AlphaAt(bm, 1, 1), 1, 0.01f) << "painted after the clip was cleared";

    for (int id : {0, 1, 7}) {
        SCOPED_TRACE(id);
        const auto& avatar = *Art::Avatar(id)->GetBitmap();
        float most = 0;
        for (int y = 0; y < avatar.Height(); ++y)
            for (int x = 0; x < avatar.Width(); ++x)
                if (std::hypot(x + 0.5f - 128, y + 0.5f - 128) > 127.5f)
                    most = std::max(most, AlphaAt(avatar, x, y));
        EXPECT_LT(most, 0.01f);
    }
}
