#pragma once
// The table's sounds and music: the game's track, faded out while a bomb ticks and played
// again after it, and the local seat's mute toggles.

#include "table/screen/TableServices.hpp"

namespace Scenes::Environment {

class TableAudio {
public:
    explicit TableAudio(const TableServices& services) : _s(services) {}

    void PlaySound(Foundation::Audio::AudioLibrarySounds sound);
    void PlayMusic(Foundation::Audio::AudioLibraryMusic music);
    // The bomb's tick replaces the game's track until it is played again.
    void FadeOutGameTrack();
    // The game's track again, when a bomb had faded it.
    void RestoreGameTrack();
    // Leaving the table.
    void FadeOutOnLeave();
    void SetMuteMusic(bool muted);
    void SetMuteSound(bool muted);

private:
    const TableServices& _s;
    bool _mainTrackFaded = false;
};

} // namespace Scenes::Environment
