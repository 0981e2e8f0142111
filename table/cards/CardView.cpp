/*
 * Gives cards their press timing, flip, colour and greying animations, and builds the node trees
 * they are made of. A template creates the parts and hands them to the view, SetCard fills in the
 * pictures, and Rest undoes the visible changes before the view is used again. A press on a shown
 * face starts a cancellable delay that reports a hold if it runs out; release, despawn and
 * destruction all end it through CancelHold. Animation callbacks reach the view through a
 * ComponentRef, so they do nothing once it is gone.
 */
#include "table/cards/CardView.hpp"

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "table/cards/SharpCardPicture.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Platform::UI::Image;

// Press lengths are differences of this frame time. Without a main loop both ends read 0, so a
// press has length 0.
double CardHoldClock() {
    if (auto* loop = Async::MainLoop::TryCurrent()) return loop->Frames().Current().time;
    return 0;
}

std::string CardViewName(GameLogic::DataModel::CardType type) {
    return std::string(GameLogic::DataModel::ToString(type)) + "CardView";
}

// BaseCardView ---------------------------------------------------------------------------------

void BaseCardView::Init(
    std::shared_ptr<CharacterVisualContainer> characterVisualContainer,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization) {
    _characterVisualContainer = std::move(characterVisualContainer);
    _localizationContainer = std::move(localization);
}

// Records the template's look and hold length as the values to return to. The face reference must
// be set by now, or the default effects are not taken from it.
void BaseCardView::Awake() {
    if (auto* face = _cardFrontImage.Get()) _defaultEffects = face->Effects();
    _initialHoldThreshold = _holdDurationForShowingInfo;
}

// Ends the pending delay and the stored animations, which would otherwise go on working for a
// destroyed view.
void BaseCardView::OnDestroy() {
    CancelHold();
    if (_sequence) _sequence->Kill();
    if (_colorSequence) _colorSequence->Kill();
}

// Without a visual container the card is only recorded and the pictures stay as they were.
void BaseCardView::SetCard(const Card& card) {
    _card = card;
    if (!_characterVisualContainer) return;
    // The cast relies on CardType and CharacterType using the same number for the same character;
    // renumbering one enum alone would show wrong pictures.
    const auto* data = _characterVisualContainer->GetData(
        static_cast<GameLogic::DataModel::CharacterType>(static_cast<int32_t>(card.Type)));
    if (!data) throw std::logic_error("no card picture for the card's character");
    if (auto* face = _cardFrontImage.Get()) face->SetSprite(data->CharacterCardVisual);
    // With no localization the first title entry is used, so that list must not be empty.
    if (auto* title = _cardTitleImage.Get())
        title->SetSprite(_localizationContainer ? data->GetTitle(*_localizationContainer)
                                                : data->titleImage.front().sprite);
}

// Keeps exactly one side active. IsFaceShown reads the front's flag, so this also decides whether
// the card reacts to a press.
void BaseCardView::ShowCardSide(bool front) {
    if (auto* face = _frontCardObject.Get()) face->SetActive(front);
    if (auto* back = _backCardImage.Get()) back->GetNode().SetActive(!front);
}

bool BaseCardView::IsFaceShown() const {
    auto* face = _frontCardObject.Get();
    return face && face->ActiveSelf();
}

// Turns the card to 90 degrees in 0.2 s and back in another 0.2 s. The side is swapped at 0.2 s,
// when the card is edge-on and the change can't be seen.
SequencePtr BaseCardView::Show() {
    // Two flips at once would both write the rotation.
    if (_sequence) _sequence->Kill();
    _sequence = Tween::Sequence::Create();
    auto flip = Tween::DOLocalRotate(GetNode(), {90, 0, 0}, 0.2f);
    flip->SetLoops(2, Tween::LoopType::Yoyo);
    _sequence->Append(flip);
    ComponentRef<BaseCardView> self(*this);
    _sequence->InsertCallback(0.2, [self] {
        if (auto* view = self.Get()) view->ShowCardSide(true);
    });
    _sequence->SetTarget(this);
    return _sequence;
}

TweenPtr BaseCardView::MoveToPosition(Vector2 world) {
    return Tween::DOMove(GetNode(), world, 0.5f);
}

// Sets the values at once on the face and title; the back has no part in these effects.
void BaseCardView::ApplyEffects(float grey, float transparency) {
    for (auto* image : {_cardFrontImage.Get(), _cardTitleImage.Get()})
        if (image) {
            image->Effects().grey = grey;
            image->Effects().transparency = transparency;
        }
}

// Moves grey to 1 and transparency to 0.7 over 0.5 s, starting from whatever the face has now, so
// a half-greyed card continues without a jump. The caller keeps the returned sequence, as it is
// not stored here.
SequencePtr BaseCardView::AnimateGrayingOut() {
    auto sequence = Tween::Sequence::Create();
    ComponentRef<BaseCardView> self(*this);
    // One effect of the face and the title, read from the face.
    auto effect = [self](float UI::ImageEffects::*field, float end) {
        return Tween::Tweens::To<float>(
            [self, field] {
                auto* view = self.Get();
                auto* face = view ? view->_cardFrontImage.Get() : nullptr;
                return face ? face->Effects().*field : 0.0f;
            },
            [self, field](const float& value) {
                if (auto* view = self.Get())
                    for (auto* image : {view->_cardFrontImage.Get(), view->_cardTitleImage.Get()})
                        if (image) image->Effects().*field = value;
            },
            end, 0.5f);
    };
    auto grey = effect(&UI::ImageEffects::grey, 1.0f);
    auto fade = effect(&UI::ImageEffects::transparency, 0.7f);
    for (auto& tween : {grey, fade}) {
        // Ties each tween to the view's life, so it stops when the view is destroyed.
        tween->SetLink([self] { return self.IsAlive(); });
        tween->SetTarget(this);
    }
    // Join runs the fade beside the greying, so the whole takes 0.5 s and not 1 s.
    sequence->Append(grey).Join(fade);
    sequence->SetTarget(this);
    return sequence;
}

void BaseCardView::SetPosition(Vector2 world) { GetNode().Transform().SetPosition(world); }
void BaseCardView::SetLocalPosition(Vector2 local) {
    GetNode().Transform().SetLocalPosition(local);
}
void BaseCardView::SetSizeDelta(Vector2 size) { GetNode().Transform().SetSizeDelta(size); }

void BaseCardView::SetColor(const Color& color) {
    // A colour animation still running would overwrite the new colour on its next update.
    if (_colorSequence) _colorSequence->Kill();
    for (auto* image : {_cardFrontImage.Get(), _cardTitleImage.Get(), _backCardImage.Get()})
        if (image) image->SetColor(color);
}

// Colours the parts that exist, all together: three images over 0.3 s take 0.3 s, not 0.9 s. With
// no images the sequence is empty.
TweenPtr BaseCardView::AnimateColor(const Color& color, float duration) {
    if (_colorSequence) _colorSequence->Kill();
    auto sequence = Tween::Sequence::Create();
    bool first = true;
    for (auto* image : {_cardFrontImage.Get(), _cardTitleImage.Get(), _backCardImage.Get()}) {
        if (!image) continue;
        auto tween = Tween::DOColor(*image, color, duration);
        // The first image found opens the step and the others join it. A flag is used because the
        // face, first in the list, may be missing.
        if (first)
            sequence->Append(tween);
        else
            sequence->Join(tween);
        first = false;
    }
    _colorSequence = sequence;
    return sequence;
}

void BaseCardView::OnPointerDown(UI::PointerEventData&) {
    if (!IsFaceShown()) return;
    // A second press before a release must not leave the first delay running, or one touch could
    // report two holds.
    CancelHold();
    _pressed = true;
    HoldCardStartingTime = CardHoldClock();
    _cancellationTokenSource = std::make_shared<Async::CancellationTokenSource>();
    // Name and length are copied for the callbacks, which may run after the view has gone.
    const auto typeName = GameLogic::DataModel::ToString(_card.Type);
    const float hold = _holdDurationForShowingInfo;
    ComponentRef<BaseCardView> self(*this);
    // If the delay runs out, OnToggleHeld is raised while the press stays open, so the later
    // release can be matched to it. Cancelling takes the second callback, which only logs.
    Async::ForgetAndCallBack<void>(
        Async::DelaySeconds(hold, _cancellationTokenSource->Token()),
        [self, typeName, hold] {
            Log::Info("Card {} was held for at least {} seconds", typeName, hold);
            if (auto* view = self.Get()) view->OnToggleHeld.Raise(*view);
        },
        [typeName, hold](std::exception_ptr) {
            Log::Info("Card {} was released before {} seconds holding", typeName, hold);
        });
}

void BaseCardView::OnPointerUp(UI::PointerEventData&) { ReleaseStep(); }

// With a 0.5 s threshold, letting go at 0.6 s raises OnToggleReleased, while letting go at 0.3 s
// just cancels the delay. CancelHold comes last because it clears the press being tested.
void BaseCardView::ReleaseStep() {
    // Only a press that reached the face counts; an earlier press's time does not.
    if (_pressed && CardHoldClock() - HoldCardStartingTime >= _holdDurationForShowingInfo) {
        Log::Info("Card {} was released", GameLogic::DataModel::ToString(_card.Type));
        OnToggleReleased.Raise(*this);
    }
    CancelHold();
}

// May be called at any time and more than once: with no token source it only clears the press
// flag.
void BaseCardView::CancelHold() {
    _pressed = false;
    if (!_cancellationTokenSource) return;
    _cancellationTokenSource->Cancel();
    _cancellationTokenSource->Dispose();
    _cancellationTokenSource = nullptr;
}

// An interrupted flip can leave the card tilted, and a burn leaves it grey, so rotation, scale and
// effects are put back. Position and size are not touched; whoever places the card sets them.
void BaseCardView::Rest() {
    auto& transform = GetNode().Transform();
    transform.SetLocalEulerAngles({0, 0, 0});
    transform.SetLocalScale(1);
    ApplyEffects(_defaultEffects.grey, _defaultEffects.transparency);
    // ApplyEffects covers grey and transparency only, so the face's tint is restored separately.
    if (auto* face = _cardFrontImage.Get()) face->Effects().tint = _defaultEffects.tint;
}

void BaseCardView::OnDespawned() {
    // Forgetting the pool first means a later Dispose can't hand the same view back twice.
    _pool.reset();
    // Otherwise a delay begun before the despawn could report a hold on a card lying in the pool.
    CancelHold();
    Rest();
}

// A view with no pool, or whose pool has been destroyed, skips the despawn and just stops its
// flip.
void BaseCardView::Dispose() {
    if (auto pool = _pool.lock()) pool->Despawn(*this);
    // Left running, the flip would keep turning the card and bring its face up after it was given
    // back.
    if (_sequence && !_sequence->IsComplete()) _sequence->Kill();
}

// CardView -------------------------------------------------------------------------------------

void CardView::ActivateEffectBadge(EffectBadge effectBadge) {
    auto* badge = _effectBadgeImage.Get();
    if (!badge) return;
    // Returns before the sprite container is needed, so Rest can clear the badge even when none
    // was set.
    if (effectBadge == EffectBadge::Nothing) {
        badge->SetEnabled(false);
        badge->SetSprite(nullptr);
        return;
    }
    badge->SetEnabled(true);
    badge->SetSprite(_cardSpriteContainer->GetEffectCardSpriteByType(effectBadge));
}

void CardView::SetBackView(CardBackType backType) {
    if (auto* back = _backCardImage.Get())
        back->SetSprite(_cardSpriteContainer->GetCardBackSpriteByType(backType));
}

// Greys and flips at the same time. The flip's 0.4 s fits within the greying's 0.5 s, so the burn
// lasts 0.5 s, and a face-down card turns face up on the way.
SequencePtr CardView::RotateAndBurn() {
    if (auto* face = _cardFrontImage.Get()) face->SetColor(Color::White());
    if (_burnSequence) _burnSequence->Kill();
    _burnSequence = AnimateGrayingOut();
    _burnSequence->Join(Show());
    return _burnSequence;
}

void CardView::Rest() {
    BaseCardView::Rest();
    ActivateEffectBadge(EffectBadge::Nothing);
    // SetBackView uses the container unchecked, hence the test here.
    if (_cardSpriteContainer) SetBackView(CardBackType::Normal);
}

void CardView::Dispose() {
    BaseCardView::Dispose();
    // The base class knows only its own sequences, so the burn is stopped here.
    if (_burnSequence && !_burnSequence->IsComplete()) _burnSequence->Kill();
}

// Templates ------------------------------------------------------------------------------------

CardParts BuildCardParts(Node& root, const std::shared_ptr<CardSpriteContainer>& sprites,
                         Vector2 size) {
    // Title and sides are placed relative to the root, so this one size scales them all.
    root.Transform().SetSizeDelta(size);
    Node& back = root.CreateChild("Back");
    back.Transform().Stretch();
    auto& backImage = back.AddComponent<Image>();
    backImage.SetSprite(sprites->GetCardBackSpriteByType(CardBackType::Normal));
    back.AddComponent<SharpCardPicture>();
    Node& front = root.CreateChild("Front");
    front.Transform().Stretch();
    Node& faceNode = front.CreateChild("Face");
    faceNode.Transform().Stretch();
    auto& face = faceNode.AddComponent<Image>();
    faceNode.AddComponent<SharpCardPicture>();
    Node& titleNode = front.CreateChild("Title");
    // The band the face leaves for the title (pixels of the 256x360 face, y down).
    using namespace CardArt;
    // Anchors are fractions with y up, while the band is measured in pixels from the top, hence
    // the "1 -". The sides are inset 14 pixels: on a 256 wide face that gives about 0.055 to
    // 0.945.
    titleNode.Transform().SetAnchors(
        {14 / kFaceWidth, 1 - (kTitleBandTop + kTitleBandHeight) / kFaceHeight},
        {1 - 14 / kFaceWidth, 1 - kTitleBandTop / kFaceHeight});
    // A zero delta makes the title fill its anchors exactly at any card size.
    titleNode.Transform().SetSizeDelta({0, 0});
    auto& title = titleNode.AddComponent<Image>();
    title.SetRaycastTarget(false);
    // A new card starts with its back showing and ignores presses until its face is shown.
    front.SetActive(false);
    return {ComponentRef<Image>(backImage), ComponentRef<Image>(face), ComponentRef<Image>(title),
            NodeRef(front)};
}

// The parts are built before the view component exists, so their references travel in CardParts
// and are copied here. Card and toggle templates both rely on this step.
void CardParts::ApplyTo(BaseCardView& view,
                        const std::shared_ptr<CardSpriteContainer>& sprites) const {
    view._backCardImage = back;
    view._cardFrontImage = face;
    view._cardTitleImage = title;
    view._frontCardObject = front;
    view._cardSpriteContainer = sprites;
}

Platform::Scene::Template MakeCardViewTemplate(std::shared_ptr<CardSpriteContainer> sprites,
                                               Vector2 size) {
    return [sprites, size](Node& root) {
        const CardParts parts = BuildCardParts(root, sprites, size);
        Node& badgeNode = root.CreateChild("Badge");
        // Both anchors meet at the centre, so the size delta is the badge's real size: 153.6
        // square for a 256 wide card.
        badgeNode.Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        badgeNode.Transform().SetSizeDelta({size.x * 0.6f, size.x * 0.6f});
        auto& badge = badgeNode.AddComponent<Image>();
        badge.SetRaycastTarget(false);
        // Starts switched off, the same state EffectBadge::Nothing gives.
        badge.SetEnabled(false);
        auto& view = root.AddComponent<CardView>();
        parts.ApplyTo(view, sprites);
        view._effectBadgeImage = ComponentRef<Image>(badge);
    };
}

// A slot has a size but no picture or view of its own.
Platform::Scene::Template MakeCardSlotTemplate(Vector2 size) {
    return [size](Node& root) { root.Transform().SetSizeDelta(size); };
}

// The pool -------------------------------------------------------------------------------------

CardView::Factory::Factory(
    Platform::Scene::Template cardTemplate, Node& holder, Platform::Scene::Template cardContainer,
    std::shared_ptr<CharacterVisualContainer> characterVisualContainer,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization)
    : CardViewPool(std::move(cardTemplate), holder, "CardView", std::move(characterVisualContainer),
                   std::move(localization)),
      _cardContainer(std::move(cardContainer)) {}

// Does not turn the card, so unlike a toggle it needs a separate call to show its face.
CardView& CardView::Factory::Create(const Card& card, Node& parent) {
    CardView& view = Create(parent);
    view.GetNode().SetName(CardViewName(card.Type));
    view.SetCard(card);
    return view;
}

// Instantiates a new container on each call; these do not come from the pool of views.
Node& CardView::Factory::CreateCardInContainer(Node& parent) {
    return Platform::Scene::Instantiate(_cardContainer, parent, "CardContainer");
}

} // namespace Scenes::Environment
