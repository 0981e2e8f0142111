/*
 * Runs a bomb that flies in from beyond the right edge, is tossed to a seat and ends defused or
 * exploded. DoIntroSequence, Toss, Defuse and Explode each build a sequence and return it, but
 * some of their work, such as certain sounds and resets, happens at the call itself. In between
 * the bomb hovers: Update moves the model while _isHovering is set, so the flag is cleared before
 * tweens move or turn that model. Awake stores the rest pose this depends on. The template builds
 * the nodes and the clips that the sequences start by name.
 */
#include "table/overlay/AnarchistBomb.hpp"

#include <algorithm>
#include <cmath>

#include "platform/particles/ParticleSystem.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "table/overlay/OverlayArt.hpp"
#include "table/overlay/OverlayLayout.hpp"

namespace Scenes::Environment {

using OverlayLayout::Centred;

using namespace Platform;
using namespace Foundation::Audio;
using Platform::Render::Color;
using namespace Platform::Tween;

namespace {

constexpr float kDegreesPerRadian = 57.2957795f;

// The toss: quick off the hand, slowing as it lands.
Platform::Tween::EaseFunction TossCurve() {
    static const bool registered = [] {
        Tween::RegisterNamedEase(
            AnarchistBomb::TossCurveName,
            Tween::AnimationCurve({{0, 0, 0, 2.2f}, {1, 1, 0.2f, 0}}).AsEase());
        return true;
    }();
    (void)registered;
    return Tween::NamedEase(AnarchistBomb::TossCurveName);
}

Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

} // namespace

// AnarchistAudio ------------------------------------------------------------------------------

void AnarchistAudio::PlayMusic() {
    if (!_player) return;
    // The old track is stopped first because only one handle is kept; overwriting it would leave a
    // track that StopMusic can no longer reach.
    if (_music) _player->TryStopMusic(_music);
    _music = _player->PlayMusic(AudioLibraryMusic::AnarchistDangerSoundtrack);
}

void AnarchistAudio::PlayToss() {
    if (_player) _player->PlaySound(AudioLibrarySounds::TossSoundObject);
}

// Clearing the handle makes a second call do nothing, which matters because OnDestroy stops the
// music again after a blast or a defusal.
void AnarchistAudio::StopMusic() {
    if (_player && _music) _player->TryStopMusic(_music);
    _music = {};
}

void AnarchistAudio::PlayRelief() {
    if (_player) _player->PlaySound(AudioLibrarySounds::ReliefSoundObject);
}

void AnarchistAudio::PlayExplosion() {
    StopMusic();
    if (_player) _player->PlaySound(AudioLibrarySounds::ExplodeSoundObject);
}

void AnarchistAudio::PlayDefuse() {
    StopMusic();
    if (_player) _player->PlaySound(AudioLibrarySounds::DefuseSoundObject);
}

// GearsAnimator -------------------------------------------------------------------------------

void GearsAnimator::Turn(Node& gear, float degrees) const {
    auto& t = gear.Transform();
    auto euler = t.LocalEulerAngles();
    switch (rotationAxis) {
    case Axis::X:
        euler.x += degrees;
        break;
    case Axis::Y:
        euler.y += degrees;
        break;
    case Axis::Z:
        euler.z += degrees;
        break;
    default:
        return;
    }
    t.SetLocalEulerAngles(euler);
}

void GearsAnimator::Update(const Platform::Scene::FrameInfo& frame) {
    // Cooking turns the gears backwards at three times the base speed. With the template's 120 and
    // a multiplier of 1 that is -360 degrees a second, or -108 over the 0.3 s of one dial turn.
    if (_isCooking)
        for (auto& gear : rotatingObjects)
            if (auto* node = gear.gameObject.Get())
                Turn(*node, (gear.reverseRotation ? 1.0f : -1.0f) * baseRotationSpeed *
                                gear.speedMultiplier * 3 * frame.deltaTime);
    if (!_isRotating) return;
    // Counts frames, not seconds, so the tick follows the frame rate: the gears turn on counts up
    // to 23 and pause on 24 to 43. At 60 frames a second, 23 frames last about 0.38 s.
    ++_clockTimer;
    for (auto& gear : rotatingObjects) {
        if (_clockTimer <= 23)
            if (auto* node = gear.gameObject.Get())
                Turn(*node, (gear.reverseRotation ? -1.0f : 1.0f) * baseRotationSpeed *
                                gear.speedMultiplier * frame.deltaTime);
        if (_clockTimer >= 44) _clockTimer = 0;
    }
}

// AnarchistBomb -------------------------------------------------------------------------------

void AnarchistBomb::Inject(DI::Context& container) {
    std::shared_ptr<AnarchistAudio> audio;
    if (container.HasBinding<AnarchistAudio>())
        audio = container.ResolveFor<AnarchistAudio, AnarchistBomb>();
    // Covers both a container without the binding and one that yields null; this bomb then gets
    // audio of its own, which stays silent if there is no player.
    if (!audio)
        audio = std::make_shared<AnarchistAudio>(
            container.TryResolve<Foundation::Audio::IGameAudioPlayer>());
    Init(std::move(audio));
}

Node& AnarchistBomb::Model() const {
    // The model is the one part the bomb cannot do without. The hand, gears and effects may be
    // missing and are checked where they are used.
    if (!bombTransform) throw std::logic_error("the bomb has no model");
    return *bombTransform;
}

float AnarchistBomb::ModelScale() const { return Model().Transform().LocalScale().x; }

// Stores the model's local rest pose, which moving the root off screen does not change. Update
// hovers around it and StopHovering returns to it, so the model must still stand at rest here. A
// toss curve set beforehand is kept.
void AnarchistBomb::Awake() {
    if (!tossPositionCurve) tossPositionCurve = TossCurve();
    TakeTransformToOffScreen();
    _bombInitialPosition = Model().Transform().LocalPosition();
    _initialRotation = Model().Transform().LocalEulerAngles();
    _isHovering = false;
    DeactivateBomb();
    ComponentRef<AnarchistBomb> self(*this);
    auto alive = [self] { return self.IsAlive(); };
    handDialAnimator.SetLink(alive);
    handSkeletonAnimation.SetLink(alive);
    handMaterialAnimator.SetLink(alive);
}

void AnarchistBomb::OnDestroy() {
    handDialAnimator.Stop();
    handSkeletonAnimation.Stop();
    handMaterialAnimator.Stop();
    // Music is started through the audio player and has no link to this component, so it would
    // play on after the bomb is gone.
    if (_anarchistAudio) _anarchistAudio->StopMusic();
}

void AnarchistBomb::Update(const Platform::Scene::FrameInfo& frame) {
    if (!_isHovering) return;
    const float t = static_cast<float>(frame.time);
    // Used as the share of the remaining way covered this frame: at 0.016 s the model closes 1.6
    // percent of the gap, easing in from wherever a tween left it. The clamp keeps a frame longer
    // than 1 s from overshooting.
    const float d = std::clamp(frame.deltaTime, 0.0f, 1.0f);
    auto& model = Model().Transform();
    const float wave = std::sin(t * hoverFrequency);
    const Vector2 target =
        _bombInitialPosition + Vector2{0, model.LocalScale().y * hoverAmplitude * hoverUnit * wave};
    const Vector2 position = model.LocalPosition();
    model.SetLocalPosition(position + (target - position) * d);
    const Vector3 wobble{hoverRotationAmount.x * wave,
                         hoverRotationAmount.y * std::cos(t * hoverFrequency), 0};
    const Vector3 goal{_initialRotation.x + wobble.x, _initialRotation.y + wobble.y,
                       _initialRotation.z};
    model.SetLocalEulerAngles(Lerp(model.LocalEulerAngles(), goal, d));
}

// Undoes what Explode and Defuse leave behind, an inactive node and a hidden model, so the same
// bomb can be used again. The hand animator is stopped before the alpha is set, or a running fade
// could bring the hand back.
void AnarchistBomb::ResetToIdle() {
    GetNode().SetActive(true);
    _isHovering = true;
    if (auto* gears = gearsAnimator.Get()) gears->SetRotationState(true);
    Model().SetActive(true);
    if (auto* explosion = explosionVfxObject.Get()) explosion->SetActive(false);
    if (auto* defused = defusedVfx.Get()) defused->SetActive(false);
    if (auto* active = activeVfx.Get()) active->SetActive(true);
    handMaterialAnimator.Stop();
    if (auto* h = hand.Get())
        if (auto* group = h->GetComponent<UI::CanvasGroup>()) group->SetAlpha(0);
}

void AnarchistBomb::TakeTransformToOffScreen() {
    // The point 500 units right of the screen at half its height, where the bomb waits: taken
    // each time, as the window may have been resized since.
    const Vector2 canvas = Platform::Scene::CanvasSizeOf(GetNode());
    // A canvas of 1920 by 1080 gives 2420, 540.
    _offScreenWorldPosition = {std::round(canvas.x) + 500, canvas.y * 0.5f};
    GetNode().Transform().SetPosition(_offScreenWorldPosition);
}

void AnarchistBomb::StopHovering() {
    // Cleared before the tweens start, as Update would otherwise write the same position and
    // rotation every frame. The tweens run on their own for 0.3 s and are not part of a sequence
    // the caller holds.
    _isHovering = false;
    Tween::DOLocalMove(Model(), _bombInitialPosition, 0.3f);
    Tween::DOLocalRotate(Model(), _initialRotation, 0.3f);
}

void AnarchistBomb::DeactivateBomb() {
    if (auto* active = activeVfx.Get()) active->SetActive(false);
    if (auto* defused = defusedVfx.Get()) defused->SetActive(false);
    if (auto* gears = gearsAnimator.Get()) gears->SetRotationState(false);
}

void AnarchistBomb::ActivateBomb() {
    if (auto* active = activeVfx.Get()) active->SetActive(true);
    if (auto* gears = gearsAnimator.Get()) gears->SetRotationState(true);
}

// Takes the hand out from under the bomb for 0.1 s, puts it back and slides it to rest in 0.2 s.
// Without a hand the result is a 0.3 s wait, so the length stays the same.
SequencePtr AnarchistBomb::RePositionHand() {
    auto sequence = Sequence::Create();
    Node* handNode = hand.Get();
    if (!handNode || !handNode->Parent()) {
        sequence->AppendInterval(0.3);
        return sequence;
    }
    NodeRef handRef(*handNode), parentRef(*handNode->Parent()), rootRef(GetNode());
    // Read when the sequence is built, not when it plays, and local to the old parent, so the
    // slide must come after that parent is restored.
    const Vector2 rest = handNode->Transform().LocalPosition();
    sequence->AppendCallback([handRef, rootRef] {
        auto* h = handRef.Get();
        auto* root = rootRef.Get();
        if (h && root && root->Parent()) h->SetParent(root->Parent());
    });
    sequence->InsertCallback(0.1, [handRef, parentRef] {
        if (auto* h = handRef.Get())
            if (auto* p = parentRef.Get()) h->SetParent(p);
    });
    sequence->Append(Tween::DOLocalMove(*handNode, rest, 0.2f));
    return sequence;
}

// The duration is a scale, not the length: the parts are 0.2, 0.08 and 0.1 of it, 0.38 in all.
// With 0.8 the squeeze to 90 percent takes 0.16 s, the hold 0.064 s and the return 0.08 s,
// together 0.304 s.
SequencePtr AnarchistBomb::DoBounce(Vector2 startScale, float duration) {
    auto sequence = Sequence::Create();
    sequence->Append(
        Tween::DOScale(Model(), startScale * 0.9f, 0.2f * duration)->SetEase(Ease::InSine).Self());
    sequence->AppendInterval(0.08 * duration);
    sequence->Append(Tween::DOScale(Model(), startScale, 0.1f * duration));
    return sequence;
}

SequencePtr AnarchistBomb::DoIntroSequence() {
    // Must come first, because it turns on the hovering, gears and glow that the next calls turn
    // off. In the other order the bomb would hover and tick while it flies in.
    ResetToIdle();
    TakeTransformToOffScreen();
    StopHovering();
    DeactivateBomb();
    if (_anarchistAudio) _anarchistAudio->PlayMusic();

    ComponentRef<AnarchistBomb> self(*this);
    const Vector2 canvas = Platform::Scene::CanvasSizeOf(GetNode());
    auto sequence = Sequence::Create();
    sequence->AppendCallback([self] {
        if (auto* bomb = self.Get()) bomb->handSkeletonAnimation.Play("InitialHandAnimation", 1.4f);
    });
    sequence->Insert(0, Tween::DOMove(GetNode(), canvas * 0.5f, 0.5f));
    sequence->Join(Tween::DOLocalRotate(Model(), {0, 0, 0}, 0.5f));
    sequence->Join(Tween::DOScale(Model(), initSequenceScale, 0.5f));
    sequence->InsertCallback(0.15, [self] {
        if (auto* bomb = self.Get()) bomb->handMaterialAnimator.SetTrigger("Appear");
    });
    // Shared by both dial turns, at 0.9 and 1.85 s. It switches cooking on and the callbacks 0.3 s
    // later switch it off, the time the dial's clip takes for one full turn.
    auto dial = [self] {
        if (auto* bomb = self.Get()) {
            bomb->handDialAnimator.SetTrigger(DialAnimatorTrigger);
            if (auto* gears = bomb->gearsAnimator.Get()) gears->SetCookingState(true);
        }
    };
    sequence->InsertCallback(0.9, dial);
    sequence->InsertCallback(1.2, [self] {
        if (auto* bomb = self.Get()) {
            if (auto* gears = bomb->gearsAnimator.Get()) gears->SetCookingState(false);
            bomb->handSkeletonAnimation.Play("HandMidDialAnimation", 1.5f);
        }
    });
    sequence->Insert(1.2, RePositionHand());
    sequence->InsertCallback(1.85, dial);
    sequence->InsertCallback(2.15, [self] {
        if (auto* bomb = self.Get()) {
            if (auto* gears = bomb->gearsAnimator.Get()) gears->SetCookingState(false);
            bomb->handSkeletonAnimation.Play("HandIdleAnimation", 2);
            bomb->handMaterialAnimator.SetTrigger("Disappear");
        }
    });
    sequence->Insert(2.15, RePositionHand());
    sequence->InsertCallback(2.55, [self] {
        if (auto* bomb = self.Get()) {
            bomb->ActivateBomb();
            bomb->StartHovering();
        }
    });
    return sequence;
}

SequencePtr AnarchistBomb::Toss(Node& container, float targetScale) {
    if (_anarchistAudio) _anarchistAudio->PlayToss();
    const Vector2 start = Model().Transform().LocalScale();
    const float settled = targetScale * seatPlaceScale;
    // A full turn each toss: the turn starts from an upright bomb.
    auto& root = GetNode().Transform();
    // A toss leaves x at 360, and a turn to 360 from there would not move; the remainder brings it
    // back to 0, so the next toss makes a full turn.
    root.SetLocalEulerAngles({std::fmod(root.LocalEulerAngles().x, 360.0f), 0, 0});
    ComponentRef<AnarchistBomb> self(*this);
    NodeRef containerRef(container);
    auto sequence = Sequence::Create();
    sequence->PrependInterval(0.1);
    // The bomb becomes the seat's child before the flight is due, so that the local point {0, 0}
    // it flies to is the seat's own origin. If either is gone the step is skipped.
    sequence->InsertCallback(0.1, [self, containerRef] {
        auto* bomb = self.Get();
        auto* place = containerRef.Get();
        if (!bomb || !place) return;
        bomb->GetNode().SetParent(place);
        bomb->StopHovering();
    });
    sequence->Append(DoBounce(start, 0.8f));
    auto flight = Tween::DOLocalMove(GetNode(), {0, 0}, tossDuration);
    flight->SetEase(tossPositionCurve ? tossPositionCurve : TossCurve());
    sequence->Append(flight);
    sequence->Join(
        Tween::DOLocalRotate(GetNode(), {360, 0, 0}, tossDuration, Tween::RotateMode::FastBeyond360)
            ->SetEase(Ease::Linear)
            .Self());
    // With tossDuration at 0.6 s the model grows for 0.2 s from the start of the flight. The
    // shrink to the seat's scale is appended, so it starts once the flight has ended and takes 0.4
    // s.
    sequence->Join(
        Tween::DOScale(Model(), tossUpscaleAmount, tossDuration / 3)->SetEase(Ease::Linear).Self());
    sequence->Append(
        Tween::DOScale(Model(), settled, tossDuration * 2 / 3)->SetEase(Ease::Linear).Self());
    // The scale is passed in, not read from the model, since the model is still at its old size
    // while this is built.
    sequence->Append(DoBounce({settled, settled}, 0.7f));
    sequence->AppendCallback([self] {
        if (auto* bomb = self.Get()) bomb->StartHovering();
    });
    return sequence;
}

SequencePtr AnarchistBomb::Defuse() {
    if (_anarchistAudio) {
        _anarchistAudio->PlayDefuse();
        _anarchistAudio->PlayRelief();
    }
    ComponentRef<AnarchistBomb> self(*this);
    auto sequence = Sequence::Create();
    sequence->AppendCallback([self] {
        auto* bomb = self.Get();
        if (!bomb) return;
        bomb->StopHovering();
        // Switches off the glow alone: DeactivateBomb would also stop the gears, which here keep
        // ticking through the 2 s wait.
        if (auto* active = bomb->activeVfx.Get()) active->SetActive(false);
        if (auto* defused = bomb->defusedVfx.Get()) defused->SetActive(true);
    });
    sequence->AppendInterval(2);
    sequence->AppendCallback([self] {
        auto* bomb = self.Get();
        if (!bomb) return;
        if (auto* gears = bomb->gearsAnimator.Get()) gears->SetRotationState(false);
        bomb->GetNode().SetActive(false);
    });
    return sequence;
}

// The wait for the particles is fixed when the sequence is built. Without a particle system it is
// 0, and the bomb goes inactive right after the blast step at 0.2 s. Unlike in Toss and Defuse,
// the sound waits for the sequence.
SequencePtr AnarchistBomb::Explode() {
    Particles::ParticleSystem* particles = nullptr;
    if (auto* explosion = explosionVfxObject.Get())
        particles = explosion->GetComponentInChildren<Particles::ParticleSystem>(true);
    const float lifetime = particles ? particles->Lifetime() : 0;
    ComponentRef<AnarchistBomb> self(*this);
    auto sequence = Sequence::Create();
    sequence->AppendCallback([self] {
        if (auto* bomb = self.Get())
            if (bomb->_anarchistAudio) bomb->_anarchistAudio->PlayExplosion();
    });
    sequence->AppendInterval(0.2);
    sequence->AppendCallback([self] {
        auto* bomb = self.Get();
        if (!bomb) return;
        Node& model = bomb->Model();
        // In the template the explosion is a child of the root and not of the model, so it can
        // show while the model is hidden. Its 10 units times 15 match the model's 150.
        model.SetActive(false);
        if (auto* explosion = bomb->explosionVfxObject.Get()) {
            explosion->Transform().SetPosition(bomb->GetNode().Transform().Position());
            explosion->Transform().SetLocalScale(model.Transform().LocalScale() * 15.0f);
            explosion->SetActive(true);
            if (auto* system = explosion->GetComponentInChildren<Particles::ParticleSystem>(true))
                system->Play();
        }
    });
    sequence->AppendInterval(lifetime);
    sequence->AppendCallback([self] {
        if (auto* bomb = self.Get()) bomb->GetNode().SetActive(false);
    });
    return sequence;
}

// The template --------------------------------------------------------------------------------

namespace {

UI::Image& Picture(Node& node, std::shared_ptr<Render::Sprite> sprite,
                   Color color = Color::White()) {
    auto& image = node.AddComponent<UI::Image>();
    image.SetSprite(std::move(sprite));
    image.SetColor(color);
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    return image;
}

Animation::AnimationClip HandClip(const char* name, NodeRef hand, double length,
                                  std::vector<std::pair<Vector2, float>> poses) {
    Animation::AnimationClip clip;
    clip.name = name;
    clip.build = [hand, length, poses] {
        auto sequence = Sequence::Create();
        Node* h = hand.Get();
        if (!h || poses.empty()) return sequence;
        // The hand's pose is relative to where it rests on the bomb.
        const Vector2 rest{90, 40};
        // Poses share the length evenly: 1.26 s over three poses is 0.42 s each. The empty case
        // has returned above, so this never divides by zero.
        const double step = length / static_cast<double>(poses.size());
        for (const auto& [offset, degrees] : poses) {
            sequence->Append(Tween::DOLocalMove(*h, rest + offset, static_cast<float>(step)));
            sequence->Join(Tween::DORotate(*h, degrees, static_cast<float>(step)));
        }
        return sequence;
    };
    clip.length = length;
    return clip;
}

} // namespace

Scene::Template MakeAnarchistBombTemplate() {
    return [](Node& root) {
        root.Transform().SetAnchors({0, 0}, {0, 0});
        root.Transform().SetSizeDelta({0, 0});
        auto& bomb = root.AddComponent<AnarchistBomb>();
        Node& active = Centred(root, "ActiveVfx", {0, 0}, {320, 320});
        Picture(active, OverlayArt::Glow(), Color(1, 0.25f, 0.15f, 0.9f));
        Node& defused = Centred(root, "DefusedVfx", {0, 0}, {320, 320});
        Picture(defused, OverlayArt::Glow(), Color(0.35f, 1, 0.55f, 0.9f));
        Node& model = Centred(root, "Model", {0, 0}, {150, 150});
        Picture(model, OverlayArt::Bomb());
        auto& gears = model.AddComponent<GearsAnimator>();
        gears.baseRotationSpeed = 120;
        gears.rotationAxis = GearsAnimator::Axis::Z;
        // The middle wheel is reversed so that neighbours turn against each other, as meshed gears
        // do: at the base speed of 120 the three tick at 120, -180 and 96 degrees a second.
        const struct {
            Vector2 at;
            float size;
            int teeth;
            float speed;
            bool reverse;
        } wheels[] = {{{-38, -40}, 40, 8, 1, false},
                      {{-8, -52}, 30, 6, 1.5f, true},
                      {{22, -44}, 34, 7, 0.8f, false}};
        int n = 0;
        for (const auto& wheel : wheels) {
            Node& gear = Centred(model, ("Gear" + std::to_string(n++)).c_str(), wheel.at,
                                 {wheel.size, wheel.size});
            Picture(gear, OverlayArt::Gear(wheel.teeth));
            gears.rotatingObjects.push_back({NodeRef(gear), wheel.speed, wheel.reverse});
        }
        Node& dial = Centred(model, "Dial", {34, 62}, {40, 40});
        Picture(dial, OverlayArt::Dial());
        // The position must equal the rest point in HandClip, whose offsets count from it: {80,
        // -60} puts the hand at {170, -20}.
        Node& handNode = Centred(model, "Hand", {90, 40}, {80, 100});
        Picture(handNode, OverlayArt::Hand());
        handNode.AddComponent<UI::CanvasGroup>().SetAlpha(0);
        Node& explosion = Centred(root, "Explosion", {0, 0}, {10, 10});
        Particles::EmitterSettings settings;
        settings.lifetime = 1.2f;
        settings.lifetimeRandomness = 0.2f;
        settings.speedMin = 250;
        settings.speedMax = 900;
        settings.spreadDegrees = 360;
        settings.gravity = {0, -600};
        settings.burst = 50;
        settings.startSize = 60;
        settings.endSize = 14;
        settings.color = Color(1, 0.7f, 0.25f, 1);
        settings.sprite = OverlayArt::Spark();
        auto& particles = explosion.AddComponent<Particles::ParticleSystem>(settings);
        particles.SetRaycastTarget(false);
        explosion.SetActive(false);

        bomb.explosionVfxObject = NodeRef(explosion);
        bomb.activeVfx = NodeRef(active);
        bomb.defusedVfx = NodeRef(defused);
        // Must be set before Awake runs, as Awake calls Model, which throws without it.
        bomb.bombTransform = NodeRef(model);
        bomb.showcaseTransform = NodeRef(model);
        bomb.gearsAnimator = ComponentRef<GearsAnimator>(gears);
        bomb.hand = NodeRef(handNode);

        // The hand reaches in and turns, turns the dial on, and lets go.
        NodeRef handRef(handNode);
        // The clip names are the strings DoIntroSequence passes to Play, so a rename has to be
        // made in both places.
        bomb.handSkeletonAnimation.AddClip(HandClip(
            "InitialHandAnimation", handRef, 1.26, {{{80, -60}, 25}, {{0, 0}, 0}, {{-6, 4}, -20}}));
        bomb.handSkeletonAnimation.AddClip(
            HandClip("HandMidDialAnimation", handRef, 0.9, {{{0, 0}, 10}, {{-6, 4}, -30}}));
        bomb.handSkeletonAnimation.AddClip(
            HandClip("HandIdleAnimation", handRef, 1.2, {{{0, 0}, 0}, {{80, -60}, 25}}));
        NodeRef dialRef(dial);
        Animation::AnimationClip winding;
        winding.name = "Dial";
        // The turn is relative, so the second winding of the intro adds another full turn from
        // wherever the dial stands.
        winding.build = [dialRef] {
            auto sequence = Sequence::Create();
            if (auto* d = dialRef.Get())
                sequence->Append(Tween::DORotate(*d, -360, 0.3f, Tween::RotateMode::Relative));
            return sequence;
        };
        bomb.handDialAnimator.AddClip(std::move(winding));
        bomb.handDialAnimator.MapTrigger(AnarchistBomb::DialAnimatorTrigger, "Dial");
        auto fade = [handRef](const char* name, float alpha, float seconds) {
            Animation::AnimationClip clip;
            clip.name = name;
            clip.build = [handRef, alpha, seconds] {
                auto sequence = Sequence::Create();
                if (auto* h = handRef.Get())
                    if (auto* group = h->GetComponent<UI::CanvasGroup>())
                        sequence->Append(Tween::DOFade(*group, alpha, seconds));
                return sequence;
            };
            return clip;
        };
        bomb.handMaterialAnimator.AddClip(fade("Appear", 1, 0.25f));
        bomb.handMaterialAnimator.AddClip(fade("Disappear", 0, 0.3f));
        bomb.handMaterialAnimator.MapTrigger("Appear", "Appear");
        bomb.handMaterialAnimator.MapTrigger("Disappear", "Disappear");
    };
}

} // namespace Scenes::Environment
