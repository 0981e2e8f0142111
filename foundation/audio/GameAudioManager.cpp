/*
 * Translates sound and music enum values into library entry names and passes them to the audio
 * manager, which does the actual playing. The mute switches live in two places, the audio manager
 * and the saved settings; the constructor copies the saved state over, and each setter updates
 * both. A view's own clips skip the enums and are added to the library under their own names when
 * first played.
 */
#include "foundation/audio/GameAudioManager.hpp"

#include "platform/async/Log.hpp"

namespace Foundation::Audio {

using Settings::ClientOfflineDataContainer;

namespace {
// Indexed by the enum's value, so the order has to match AudioLibrarySounds exactly: value 1 is
// TaxSoundObject in both. A member added to the enum needs its name at the same place here. The
// strings are lookup keys, so their spelling has to stay equal to the library's.
constexpr const char* SoundNames[] = {
    "DissolveSoundObject",
    "TaxSoundObject",
    "AcceptSoundObject",
    "AssassinationSoundObject",
    "StealSoundObject",
    "BurnCardSoundObject",
    "BlockSoundObject",
    "ZelkSoundObject",
    "ChallengeSoundObject",
    "TakeGemSoundObject",
    "ExchangeInSoundObject",
    "ExchangeOutSoundObject",
    "PlayerEliminationSoundObject",
    "CoinAnimationSoundObject",
    "ActionRequestSoundObject",
    "LoseGameSoundObject",
    "WinGameSoundObject",
    "WOFSoundObject",
    "PageSwitchSoundObject",
    "LaughSoundObject",
    "SizzleSoundObject",
    "TossSoundObject",
    "ExplodeSoundObject",
    "DefuseSoundObject",
    "ReliefSoundObject",
    "CardFlipSoundObject",
    "ShuffleBellSoundObject",
    "CardFlickSoundObject",
    "CardSoundObject",
    "TurnChangeSoundObject",
    "GemSoundObject",
    "InGameActionSelectSoundObject",
    "CardExipireSoundObject",
    "CoinSoundObject",
    "CoinPurseInSoundObject",
    "DragSoundObject",
    "ChainBreaktSoundObject",
    "LikeOtherNotifSoundObject",
    "LikeSelfNotifSoundObject",
    "MvpClickSoundObject",
    "MvpPopSoundObject",
};
constexpr const char* MusicNames[] = {"ZelkMenuSoundtrack", "ZelkGameSoundtrack",
                                      "AnarchistDangerSoundtrack", "MatchmakingSoundtrack"};
} // namespace

std::string AudioEntryName(AudioLibrarySounds sound) {
    // A negative value becomes a huge size_t, so the one comparison below catches both ends of the
    // range and gives an empty name.
    const auto index = static_cast<size_t>(sound);
    return index < std::size(SoundNames) ? SoundNames[index] : std::string();
}

std::string AudioEntryName(AudioLibraryMusic music) {
    const auto index = static_cast<size_t>(music);
    return index < std::size(MusicNames) ? MusicNames[index] : std::string();
}

GameAudioManager::GameAudioManager(std::shared_ptr<ClientOfflineDataContainer> settings,
                                   std::shared_ptr<Platform::Audio::AudioManager> audio)
    : _settings(std::move(settings)), _audio(std::move(audio)) {
    _audio->MuteSounds(_settings->SoundMuted());
    _audio->MuteMusic(_settings->MusicMuted());
}

void GameAudioManager::PlaySound(AudioLibrarySounds sound) {
    _audio->PlaySound(AudioEntryName(sound));
}

MusicFileObject GameAudioManager::PlayMusic(AudioLibraryMusic music) {
    return _audio->PlayMusic(AudioEntryName(music));
}

bool GameAudioManager::TryStopMusic(AudioLibraryMusic music) {
    return _audio->TryStopMusic(AudioEntryName(music));
}

// Stops the piece behind a handle from PlayMusic, where the overload above goes by entry name.
bool GameAudioManager::TryStopMusic(const MusicFileObject& music) {
    return _audio->TryStopMusic(music);
}

void GameAudioManager::StopAllSounds() { _audio->StopAllSounds(); }

void GameAudioManager::FadeOutMusic(AudioLibraryMusic music, float fadeDuration) {
    // A fade that throws is only logged, so a screen change that asks for one carries on.
    try {
        _audio->FadeOutMusic(AudioEntryName(music), fadeDuration);
    } catch (const std::exception& e) {
        Platform::Log::Debug("music fade ignored: {}", e.what());
    }
}

void GameAudioManager::PlayClip(const SoundClip& clip) {
    if (clip.name.empty()) return;
    auto& library = _audio->Library();
    // The name decides what is heard: a second clip with a known name plays the recipe registered
    // first, and a library entry's name plays that entry. Each different clip therefore needs its
    // own name.
    if (!library.Sound(clip.name)) library.AddSound(clip.name, clip.recipe);
    _audio->PlaySound(clip.name);
}

void GameAudioManager::SetMuteSound(bool state) {
    _audio->MuteSounds(state);
    _settings->SetSoundMuted(state);
}

void GameAudioManager::SetMuteMusic(bool state) {
    _audio->MuteMusic(state);
    _settings->SetMusicMuted(state);
}

// Both getters read the saved settings, not the audio manager, so a mute set directly on the audio
// manager would not show here.
bool GameAudioManager::GetMuteSoundState() const { return _settings->SoundMuted(); }
bool GameAudioManager::GetMuteMusicState() const { return _settings->MusicMuted(); }

AudioLibrarySounds
AudioUtils::GetSoundEnumByMainAction(GameLogic::GameActions::MainActionType mainActionType) {
    using GameLogic::GameActions::MainActionType;
    switch (mainActionType) {
    case MainActionType::Income:
    case MainActionType::ForeignAid:
        return AudioLibrarySounds::TakeGemSoundObject;
    case MainActionType::Zelk:
        return AudioLibrarySounds::ZelkSoundObject;
    case MainActionType::Tax:
        return AudioLibrarySounds::TaxSoundObject;
    case MainActionType::Assassinate:
        return AudioLibrarySounds::AssassinationSoundObject;
    case MainActionType::Exchange:
        return AudioLibrarySounds::ExchangeOutSoundObject;
    // Any action not listed above gets the steal sound, including one added to the enum later.
    default:
        return AudioLibrarySounds::StealSoundObject;
    }
}

} // namespace Foundation::Audio
