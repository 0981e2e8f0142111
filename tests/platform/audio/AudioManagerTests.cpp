/*
 * Checks which calls AudioManager passes on to its device and which it answers by itself.
 * NullAudioDevice records each call it gets as a line of text, so the tests compare whole
 * histories, including the voice numbers given to music. Fades end on the manual clock, which
 * moves only when a test advances it.
 */
#include <gtest/gtest.h>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/audio/AudioManager.hpp"

using namespace Platform::Audio;
using namespace std::chrono_literals;
using namespace Platform::Async;

namespace {
// The device is shared with the manager so that a test can read the recorded calls while the
// manager uses it. Members are built in the order written, so the device exists before the manager
// that takes it.
struct AudioTest : ::testing::Test {
    MainLoop loop{std::make_shared<ManualGameClock>()};
    std::shared_ptr<NullAudioDevice> device = std::make_shared<NullAudioDevice>();
    AudioManager audio{device};
};
} // namespace

TEST_F(AudioTest, CallsReachTheDeviceInOrder) {
    audio.PlaySound("TaxSoundObject");
    auto menu = audio.PlayMusic("ZelkMenuSoundtrack");
    EXPECT_TRUE(menu);
    // The repeated request adds no call to the device, which is why the history below holds a
    // single start for this tune.
    EXPECT_EQ(audio.PlayMusic("ZelkMenuSoundtrack"), menu); // already playing: same handle
    auto danger = audio.PlayMusic("AnarchistDangerSoundtrack");
    EXPECT_TRUE(audio.TryStopMusic(menu));
    // The handle is spent after the first stop. A stop that returns false leaves no line in the
    // history either.
    EXPECT_FALSE(audio.TryStopMusic(menu));
    EXPECT_FALSE(audio.TryStopMusic("MatchmakingSoundtrack")); // not playing: nothing changes
    EXPECT_TRUE(audio.TryStopMusic("AnarchistDangerSoundtrack"));
    audio.StopAllSounds();
    // The expected line takes its loop points from the recipe, so retuning this piece does not
    // break the test.
    const auto* recipe = audio.Library().Music("ZelkMenuSoundtrack");
    ASSERT_NE(recipe, nullptr);
    EXPECT_GT(recipe->loopStart, 0);
    EXPECT_GT(recipe->loopEnd, recipe->loopStart);
    EXPECT_EQ(device->Calls(),
              (std::vector<std::string>{"sound TaxSoundObject",
                                        fmt::format("music start 1 ZelkMenuSoundtrack loop {}..{}",
                                                    recipe->loopStart, recipe->loopEnd),
                                        "music start 2 AnarchistDangerSoundtrack loop 1.2..3.6",
                                        "music stop 1", "music stop 2", "stop all sounds"}));
    (void)danger;
}

TEST_F(AudioTest, FadeOutEndsTheMusicAfterItsTime) {
    audio.PlayMusic("ZelkGameSoundtrack");
    EXPECT_TRUE(audio.FadeOutMusic("ZelkGameSoundtrack", 0.5));
    EXPECT_FALSE(audio.FadeOutMusic("MatchmakingSoundtrack", 0.5));
    loop.Advance(499ms);
    EXPECT_TRUE(audio.IsMusicPlaying("ZelkGameSoundtrack"));
    // Starting it again while it fades starts it anew rather than reviving the fading one.
    auto again = audio.PlayMusic("ZelkGameSoundtrack");
    // Completes the 500 ms of the first voice's fade. The name still counts as playing because the
    // second voice, started during the fade, carries it.
    loop.Advance(1ms);
    EXPECT_TRUE(audio.IsMusicPlaying("ZelkGameSoundtrack"));
    EXPECT_TRUE(audio.TryStopMusic(again));
    EXPECT_FALSE(audio.IsMusicPlaying("ZelkGameSoundtrack"));
    // The history is start 1, fade 1, start 2, stop 1 when the fade ends, and stop 2 from the
    // handle. The old voice's end must not take the new one with it.
    auto calls = device->Calls();
    EXPECT_EQ(calls[1], "music fade 1 0.5");
    EXPECT_EQ(calls[3], "music stop 1");
    EXPECT_EQ(calls[4], "music stop 2");
}

TEST_F(AudioTest, MutedSoundsAreNotPlayedAndMutedMusicKeepsPlaying) {
    audio.MuteSounds(true);
    audio.MuteMusic(true);
    // This sound is dropped for good: the history shows only the one played after unmuting. Music
    // is different, as its start reaches the device even while muted.
    audio.PlaySound("CoinSoundObject");
    audio.PlayMusic("MatchmakingSoundtrack");
    EXPECT_TRUE(audio.IsMusicPlaying("MatchmakingSoundtrack"));
    audio.MuteSounds(false);
    audio.PlaySound("CoinSoundObject");
    EXPECT_EQ(device->Calls(),
              (std::vector<std::string>{"sounds muted true", "music muted true",
                                        "music start 1 MatchmakingSoundtrack loop 2.24..4.48",
                                        "sounds muted false", "sound CoinSoundObject"}));
}

TEST_F(AudioTest, UnknownNamesAreLoggedAndIgnored) {
    Platform::Log::ScopedCapture log;
    audio.PlaySound("NoSuchSound");
    // An unknown name gives an empty handle, and the device hears nothing of it.
    EXPECT_FALSE(audio.PlayMusic("NoSuchMusic"));
    EXPECT_TRUE(device->Calls().empty());
    EXPECT_TRUE(log.Sink().Contains("no sound named NoSuchSound"));
}
