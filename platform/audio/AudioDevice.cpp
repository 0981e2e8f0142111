#include "platform/audio/AudioDevice.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/async/Log.hpp"

namespace Platform::Audio {

namespace {

// SDL_mixer is opened with the first device, not linked: it brings a dozen codec and synthesiser
// libraries that every start of the app (headless ones too) would otherwise load.
struct MixerFunctions {
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_GetChunk) GetChunk = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_HookMusic) HookMusic = nullptr;
    decltype(&::Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
};

template <typename F> bool Find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

struct LoadedMixer {
    MixerFunctions functions;
    std::string error; // why it could not be loaded, if it could not
    bool ok = false;
};

const LoadedMixer& LoadMixer() {
    static const LoadedMixer loaded = [] {
        LoadedMixer out;
        void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            out.error = why ? why : "cannot open libSDL2_mixer";
            return out;
        }
        MixerFunctions& m = out.functions;
        out.ok = Find(library, "Mix_AllocateChannels", m.AllocateChannels) &&
                 Find(library, "Mix_CloseAudio", m.CloseAudio) &&
                 Find(library, "Mix_FreeChunk", m.FreeChunk) &&
                 Find(library, "Mix_GetChunk", m.GetChunk) &&
                 Find(library, "Mix_HaltChannel", m.HaltChannel) &&
                 Find(library, "Mix_HookMusic", m.HookMusic) &&
                 Find(library, "Mix_OpenAudioDevice", m.OpenAudioDevice) &&
                 Find(library, "Mix_PlayChannel", m.PlayChannel) &&
                 Find(library, "Mix_Playing", m.Playing) &&
                 Find(library, "Mix_QuickLoad_RAW", m.QuickLoad_RAW) &&
                 Find(library, "Mix_Volume", m.Volume);
        if (!out.ok) out.error = "libSDL2_mixer lacks a function this device uses";
        return out;
    }();
    return loaded;
}

// Only a device that opened (so the library is loaded) calls these.
const MixerFunctions& Mixer() { return LoadMixer().functions; }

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
    return _calls;
}
void NullAudioDevice::Clear() {
    std::lock_guard lock(_mutex);
    _calls.clear();
}

// A mixer chunk over samples that must outlive it.
struct SdlMixerDevice::Chunk {
    std::shared_ptr<const Pcm> pcm;
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mixer().FreeChunk(chunk);
    }
};

std::unique_ptr<SdlMixerDevice> SdlMixerDevice::Open() {
    if (const auto& mixer = LoadMixer(); !mixer.ok) {
        Log::Warning("no audio: {}", mixer.error);
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("no audio: {}", SDL_GetError());
        return nullptr;
    }
    // No format changes allowed: SDL converts, so our samples are always 16-bit stereo.
    if (Mixer().OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        Log::Warning("no audio device: {}", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mixer().AllocateChannels(16);
    std::unique_ptr<SdlMixerDevice> device(new SdlMixerDevice());
    Mixer().HookMusic(&SdlMixerDevice::MixMusic, device.get());
    Log::Info("audio: {} at {} Hz", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?",
              kRate);
    return device;
}

SdlMixerDevice::~SdlMixerDevice() {
    Mixer().HookMusic(nullptr, nullptr);
    Mixer().HaltChannel(-1);
    _chunks.clear();
    Mixer().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerDevice::PlaySound(const std::string& name, std::shared_ptr<const Pcm> pcm) {
    if (!pcm || pcm->frames.empty()) return;
    // Chunks of finished sounds are dropped once no channel plays them.
    _chunks.erase(std::remove_if(_chunks.begin(), _chunks.end(),
                                 [](const std::shared_ptr<Chunk>& c) {
                                     for (int i = 0; i < Mixer().AllocateChannels(-1); ++i)
                                         if (Mixer().Playing(i) && Mixer().GetChunk(i) == c->chunk)
                                             return false;
                                     return true;
                                 }),
                  _chunks.end());
    auto chunk = std::make_shared<Chunk>();
    chunk->pcm = pcm;
    chunk->chunk =
        Mixer().QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm->frames.data())),
                              static_cast<Uint32>(pcm->frames.size() * sizeof(int16_t)));
    if (!chunk->chunk) return;
    chunk->chunk->volume = _soundsMuted ? 0 : MIX_MAX_VOLUME;
    if (Mixer().PlayChannel(-1, chunk->chunk, 0) < 0) {
        Log::Debug("audio: no free channel for {}", name);
        return;
    }
    _chunks.push_back(std::move(chunk));
}

void SdlMixerDevice::StopAllSounds() { Mixer().HaltChannel(-1); }

void SdlMixerDevice::StartMusic(VoiceId voice, const std::string&, std::shared_ptr<const Pcm> pcm,
                                double loopStart, double loopEnd) {
    if (!pcm) return;
    Voice v{voice, pcm};
    size_t frames = pcm->FrameCount();
    v.loopStart = std::min(frames, static_cast<size_t>(loopStart * pcm->sampleRate));
    v.loopEnd =
        loopEnd > 0 ? std::min(frames, static_cast<size_t>(loopEnd * pcm->sampleRate)) : frames;
    if (v.loopEnd <= v.loopStart) v.loopStart = 0, v.loopEnd = frames;
    std::lock_guard lock(_mutex);
    _voices.push_back(std::move(v));
}

void SdlMixerDevice::StopMusic(VoiceId voice) {
    std::lock_guard lock(_mutex);
    _voices.erase(std::remove_if(_voices.begin(), _voices.end(),
                                 [voice](const Voice& v) { return v.id == voice; }),
                  _voices.end());
}

void SdlMixerDevice::FadeOutMusic(VoiceId voice, double seconds) {
    std::lock_guard lock(_mutex);
    for (auto& v : _voices)
        if (v.id == voice) {
            v.fadeTotal = std::max<size_t>(1, static_cast<size_t>(seconds * kRate));
            v.fadeLeft = v.fadeTotal;
        }
}

void SdlMixerDevice::SetSoundsMuted(bool muted) {
    _soundsMuted = muted;
    Mixer().Volume(-1, muted ? 0 : MIX_MAX_VOLUME);
}

void SdlMixerDevice::SetMusicMuted(bool muted) {
    std::lock_guard lock(_mutex);
    _musicMuted = muted;
}

uint64_t SdlMixerDevice::MixedFrames() const {
    std::lock_guard lock(_mutex);
    return _mixedFrames;
}

void SdlMixerDevice::MixMusic(void* self, uint8_t* stream, int length) {
    std::memset(stream, 0, static_cast<size_t>(length));
    static_cast<SdlMixerDevice*>(self)->Mix(reinterpret_cast<int16_t*>(stream),
                                            static_cast<size_t>(length) / 4);
}

void SdlMixerDevice::Mix(int16_t* out, size_t frames) {
    std::lock_guard lock(_mutex);
    _mixedFrames += frames;
    for (auto& v : _voices) {
        const auto& samples = v.pcm->frames;
        for (size_t i = 0; i < frames; ++i) {
            if (v.position >= v.loopEnd) v.position = v.loopStart;
            float gain = _musicMuted ? 0.0f : 1.0f;
            if (v.fadeTotal > 0) {
                gain *= static_cast<float>(v.fadeLeft) / v.fadeTotal;
                if (v.fadeLeft > 0) --v.fadeLeft;
            }
            for (int c = 0; c < 2; ++c) {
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
