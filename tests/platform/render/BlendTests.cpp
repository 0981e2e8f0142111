// The compositor's own rows of OVER and ADD against pixman's on the same pixels: equal to the
// bit, for every kind of row it composes (pixels, one pixel, coverage levels through a table),
// over lengths that end inside and outside a group of four, with opaque, empty and translucent
// sources mixed.
#include <gtest/gtest.h>

#include <pixman.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "platform/render/Blend.hpp"
#include "platform/render/Premultiplied.hpp"

namespace {

using namespace Platform::Render;

// A premultiplied pixel: opaque, empty or translucent about equally often.
uint32_t RandomPixel(std::mt19937& random) {
    const uint32_t kind = random() % 3;
    const uint32_t a = kind == 0 ? 255 : kind == 1 ? 0 : random() % 256;
    auto channel = [&] { return a == 0 ? 0u : random() % (a + 1); };
    return (a << 24) | (channel() << 16) | (channel() << 8) | channel();
}

std::vector<uint32_t> RandomRow(std::mt19937& random, int n) {
    std::vector<uint32_t> row(static_cast<size_t>(n));
    for (auto& p : row)
        p = RandomPixel(random);
    return row;
}

pixman_image_t* Wrap(std::vector<uint32_t>& row) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(row.size()), 1, row.data(),
                                    static_cast<int>(row.size()) * 4);
}

// pixman composites `source` (a row, or one pixel when it holds one) onto `dest`.
void PixmanComposite(std::vector<uint32_t> source, std::vector<uint32_t>& dest, bool add) {
    pixman_image_t* dst = Wrap(dest);
    pixman_image_t* src = nullptr;
    if (source.size() == 1) {
        const uint32_t p = source[0];
        auto wide = [](uint32_t v) { return static_cast<uint16_t>((v & 0xFF) * 257); };
        const pixman_color_t c{wide(p >> 16), wide(p >> 8), wide(p), wide(p >> 24)};
        src = pixman_image_create_solid_fill(&c);
    } else {
        src = Wrap(source);
    }
    pixman_image_composite32(add ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0,
                             0, static_cast<int>(dest.size()), 1);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}

TEST(Blend, RowsComposeAsPixmanDoes) {
    std::mt19937 random(11);
    struct Case {
        const char* what;
        bool add;
        bool solid;
        bool levels;
    };
    const Case cases[] = {
        {"over", false, false, false},          {"add", true, false, false},
        {"over one pixel", false, true, false}, {"add one pixel", true, true, false},
        {"over levels", false, false, true},    {"add levels", true, false, true},
    };
    for (const Case& c : cases) {
        for (int n : {1, 3, 4, 7, 64, 301}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(n) + " pixels");
            for (int round = 0; round < 20; ++round) {
                const std::vector<uint32_t> dest = RandomRow(random, n);
                std::vector<uint32_t> source = RandomRow(random, c.solid ? 1 : n);
                std::vector<uint8_t> levels;
                std::vector<uint32_t> table;
                if (c.levels) {
                    // A colour's table as shapes and glyphs use it, levels mostly 0 and 255.
                    table.resize(256);
                    std::vector<uint8_t> ramp(256);
                    for (int i = 0; i < 256; ++i)
                        ramp[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
                    const Modulation m{255, 255, 255, static_cast<uint8_t>(random() % 256), c.add};
                    PremultiplyCoverage(ramp.data(), 256, static_cast<uint8_t>(random()),
                                        static_cast<uint8_t>(random()),
                                        static_cast<uint8_t>(random()), m, table.data());
                    levels.resize(static_cast<size_t>(n));
                    for (auto& l : levels) {
                        const uint32_t k = random() % 4;
                        l = k == 0 ? 0 : k == 1 ? 255 : static_cast<uint8_t>(random());
                    }
                    for (int i = 0; i < n; ++i)
                        source[static_cast<size_t>(i)] = table[levels[static_cast<size_t>(i)]];
                }
                std::vector<uint32_t> expected = dest, ours = dest;
                PixmanComposite(source, expected, c.add);
                if (c.levels)
                    (c.add ? Blend::AddLevels : Blend::OverLevels)(ours.data(), levels.data(), n,
                                                                   table.data());
                else if (c.solid)
                    (c.add ? Blend::AddSolid : Blend::OverSolid)(ours.data(), n, source[0]);
                else
                    (c.add ? Blend::Add : Blend::Over)(ours.data(), source.data(), n);
                ASSERT_EQ(ours, expected);
            }
        }
    }
}

} // namespace
