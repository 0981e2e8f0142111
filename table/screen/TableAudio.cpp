/*
 * Passes the table's sound, music and mute requests to the audio services, skipping a service that
 * is absent, and remembers whether a bomb faded the game's track.
 */
#include "table/screen/TableAudio.hpp"

namespace Scenes::Environment {

using namespace Foundation::Audio;

void TableAudio::PlaySound(AudioLibrarySounds sound) {
    if (_s.gameAudioPlayer) _s.gameAudioPlayer->PlaySound(sound);
}

void TableAudio::PlayMusic(AudioLibraryMusic music) {
    if (music == AudioLibraryMusic::ZelkGameSoundtrack) _mainTrackFaded = false;
    if (_s.gameAudioPlayer) _s.gameAudioPlayer->PlayMusic(music);
}

void TableAudio::FadeOutGameTrack() {
    if (_s.gameAudioPlayer)
        _s.gameAudioPlayer->FadeOutMusic(AudioLibraryMusic::ZelkGameSoundtrack, 0.5f);
    _mainTrackFaded = true;
}

void TableAudio::RestoreGameTrack() {
    // PlayMusic clears the flag, so a second call does nothing until the next bomb; FadeOutOnLeave
    // does not set it, so its fade does not count here.
    if (_mainTrackFaded) PlayMusic(AudioLibraryMusic::ZelkGameSoundtrack);
}

void TableAudio::FadeOutOnLeave() {
    if (_s.gameAudioPlayer)
        _s.gameAudioPlayer->FadeOutMusic(AudioLibraryMusic::ZelkGameSoundtrack, 1);
}

void TableAudio::SetMuteMusic(bool muted) {
    if (_s.gameAudioSetting) _s.gameAudioSetting->SetMuteMusic(muted);
}

void TableAudio::SetMuteSound(bool muted) {
    if (_s.gameAudioSetting) _s.gameAudioSetting->SetMuteSound(muted);
}

} // namespace Scenes::Environment
