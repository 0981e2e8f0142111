#pragma once
// Where sound goes: SDL2_mixer on a real (or dummy) audio device, or a null device that only
// records what it was asked to do. SDL2_mixer mixes on its own thread; the voices it reads
// belong to the device object and are guarded by its own lock, never the app's state.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioLibrary.hpp"

namespace Platform::Audio {

using VoiceId = uint64_t;

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    // The rate samples must be made at; 0 when the device takes no samples (null device).
    virtual int SampleRate() const = 0;
    virtual void PlaySound(const std::string& name, std::shared_ptr<const Pcm> pcm) = 0;
    virtual void StopAllSounds() = 0;
    // Plays `pcm` from the start, then repeats [loopStart, loopEnd) seconds for ever.
    virtual void StartMusic(VoiceId voice, const std::string& name, std::shared_ptr<const Pcm> pcm,
                            double loopStart, double loopEnd) = 0;
    virtual void StopMusic(VoiceId voice) = 0;
    virtual void FadeOutMusic(VoiceId voice, double seconds) = 0;
    virtual void SetSoundsMuted(bool muted) = 0;
    virtual void SetMusicMuted(bool muted) = 0;
};

// Records each call as a line ("sound TaxSoundObject", "music start 1 ZelkMenuSoundtrack").
class NullAudioDevice final : public IAudioDevice {
public:
    int SampleRate() const override { return 0; }
    void PlaySound(const std::string& name, std::shared_ptr<const Pcm> pcm) override;
    void StopAllSounds() override;
    void StartMusic(VoiceId voice, const std::string& name, std::shared_ptr<const Pcm> pcm,
                    double loopStart, double loopEnd) override;
    void StopMusic(VoiceId voice) override;
    void FadeOutMusic(VoiceId voice, double seconds) override;
    void SetSoundsMuted(bool muted) override;
    void SetMusicMuted(bool muted) override;

    std::vector<std::string> Calls() const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _calls;
};

// SDL2_mixer: sounds on mixer channels, music through a hook that plays each tune with its
// loop region and fade. Open() fails (returns null) where there is no audio device.
class SdlMixerDevice final : public IAudioDevice {
public:
    static std::unique_ptr<SdlMixerDevice> Open();
    ~SdlMixerDevice() override;

    int SampleRate() const override { return kRate; }
    void PlaySound(const std::string& name, std::shared_ptr<const Pcm> pcm) override;
    void StopAllSounds() override;
    void StartMusic(VoiceId voice, const std::string& name, std::shared_ptr<const Pcm> pcm,
                    double loopStart, double loopEnd) override;
    void StopMusic(VoiceId voice) override;
    void FadeOutMusic(VoiceId voice, double seconds) override;
    void SetSoundsMuted(bool muted) override;
    void SetMusicMuted(bool muted) override;

    // Frames of music mixed so far (the mixer thread counts them).
    uint64_t MixedFrames() const;

private:
    static constexpr int kRate = 44100;
    SdlMixerDevice() = default;
    static void MixMusic(void* self, uint8_t* stream, int length);
    void Mix(int16_t* out, size_t frames);

    struct Voice {
        VoiceId id;
        std::shared_ptr<const Pcm> pcm;
        size_t position = 0;
        size_t loopStart = 0;
        size_t loopEnd = 0;
        size_t fadeTotal = 0;
        size_t fadeLeft = 0;
    };
    struct Chunk;
    mutable std::mutex _mutex; // shared with the mixer thread
    std::vector<Voice> _voices;
    bool _musicMuted = false;
    uint64_t _mixedFrames = 0;
    std::vector<std::shared_ptr<Chunk>> _chunks;
    bool _soundsMuted = false;
};

} // namespace Platform::Audio
