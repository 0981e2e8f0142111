/*
 * Exercises the game's audio manager on top of a platform audio manager that plays into a null
 * device. The fixture builds managers over the current settings store and audio object, so a test
 * can replace both and imitate a restart of the app. The remaining checks cover playing and
 * stopping by library name, the match between the enums and the platform's library, and the
 * mapping from game actions to sounds.
 */
#include <gtest/gtest.h>

#include "foundation/audio/GameAudioManager.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "tests/foundation/settings/SettingsFolder.hpp"

using namespace Foundation::Audio;
using Foundation::Settings::ClientOfflineDataContainer;
using GameLogic::GameActions::MainActionType;

namespace {

struct Audio : SettingsFolder {
    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    std::shared_ptr<Platform::Audio::NullAudioDevice> device =
        std::make_shared<Platform::Audio::NullAudioDevice>();
    std::shared_ptr<Platform::Audio::AudioManager> audio =
        std::make_shared<Platform::Audio::AudioManager>(device);
    // Takes whatever `audio` holds at the time of the call, so a test that replaces `audio` has to
    // do so before calling Make again.
    std::shared_ptr<GameAudioManager> Make() {
        return std::make_shared<GameAudioManager>(std::make_shared<ClientOfflineDataContainer>(),
                                                  audio);
    }
};

TEST_F(Audio, MutesAreStoredAndAppliedAtTheNextStart) {
    auto manager = Make();
    EXPECT_FALSE(manager->GetMuteMusicState());
    manager->SetMuteMusic(true);
    EXPECT_TRUE(audio->MusicMuted());
    OpenStore(); // a restart of the app
    // A fresh audio manager starts without the earlier mute, so the muted music seen below can
    // come only from the stored setting that the new game manager applies.
    audio = std::make_shared<Platform::Audio::AudioManager>(device);
    auto restarted = Make();
    EXPECT_TRUE(restarted->GetMuteMusicState());
    EXPECT_TRUE(audio->MusicMuted());
    // The two mutes are stored apart: muting the music must leave the sounds on after the restart.
    EXPECT_FALSE(audio->SoundsMuted());
    restarted->SetMuteSound(true);
    EXPECT_TRUE(audio->SoundsMuted());
    EXPECT_TRUE(restarted->GetMuteSoundState());
}

TEST_F(Audio, EntriesPlayByTheirLibraryNames) {
    auto manager = Make();
    // Stopping a track that is not playing reports false rather than failing.
    EXPECT_FALSE(manager->TryStopMusic(AudioLibraryMusic::MatchmakingSoundtrack));
    manager->PlaySound(AudioLibrarySounds::TaxSoundObject);
    auto music = manager->PlayMusic(AudioLibraryMusic::ZelkMenuSoundtrack);
    EXPECT_TRUE(music);
    EXPECT_TRUE(manager->TryStopMusic(music));
    // The track was started by name and stopped by its handle. Stopping it by name now returns
    // false, so both forms refer to the same playing track.
    EXPECT_FALSE(manager->TryStopMusic(AudioLibraryMusic::ZelkMenuSoundtrack));
    const auto calls = device->Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "sound TaxSoundObject"), calls.end());
    EXPECT_EQ(AudioEntryName(AudioLibrarySounds::MvpPopSoundObject), "MvpPopSoundObject");
    // Pins the value that bounds the loop below. An entry added after 40 needs the bound raised,
    // or it goes unchecked.
    EXPECT_EQ(static_cast<int>(AudioLibrarySounds::MvpPopSoundObject), 40);
    // Every entry exists in the platform's library.
    auto library = Platform::Audio::AudioLibrary::Default();
    for (int i = 0; i <= 40; ++i)
        EXPECT_NE(library.Sound(AudioEntryName(static_cast<AudioLibrarySounds>(i))), nullptr) << i;
    for (int i = 0; i <= 3; ++i)
        EXPECT_NE(library.Music(AudioEntryName(static_cast<AudioLibraryMusic>(i))), nullptr) << i;
}

TEST(AudioUtilsTest, MainActionsMapToTheirSounds) {
    // Actions are given as plain integers so that unmapped values can be tried too: 0 and 42 get
    // the same sound as 7 and 8 instead of an error.
    const std::pair<int, AudioLibrarySounds> cases[] = {
        {1, AudioLibrarySounds::TakeGemSoundObject},
        {2, AudioLibrarySounds::TakeGemSoundObject},
        {3, AudioLibrarySounds::ZelkSoundObject},
        {4, AudioLibrarySounds::TaxSoundObject},
        {5, AudioLibrarySounds::AssassinationSoundObject},
        {6, AudioLibrarySounds::ExchangeOutSoundObject},
        {7, AudioLibrarySounds::StealSoundObject},
        {8, AudioLibrarySounds::StealSoundObject},
        {0, AudioLibrarySounds::StealSoundObject},
        {42, AudioLibrarySounds::StealSoundObject}};
    for (const auto& [action, sound] : cases)
        EXPECT_EQ(AudioUtils::GetSoundEnumByMainAction(static_cast<MainActionType>(action)), sound)
            << action;
}

} // namespace
