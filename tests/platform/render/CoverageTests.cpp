// A shape's coverage kept as distinct rows equals, level for level, the mask the painter paints
// (as masks were made before): rows shared between the middle of a rounded rectangle and between
// the mirrored halves must come out exactly as painted. Its runs say which pixels are covered and
// which fully.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Coverage.hpp"
#include "platform/render/Painter.hpp"

namespace {

using namespace Platform::Render;

std::vector<uint8_t> Painted(const ShapeKey& key) {
    Bitmap mask(key.width, key.height);
    Painter p(mask);
    const float w = static_cast<float>(key.width), h = static_cast<float>(key.height);
    switch (key.shape) {
    case MaskShape::Rectangle:
        p.FillRoundedRect({0, 0, w, h}, 0, Color::White());
        break;
    case MaskShape::RoundedRectangle:
        p.FillRoundedRect({0, 0, w, h}, static_cast<float>(key.radius), Color::White());
        break;
    case MaskShape::Ellipse:
        p.FillEllipse({w / 2, h / 2}, {w / 2, h / 2}, Color::White());
        break;
    case MaskShape::Ring: {
        const float r = std::min(w, h) / 2;
        const float t = r * key.ring;
        p.StrokeCircle({w / 2, h / 2}, r - t / 2, t, Color::White());
        break;
    }
    }
    std::vector<uint8_t> out(static_cast<size_t>(key.width) * key.height);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = mask.Data()[i * 4 + 3];
    return out;
}

ShapeKey Key(MaskShape shape, int w, int h, int radius = 0, float ring = 0) {
    ShapeKey k;
    k.shape = shape;
    k.width = w;
    k.height = h;
    k.radius = radius;
    k.ring = ring;
    k.thickness = static_cast<int>(ring * 1000);
    return k;
}

TEST(ShapeCoverage, EqualsThePaintedMaskAndItsRunsCoverWhatItCovers) {
    const ShapeKey keys[] = {
        Key(MaskShape::Rectangle, 1, 1),
        Key(MaskShape::Rectangle, 37, 5),
        Key(MaskShape::RoundedRectangle, 535, 301, 30),
        Key(MaskShape::RoundedRectangle, 211, 77, 16),
        Key(MaskShape::RoundedRectangle, 40, 41, 100), // radius past half the size
        Key(MaskShape::RoundedRectangle, 9, 200, 3),
        Key(MaskShape::RoundedRectangle, 120, 120, 0),
        Key(MaskShape::Ellipse, 100, 100),
        Key(MaskShape::Ellipse, 171, 90),
        Key(MaskShape::Ellipse, 3, 2),
        Key(MaskShape::Ring, 180, 180, 0, 0.25f),
        Key(MaskShape::Ring, 201, 131, 0, 0.1f),
        Key(MaskShape::Ring, 64, 64, 0, 1.0f),
    };
    for (const ShapeKey& key : keys) {
        SCOPED_TRACE(std::to_string(static_cast<int>(key.shape)) + " " + std::to_string(key.width) +
                     "x" + std::to_string(key.height) + " r" + std::to_string(key.radius));
        const ShapeCoverage coverage(key);
        const std::vector<uint8_t> painted = Painted(key);
        ASSERT_EQ(coverage.Width(), key.width);
        ASSERT_EQ(coverage.Height(), key.height);
        for (int y = 0; y < key.height; ++y) {
            const uint8_t* row = coverage.Row(y);
            std::vector<char> inRun(static_cast<size_t>(key.width), 0);
            int end = 0;
            for (const auto& run : coverage.Runs(y)) {
                ASSERT_LE(end, run.x0) << "runs in order, apart, at row " << y;
                end = run.x1;
                for (int x = run.x0; x < run.x1; ++x) {
                    inRun[static_cast<size_t>(x)] = 1;
                    if (run.full) {
                        ASSERT_EQ(row[x], 255) << x << "," << y;
                    }
                }
            }
            for (int x = 0; x < key.width; ++x) {
                const uint8_t want = painted[static_cast<size_t>(y) * key.width + x];
                ASSERT_EQ(row[x], want) << "at " << x << "," << y;
                ASSERT_EQ(inRun[static_cast<size_t>(x)] != 0, want != 0) << "at " << x << "," << y;
            }
        }
        // Kept small: a rounded rectangle as its corners' rows and one middle row, any shape
        // as its upper half.
        const size_t most =
            key.shape == MaskShape::RoundedRectangle || key.shape == MaskShape::Rectangle
                ? static_cast<size_t>(std::min(key.radius, key.height / 2) + 3)
                : static_cast<size_t>((key.height + 1) / 2);
        EXPECT_LE(coverage.DistinctRows(), most);
    }
}

} // namespace
