/*
 * Synthesises the default library's sounds and music at a low sample rate and checks that the
 * results are audible, repeatable and reused. Reuse has two levels: a library keeps what it
 * rendered, and a GeneratedCache on disk carries samples from one run to the next. That cache is
 * installed for the whole process, so the test that uses it removes it again at its end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioLibrary.hpp"
#include "platform/storage/GeneratedCache.hpp"
#include "testing/support/TempFolder.hpp"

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
    // Calling Synthesize directly goes past the samples the library keeps, so equal frames show
    // that synthesis itself is repeatable.
    auto a = Synthesize(*library.Sound("ExplodeSoundObject"), 8000);
    auto b = Synthesize(*library.Sound("ExplodeSoundObject"), 8000);
    EXPECT_EQ(a->frames, b->frames);
}

TEST(AudioLibraryTest, ALaterRunReadsTheSamplesItSynthesisedBefore) {
    using Platform::Storage::GeneratedCache;
    Testing::Support::TempFolder temp;
    const auto file = temp.Path() / "generated.bin";
    // The reference is made before a cache is installed, so it cannot come from the file.
    const auto made = Synthesize(*AudioLibrary::Default().Music("ZelkMenuSoundtrack"), 8000);
    // Both turns stand for separate runs: each opens the same file with a new cache and a new
    // library. The first finds nothing stored and saves one entry; the second finds that entry.
    for (int run = 0; run < 2; ++run) {
        GeneratedCache::UseForProcess(std::make_shared<GeneratedCache>(file, "build"));
        EXPECT_EQ(GeneratedCache::Process()->StoredEntries(), run == 0 ? 0u : 1u);
        auto library = AudioLibrary::Default();
        const auto pcm = library.Samples("ZelkMenuSoundtrack", 8000);
        ASSERT_TRUE(pcm);
        EXPECT_EQ(pcm->sampleRate, 8000);
        EXPECT_EQ(pcm->frames, made->frames) << "run " << run;
        GeneratedCache::Process()->Save();
        GeneratedCache::UseForProcess(nullptr);
    }
    // A recipe changed under the same name is synthesised afresh, not read.
    GeneratedCache::UseForProcess(std::make_shared<GeneratedCache>(file, "build"));
    AudioLibrary changed;
    Recipe tune = *AudioLibrary::Default().Music("ZelkMenuSoundtrack");
    // The name stays the same and only the first note's volume changes, so a lookup by name alone
    // would return the old tune.
    tune.notes.front().volume *= 0.5f;
    changed.AddMusic("ZelkMenuSoundtrack", tune);
    EXPECT_EQ(changed.Samples("ZelkMenuSoundtrack", 8000)->frames, Synthesize(tune, 8000)->frames);
    GeneratedCache::UseForProcess(nullptr);
}
