/*
 * Turns named lists of notes into stereo samples and keeps both the lists and the results. Default
 * fills the two maps, sounds and music, with recipes built through the N and Tune helpers. Samples
 * is the way from a name to audio: it looks in the memory map first, then finds the recipe and
 * hands it to Render, which consults the process cache and calls Synthesize only when nothing
 * usable is stored there. Synthesize depends on nothing but the recipe and the rate, which is what
 * lets a stored result stand in for a new one.
 */
#include "platform/audio/AudioLibrary.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "platform/storage/GeneratedCache.hpp"

namespace Platform::Audio {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// One sample of a waveform at a phase counted in cycles, not radians. Square, saw and noise are
// scaled to 0.6 or 0.7, while sine and triangle reach full amplitude. Noise ignores the phase and
// takes the next value from the caller's generator.
float Wave(Waveform wave, double phase, std::minstd_rand& noise) {
    // Only the position within the cycle matters, so a phase of 2.25 gives 0.25.
    double p = phase - std::floor(phase);
    switch (wave) {
    case Waveform::Sine:
        return static_cast<float>(std::sin(kTwoPi * p));
    case Waveform::Square:
        return p < 0.5 ? 0.6f : -0.6f;
    case Waveform::Triangle:
        // Rises from -1 at p = 0 to 1 at p = 0.5, then falls back: p = 0.75 gives 3 - 3 = 0.
        return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    case Waveform::Saw:
        return static_cast<float>(2 * p - 1) * 0.7f;
    case Waveform::Noise:
        return std::uniform_real_distribution<float>(-1, 1)(noise) * 0.6f;
    }
    return 0;
}

// Shorthand for a note with the attack fixed at 5 ms. Equal from and to values hold the pitch
// steady; different ones make it glide.
Note N(double start, double length, Waveform wave, float from, float to, float volume,
       float release = 0.05f) {
    return Note{start, length, wave, from, to, volume, 0.005f, release};
}

// Equal-tempered pitch of a note counted in semitones from A4.
float Pitch(int semitones) { return 440.0f * std::pow(2.0f, semitones / 12.0f); }

// A looping tune: a two-bar intro, then a loop of arpeggiated chords with a bass line.
Recipe Tune(double beat, const std::vector<std::vector<int>>& chords, Waveform lead, float volume,
            int bassOctaveShift) {
    // Needs at least one chord, and at least one tone in each, since the first chord and each
    // chord's first tone are read unconditionally.
    Recipe recipe;
    double t = 0;
    auto bar = [&](const std::vector<int>& chord, bool withLead) {
        for (int step = 0; step < 4; ++step) {
            // The bass repeats the chord's first tone on each beat, lowered by whole octaves: -9
            // with a shift of 2 becomes -33, about 65 Hz. It lasts 0.9 of a beat, so there is a
            // short gap before the next one.
            recipe.notes.push_back(N(t + step * beat, beat * 0.9, Waveform::Triangle,
                                     Pitch(chord[0] - 12 * bassOctaveShift),
                                     Pitch(chord[0] - 12 * bassOctaveShift), volume * 0.8f, 0.08f));
            if (withLead) {
                // The lead walks up the chord one tone per beat and wraps around, so a three-tone
                // chord plays its first tone again on the fourth beat. It sounds an octave above
                // the written tone.
                int tone = chord[step % chord.size()];
                recipe.notes.push_back(N(t + step * beat, beat * 0.7, lead, Pitch(tone + 12),
                                         Pitch(tone + 12), volume * 0.5f, 0.1f));
            }
        }
        t += 4 * beat;
    };
    bar(chords[0], false);
    bar(chords[0], false);
    // The intro is heard once because the loop starts after it. With a beat of 0.3 and four
    // chords, a bar is 1.2 s, so the loop runs from 2.4 s to 7.2 s.
    recipe.loopStart = t;
    for (auto& chord : chords)
        bar(chord, true);
    recipe.loopEnd = t;
    return recipe;
}
} // namespace

// Notes may be in any order and may overlap, so the latest end is searched for. The loop end
// counts too: a tune's last note stops a little before its bar does, and without that rest the
// loop would come round early. An empty recipe gives 0.
double Recipe::Length() const {
    double end = 0;
    for (auto& note : notes)
        end = std::max(end, note.start + note.length);
    return std::max(end, loopEnd);
}

std::shared_ptr<const Pcm> Synthesize(const Recipe& recipe, int sampleRate) {
    auto pcm = std::make_shared<Pcm>();
    pcm->sampleRate = sampleRate;
    // Rounded up so that a partial last frame still has a place: 3307.5 frames become 3308.
    size_t frames = static_cast<size_t>(std::ceil(recipe.Length() * sampleRate));
    std::vector<float> mix(frames, 0.0f);
    // One generator serves all the notes of a call, so reordering or resizing noise notes changes
    // the samples of the noise notes after them.
    std::minstd_rand noise(12345);
    for (auto& note : recipe.notes) {
        size_t first = static_cast<size_t>(note.start * sampleRate);
        size_t count = static_cast<size_t>(note.length * sampleRate);
        double phase = 0;
        for (size_t i = 0; i < count && first + i < frames; ++i) {
            double t = static_cast<double>(i) / sampleRate;
            double progress = note.length > 0 ? t / note.length : 1;
            // The glide is linear in hertz: from 900 to 200 Hz, the midpoint is 550 Hz.
            double hz = note.fromHz + (note.toHz - note.fromHz) * progress;
            // The phase is summed frame by frame so that the wave stays continuous while the pitch
            // moves. Multiplying the current frequency by t instead would sweep the heard pitch
            // twice as far as the note asks.
            phase += hz / sampleRate;
            double envelope = 1;
            if (t < note.attack) envelope = t / note.attack;
            double left = note.length - t;
            // The release counts back from the note's end: a 0.5 s note with a 0.3 s release
            // begins to fall at 0.2 s and is at a third by 0.4 s. Taking the smaller value lets
            // attack and release overlap in a very short note.
            if (left < note.release) envelope = std::min(envelope, left / note.release);
            // Added, not assigned, so that overlapping notes sound together.
            mix[first + i] +=
                Wave(note.wave, phase, noise) * note.volume * static_cast<float>(envelope);
        }
    }
    pcm->frames.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        // Overlapping notes can sum beyond 1, and the clamp keeps the scaled value within 16 bits.
        // Full level maps to 32000, slightly under the type's limit of 32767.
        float v = std::clamp(mix[i], -1.0f, 1.0f);
        auto sample = static_cast<int16_t>(v * 32000);
        pcm->frames[2 * i] = sample;
        pcm->frames[2 * i + 1] = sample;
    }
    return pcm;
}

// A recipe added under a name already in this map replaces the earlier one.
void AudioLibrary::AddSound(std::string name, Recipe recipe) {
    _sounds[std::move(name)] = std::move(recipe);
}

void AudioLibrary::AddMusic(std::string name, Recipe recipe) {
    _music[std::move(name)] = std::move(recipe);
}

// The pointer leads into the map, so it stays good while the entry exists, even as others are
// added. An unknown name gives null.
const Recipe* AudioLibrary::Sound(const std::string& name) const {
    auto it = _sounds.find(name);
    return it == _sounds.end() ? nullptr : &it->second;
}

const Recipe* AudioLibrary::Music(const std::string& name) const {
    auto it = _music.find(name);
    return it == _music.end() ? nullptr : &it->second;
}

// Names come out in sorted order, because the map is ordered by name.
std::vector<std::string> AudioLibrary::SoundNames() const {
    std::vector<std::string> names;
    for (auto& [name, recipe] : _sounds)
        names.push_back(name);
    return names;
}

std::vector<std::string> AudioLibrary::MusicNames() const {
    std::vector<std::string> names;
    for (auto& [name, recipe] : _music)
        names.push_back(name);
    return names;
}

namespace {

// The key a rendering is kept under between runs: the recipe itself, not only its name.
std::string StoredKey(const std::string& name, const Recipe& recipe, int sampleRate) {
    std::vector<uint8_t> bytes;
    // Appends a value's raw bytes. Fields are listed one by one below, so a new field in Note has
    // to be added there as well, or changing it would still find the old rendering.
    auto add = [&bytes](const auto& value) {
        const auto* at = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), at, at + sizeof value);
    };
    for (const Note& n : recipe.notes) {
        add(n.start), add(n.length), add(static_cast<int>(n.wave)), add(n.fromHz), add(n.toHz);
        add(n.volume), add(n.attack), add(n.release);
    }
    // The loop end can lengthen the rendering through Length, so it has to affect the key.
    add(recipe.loopStart), add(recipe.loopEnd);
    return fmt::format("pcm/{}@{}#{:016x}", name, sampleRate,
                       Storage::GeneratedChecksum(bytes.data(), bytes.size()));
}

// Synthesised once per build: later runs read the samples from the process's cache.
std::shared_ptr<const Pcm> Render(const std::string& name, const Recipe& recipe, int sampleRate) {
    auto* cache = Storage::GeneratedCache::Process();
    if (!cache) return Synthesize(recipe, sampleRate);
    const std::string key = StoredKey(name, recipe, sampleRate);
    // An entry is used only if it has the asked rate, two channels and whole four-byte frames.
    // Anything else falls through to a new synthesis, put under the same key.
    if (auto entry = cache->Get(key);
        entry && entry->dims[0] == static_cast<uint32_t>(sampleRate) && entry->dims[1] == 2 &&
        entry->bytes.size() % (2 * sizeof(int16_t)) == 0) {
        auto pcm = std::make_shared<Pcm>();
        pcm->sampleRate = sampleRate;
        pcm->frames.resize(entry->bytes.size() / sizeof(int16_t));
        std::memcpy(pcm->frames.data(), entry->bytes.data(), entry->bytes.size());
        return pcm;
    }
    auto pcm = Synthesize(recipe, sampleRate);
    // Samples are stored as they lie in memory, matching the plain copy made when they are read
    // back.
    const auto* bytes = reinterpret_cast<const uint8_t*>(pcm->frames.data());
    cache->Put(key, {{static_cast<uint32_t>(sampleRate), 2},
                     std::vector<uint8_t>(bytes, bytes + pcm->frames.size() * sizeof(int16_t))});
    return pcm;
}

} // namespace

// Renderings are kept per name and rate, and callers share one read-only buffer. A sound wins over
// music of the same name. An unknown name gives null and is not remembered, so it can be found
// once added.
std::shared_ptr<const Pcm> AudioLibrary::Samples(const std::string& name, int sampleRate) {
    auto key = std::make_pair(name, sampleRate);
    if (auto it = _rendered.find(key); it != _rendered.end()) return it->second;
    const Recipe* recipe = Sound(name);
    if (!recipe) recipe = Music(name);
    if (!recipe) return nullptr;
    auto pcm = Render(name, *recipe, sampleRate);
    _rendered[key] = pcm;
    return pcm;
}

AudioLibrary AudioLibrary::Default() {
    using W = Waveform;
    AudioLibrary library;
    // Leaves both loop bounds at 0, so a cue's length comes from its notes alone.
    auto one = [&](const char* name, std::vector<Note> notes) {
        library.AddSound(name, Recipe{std::move(notes)});
    };
    // Short cues: glides for motion, chords for outcomes, noise for impacts and paper.
    one("DissolveSoundObject",
        {N(0, 0.5, W::Noise, 0, 0, 0.3f, 0.4f), N(0, 0.5, W::Sine, 900, 200, 0.2f, 0.3f)});
    one("TaxSoundObject",
        {N(0, 0.08, W::Square, 988, 988, 0.3f), N(0.08, 0.15, W::Square, 1319, 1319, 0.3f, 0.1f)});
    // The second note enters 10 ms before the first ends, when the first has already faded to a
    // fifth, so the two join without a gap.
    one("AcceptSoundObject",
        {N(0, 0.1, W::Sine, 660, 660, 0.4f), N(0.09, 0.16, W::Sine, 880, 880, 0.4f, 0.1f)});
    one("AssassinationSoundObject",
        {N(0, 0.25, W::Saw, 800, 90, 0.5f, 0.15f), N(0, 0.12, W::Noise, 0, 0, 0.3f)});
    one("StealSoundObject", {N(0, 0.18, W::Triangle, 300, 900, 0.4f, 0.08f)});
    one("BurnCardSoundObject",
        {N(0, 0.6, W::Noise, 0, 0, 0.35f, 0.5f), N(0, 0.3, W::Saw, 200, 80, 0.2f, 0.2f)});
    one("BlockSoundObject", {N(0, 0.12, W::Square, 220, 180, 0.45f, 0.08f)});
    one("ZelkSoundObject",
        {N(0, 0.4, W::Saw, 110, 55, 0.5f, 0.3f), N(0, 0.2, W::Noise, 0, 0, 0.4f, 0.15f)});
    one("ChallengeSoundObject",
        {N(0, 0.1, W::Square, 523, 523, 0.35f), N(0.1, 0.2, W::Square, 415, 415, 0.35f, 0.15f)});
    one("TakeGemSoundObject", {N(0, 0.12, W::Sine, 1568, 2093, 0.35f, 0.1f)});
    one("ExchangeInSoundObject", {N(0, 0.2, W::Triangle, 400, 800, 0.35f, 0.1f)});
    one("ExchangeOutSoundObject", {N(0, 0.2, W::Triangle, 800, 400, 0.35f, 0.1f)});
    one("PlayerEliminationSoundObject", {N(0, 0.7, W::Saw, 330, 110, 0.45f, 0.4f)});
    one("CoinAnimationSoundObject", {N(0, 0.06, W::Square, 1976, 1976, 0.25f, 0.03f),
                                     N(0.06, 0.1, W::Square, 2637, 2637, 0.25f, 0.06f)});
    one("ActionRequestSoundObject",
        {N(0, 0.15, W::Sine, 784, 784, 0.35f), N(0.15, 0.15, W::Sine, 988, 988, 0.35f)});
    one("LoseGameSoundObject",
        {N(0, 0.3, W::Triangle, 392, 392, 0.4f), N(0.3, 0.3, W::Triangle, 330, 330, 0.4f),
         N(0.6, 0.6, W::Triangle, 262, 247, 0.4f, 0.4f)});
    one("WinGameSoundObject",
        {N(0, 0.15, W::Square, 523, 523, 0.3f), N(0.15, 0.15, W::Square, 659, 659, 0.3f),
         N(0.3, 0.15, W::Square, 784, 784, 0.3f), N(0.45, 0.5, W::Square, 1047, 1047, 0.3f, 0.3f)});
    one("WOFSoundObject", {N(0, 0.05, W::Square, 1200, 1200, 0.25f, 0.02f)});
    one("PageSwitchSoundObject",
        {N(0, 0.12, W::Noise, 0, 0, 0.2f, 0.1f), N(0, 0.1, W::Sine, 500, 700, 0.15f)});
    one("LaughSoundObject",
        {N(0, 0.1, W::Triangle, 500, 420, 0.35f), N(0.13, 0.1, W::Triangle, 520, 430, 0.35f),
         N(0.26, 0.12, W::Triangle, 540, 400, 0.35f)});
    one("SizzleSoundObject", {N(0, 1.0, W::Noise, 0, 0, 0.2f, 0.3f)});
    one("TossSoundObject", {N(0, 0.3, W::Sine, 300, 700, 0.3f, 0.1f)});
    one("ExplodeSoundObject",
        {N(0, 0.9, W::Noise, 0, 0, 0.6f, 0.8f), N(0, 0.5, W::Sine, 120, 40, 0.5f, 0.4f)});
    one("DefuseSoundObject",
        {N(0, 0.2, W::Sine, 900, 300, 0.35f, 0.1f), N(0.2, 0.3, W::Noise, 0, 0, 0.15f, 0.25f)});
    one("ReliefSoundObject", {N(0, 0.5, W::Sine, 440, 330, 0.35f, 0.3f)});
    one("CardFlipSoundObject", {N(0, 0.07, W::Noise, 0, 0, 0.35f, 0.05f)});
    // The second tone is 1.5 times the first, a fifth above, at half the volume.
    one("ShuffleBellSoundObject",
        {N(0, 0.8, W::Sine, 1760, 1760, 0.3f, 0.7f), N(0, 0.8, W::Sine, 2640, 2640, 0.15f, 0.6f)});
    one("CardFlickSoundObject", {N(0, 0.04, W::Noise, 0, 0, 0.4f, 0.03f)});
    one("CardSoundObject",
        {N(0, 0.09, W::Noise, 0, 0, 0.3f, 0.07f), N(0, 0.05, W::Sine, 250, 200, 0.2f)});
    one("TurnChangeSoundObject",
        {N(0, 0.2, W::Sine, 587, 587, 0.3f, 0.15f), N(0.1, 0.25, W::Sine, 880, 880, 0.25f, 0.2f)});
    one("GemSoundObject", {N(0, 0.15, W::Sine, 2093, 2349, 0.3f, 0.12f)});
    one("InGameActionSelectSoundObject", {N(0, 0.06, W::Square, 660, 660, 0.3f, 0.04f)});
    one("CardExipireSoundObject", {N(0, 0.4, W::Saw, 500, 150, 0.3f, 0.3f)});
    one("CoinSoundObject", {N(0, 0.08, W::Square, 1760, 1760, 0.25f, 0.04f),
                            N(0.07, 0.15, W::Square, 2349, 2349, 0.25f, 0.12f)});
    one("CoinPurseInSoundObject",
        {N(0, 0.25, W::Noise, 0, 0, 0.25f, 0.2f), N(0, 0.1, W::Square, 1500, 1500, 0.15f)});
    one("DragSoundObject", {N(0, 0.15, W::Noise, 0, 0, 0.15f, 0.1f)});
    one("ChainBreaktSoundObject",
        {N(0, 0.15, W::Square, 1800, 900, 0.3f, 0.1f), N(0.05, 0.3, W::Noise, 0, 0, 0.3f, 0.25f)});
    one("LikeOtherNotifSoundObject",
        {N(0, 0.12, W::Sine, 988, 988, 0.3f), N(0.12, 0.2, W::Sine, 1319, 1319, 0.3f, 0.15f)});
    // Starts on the pitch where the previous cue ends, so the two notifications differ by register
    // but share the rising shape.
    one("LikeSelfNotifSoundObject",
        {N(0, 0.12, W::Sine, 1319, 1319, 0.3f), N(0.12, 0.2, W::Sine, 1760, 1760, 0.3f, 0.15f)});
    one("MvpClickSoundObject", {N(0, 0.05, W::Square, 880, 880, 0.3f, 0.03f)});
    one("MvpPopSoundObject", {N(0, 0.15, W::Sine, 400, 1200, 0.35f, 0.1f)});

    // Chords as semitones from A4 (so -9 is C4).
    library.AddMusic(
        "ZelkMenuSoundtrack",
        Tune(0.3, {{-9, -5, -2}, {-4, 0, 3}, {-7, -3, 0}, {-2, 2, 5}}, W::Triangle, 0.35f, 2));
    library.AddMusic(
        "ZelkGameSoundtrack",
        Tune(0.25, {{-12, -9, -5}, {-7, -4, 0}, {-10, -7, -3}, {-5, -2, 2}}, W::Square, 0.25f, 2));
    // The shortest beat of the four tunes, with chords a semitone or two apart and the bass
    // lowered by only one octave. Its loop runs from 1.2 s to 3.6 s.
    library.AddMusic("AnarchistDangerSoundtrack",
                     Tune(0.15, {{-13, -10, -7}, {-12, -9, -6}, {-13, -10, -7}, {-11, -8, -5}},
                          W::Saw, 0.3f, 1));
    // Four-tone chords give each beat of the bar its own lead tone.
    library.AddMusic("MatchmakingSoundtrack",
                     Tune(0.28, {{-9, -5, -2, 3}, {-11, -7, -4, 1}}, W::Sine, 0.3f, 2));
    return library;
}

} // namespace Platform::Audio
