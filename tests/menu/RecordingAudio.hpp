/*
 * Implements the game's audio interface for tests: PlaySound appends to a public list in call
 * order and Count tallies one sound from it, while music calls leave no trace.
 */
#pragma once
// An audio player for tests: it plays nothing and writes down the sounds asked for.

#include <algorithm>
#include <vector>

#include "foundation/audio/GameAudioManager.hpp"

struct RecordingAudio final : Foundation::Audio::IGameAudioPlayer {
    using Sound = Foundation::Audio::AudioLibrarySounds;
    using Music = Foundation::Audio::AudioLibraryMusic;
    // Grows until a test clears it, so Count covers the time since the last clear.
    std::vector<Sound> sounds;
    void PlaySound(Sound sound) override { sounds.push_back(sound); }
    Foundation::Audio::MusicFileObject PlayMusic(Music) override { return {}; }
    bool TryStopMusic(Music) override { return false; }
    bool TryStopMusic(const Foundation::Audio::MusicFileObject&) override { return false; }
    void StopAllSounds() override {}
    void FadeOutMusic(Music, float) override {}
    int Count(Sound sound) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }
};
