#pragma once
// A 2D sprite emitter on an object: bursts or a steady rate, a lifetime, a speed and a
// direction cone, gravity, a fade and a size change over the lifetime, and a velocity added
// over the lifetime. Particles live in world space, starting at the object's position. A
// trigger zone calls back once for each particle that reaches it; the callback may change the
// particle's remaining lifetime (0 ends it). A force field draws the particles to a point. It
// simulates in the object's Update (scaled game time) and draws as quads; headless runs only count.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/Random.hpp"
#include "platform/render/Color.hpp"
#include "platform/render/Geometry.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/ui/Graphic.hpp"

namespace Platform::Particles {

using Render::Color;
using Render::Rect;
using Render::Vector2;

struct Particle {
    Vector2 position;
    Vector2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 10;
    Color color = Color::White();
    bool triggered = false;
    float RemainingLifetime() const { return lifetime - age; }
    void SetRemainingLifetime(float seconds) { lifetime = age + (seconds < 0 ? 0 : seconds); }
    // 0 at birth, 1 at the end of its life.
    float Progress() const { return lifetime > 0 ? age / lifetime : 1; }
};

struct EmitterSettings {
    float lifetime = 1;
    float lifetimeRandomness = 0; // up to this many seconds more or less
    float speedMin = 100;
    float speedMax = 200;
    float directionDegrees = 90; // 0 is right, 90 up
    float spreadDegrees = 30;    // the whole width of the cone
    Vector2 gravity{0, 0};
    float ratePerSecond = 0; // while playing
    int burst = 0;           // emitted when Play starts
    int maxParticles = 200;
    float startSize = 10;
    float endSize = 10;
    Color color = Color::White();
    bool fadeOut = true;
    // Added to the velocity at progress t (0..1) of each particle's life.
    std::function<Vector2(float t)> velocityOverLifetime;
    std::shared_ptr<Render::Sprite> sprite;
};

// Steers every particle towards `point`: the velocity turns to `speed` towards it (slowing
// down within a sixth of a second of arrival), `strength` per second, so they settle on it.
struct ForceField {
    Vector2 point;
    float speed = 1400;
    float strength = 8;
};

class ParticleSystem : public UI::Graphic {
public:
    ParticleSystem();
    explicit ParticleSystem(EmitterSettings settings);

    EmitterSettings& Settings() { return _settings; }
    // The configured lifetime (the time a particle takes from birth to its end).
    float Lifetime() const { return _settings.lifetime; }

    void Play();
    void Stop(bool clear = false);
    bool IsPlaying() const { return _playing; }
    void Emit(int count);
    void Clear();
    size_t ParticleCount() const { return _particles.size(); }
    const std::vector<Particle>& Particles() const { return _particles; }

    // Where particles are born (the object's world position unless set).
    void SetEmitPosition(std::optional<Vector2> world) { _emitPosition = world; }
    void SetTrigger(Rect worldZone, std::function<void(Particle&)> onEnter);
    void ClearTrigger() { _trigger.reset(); }
    void SetForceField(std::optional<ForceField> field) { _forceField = field; }
    const std::optional<ForceField>& GetForceField() const { return _forceField; }

    void Simulate(float seconds);
    void SetRandom(Async::Random* random) { _random = random; }

    void Awake() override { _awake = true; }
    void Update(const Scene::FrameInfo& frame) override { Simulate(frame.deltaTime); }
    void Draw(Render::DrawList& list, float groupAlpha) const override;

private:
    Vector2 Origin() const;
    Async::Random& Rng() const { return _random ? *_random : Async::Random::Global(); }

    EmitterSettings _settings;
    std::vector<Particle> _particles;
    bool _playing = false;
    float _rateCarry = 0;
    std::optional<Vector2> _emitPosition;
    struct Trigger {
        Rect zone;
        std::function<void(Particle&)> onEnter;
    };
    std::optional<Trigger> _trigger;
    std::optional<ForceField> _forceField;
    Async::Random* _random = nullptr;
    bool _awake = false;
};

} // namespace Platform::Particles
