/*
 * Turns requests by name into calls on an audio device, taking samples from the library at the
 * device's rate. Each started tune gets a voice number and an entry in _playing, which the handle,
 * stop and fade methods all consult. Stop is the single place where an entry is removed, whether
 * at once or when a fade's timer fires.
 */
#include "platform/audio/AudioManager.hpp"

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"

namespace Platform::Audio {

AudioManager::AudioManager(std::shared_ptr<IAudioDevice> device, AudioLibrary library)
    : _device(std::move(device)), _library(std::move(library)) {
    if (!_device) _device = SdlAudioDevice::Open();
    // From here on _device is set, so the other methods use it without a check.
    if (!_device) _device = std::make_shared<NullAudioDevice>();
}

AudioManager::~AudioManager() {
    if (auto* loop = Async::MainLoop::TryCurrent())
        for (auto& [voice, playing] : _playing)
            if (playing.fadeTimer) loop->CancelTimer(playing.fadeTimer);
}

void AudioManager::PlaySound(const std::string& name) {
    // Checked before the mute switch, so a wrong name is logged even while sounds are muted.
    if (!_library.Sound(name)) {
        Log::Warning("audio: no sound named {}", name);
        return;
    }
    if (_soundsMuted) return;
    int rate = _device->SampleRate();
    // A device reporting no positive rate gets the name with null samples, and nothing is rendered
    // for it.
    _device->PlaySound(name, rate > 0 ? _library.Samples(name, rate) : nullptr);
}

MusicHandle AudioManager::PlayMusic(const std::string& name) {
    const Recipe* recipe = _library.Music(name);
    if (!recipe) {
        Log::Warning("audio: no music named {}", name);
        return {};
    }
    // A voice that is fading out does not count as playing here, so asking for its tune again
    // starts a new voice beside it.
    for (auto& [voice, playing] : _playing)
        if (playing.name == name && playing.fadeTimer == 0) return {voice, name};
    // Numbering starts at 1, which leaves 0 to mean an empty handle.
    VoiceId voice = _nextVoice++;
    int rate = _device->SampleRate();
    _device->StartMusic(voice, name, rate > 0 ? _library.Samples(name, rate) : nullptr,
                        recipe->loopStart,
                        recipe->loopEnd > 0 ? recipe->loopEnd : recipe->Length());
    _playing[voice] = Playing{name};
    return {voice, name};
}

// Does nothing for a voice already gone. A pending fade is cancelled first so that its timer does
// not fire for a stopped voice.
void AudioManager::Stop(VoiceId voice) {
    auto it = _playing.find(voice);
    if (it == _playing.end()) return;
    if (it->second.fadeTimer)
        if (auto* loop = Async::MainLoop::TryCurrent()) loop->CancelTimer(it->second.fadeTimer);
    _playing.erase(it);
    _device->StopMusic(voice);
}

bool AudioManager::TryStopMusic(const std::string& name) {
    bool stopped = false;
    for (auto it = _playing.begin(); it != _playing.end();) {
        auto voice = it->first;
        bool match = it->second.name == name;
        // Stop erases the entry, so the iterator has to move on before that.
        ++it;
        if (match) {
            Stop(voice);
            stopped = true;
        }
    }
    return stopped;
}

bool AudioManager::TryStopMusic(const MusicHandle& handle) {
    // Only the voice number is compared; an empty handle holds 0, which no entry has.
    if (!_playing.count(handle.voice)) return false;
    Stop(handle.voice);
    return true;
}

void AudioManager::StopAllSounds() { _device->StopAllSounds(); }

bool AudioManager::FadeOutMusic(const std::string& name, double seconds) {
    bool any = false;
    for (auto& [voice, playing] : _playing) {
        // Voices already fading keep their timer, so a second call for them alone returns false.
        if (playing.name != name || playing.fadeTimer) continue;
        any = true;
        if (seconds <= 0) {
            // Posted rather than called, because Stop would erase from the map this loop is
            // walking.
            _alive.Post([this, voice] { Stop(voice); });
            continue;
        }
        _device->FadeOutMusic(voice, seconds);
        playing.fadeTimer = Async::MainLoop::Current().ScheduleAfter(
            Async::Seconds(seconds), _alive.Guard([this, voice = voice] {
                // The timer has fired by now, so its id is cleared to keep Stop from cancelling
                // it.
                if (auto it = _playing.find(voice); it != _playing.end()) it->second.fadeTimer = 0;
                Stop(voice);
            }));
    }
    return any;
}

void AudioManager::MuteSounds(bool muted) {
    _soundsMuted = muted;
    _device->SetSoundsMuted(muted);
}

// Unlike the sound switch, this one does not hold back PlayMusic; a tune started while muted still
// gets a voice.
void AudioManager::MuteMusic(bool muted) {
    _musicMuted = muted;
    _device->SetMusicMuted(muted);
}

// Music that is fading out still counts as playing until its voice is stopped.
bool AudioManager::IsMusicPlaying(const std::string& name) const {
    for (auto& [voice, playing] : _playing)
        if (playing.name == name) return true;
    return false;
}

} // namespace Platform::Audio
