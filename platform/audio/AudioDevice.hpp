#pragma once
// Where sound goes: SDL2's audio device (a real or dummy one), or a null device that only
// records what it was asked to do. SDL calls for samples on its own thread; the voices it mixes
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

// The mix SDL's thread asks for: sounds on a fixed set of channels (a sound takes the first free
// one; with none free it is dropped), music voices that play each tune with its loop region and
// fade. Music is laid down first, the sounds added over it, each with clipping. Thread-safe.
class Mixer {
public:
    static constexpr int kChannels = 16;

    // False when every channel is busy.
    bool PlaySound(std::shared_ptr<const Pcm> pcm);
    void StopAllSounds();
    void StartMusic(VoiceId voice, std::shared_ptr<const Pcm> pcm, double loopStart,
                    double loopEnd);
    void StopMusic(VoiceId voice);
    void FadeOutMusic(VoiceId voice, double seconds, int sampleRate);
    void SetSoundsMuted(bool muted);
    void SetMusicMuted(bool muted);

    // Fills `frames` stereo frames.
    void Mix(int16_t* out, size_t frames);
    // Frames mixed so far, and the sounds playing now.
    uint64_t MixedFrames() const;
    int SoundsPlaying() const;

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const Pcm> pcm;
        size_t position = 0;
        size_t loopStart = 0;
        size_t loopEnd = 0;
        size_t fadeTotal = 0;
        size_t fadeLeft = 0;
    };
    struct Channel {
        std::shared_ptr<const Pcm> pcm; // none: free
        size_t frame = 0;
    };
    void MixMusic(int16_t* out, size_t frames);
    void MixSounds(int16_t* out, size_t frames);

    mutable std::mutex _mutex; // shared with the audio thread
    std::vector<Voice> _voices;
    Channel _channels[kChannels];
    bool _musicMuted = false;
    bool _soundsMuted = false;
    uint64_t _mixedFrames = 0;
};

// SDL2's audio device with the mixer above; nothing beyond SDL2 is loaded for it. Open() fails
// (returns null) where there is no audio device. Closing does not wait for SDL to play out its
// buffers: the device is paused (nothing of this object is read after that) and closed by the
// next Open, or by the end of the process.
class SdlAudioDevice final : public IAudioDevice {
public:
    static std::unique_ptr<SdlAudioDevice> Open();
    ~SdlAudioDevice() override;

    int SampleRate() const override { return kRate; }
    void PlaySound(const std::string& name, std::shared_ptr<const Pcm> pcm) override;
    void StopAllSounds() override { _mixer.StopAllSounds(); }
    void StartMusic(VoiceId voice, const std::string&, std::shared_ptr<const Pcm> pcm,
                    double loopStart, double loopEnd) override {
        _mixer.StartMusic(voice, std::move(pcm), loopStart, loopEnd);
    }
    void StopMusic(VoiceId voice) override { _mixer.StopMusic(voice); }
    void FadeOutMusic(VoiceId voice, double seconds) override {
        _mixer.FadeOutMusic(voice, seconds, kRate);
    }
    void SetSoundsMuted(bool muted) override { _mixer.SetSoundsMuted(muted); }
    void SetMusicMuted(bool muted) override { _mixer.SetMusicMuted(muted); }

    const Mixer& Mix() const { return _mixer; }

private:
    static constexpr int kRate = 44100;
    SdlAudioDevice() = default;
    static void Callback(void* self, uint8_t* stream, int length);

    uint32_t _device = 0;
    Mixer _mixer;
};

} // namespace Platform::Audio
