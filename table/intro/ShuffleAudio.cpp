/*
 * Plays a template's own clips by index, triggered by animation events. Listen turns an event name
 * such as "ShuffleAudio:1" back into an index and passes it to PlaySound, which reaches the player
 * through the clip interface, if the injected facade has one.
 */
#include "table/intro/ShuffleAudio.hpp"

#include <charconv>

#include "platform/async/Log.hpp"

namespace Scenes::Environment {

namespace {
constexpr std::string_view kClipEventPrefix = "ShuffleAudio:";
}

void ShuffleAudio::Inject(Platform::DI::Context& container) {
    if (!_player) _player = container.TryResolve<Foundation::Audio::IGameAudioPlayer>();
}

void ShuffleAudio::Start() { TakeSource(); }

void ShuffleAudio::TakeSource() {
    // The cast gives null for a missing player or one without clip support, and PlaySound then
    // skips the playing. A source once found is kept.
    if (!_audioSource) _audioSource = std::dynamic_pointer_cast<Foundation::Audio::ISoundClipPlayer>(_player);
}

void ShuffleAudio::PlaySound(int index) {
    if (index < 0 || index >= static_cast<int>(clips.size())) {
        Platform::Log::Error("ShuffleAudio has no clip {} (it has {})", index, clips.size());
        return;
    }
    // A clip's event may come before the first frame.
    TakeSource();
    if (_audioSource) _audioSource->PlayClip(clips[static_cast<size_t>(index)]);
}

std::string ShuffleAudio::ClipEvent(int index) {
    return std::string(kClipEventPrefix) + std::to_string(index);
}

void ShuffleAudio::Listen(Platform::Animation::Animator& animator) {
    // The animator may outlive this component, so the handler holds a reference it can test
    // instead of a bare this.
    Platform::Scene::ComponentRef<ShuffleAudio> ref(*this);
    animator.OnEvent([ref](const std::string&, const std::string& event) {
        if (event.rfind(kClipEventPrefix, 0) != 0) return;
        auto* audio = ref.Get();
        if (!audio) return;
        int index = -1;
        const char* first = event.data() + kClipEventPrefix.size();
        const char* last = event.data() + event.size();
        // The digits must reach the end of the name, so "ShuffleAudio:1x" is logged. A bare prefix
        // or a number too large for int passes here but leaves -1, which PlaySound rejects.
        if (std::from_chars(first, last, index).ptr != last) {
            Platform::Log::Error("ShuffleAudio: unknown clip event {}", event);
            return;
        }
        audio->PlaySound(index);
    });
}

std::vector<Foundation::Audio::SoundClip> ShuffleClips::Make() {
    using Platform::Audio::Note;
    using W = Platform::Audio::Waveform;
    std::vector<Foundation::Audio::SoundClip> clips(2);
    // A soft rush of air with a low rising hum under it.
    clips[Arrive].name = "ShuffleAudio.Arrive";
    clips[Arrive].recipe.notes = {Note{0, 0.22, W::Noise, 0, 0, 0.18f, 0.12f, 0.09f},
                                  Note{0, 0.2, W::Sine, 140, 220, 0.12f, 0.05f, 0.1f}};
    // The cards of the two halves dropping onto each other, one tick after another.
    clips[Riffle].name = "ShuffleAudio.Riffle";
    // Nine notes, 0.014 apart, the last at 0.112; the sixth value falls from 0.22 to 0.124.
    for (int i = 0; i < 9; ++i)
        clips[Riffle].recipe.notes.push_back(
            Note{0.014 * i, 0.012, W::Noise, 0, 0, 0.22f - 0.012f * i, 0.001f, 0.008f});
    return clips;
}

} // namespace Scenes::Environment
