/*
 * Counts how often a picture's painting callback runs, which tells painting from reading a cached
 * copy. The counter and the cache file last for the whole test, while every simulated run gets a
 * new cache object, so pixels pass from one run to the next through the saved file.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/Art.hpp"
#include "platform/storage/GeneratedCache.hpp"
#include "testing/support/TempFolder.hpp"

using namespace Platform::Render;
using Platform::Storage::GeneratedCache;

namespace {

struct PaintedArt : ::testing::Test {
    Testing::Support::TempFolder temp;
    // Declared after temp, because its initializer reads the folder's path.
    const std::filesystem::path file = temp.Path() / "generated.bin";
    int paints = 0;
    Bitmap Paint(const std::string& key, int width, int height) {
        return Art::Painted(key, width, height, [this](Painter& p) {
            ++paints;
            p.FillCircle({8, 8}, 6, Color::Hex(0x3399CC));
            p.Line({2, 14}, {14, 2}, 2, Color(1, 1, 1, 0.5f));
        });
    }
    // As the app does it: a cache for the run, written when it ends.
    void Run(const std::function<void()>& body) {
        // Save has to come before the reset to null, since Process() is how the cache is reached;
        // the reset keeps this cache from staying installed for later tests.
        GeneratedCache::UseForProcess(std::make_shared<GeneratedCache>(file, "build"));
        body();
        GeneratedCache::Process()->Save();
        GeneratedCache::UseForProcess(nullptr);
    }
    // Sizes are compared first: the pixel comparison reads as many bytes from b as a holds.
    static bool SamePixels(const Bitmap& a, const Bitmap& b) {
        return a.Width() == b.Width() && a.Height() == b.Height() &&
               std::equal(a.Data(), a.Data() + a.Pitch() * a.Height(), b.Data());
    }
};

} // namespace

TEST_F(PaintedArt, ALaterRunReadsThePicturePaintedBeforeInsteadOfPaintingIt) {
    const Bitmap uncached = Paint("dot", 16, 16);
    EXPECT_EQ(paints, 1);
    Paint("dot", 16, 16);
    EXPECT_EQ(paints, 2) << "without a cache every call paints";

    Bitmap first, second;
    Run([&] { first = Paint("dot", 16, 16); });
    EXPECT_EQ(paints, 3);
    Run([&] {
        second = Paint("dot", 16, 16);
        Paint("dot", 20, 16); // the same key at another size is painted, not stretched
    });
    // Three paints before this run plus one for 20 by 16; the 16 by 16 call added none.
    EXPECT_EQ(paints, 4);
    EXPECT_TRUE(SamePixels(first, uncached));
    EXPECT_TRUE(SamePixels(second, uncached));
    EXPECT_NE(second.Id(), first.Id()) << "a picture of its own, for the renderer's caches";
}
