#pragma once
// The coin and gem flight: up to twenty particles burst from a point, a force field then
// draws them to the target, where the collector's trigger sounds once per report and calls
// back once per particle that lands; hit volleys of sparks mark the target meanwhile. A new
// flight cancels the previous one: its particles vanish and its completion never comes.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/audio/GameAudioManager.hpp"
#include "platform/core/Event.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"

namespace Foundation::Rewards {

enum class EmissionDirection : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };
enum class SfxType : int32_t { Coin = 0, Gem = 1 };

// On the particle system whose particles reach the collector: its trigger zone is the
// target. Every particle that enters vanishes and raises ParticleHit; the coin (or gem) sound
// plays once for all the particles that enter in one frame.
class CollectorParticleFx final : public Platform::Scene::Component {
public:
    SfxType _sfxType = SfxType::Coin;

    void Init(std::shared_ptr<Foundation::Audio::IGameAudioPlayer> gameAudioPlayer) {
        _gameAudioPlayer = std::move(gameAudioPlayer);
    }
    Platform::Core::Event<>& ParticleHit() { return _particleHit; }
    // Where the particles are collected, in world space.
    void SetTriggerZone(Platform::Render::Rect zone);
    void Kill();
    Platform::Particles::ParticleSystem* System() const { return _particleSystem.Get(); }

    void Awake() override;
    void LateUpdate(const Platform::Scene::FrameInfo&) override { _reportedThisFrame = false; }

private:
    void OnEnter(Platform::Particles::Particle& particle);

    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> _gameAudioPlayer;
    Platform::Scene::ComponentRef<Platform::Particles::ParticleSystem> _particleSystem;
    Platform::Core::Event<> _particleHit;
    bool _reportedThisFrame = false;
};

// The force field object: while it is active, the system's particles are drawn to the
// target's position (taken when it is switched on).
class ParticleForceField final : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Platform::Particles::ParticleSystem> system;
    Platform::Scene::NodeRef target;
    float speed = 1400;
    float strength = 8;

    void OnEnable() override;
    void OnDisable() override;
    // The field follows its target (a window resized in flight moves the target with the
    // screen's middle).
    void LateUpdate(const Platform::Scene::FrameInfo& frame) override;
};

class CoinCollector final : public Platform::Scene::Component {
public:
    Platform::Scene::NodeRef forceField;
    float delayBeforeForceField = 0.3f;
    Platform::Scene::NodeRef sparksTransform;
    Platform::Scene::ComponentRef<Platform::Particles::ParticleSystem> mainParticleSystem;
    Platform::Scene::ComponentRef<Platform::Particles::ParticleSystem> riotchetParticleSystem;
    Platform::Scene::ComponentRef<Platform::Particles::ParticleSystem> circlesParticleSystem;
    Platform::Scene::ComponentRef<Platform::Particles::ParticleSystem> sparksParticleSystem;
    Platform::Scene::ComponentRef<CollectorParticleFx> collectorParticleFx;
    // Half the side of the square around the target that collects the particles.
    float collectRadius = 40;

    // An empty sequence (and no completion) for a count of 0 or less. Otherwise the flight's
    // sequence: delayBeforeForceField, 0.2 s, ceil(n / 3) hit volleys of 0.2 s, 2 s, then
    // `onComplete`; `onHitParticle` runs once for every particle that lands.
    std::shared_ptr<Platform::Tween::Sequence>
    AnimateParticles(int count, Platform::Render::Vector2 position,
                     Platform::Render::Vector2 targetPosition, EmissionDirection emissionDirection,
                     std::function<void()> onHitParticle, std::function<void()> onComplete);
    // Turns the collector (and its emitter) to face the direction; any other value faces the
    // viewer, which on the flat screen sprays all round.
    void SetFacingDirection(EmissionDirection emissionDirection);
    void Reset();

    void Start() override;
    // The collecting square follows the target, as the field does.
    void LateUpdate(const Platform::Scene::FrameInfo& frame) override;
    void OnDestroy() override;

    // A ready collector: coins (or gems) with sparks, a ricochet and rings at the target.
    static Platform::Scene::Template MakeTemplate(SfxType sfx = SfxType::Coin);

private:
    std::function<void()> _onHitParticle;
    std::shared_ptr<Platform::Tween::Sequence> _sequence;
    uint64_t _hitListener = 0;
    std::optional<float> _configuredSpread;
    // Where the collecting square was last set, while a flight is on.
    std::optional<Platform::Render::Vector2> _collectingAt;
    void SetCollectingSquare(Platform::Render::Vector2 at);
};

} // namespace Foundation::Rewards
