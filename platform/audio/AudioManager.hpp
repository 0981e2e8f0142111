#pragma once
// Plays the library's named sounds and music: a sound once, music with its loop region under
// a handle, stops, fades, and separate mute switches for sounds and music (muted music keeps
// playing silently, so unmuting resumes it where it is). Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/async/Lifetime.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/AudioLibrary.hpp"

namespace Platform::Audio {

// Music that is playing; empty when nothing was started.
struct MusicHandle {
    VoiceId voice = 0;
    std::string name;
    explicit operator bool() const { return voice != 0; }
    bool operator==(const MusicHandle&) const = default;
};

class AudioManager {
public:
    // Without a device, SDL2's audio device when it opens, otherwise the null device.
    explicit AudioManager(std::shared_ptr<IAudioDevice> device = nullptr,
                          AudioLibrary library = AudioLibrary::Default());
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    void PlaySound(const std::string& name);
    // Starts the music (or returns the handle of it when it already plays).
    MusicHandle PlayMusic(const std::string& name);
    // Stop at once; false when it was not playing.
    bool TryStopMusic(const std::string& name);
    bool TryStopMusic(const MusicHandle& handle);
    void StopAllSounds();
    // Fades out over `seconds` on the loop's clock; false when it was not playing.
    bool FadeOutMusic(const std::string& name, double seconds);

    void MuteSounds(bool muted);
    void MuteMusic(bool muted);
    bool SoundsMuted() const { return _soundsMuted; }
    bool MusicMuted() const { return _musicMuted; }
    bool IsMusicPlaying(const std::string& name) const;

    IAudioDevice& Device() { return *_device; }
    AudioLibrary& Library() { return _library; }

private:
    struct Playing {
        std::string name;
        uint64_t fadeTimer = 0;
    };
    void Stop(VoiceId voice);

    std::shared_ptr<IAudioDevice> _device;
    AudioLibrary _library;
    std::map<VoiceId, Playing> _playing;
    VoiceId _nextVoice = 1;
    bool _soundsMuted = false;
    bool _musicMuted = false;
    Async::Lifetime _alive;
};

} // namespace Platform::Audio
