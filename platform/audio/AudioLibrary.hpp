#pragma once
// The app's sounds and music, made from small recipes in code the first time each is played
// (no recorded audio ships with the app). A recipe is a list of notes: a waveform whose pitch
// glides from one frequency to another under an attack and release envelope.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Audio {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

struct Note {
    double start = 0;    // seconds from the start
    double length = 0.1; // seconds
    Waveform wave = Waveform::Sine;
    float fromHz = 440;
    float toHz = 440;
    float volume = 0.5f;
    float attack = 0.005f; // seconds
    float release = 0.05f; // seconds
};

struct Recipe {
    std::vector<Note> notes;
    // Music only: the part that repeats, in seconds (end 0 means the whole tune).
    double loopStart = 0;
    double loopEnd = 0;
    double Length() const;
};

// 16-bit stereo samples.
struct Pcm {
    int sampleRate = 44100;
    std::vector<int16_t> frames; // interleaved left, right
    size_t FrameCount() const { return frames.size() / 2; }
};

// Renders a recipe; noise is seeded, so a sound is the same on every run.
std::shared_ptr<const Pcm> Synthesize(const Recipe& recipe, int sampleRate);

class AudioLibrary {
public:
    // The app's library: the sound and music entries by name.
    static AudioLibrary Default();

    void AddSound(std::string name, Recipe recipe);
    void AddMusic(std::string name, Recipe recipe);
    const Recipe* Sound(const std::string& name) const;
    const Recipe* Music(const std::string& name) const;
    std::vector<std::string> SoundNames() const;
    std::vector<std::string> MusicNames() const;

    // Rendered on first use and kept (and between runs in the process's cache of made things,
    // Storage::GeneratedCache::Process, when there is one).
    std::shared_ptr<const Pcm> Samples(const std::string& name, int sampleRate);

private:
    std::map<std::string, Recipe> _sounds;
    std::map<std::string, Recipe> _music;
    std::map<std::pair<std::string, int>, std::shared_ptr<const Pcm>> _rendered;
};

} // namespace Platform::Audio
