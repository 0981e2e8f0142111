#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioLibrary.hpp"

using namespace Platform::Audio;

TEST(AudioLibraryTest, EveryEntryRendersAudibleRepeatableSamples) {
    auto library = AudioLibrary::Default();
    EXPECT_EQ(library.SoundNames().size(), 41u);
    EXPECT_EQ(library.MusicNames().size(), 4u);
    for (const auto& name : library.SoundNames()) {
        SCOPED_TRACE(name);
        auto pcm = library.Samples(name, 8000);
        ASSERT_TRUE(pcm);
        ASSERT_FALSE(pcm->frames.empty());
        int peak = 0;
        for (auto s : pcm->frames)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 1000);
        EXPECT_EQ(library.Samples(name, 8000), pcm); // rendered once
    }
    auto a = Synthesize(*library.Sound("ExplodeSoundObject"), 8000);
    auto b = Synthesize(*library.Sound("ExplodeSoundObject"), 8000);
    EXPECT_EQ(a->frames, b->frames);
}
