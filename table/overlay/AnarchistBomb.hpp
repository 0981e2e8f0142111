#pragma once
// The Anarchist's bomb of Plus rooms: it arrives in the middle of the screen, a hand winds its
// dial, it arms and hovers; it is tossed from player to player, defused, or explodes on its
// holder. Its timelines play by themselves at their own speed (never paced to an
// announcement). The table presenter makes and drives it.
//
// Drawn flat: depth is scale, a turn about X squashes the bomb vertically, and the camera maps
// the screen one to one. The seats' bomb places lie in a flatter space than the middle of the
// screen: a toss's target scale is drawn `seatPlaceScale` times larger there.

#include <memory>
#include <vector>

#include "foundation/audio/GameAudioManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Image.hpp"
#include "table/overlay/InjectedFactory.hpp"

namespace Scenes::Environment {

using Platform::Render::Vector2;
using Platform::Render::Vector3;
using Platform::Scene::ComponentRef;
using Platform::Scene::Node;
using Platform::Scene::NodeRef;
using Platform::Tween::SequencePtr;

// The bomb's music and sounds.
class AnarchistAudio {
public:
    explicit AnarchistAudio(std::shared_ptr<Foundation::Audio::IGameAudioPlayer> player)
        : _player(std::move(player)) {}
    // The danger music, replacing one still playing (its loop section is the library's).
    void PlayMusic();
    void PlayToss();
    void StopMusic();
    void PlayRelief();
    void PlayExplosion();
    void PlayDefuse();

private:
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> _player;
    Foundation::Audio::MusicFileObject _music;
};

class GearsAnimator final : public Platform::Scene::Component {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };
    struct RotatingObject {
        NodeRef gameObject;
        float speedMultiplier = 1;
        bool reverseRotation = false;
    };

    std::vector<RotatingObject> rotatingObjects;
    float baseRotationSpeed = 10;
    float rotationDuration = 1;
    float pauseDuration = 1;
    Axis rotationAxis = Axis::Y;

    void SetRotationState(bool value) {
        _isRotating = value;
        _clockTimer = 0;
    }
    void SetCookingState(bool value) { _isCooking = value; }
    bool IsRotating() const { return _isRotating; }
    bool IsCooking() const { return _isCooking; }

    // Cooking spins every gear backwards, fast; rotating ticks them in frames 1 to 23 of 44.
    void Update(const Platform::Scene::FrameInfo& frame) override;

private:
    void Turn(Node& gear, float degrees) const;

    int _clockTimer = 0;
    bool _isRotating = false;
    bool _isCooking = false;
};

class AnarchistBomb final : public Platform::Scene::Component, public Platform::Scene::IInjectable {
public:
    static constexpr const char* DialAnimatorTrigger = "Dial";
    static constexpr const char* TossCurveName = "AnarchistToss";

    void Init(std::shared_ptr<AnarchistAudio> anarchistAudio) {
        _anarchistAudio = std::move(anarchistAudio);
    }
    void Inject(Platform::DI::Context& container) override;

    void SetActive(bool active) { GetNode().SetActive(active); }
    // The danger music stops (a resynchronisation or the end of the match took the bomb away).
    void StopMusic() {
        if (_anarchistAudio) _anarchistAudio->StopMusic();
    }
    // 2.55 s: arrives in the middle, is wound, arms and starts to hover.
    SequencePtr DoIntroSequence();
    // 0.67 + 5/3 x tossDuration s: flies to a player's bomb place and settles at `targetScale`.
    SequencePtr Toss(Node& container, float targetScale);
    // 2 s.
    SequencePtr Defuse();
    // 0.2 s + the explosion's particle lifetime.
    SequencePtr Explode();

    void ResetToIdle();
    void TakeTransformToOffScreen();
    void StopHovering();
    void StartHovering() { _isHovering = true; }
    void DeactivateBomb();
    void ActivateBomb();
    // 0.3 s: the hand lags behind the bomb's motion, then catches up.
    SequencePtr RePositionHand();
    // 0.38 x duration s.
    SequencePtr DoBounce(Vector2 startScale, float duration);

    bool IsHovering() const { return _isHovering; }
    float ModelScale() const;

    // Template references and settings.
    NodeRef explosionVfxObject;
    float initSequenceScale = 2;
    Platform::Tween::EaseFunction tossPositionCurve;
    float tossDuration = 1;
    float tossUpscaleAmount = 4;
    float hoverAmplitude = 1.5f;
    float hoverFrequency = 1;
    Vector2 hoverRotationAmount{10, 10};
    NodeRef activeVfx;
    NodeRef defusedVfx;
    NodeRef bombTransform;
    NodeRef showcaseTransform;
    ComponentRef<GearsAnimator> gearsAnimator;
    Platform::Animation::Animator handDialAnimator;
    Platform::Animation::Animator handSkeletonAnimation;
    Platform::Animation::Animator handMaterialAnimator;
    NodeRef hand;
    // The drawn scale of a toss's target scale at a seat's bomb place.
    float seatPlaceScale = 20;
    // Design units per model scale of the hover's bob.
    float hoverUnit = 10;

    void Awake() override;
    void Update(const Platform::Scene::FrameInfo& frame) override;
    void OnDestroy() override;

    // The bomb lives under the parent it is made under, the screen's own object (the bomb has
    // no place of its own until it is tossed).
    static constexpr const char* kObjectName = "AnarchistBomb";
    using Factory = InjectedFactory<AnarchistBomb>;

private:
    Node& Model() const;

    std::shared_ptr<AnarchistAudio> _anarchistAudio;
    Vector2 _bombInitialPosition{0, 0};
    Vector3 _initialRotation{0, 0, 0};
    Vector2 _offScreenWorldPosition{0, 0};
    bool _isHovering = false;
};

Platform::Scene::Template MakeAnarchistBombTemplate();

} // namespace Scenes::Environment
