/*
 * Turns requests to play sounds and music into one stereo 16-bit stream, or into text lines when
 * the null device stands in. The SDL device passes requests to its mixer, which only updates
 * channels and voices; SDL's thread later calls back, and the mix reads those same channels and
 * voices, advances them and drops the finished ones. One mutex in the mixer covers both sides.
 * Opening and destroying a device are linked by a list of paused devices, which the next opening
 * closes first.
 */
#include "platform/audio/AudioDevice.hpp"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/async/Log.hpp"

namespace Platform::Audio {

namespace {

// Devices closed while the app ran on: paused, waiting for the next Open (or the process's
// end) to close them, since closing makes SDL's thread play out two buffers' time first.
std::vector<SDL_AudioDeviceID>& Parked() {
    // No lock guards this list, so opening and destroying devices must not overlap on different
    // threads.
    static std::vector<SDL_AudioDeviceID> parked;
    return parked;
}

// Each parked device still holds the audio subsystem reference its Open took, hence one quit per
// device. Emptying the list afterwards keeps an id from being closed twice.
void CloseParked() {
    for (const SDL_AudioDeviceID device : Parked()) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Parked().clear();
}

} // namespace

void NullAudioDevice::PlaySound(const std::string& name, std::shared_ptr<const Pcm>) {
    std::lock_guard lock(_mutex);
    _calls.push_back("sound " + name);
}
void NullAudioDevice::StopAllSounds() {
    std::lock_guard lock(_mutex);
    _calls.push_back("stop all sounds");
}
void NullAudioDevice::StartMusic(VoiceId voice, const std::string& name, std::shared_ptr<const Pcm>,
                                 double loopStart, double loopEnd) {
    std::lock_guard lock(_mutex);
    // For example, voice 7 playing Theme gives "music start 7 Theme loop 1.5..20.5".
    _calls.push_back(fmt::format("music start {} {} loop {}..{}", voice, name, loopStart, loopEnd));
}
void NullAudioDevice::StopMusic(VoiceId voice) {
    std::lock_guard lock(_mutex);
    _calls.push_back(fmt::format("music stop {}", voice));
}
void NullAudioDevice::FadeOutMusic(VoiceId voice, double seconds) {
    std::lock_guard lock(_mutex);
    _calls.push_back(fmt::format("music fade {} {}", voice, seconds));
}
void NullAudioDevice::SetSoundsMuted(bool muted) {
    std::lock_guard lock(_mutex);
    _calls.push_back(fmt::format("sounds muted {}", muted));
}
void NullAudioDevice::SetMusicMuted(bool muted) {
    std::lock_guard lock(_mutex);
    _calls.push_back(fmt::format("music muted {}", muted));
}
std::vector<std::string> NullAudioDevice::Calls() const {
    std::lock_guard lock(_mutex);
    // Returns a copy made under the lock, so the caller can walk it while other threads add lines.
    return _calls;
}
void NullAudioDevice::Clear() {
    std::lock_guard lock(_mutex);
    _calls.clear();
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
    CloseParked();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("no audio: {}", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    // No format changes allowed: SDL converts, so our samples are always 16-bit stereo. The
    // device starts paused, so the callback cannot run before it is set up.
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // 1024 frames at 44100 Hz last about 23 ms, roughly how long a new request may wait for the
    // next mix.
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    // A raw pointer, valid because the object stays at its heap address when the unique_ptr moves,
    // and the destructor pauses the device first.
    want.userdata = device.get();
    SDL_AudioSpec have{};
    device->_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->_device == 0) {
        Log::Warning("no audio device: {}", SDL_GetError());
        // Gives back the reference taken above, since with no device id the destructor parks
        // nothing and CloseParked would never do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device->_device, 0);
    Log::Info("audio: {} at {} Hz", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?",
              kRate);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (_device == 0) return; // never opened
    // Once paused, SDL's thread no longer calls back into this object (a call under way ends
    // first); the device itself is closed later, without waiting here.
    SDL_PauseAudioDevice(_device, 1);
    Parked().push_back(_device);
}

void SdlAudioDevice::PlaySound(const std::string& name, std::shared_ptr<const Pcm> pcm) {
    // Filtered here as well as in the mixer.
    if (!pcm || pcm->frames.empty()) return;
    if (!_mixer.PlaySound(std::move(pcm))) Log::Debug("audio: no free channel for {}", name);
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int length) {
    // SDL gives the length in bytes and a stereo 16-bit frame takes 4, so 4096 bytes are 1024
    // frames.
    static_cast<SdlAudioDevice*>(self)->_mixer.Mix(reinterpret_cast<int16_t*>(stream),
                                                   static_cast<size_t>(length) / 4);
}

// ---- the mix -----------------------------------------------------------------------------------

bool Mixer::PlaySound(std::shared_ptr<const Pcm> pcm) {
    // Nothing to play counts as success, which leaves false to mean that every channel is busy.
    if (!pcm || pcm->frames.empty()) return true;
    std::lock_guard lock(_mutex);
    for (auto& channel : _channels)
        if (!channel.pcm) {
            channel.pcm = std::move(pcm);
            // A freed channel keeps its old position, so it must be rewound here.
            channel.frame = 0;
            return true;
        }
    return false;
}

void Mixer::StopAllSounds() {
    std::lock_guard lock(_mutex);
    for (auto& channel : _channels)
        channel.pcm.reset();
}

int Mixer::SoundsPlaying() const {
    std::lock_guard lock(_mutex);
    int playing = 0;
    for (const auto& channel : _channels)
        if (channel.pcm) ++playing;
    return playing;
}

void Mixer::StartMusic(VoiceId voice, std::shared_ptr<const Pcm> pcm, double loopStart,
                       double loopEnd) {
    if (!pcm) return;
    Voice v{voice, pcm};
    size_t frames = pcm->FrameCount();
    // Seconds become frames at the tune's own rate, capped at its length: 1.5 s at 44100 Hz is
    // frame 66150.
    v.loopStart = std::min(frames, static_cast<size_t>(loopStart * pcm->sampleRate));
    v.loopEnd =
        loopEnd > 0 ? std::min(frames, static_cast<size_t>(loopEnd * pcm->sampleRate)) : frames;
    // An empty or reversed region, such as 10 s to 5 s, falls back to looping the whole tune.
    if (v.loopEnd <= v.loopStart) v.loopStart = 0, v.loopEnd = frames;
    std::lock_guard lock(_mutex);
    _voices.push_back(std::move(v));
}

void Mixer::StopMusic(VoiceId voice) {
    std::lock_guard lock(_mutex);
    // Removes every voice with this id; an unknown id changes nothing.
    _voices.erase(std::remove_if(_voices.begin(), _voices.end(),
                                 [voice](const Voice& v) { return v.id == voice; }),
                  _voices.end());
}

void Mixer::FadeOutMusic(VoiceId voice, double seconds, int sampleRate) {
    std::lock_guard lock(_mutex);
    for (auto& v : _voices)
        if (v.id == voice) {
            // At least 1, because a total of 0 means "not fading" to MixMusic. Two seconds at
            // 44100 Hz give 88200 frames; a repeated call starts again from full gain.
            v.fadeTotal = std::max<size_t>(1, static_cast<size_t>(seconds * sampleRate));
            v.fadeLeft = v.fadeTotal;
        }
}

void Mixer::SetSoundsMuted(bool muted) {
    std::lock_guard lock(_mutex);
    _soundsMuted = muted;
}

void Mixer::SetMusicMuted(bool muted) {
    std::lock_guard lock(_mutex);
    _musicMuted = muted;
}

uint64_t Mixer::MixedFrames() const {
    std::lock_guard lock(_mutex);
    return _mixedFrames;
}

void Mixer::Mix(int16_t* out, size_t frames) {
    // Both passes add to what the buffer holds, so it must start as silence.
    std::memset(out, 0, frames * 2 * sizeof(int16_t));
    std::lock_guard lock(_mutex);
    _mixedFrames += frames;
    MixMusic(out, frames);
    MixSounds(out, frames);
}

// Expects the caller to hold the lock, as MixMusic does; the mutex is not recursive, so locking
// here again would be an error.
void Mixer::MixSounds(int16_t* out, size_t frames) {
    for (auto& channel : _channels) {
        if (!channel.pcm) continue;
        // Cannot wrap below zero, since a channel is freed once its position reaches the end. A
        // 1500-frame sound gives 1024 frames to one mix and 476 to the next.
        const size_t n = std::min(frames, channel.pcm->FrameCount() - channel.frame);
        // SDL's own addition with clipping, as its mixer library did it.
        if (!_soundsMuted)
            SDL_MixAudioFormat(
                reinterpret_cast<uint8_t*>(out),
                reinterpret_cast<const uint8_t*>(channel.pcm->frames.data() + 2 * channel.frame),
                AUDIO_S16SYS, static_cast<uint32_t>(n * 2 * sizeof(int16_t)), SDL_MIX_MAXVOLUME);
        // Advances while muted too, so a muted sound still ends on time and frees its channel.
        channel.frame += n;
        if (channel.frame >= channel.pcm->FrameCount()) channel.pcm.reset();
    }
}

void Mixer::MixMusic(int16_t* out, size_t frames) {
    for (auto& v : _voices) {
        const auto& samples = v.pcm->frames;
        for (size_t i = 0; i < frames; ++i) {
            // Checked before reading, so loopEnd itself is not played. With a loop of 100 to 300,
            // frames 0 to 299 play first, then 100 to 299 repeat.
            if (v.position >= v.loopEnd) v.position = v.loopStart;
            float gain = _musicMuted ? 0.0f : 1.0f;
            if (v.fadeTotal > 0) {
                // A fade of 4 frames uses gains 1, 0.75, 0.5 and 0.25, then 0 for the rest of the
                // buffer.
                gain *= static_cast<float>(v.fadeLeft) / v.fadeTotal;
                if (v.fadeLeft > 0) --v.fadeLeft;
            }
            for (int c = 0; c < 2; ++c) {
                // Summed as int so that 30000 + 10000 reaches the clamp as 40000 and becomes 32767
                // instead of wrapping negative.
                int mixed = out[2 * i + c] + static_cast<int>(samples[2 * v.position + c] * gain);
                out[2 * i + c] = static_cast<int16_t>(std::clamp(mixed, -32768, 32767));
            }
            ++v.position;
        }
    }
    // A finished fade ends its voice.
    _voices.erase(std::remove_if(_voices.begin(), _voices.end(),
                                 [](const Voice& v) { return v.fadeTotal > 0 && v.fadeLeft == 0; }),
                  _voices.end());
}

} // namespace Platform::Audio
