#pragma once
// Every sound and piece of music the app plays goes through here: it forwards to the audio
// manager, which plays the library's named entries, and keeps the two mute switches on the
// device, applied from the first sound of the run.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/audio/AudioManager.hpp"
#include "rules/gameactions/types/ActionTypes.hpp"

namespace Foundation::Audio {

enum class AudioLibrarySounds : int32_t {
    DissolveSoundObject,
    TaxSoundObject,
    AcceptSoundObject,
    AssassinationSoundObject,
    StealSoundObject,
    BurnCardSoundObject,
    BlockSoundObject,
    ZelkSoundObject,
    ChallengeSoundObject,
    TakeGemSoundObject,
    ExchangeInSoundObject,
    ExchangeOutSoundObject,
    PlayerEliminationSoundObject,
    CoinAnimationSoundObject,
    ActionRequestSoundObject,
    LoseGameSoundObject,
    WinGameSoundObject,
    WOFSoundObject,
    PageSwitchSoundObject,
    LaughSoundObject,
    SizzleSoundObject,
    TossSoundObject,
    ExplodeSoundObject,
    DefuseSoundObject,
    ReliefSoundObject,
    CardFlipSoundObject,
    ShuffleBellSoundObject,
    CardFlickSoundObject,
    CardSoundObject,
    TurnChangeSoundObject,
    GemSoundObject,
    InGameActionSelectSoundObject,
    CardExipireSoundObject,
    CoinSoundObject,
    CoinPurseInSoundObject,
    DragSoundObject,
    ChainBreaktSoundObject,
    LikeOtherNotifSoundObject,
    LikeSelfNotifSoundObject,
    MvpClickSoundObject,
    MvpPopSoundObject,
};

enum class AudioLibraryMusic : int32_t {
    ZelkMenuSoundtrack = 0,
    ZelkGameSoundtrack = 1,
    AnarchistDangerSoundtrack = 2,
    MatchmakingSoundtrack = 3,
};

// The library entry's name ("TaxSoundObject").
std::string AudioEntryName(AudioLibrarySounds sound);
std::string AudioEntryName(AudioLibraryMusic music);

using MusicFileObject = Platform::Audio::MusicHandle;

class IGameAudioPlayer {
public:
    virtual ~IGameAudioPlayer() = default;
    virtual void PlaySound(AudioLibrarySounds sound) = 0;
    virtual MusicFileObject PlayMusic(AudioLibraryMusic music) = 0;
    virtual bool TryStopMusic(AudioLibraryMusic music) = 0;
    virtual bool TryStopMusic(const MusicFileObject& music) = 0;
    virtual void StopAllSounds() = 0;
    virtual void FadeOutMusic(AudioLibraryMusic music, float fadeDuration) = 0;
};

class IGameAudioSetting {
public:
    virtual ~IGameAudioSetting() = default;
    // Saved at once.
    virtual void SetMuteSound(bool state) = 0;
    virtual void SetMuteMusic(bool state) = 0;
    virtual bool GetMuteSoundState() const = 0;
    virtual bool GetMuteMusicState() const = 0;
};

// A sound a view brings with it instead of one of the library's entries; its recipe is made into
// samples the first time it plays. The name keeps it apart from the library's sounds.
struct SoundClip {
    std::string name;
    Platform::Audio::Recipe recipe;
};

// Plays a view's own clips: each once, over what already plays, under the sound switch.
class ISoundClipPlayer {
public:
    virtual ~ISoundClipPlayer() = default;
    virtual void PlayClip(const SoundClip& clip) = 0;
};

class GameAudioManager final : public IGameAudioPlayer,
                               public IGameAudioSetting,
                               public ISoundClipPlayer {
public:
    GameAudioManager(std::shared_ptr<Settings::ClientOfflineDataContainer> settings,
                     std::shared_ptr<Platform::Audio::AudioManager> audio);

    void PlaySound(AudioLibrarySounds sound) override;
    MusicFileObject PlayMusic(AudioLibraryMusic music) override;
    bool TryStopMusic(AudioLibraryMusic music) override;
    bool TryStopMusic(const MusicFileObject& music) override;
    void StopAllSounds() override;
    void FadeOutMusic(AudioLibraryMusic music, float fadeDuration) override;
    void PlayClip(const SoundClip& clip) override;

    void SetMuteSound(bool state) override;
    void SetMuteMusic(bool state) override;
    bool GetMuteSoundState() const override;
    bool GetMuteMusicState() const override;

private:
    std::shared_ptr<Settings::ClientOfflineDataContainer> _settings;
    std::shared_ptr<Platform::Audio::AudioManager> _audio;
};

class AudioUtils {
public:
    static AudioLibrarySounds
    GetSoundEnumByMainAction(GameLogic::GameActions::MainActionType mainActionType);
};

} // namespace Foundation::Audio
