/*
 * Draws a pointing hand, places it on a target node and animates it. ShowHand hides the current
 * hand, makes a new cancellation source and starts Place, which waits out the delay and then
 * creates the hand view or moves the existing one under the target. The view plays two sequences
 * in turn: the first fades the picture in and, when done, creates the second, an endless loop of
 * taps. StopAnimation ends both and restores the rest pose, and it runs before each new start.
 */
#include "tutorial/game/TutorialHandManager.hpp"

#include <chrono>
#include <cmath>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/render/Painter.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Shortcuts.hpp"

namespace Tutorial {

using namespace Platform::Render;

namespace {
// Where the fingertip is in the picture, as a pivot (y up).
constexpr Vector2 kFingertip{44.f / 128.f, 1 - 8.f / 160.f};
} // namespace

std::shared_ptr<Platform::Render::Sprite> PointingHandSprite() {
    static const auto sprite = [] {
        using Platform::Render::Rect;
        Platform::Render::Bitmap bm(128, 160);
        Platform::Render::Painter p(bm);
        const Color ink = Color::Hex(0x5D4037), skin = Color::Hex(0xFFD2A6),
                    shade = Color::Hex(0xE9AE7E), nail = Color::Hex(0xFFEBDA),
                    cuff = Color::Hex(0x2E86C1);
        // Every part is drawn twice: grown in the outline colour, then in its own.
        auto finger = [&](float grow, Color c) {
            // The width grows by twice the margin because the outline shows on both sides: 26
            // becomes 36 for a margin of 5.
            p.Line({44, 22}, {44, 92}, 26 + 2 * grow, c);
            // The circle's top is at y 21 - 13 = 8 for x 44, the point kFingertip expresses as
            // (44/128, 1 - 8/160), about (0.34, 0.95). If the finger is moved, that constant has
            // to follow.
            p.FillCircle({44, 21}, 13 + grow, c);
        };
        auto palm = [&](float grow, Color c) {
            p.FillRoundedRect({24 - grow, 64 - grow, 88 + 2 * grow, 74 + 2 * grow}, 24 + grow, c);
        };
        auto knuckles = [&](float grow, Color c) {
            p.FillCircle({70, 74}, 14 + grow, c);
            p.FillCircle({92, 79}, 13 + grow, c);
            p.FillCircle({107, 92}, 11 + grow, c);
        };
        auto sleeve = [&](float grow, Color c) {
            p.FillRoundedRect({30 - grow, 132 - grow, 76 + 2 * grow, 26 + 2 * grow}, 6 + grow, c);
        };
        // All outlines are laid before all fills, so where two parts overlap the fills hide the
        // inner outlines and only the silhouette keeps its dark rim.
        sleeve(5, ink);
        palm(5, ink);
        finger(5, ink);
        knuckles(5, ink);
        sleeve(0, cuff);
        palm(0, skin);
        finger(0, skin);
        knuckles(0, skin);
        // The folds between the curled fingers and the thumb laid across the palm.
        p.Line({81, 68}, {82, 88}, 3, ink);
        p.Line({101, 76}, {101, 96}, 3, ink);
        // The thumb comes after the fills and brings its own outline, since it lies on the palm:
        // 26 wide in ink under 18 in skin leaves a rim of 4 on each side.
        p.Line({30, 114}, {66, 98}, 26, ink);
        p.Line({30, 114}, {66, 98}, 18, skin);
        p.Line({44, 124}, {96, 118}, 4, shade);
        p.FillRoundedRect({36, 10, 16, 16}, 7, nail);
        p.Done();
        return Platform::Render::Sprite::Create("tutorial-hand", std::move(bm));
    }();
    return sprite;
}

void TutorialHand::PointAtPosition(Vector2 position, Vector2 offset) {
    StopAnimation();
    auto& t = GetNode().Transform();
    t.SetPosition(position);
    // The offset is added in anchored units, after the position has put the fingertip on the
    // target.
    t.SetAnchoredPosition(t.AnchoredPosition() + offset);
    // Decided after the offset, from where the hand ends up: x 540 is not mirrored, 541 is. The
    // flip turns about the root's pivot, the fingertip, so the finger stays on the target. The
    // scale is written both ways because the same view is reused.
    _mirrored = t.Position().x > HalfScreenWidth;
    t.SetLocalScale(Vector2{_mirrored ? -1.f : 1.f, 1.f});
    PlayAnimationSequence();
}

// Builds a single tap and sets its starting pose, which the loop returns to. Without an image the
// sequence is empty.
Platform::Tween::SequencePtr TutorialHand::Gesture() {
    auto tap = Platform::Tween::Sequence::Create();
    auto* image = _image.Get();
    if (!image) return tap;
    auto& hand = image->GetNode();
    hand.Transform().SetAnchoredPosition({0, HoverHeight});
    hand.Transform().SetLocalScale(1.f);
    tap->Append(Platform::Tween::DOAnchorPos(hand, {0, 0}, PressSeconds)
                    ->SetEase(Platform::Tween::Ease::InQuad));
    tap->Join(Platform::Tween::DOScale(hand, PressedScale, PressSeconds));
    if (auto* ripple = _ripple.Get()) {
        // Each loop replays the tweens from the values they started with.
        auto& ring = ripple->GetNode();
        ring.Transform().SetLocalScale(0.3f);
        ripple->SetColor(Color(1, 1, 1, 0));
        // With the default times the press ends at 0.2 s; the ring then grows until 0.7 s,
        // appearing by 0.25 s and fading out by 0.7 s.
        tap->Insert(PressSeconds, Platform::Tween::DOScale(ring, 1.f, 0.5f));
        tap->Insert(PressSeconds, Platform::Tween::DOColor(*ripple, Color(1, 1, 1, 0.9f), 0.05f));
        tap->Insert(PressSeconds + 0.05, Platform::Tween::DOFade(*ripple, 0, 0.45f));
    }
    // Inserted at the end of the press, from 0.2 to 0.45 s, so it overlaps the ring; appended, it
    // would wait until the ring had finished.
    tap->Insert(PressSeconds, Platform::Tween::DOAnchorPos(hand, {0, HoverHeight}, LiftSeconds)
                                  ->SetEase(Platform::Tween::Ease::OutQuad));
    tap->Insert(PressSeconds, Platform::Tween::DOScale(hand, 1.f, LiftSeconds));
    return tap;
}

void TutorialHand::PlayAnimationSequence() {
    StopAnimation();
    auto* image = _image.Get();
    if (!image) return;
    // One tap, then the hold; for ever. Real time: the hand keeps its pace while the table is
    // slowed for a message.
    _currentAnimation = POINTING_ANIMATION;
    // Must follow StopAnimation, which leaves the picture opaque; the fade needs to start from
    // transparent.
    image->SetColor(Color(1, 1, 1, 0));
    // Tests the node and not the component, so the callback can tell that the hand is gone before
    // it touches this.
    auto alive = [ref = Platform::Scene::NodeRef(GetNode())] { return ref.IsAlive(); };
    _startSequence = Platform::Tween::Sequence::Create();
    // _animationStartDelay is the length of the fade itself, during which the hand hovers without
    // tapping.
    _startSequence->Append(
        Platform::Tween::DOColor(*image, Color(1, 1, 1, 1), _animationStartDelay));
    // The loop is a sequence of its own so that the fade is not repeated with each tap. With the
    // defaults one round lasts 2.7 s: 0.7 for the tap and 2 for the hold.
    _startSequence->AppendCallback([this, alive] {
        if (!alive()) return;
        _animationSequence = Platform::Tween::Sequence::Create();
        _animationSequence->Append(Gesture());
        _animationSequence->AppendInterval(_holdAnimationTime);
        _animationSequence->SetLoops(-1);
        _animationSequence->SetUpdate(Platform::Tween::UpdateType::Real);
        _animationSequence->SetLink(alive);
    });
    _startSequence->SetUpdate(Platform::Tween::UpdateType::Real);
    _startSequence->SetLink(alive);
}

void TutorialHand::StopAnimation() {
    _currentAnimation = IDLE_ANIMATION;
    // Each sequence is moved out of its member before it is killed, so a repeated stop finds
    // nothing left to kill.
    if (auto start = std::move(_startSequence)) start->Kill();
    if (auto loop = std::move(_animationSequence)) loop->Kill();
    if (auto* image = _image.Get()) {
        // A killed tween leaves its values wherever they were, perhaps in mid press or half faded,
        // so the rest pose is written out in full.
        image->SetColor(Color(1, 1, 1, 1));
        image->GetNode().Transform().SetAnchoredPosition({0, HoverHeight});
        image->GetNode().Transform().SetLocalScale(1.f);
    }
    if (auto* ripple = _ripple.Get()) ripple->SetColor(Color(1, 1, 1, 0));
}

// Does nothing on a first showing, because Place activates the node before it sets the started
// flag and PointAtPosition starts the animation itself. It matters when a started hand is disabled
// and enabled again without HideHand.
void TutorialHand::OnEnable() {
    if (_isStarted) PlayAnimationSequence();
}

void TutorialHand::OnDisable() { StopAnimation(); }

void TutorialHand::OnDestroy() { StopAnimation(); }

// Cancels a pending delay, since Place uses the manager's members once the delay is over.
TutorialHandManager::~TutorialHandManager() { _cancellationTokenSource->Cancel(); }

TutorialHand* TutorialHandManager::ShownHand() const {
    auto* hand = _instantiatedHand.Get();
    return hand && hand->GetNode().ActiveSelf() && hand->IsStarted() ? hand : nullptr;
}

// Covers both states: a hand still waiting for its delay is cancelled, and one on screen is
// switched off but kept for the next show.
void TutorialHandManager::HideHand() {
    _cancellationTokenSource->Cancel();
    if (auto* hand = _instantiatedHand.Get()) {
        hand->GetNode().SetActive(false);
        hand->SetIsStarted(false);
    }
}

void TutorialHandManager::ShowHand(Platform::Scene::NodeRef target, Vector2 offset,
                                   int startDelayInMilliseconds) {
    HideHand();
    // A cancelled source stays cancelled, so each show needs a new one; the earlier Place still
    // holds the token of the old source.
    _cancellationTokenSource = std::make_shared<Platform::Async::CancellationTokenSource>();
    Platform::Async::Forget(
        Place(target, offset, startDelayInMilliseconds, _cancellationTokenSource->Token()));
}

Platform::Async::Task<void> TutorialHandManager::Place(Platform::Scene::NodeRef target,
                                                       Vector2 offset, int delayMs,
                                                       Platform::Async::CancellationToken token) {
    try {
        // A negative delay counts as zero: -50 waits 0 ms.
        auto delay =
            Platform::Async::Delay(std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs), token);
        co_await delay;
    } catch (const Platform::Async::OperationCanceledException&) {
        // Being cancelled is the normal end of a request that was hidden or replaced, so it is
        // logged and not passed on.
        Platform::Log::Info("Canceled tutorial hand");
        co_return;
    }
    // Read only after the delay, because the target may have been destroyed while waiting; then no
    // hand appears.
    Platform::Scene::Node* parent = target.Get();
    if (!parent) co_return;
    // The hand lives under its last target and can be destroyed with it. The reference then yields
    // null and a new hand is made.
    auto* hand = _instantiatedHand.Get();
    if (hand)
        hand->GetNode().SetParent(parent, false);
    else {
        auto& node = Platform::Scene::Instantiate(MakeHandTemplate(), *parent, "TutorialHand");
        hand = node.GetComponent<TutorialHand>();
        _instantiatedHand = Platform::Scene::ComponentRef<TutorialHand>(*hand);
    }
    hand->GetNode().SetActive(true);
    hand->PointAtPosition(parent->Transform().Position(), offset);
    // Set last: until now ShownHand returns null, so callers do not see a hand that is not yet
    // placed.
    hand->SetIsStarted(true);
}

Platform::Scene::Template TutorialHandManager::MakeHandTemplate() {
    return [](Platform::Scene::Node& root) {
        // The root's pivot is the fingertip: placing the root puts the finger on the target.
        root.Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        // The 128 by 160 picture at 0.875 of its size, which keeps its proportions.
        root.Transform().SetSizeDelta({112, 140});
        root.Transform().SetPivot(kFingertip);
        Platform::Scene::Node& ring = root.CreateChild("Ripple");
        ring.Transform().SetAnchors(kFingertip, kFingertip);
        ring.Transform().SetSizeDelta({90, 90});
        auto& ripple = ring.AddComponent<Platform::UI::Image>();
        ripple.SetShape(Platform::UI::ShapeKind::Ring);
        ripple.SetRingThickness(0.18f);
        ripple.SetColor(Color(1, 1, 1, 0));
        // The ring and the picture ignore raycasts, so a touch reaches the control the hand points
        // at.
        ripple.SetRaycastTarget(false);
        Platform::Scene::Node& art = root.CreateChild("Hand");
        art.Transform().Stretch();
        // With the same pivot as the root, the press shrinks the picture towards the fingertip and
        // not towards its middle.
        art.Transform().SetPivot(kFingertip);
        art.Transform().SetAnchoredPosition({0, TutorialHand::HoverHeight});
        auto& image = art.AddComponent<Platform::UI::Image>();
        image.SetSprite(PointingHandSprite());
        image.SetColor(Color(1, 1, 1, 0));
        image.SetRaycastTarget(false);
        auto& hand = root.AddComponent<TutorialHand>();
        hand._image = Platform::Scene::ComponentRef<Platform::UI::Image>(image);
        hand._ripple = Platform::Scene::ComponentRef<Platform::UI::Image>(ripple);
    };
}

} // namespace Tutorial
