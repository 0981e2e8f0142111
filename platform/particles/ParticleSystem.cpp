/*
 * Keeps a list of live particles, moves them step by step and draws each as a square. Play, or a
 * direct Emit, adds particles at the origin; Simulate then ages and moves them, runs the trigger,
 * removes the dead and emits what the rate owes, in that order. Size and colour are worked out
 * during the step, so Draw only reads them.
 */
#include "platform/particles/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/DrawList.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/RectTransform.hpp"

namespace Platform::Particles {

namespace {
constexpr float kPi = 3.14159265358979f;
}

ParticleSystem::ParticleSystem() { SetRaycastTarget(false); }

ParticleSystem::ParticleSystem(EmitterSettings settings) : _settings(std::move(settings)) {
    SetRaycastTarget(false);
}

// A position that was set wins, even before the system wakes.
Vector2 ParticleSystem::Origin() const {
    if (_emitPosition) return *_emitPosition;
    // Until it wakes on an object in a screen, a system emits at the world origin.
    if (_awake) return GetNode().Transform().Position();
    return {0, 0};
}

void ParticleSystem::Play() {
    _playing = true;
    // Drops the fraction owed from an earlier run. Living particles stay, and playing again emits
    // the burst again.
    _rateCarry = 0;
    if (_settings.burst > 0) Emit(_settings.burst);
}

void ParticleSystem::Stop(bool clear) {
    // Only new births stop here; without clear, living particles go on until their lifetime ends.
    _playing = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::Emit(int count) {
    Vector2 origin = Origin();
    auto& random = Rng();
    for (int i = 0; i < count; ++i) {
        // What exceeds the cap is dropped, not queued: with 195 alive and a cap of 200, Emit(10)
        // adds 5.
        if (static_cast<int>(_particles.size()) >= _settings.maxParticles) break;
        Particle p;
        p.position = origin;
        float angle = _settings.directionDegrees +
                      random.Range(-_settings.spreadDegrees / 2, _settings.spreadDegrees / 2);
        // A speedMax below speedMin counts as speedMin, so the range is never reversed.
        float speed =
            random.Range(_settings.speedMin, std::max(_settings.speedMin, _settings.speedMax));
        float radians = angle * kPi / 180;
        p.velocity = {std::cos(radians) * speed, std::sin(radians) * speed};
        float spread = _settings.lifetimeRandomness;
        // The floor keeps the lifetime positive when the randomness is larger than the lifetime
        // itself.
        p.lifetime =
            std::max(0.01f, _settings.lifetime + (spread > 0 ? random.Range(-spread, spread) : 0));
        p.size = _settings.startSize;
        p.color = _settings.color;
        _particles.push_back(p);
    }
}

void ParticleSystem::SetTrigger(Rect worldZone, std::function<void(Particle&)> onEnter) {
    _trigger = Trigger{worldZone, std::move(onEnter)};
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) return;
    // The share of the velocity gap closed in this step, about 0.12 for strength 8 at 1/60 second.
    // The exponential keeps it below 1 however long the step is, so the velocity does not
    // overshoot its target.
    const float pull = _forceField ? 1 - std::exp(-_forceField->strength * seconds) : 0;
    for (auto& p : _particles) {
        p.age += seconds;
        if (_forceField) {
            const Vector2 to = _forceField->point - p.position;
            const float distance = to.Length();
            // At the default speed of 1400 the braking begins about 233 units from the point.
            const float speed = std::min(_forceField->speed, distance * 6);
            const Vector2 desired = distance > 0 ? to * (speed / distance) : Vector2{0, 0};
            p.velocity += (desired - p.velocity) * pull;
        }
        // Moves the particle in this step only; it is not added to the stored velocity and so does
        // not build up.
        Vector2 extra = _settings.velocityOverLifetime
                            ? _settings.velocityOverLifetime(p.Progress())
                            : Vector2{0, 0};
        p.velocity += _settings.gravity * seconds;
        p.position += (p.velocity + extra) * seconds;
        // The age may pass the lifetime within this step; without the cap the alpha would turn
        // negative.
        float t = std::min(1.0f, p.Progress());
        p.size = _settings.startSize + (_settings.endSize - _settings.startSize) * t;
        // Starts from the settings each time, so the fade does not compound and a changed colour
        // reaches living particles.
        p.color = _settings.color;
        if (_settings.fadeOut) p.color.a *= 1 - t;
    }
    if (_trigger) {
        // The callback may end particles (remaining lifetime 0): they go below.
        for (auto& p : _particles) {
            if (p.triggered || p.age >= p.lifetime || !_trigger->zone.Contains(p.position))
                continue;
            // Marked before the call, so staying in the zone or coming back does not fire again.
            // The reference handed over points into the list.
            p.triggered = true;
            if (_trigger->onEnter) _trigger->onEnter(p);
        }
    }
    _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     _particles.end());
    // Born at the end of the step, so a particle lives its whole lifetime from here.
    if (_playing && _settings.ratePerSecond > 0) {
        _rateCarry += seconds * _settings.ratePerSecond;
        // At 50 per second, a step of 0.03 s owes 1.5: one is born and 0.5 is carried over. The
        // small addition lets a sum that rounding left just under a whole number count as whole.
        int whole = static_cast<int>(_rateCarry + 1e-4f);
        _rateCarry -= whole;
        Emit(whole);
    }
}

void ParticleSystem::Draw(Render::DrawList& list, float groupAlpha) const {
    const Render::Bitmap* bitmap = _settings.sprite ? _settings.sprite->GetBitmap().get() : nullptr;
    for (auto& p : _particles) {
        Color c = p.color * GetColor();
        c.a *= groupAlpha;
        float h = p.size / 2;
        Render::Quad quad{{{p.position.x - h, p.position.y - h},
                           {p.position.x - h, p.position.y + h},
                           {p.position.x + h, p.position.y + h},
                           {p.position.x + h, p.position.y - h}}};
        list.AddQuad(quad, c, bitmap);
    }
}

} // namespace Platform::Particles
