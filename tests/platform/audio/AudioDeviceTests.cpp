/*
 * Feeds small hand-made sample lists through a Mixer and checks the exact frames that come out,
 * then opens the SDL device itself. Time in the mixer tests is counted in mixed frames, so every
 * MixLeft call moves all voices on and the order of calls decides the expected values. The SDL
 * tests check that music, muting and fading work on an opened device and that devices can follow
 * one another; they are skipped when none opens.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/async/MainLoop.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/AudioManager.hpp"

using namespace Platform::Audio;
using namespace std::chrono_literals;
using namespace Platform::Async;

namespace {

// Stereo samples with the same value on both sides.
std::shared_ptr<const Pcm> Samples(std::vector<int16_t> mono) {
    // Frames are interleaved left, right, so n mono values become n frames but 2n entries in the
    // vector.
    auto pcm = std::make_shared<Pcm>();
    for (int16_t v : mono) {
        pcm->frames.push_back(v);
        pcm->frames.push_back(v);
    }
    return pcm;
}

// The left side of `frames` mixed frames.
std::vector<int16_t> MixLeft(Mixer& mixer, size_t frames) {
    std::vector<int16_t> out(frames * 2, 7); // not silence: the mix clears it
    mixer.Mix(out.data(), frames);
    std::vector<int16_t> left;
    for (size_t i = 0; i < frames; ++i)
        left.push_back(out[2 * i]);
    return left;
}

} // namespace

TEST(Mixer, SoundsAddOverTheMusicWithClippingAndFreeTheirChannelWhenDone) {
    Mixer mixer;
    // The first two sums, 40000 and -40000, do not fit 16 bits and are held at 32767 and -32768.
    // Then 100 + 5 gives 105, and in the fourth frame the three-frame sound is over, which leaves
    // the music's 100 alone.
    mixer.StartMusic(1, Samples({20000, -20000, 100, 100}), 0, 0);
    ASSERT_TRUE(mixer.PlaySound(Samples({20000, -20000, 5})));
    EXPECT_EQ(MixLeft(mixer, 4), (std::vector<int16_t>{32767, -32768, 105, 100}));
    EXPECT_EQ(mixer.SoundsPlaying(), 0);
    EXPECT_EQ(mixer.MixedFrames(), 4u);
}

TEST(Mixer, EveryChannelBusyDropsTheSound) {
    Mixer mixer;
    for (int i = 0; i < Mixer::kChannels; ++i)
        ASSERT_TRUE(mixer.PlaySound(Samples({1, 1})));
    EXPECT_FALSE(mixer.PlaySound(Samples({1})));
    // Each busy channel adds 1 to the first frame, so the sum equals the channel count. The
    // refused sound adds nothing.
    EXPECT_EQ(MixLeft(mixer, 1), std::vector<int16_t>{Mixer::kChannels});
    // Plays the second and last frame of every sound, which frees the channels.
    MixLeft(mixer, 1);
    EXPECT_EQ(mixer.SoundsPlaying(), 0);
    EXPECT_TRUE(mixer.PlaySound(Samples({1}))) << "finished sounds free their channels";
    mixer.StopAllSounds();
    EXPECT_EQ(mixer.SoundsPlaying(), 0);
}

TEST(Mixer, MusicRepeatsItsLoopAndMutesFadesAndStops) {
    Mixer mixer;
    // 8 frames at 4 frames a second: the loop is frames 4 to 6.
    auto pcm = std::make_shared<Pcm>(*Samples({0, 1, 2, 3, 4, 5, 6, 7}));
    pcm->sampleRate = 4;
    mixer.StartMusic(1, pcm, 1.0, 1.5);
    // The loop's end is exclusive: after frame 5 comes frame 4 again. Ten frames end on a 5, so
    // the two muted frames below use up 4 and 5, and the next audible ones are 4 and 5.
    EXPECT_EQ(MixLeft(mixer, 10), (std::vector<int16_t>{0, 1, 2, 3, 4, 5, 4, 5, 4, 5}));
    mixer.SetMusicMuted(true);
    EXPECT_EQ(MixLeft(mixer, 2), (std::vector<int16_t>{0, 0})) << "muted music plays on silently";
    mixer.SetMusicMuted(false);
    mixer.SetSoundsMuted(true);
    mixer.PlaySound(Samples({100}));
    EXPECT_EQ(MixLeft(mixer, 1), std::vector<int16_t>{4}) << "muted sounds are not heard";
    EXPECT_EQ(mixer.SoundsPlaying(), 0) << "but they end on time";
    mixer.FadeOutMusic(1, 0.5, 4); // two frames
    // The gain falls from 1 to 0 over two frames: 5 at full level, 4 at half gives 2, then
    // silence.
    EXPECT_EQ(MixLeft(mixer, 3), (std::vector<int16_t>{5, 2, 0}));
    mixer.StartMusic(2, Samples({9}), 0, 0);
    mixer.StopMusic(2);
    EXPECT_EQ(MixLeft(mixer, 1), std::vector<int16_t>{0}) << "faded and stopped voices are gone";
}

TEST(SdlAudioTest, TheDummyDriverOpensAndMixesMusic) {
    // SDL_AUDIODRIVER=dummy in the tests' environment: a device that plays into nothing.
    MainLoop loop{std::make_shared<ManualGameClock>()};
    auto device = std::shared_ptr<SdlAudioDevice>(SdlAudioDevice::Open());
    if (!device) GTEST_SKIP() << "no audio driver";
    AudioManager audio{device};
    audio.PlaySound("CardFlipSoundObject");
    audio.PlayMusic("ZelkMenuSoundtrack");
    audio.MuteMusic(true);
    audio.FadeOutMusic("ZelkMenuSoundtrack", 0.1);
    // The manual clock jumps past the 0.1 second fade, so no real time is spent waiting.
    loop.Advance(200ms);
    EXPECT_FALSE(audio.IsMusicPlaying("ZelkMenuSoundtrack"));
}

TEST(SdlAudioTest, AClosedDeviceMakesWayForTheNextOne) {
    // Each device goes out of scope at the end of its turn, before the next one is opened,
    // possibly with its sound still unfinished.
    for (int i = 0; i < 3; ++i) {
        auto device = SdlAudioDevice::Open();
        if (!device) GTEST_SKIP() << "no audio driver";
        device->PlaySound("beep", Samples({1, 2, 3}));
    }
}
