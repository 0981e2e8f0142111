#pragma once
// A small sound player for a template's own clips: PlaySound(i) plays clips[i] once, over what
// it already plays, under the app's sound switch. Nothing in the game calls it; a template's
// clip does, through its events (ClipEvent). Without an audio facade that plays clips it stays
// silent.

#include <memory>
#include <string>
#include <vector>

#include "foundation/audio/GameAudioManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"

namespace Scenes::Environment {

class ShuffleAudio final : public Platform::Scene::Component,
                           public Platform::Scene::IInjectable {
public:
    // The template's clips.
    std::vector<Foundation::Audio::SoundClip> clips;

    void Inject(Platform::DI::Context& container) override;
    void Start() override;
    // An index without a clip is logged and plays nothing.
    void PlaySound(int index);

    // The name of the clip event that plays clip `index` ("ShuffleAudio:1").
    static std::string ClipEvent(int index);
    // Plays a clip at each of `animator`'s clip events.
    void Listen(Platform::Animation::Animator& animator);

private:
    void TakeSource();
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> _player;
    std::shared_ptr<Foundation::Audio::ISoundClipPlayer> _audioSource;
};

// The intro's own clips: the deck's arrival and the halves falling together.
struct ShuffleClips {
    static constexpr int Arrive = 0;
    static constexpr int Riffle = 1;
    static std::vector<Foundation::Audio::SoundClip> Make();
};

} // namespace Scenes::Environment
