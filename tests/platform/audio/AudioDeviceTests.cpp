#include <gtest/gtest.h>

#include "platform/async/MainLoop.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/AudioManager.hpp"

using namespace Platform::Audio;
using namespace std::chrono_literals;
using Platform::Async::MainLoop;
using Platform::Async::ManualGameClock;

TEST(SdlMixerTest, TheDummyDriverOpensAndMixesMusic) {
    // SDL_AUDIODRIVER=dummy in the tests' environment: a device that plays into nothing.
    MainLoop loop{std::make_shared<ManualGameClock>()};
    auto device = std::shared_ptr<SdlMixerDevice>(SdlMixerDevice::Open());
    if (!device) GTEST_SKIP() << "no audio driver";
    AudioManager audio{device};
    audio.PlaySound("CardFlipSoundObject");
    audio.PlayMusic("ZelkMenuSoundtrack");
    audio.MuteMusic(true);
    audio.FadeOutMusic("ZelkMenuSoundtrack", 0.1);
    loop.Advance(200ms);
    EXPECT_FALSE(audio.IsMusicPlaying("ZelkMenuSoundtrack"));
}
