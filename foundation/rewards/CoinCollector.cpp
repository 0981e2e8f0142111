/*
 * Plays a burst of coins or gems that fly to a target, and reports the landings and the end of the
 * flight. AnimateParticles emits the particles, then its sequence switches on the force field
 * node, which draws them to the target; there the trigger zone ends each one and raises the hit
 * event that Start has linked to the caller's callback. Landings are reported by the particles but
 * completion by the sequence's fixed timing, so neither waits for the other. MakeTemplate builds
 * the nodes and wires the references the rest relies on.
 */
#include "foundation/rewards/CoinCollector.hpp"

#include <algorithm>

#include "foundation/uikit/DefaultAssets.hpp"
#include "platform/render/Art.hpp"

namespace Foundation::Rewards {

using Foundation::Audio::AudioLibrarySounds;
using namespace Platform::Particles;
using namespace Platform::Render;
using Platform::Scene::Node;

// Collector effect --------------------------------------------------------------------------

void CollectorParticleFx::Awake() {
    // The particle system must already be on this node, which is why the template adds it before
    // this component.
    _particleSystem = Platform::Scene::ComponentRef(GetNode().GetComponent<ParticleSystem>());
}

void CollectorParticleFx::SetTriggerZone(Platform::Render::Rect zone) {
    if (auto* system = _particleSystem.Get())
        system->SetTrigger(zone, [this](Platform::Particles::Particle& p) { OnEnter(p); });
}

void CollectorParticleFx::Kill() {
    if (auto* system = _particleSystem.Get()) system->Clear();
}

void CollectorParticleFx::OnEnter(Platform::Particles::Particle& particle) {
    // LateUpdate lowers the flag again. Three coins entering in one frame give one sound but three
    // ParticleHit events.
    if (!_reportedThisFrame) {
        _reportedThisFrame = true;
        if (_gameAudioPlayer)
            _gameAudioPlayer->PlaySound(_sfxType == SfxType::Gem
                                            ? AudioLibrarySounds::GemSoundObject
                                            : AudioLibrarySounds::CoinSoundObject);
    }
    // Ends the particle at the target; its remaining lifetime would otherwise carry it on.
    particle.SetRemainingLifetime(0);
    _particleHit.Raise();
}

// Force field --------------------------------------------------------------------------------

void ParticleForceField::OnEnable() {
    auto* s = system.Get();
    auto* t = target.Get();
    if (s && t)
        s->SetForceField(
            Platform::Particles::ForceField{t->Transform().Position(), speed, strength});
}

void ParticleForceField::LateUpdate(const Platform::Scene::FrameInfo&) {
    auto* s = system.Get();
    auto* t = target.Get();
    // Only moves a field that is already set. Setting the first one is left to OnEnable.
    if (!s || !t || !s->GetForceField()) return;
    const auto at = t->Transform().Position();
    if (s->GetForceField()->point != at)
        s->SetForceField(Platform::Particles::ForceField{at, speed, strength});
}

void ParticleForceField::OnDisable() {
    // Taking the field away lets the next burst spray freely until the sequence switches the node
    // on again.
    if (auto* s = system.Get()) s->SetForceField(std::nullopt);
}

// Collector ----------------------------------------------------------------------------------

void CoinCollector::Start() {
    // Subscribes once for the collector's life. The listener reads _onHitParticle at the moment of
    // the hit, so a new flight only has to replace that function.
    if (auto* fx = collectorParticleFx.Get())
        _hitListener = fx->ParticleHit().Add([this] {
            if (_onHitParticle) _onHitParticle();
        });
}

void CoinCollector::LateUpdate(const Platform::Scene::FrameInfo&) {
    // Empty until the first flight, so no zone is placed before there is a target.
    if (!_collectingAt) return;
    if (auto* sparks = sparksTransform.Get()) {
        const auto at = sparks->Transform().Position();
        if (at != *_collectingAt) SetCollectingSquare(at);
    }
}

// The zone is given as a corner and a size: with radius 40 and a target at (100, 200) it starts at
// (60, 160) and is 80 wide and 80 high.
void CoinCollector::SetCollectingSquare(Vector2 at) {
    _collectingAt = at;
    if (auto* fx = collectorParticleFx.Get())
        fx->SetTriggerZone({at.x - collectRadius, at.y - collectRadius, collectRadius * 2,
                            collectRadius * 2});
}

// The listener captures this, so it must be removed before the collector goes. Killing the
// sequence keeps its later steps, completion included, from running after that.
void CoinCollector::OnDestroy() {
    if (auto* fx = collectorParticleFx.Get()) fx->ParticleHit().Remove(_hitListener);
    if (_sequence) _sequence->Kill();
}

void CoinCollector::SetFacingDirection(EmissionDirection emissionDirection) {
    // The collector looks up when unturned; its emitter sprays where it looks.
    std::optional<float> turn;
    switch (emissionDirection) {
    case EmissionDirection::Up:
        turn = 0.f;
        break;
    case EmissionDirection::Down:
        turn = 180.f;
        break;
    case EmissionDirection::Left:
        turn = 90.f;
        break;
    case EmissionDirection::Right:
        turn = -90.f;
        break;
    }
    GetNode().Transform().SetRotation(turn.value_or(0));
    auto* main = mainParticleSystem.Get();
    if (!main) return;
    // Kept from the first call only. The 360 written below for an unknown direction would
    // otherwise be taken for the configured spread the next time.
    if (!_configuredSpread) _configuredSpread = main->Settings().spreadDegrees;
    // 90 degrees is up for the emitter. Left turns the node by 90 and gives 180; Right turns it by
    // -90 and gives 0.
    main->Settings().directionDegrees = 90 + turn.value_or(0);
    main->Settings().spreadDegrees = turn ? *_configuredSpread : 360;
}

// Stops the sequence and clears the flying particles. Sparks, ricochets and rings already emitted
// are left to run out.
void CoinCollector::Reset() {
    if (_sequence) _sequence->Kill();
    _sequence.reset();
    if (auto* fx = collectorParticleFx.Get())
        fx->Kill();
    else if (auto* main = mainParticleSystem.Get())
        main->Clear();
}

std::shared_ptr<Platform::Tween::Sequence> CoinCollector::AnimateParticles(
    int count, Vector2 position, Vector2 targetPosition, EmissionDirection emissionDirection,
    std::function<void()> onHitParticle, std::function<void()> onComplete) {
    // Returns before Reset, so a call with nothing to show leaves a running flight alone, and
    // neither callback is kept.
    if (count <= 0) return Platform::Tween::Sequence::Create();
    SetFacingDirection(emissionDirection);
    // Goes through OnDisable, which drops the pull left over from the previous flight.
    if (auto* field = forceField.Get()) field->SetActive(false);
    // Must come before Emit, or the new particles would be cleared along with the old ones.
    Reset();
    _onHitParticle = std::move(onHitParticle);
    if (auto* main = mainParticleSystem.Get()) main->GetNode().Transform().SetPosition(position);
    if (auto* sparks = sparksTransform.Get()) sparks->Transform().SetPosition(targetPosition);
    SetCollectingSquare(targetPosition);
    // The cap also limits the hit callbacks: a request for 50 coins gives at most 20, so a caller
    // counting up an amount can't assume one hit per coin asked for.
    count = std::min(count, 20);
    if (auto* main = mainParticleSystem.Get()) main->Emit(count);

    _sequence = Platform::Tween::Sequence::Create();
    _sequence->AppendInterval(delayBeforeForceField);
    // The callbacks capture copies of the references instead of this, and check each one when they
    // run, as the nodes may be gone by then.
    Platform::Scene::NodeRef field = forceField;
    _sequence->AppendCallback([field] {
        if (auto* f = field.Get()) f->SetActive(true);
    });
    _sequence->AppendInterval(0.2);
    // Rounds up in whole numbers: 20 particles give 22 / 3 = 7 volleys, 1 gives 1. With the
    // default delay, 20 particles take 0.3 + 0.2 + 7 * 0.2 + 2 = 3.9 seconds to completion.
    const int volleys = (count + 2) / 3;
    auto sparks = sparksParticleSystem, riotchet = riotchetParticleSystem,
         circles = circlesParticleSystem;
    for (int i = 0; i < volleys; ++i) {
        _sequence->AppendCallback([sparks, riotchet, circles] {
            if (auto* s = sparks.Get()) s->Emit(5);
            if (auto* r = riotchet.Get()) r->Emit(1);
            if (auto* c = circles.Get()) c->Emit(2);
        });
        _sequence->AppendInterval(0.2);
    }
    _sequence->AppendInterval(2);
    _sequence->AppendCallback([onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
    });
    return _sequence;
}

namespace {

// Painted on the first call and shared by later ones, as is the gem below.
std::shared_ptr<Platform::Render::Sprite> Ring() {
    static auto ring = Foundation::UiKit::PaintFixedSprite("particle-ring", 64, [](auto& p) {
        p.StrokeCircle({32, 32}, 28, 5, Color::White());
    });
    return ring;
}

std::shared_ptr<Platform::Render::Sprite> Gem() {
    static auto gem = Foundation::UiKit::PaintFixedSprite("particle-gem", 64, [](auto& p) {
        p.FillTriangle({32, 4}, {60, 26}, {4, 26}, Color::Hex(0x76D7C4));
        p.FillTriangle({4, 26}, {60, 26}, {32, 60}, Color::Hex(0x17A589));
    });
    return gem;
}

} // namespace

Platform::Scene::Template CoinCollector::MakeTemplate(SfxType sfx) {
    return [sfx](Node& root) {
        root.Transform().Stretch();
        EmitterSettings coins;
        coins.lifetime = 5; // long enough to land; the trigger ends them
        coins.speedMin = 260;
        coins.speedMax = 520;
        coins.spreadDegrees = 80;
        // Equal start and end sizes keep a coin the same size all the way.
        coins.startSize = coins.endSize = 48;
        coins.fadeOut = false;
        coins.sprite = sfx == SfxType::Gem ? Gem() : Platform::Render::Art::Coin();
        Node& mainNode = root.CreateChild("Coins");
        auto& main = mainNode.AddComponent<ParticleSystem>(coins);
        auto& fx = mainNode.AddComponent<CollectorParticleFx>();
        fx._sfxType = sfx;

        // The three hit effects are children of this node, so moving it to the target moves them
        // all, and the force field and collecting square follow it too.
        Node& target = root.CreateChild("Sparks");
        EmitterSettings sparkSettings;
        sparkSettings.lifetime = 0.45f;
        sparkSettings.speedMin = 180;
        sparkSettings.speedMax = 380;
        sparkSettings.spreadDegrees = 360;
        sparkSettings.startSize = 26;
        sparkSettings.endSize = 6;
        sparkSettings.color = Color::Hex(0xFCF3CF);
        sparkSettings.sprite = Platform::Render::Art::Icon("star");
        auto& sparks = target.CreateChild("SparkBurst").AddComponent<ParticleSystem>(sparkSettings);
        EmitterSettings riotchetSettings;
        riotchetSettings.lifetime = 0.5f;
        riotchetSettings.speedMin = 200;
        riotchetSettings.speedMax = 260;
        riotchetSettings.directionDegrees = 90;
        riotchetSettings.spreadDegrees = 90;
        // Pulls downwards: a piece shot straight up at 260 slows by 900 a second, peaks after
        // about 0.29 s and is falling when its 0.5 s end.
        riotchetSettings.gravity = {0, -900};
        riotchetSettings.startSize = riotchetSettings.endSize = 30;
        riotchetSettings.sprite = coins.sprite;
        auto& riotchet =
            target.CreateChild("Riotchet").AddComponent<ParticleSystem>(riotchetSettings);
        EmitterSettings ringSettings;
        ringSettings.lifetime = 0.35f;
        // With no speed the ring stays on the target and only grows, from 30 to 110.
        ringSettings.speedMin = ringSettings.speedMax = 0;
        ringSettings.startSize = 30;
        ringSettings.endSize = 110;
        ringSettings.color = Color::Hex(0xF9E79F);
        ringSettings.sprite = Ring();
        auto& circles = target.CreateChild("Circles").AddComponent<ParticleSystem>(ringSettings);

        Node& fieldNode = root.CreateChild("ForceField");
        auto& field = fieldNode.AddComponent<ParticleForceField>();
        field.system = Platform::Scene::ComponentRef(main);
        field.target = Platform::Scene::NodeRef(target);
        // Starts switched off, since activating the node is what applies the pull through
        // OnEnable.
        fieldNode.SetActive(false);

        auto& collector = root.AddComponent<CoinCollector>();
        collector.forceField = Platform::Scene::NodeRef(fieldNode);
        collector.sparksTransform = Platform::Scene::NodeRef(target);
        collector.mainParticleSystem = Platform::Scene::ComponentRef(main);
        collector.sparksParticleSystem = Platform::Scene::ComponentRef(sparks);
        collector.riotchetParticleSystem = Platform::Scene::ComponentRef(riotchet);
        collector.circlesParticleSystem = Platform::Scene::ComponentRef(circles);
        collector.collectorParticleFx = Platform::Scene::ComponentRef(fx);
    };
}

} // namespace Foundation::Rewards
