/*
 * Turns a short touch on a card into a flip of its selection, shows the result with the frame and
 * tick, then tells the listeners. The base view times the press and this class reads that timing
 * at release, so the order inside ReleaseStep matters. A pooled toggle starts each use unselected
 * and not clickable because Rest puts it back that way.
 */
#include "table/cards/CardToggle.hpp"

#include "foundation/uikit/ViewKit.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "platform/tween/Shortcuts.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Platform::UI::Image;
namespace Look = Foundation::UiKit::Look;

void CardToggle::SetClickable(bool value) {
    _clickable = value;
    if (value)
        SetHoldingThresholdManually(0.5f);
    else
        ResetHoldingThreshold();
}

// The press and its length are read before the base call, since that call ends in CancelHold and
// clears the press. With the 0.5 s hold of a clickable toggle and the default 0.35 s tap limit, a
// 0.2 s touch selects, a 0.4 s touch does nothing, and a 0.6 s touch counts as a hold.
void CardToggle::ReleaseStep() {
    const bool pressed = IsPressed();
    const double held = CardHoldClock() - HoldCardStartingTime;
    BaseCardView::ReleaseStep();
    if (!_clickable || !pressed) return;
    // A long press is not a tap.
    if (held > _maxHoldDurationForConsideringClick) return;
    _selected = !_selected;
    Log::Info("Card {} was clicked", GameLogic::DataModel::ToString(GetCard().Type));
    SetCheckmarkActive(_selected);
    // Raised last, with state and marks already updated, so a listener may call
    // DeselectWithoutNotify and its result stands.
    if (OnCardClicked.HasListeners()) OnCardClicked.Raise(*this, _selected);
}

void CardToggle::DeselectWithoutNotify() {
    _selected = false;
    SetCheckmarkActive(false);
}

void CardToggle::SetCheckmarkActive(bool active) {
    if (auto* mark = _checkmark.Get()) mark->GetNode().SetActive(active);
    if (auto* tick = _tick.Get()) tick->SetActive(active);
}

// ShowOnly and Change leave the frame's present colour alone. The tick is not recoloured in any
// mode.
void CardToggle::SetupCheckmarkColor(CardMaximizationReason maximizationReason) {
    auto* mark = _checkmark.Get();
    switch (maximizationReason) {
    case CardMaximizationReason::ShowOnly:
    case CardMaximizationReason::Change:
        return;
    case CardMaximizationReason::Exchange:
        if (mark) mark->SetColor(_exchangeColor);
        return;
    case CardMaximizationReason::Expiry:
        if (mark) mark->SetColor(_expiryColor);
        return;
    }
    // Reached just for a value outside the four enumerators, as each of those returns above.
    throw Core::ArgumentOutOfRange("maximizationReason");
}

TweenPtr CardToggle::AnimateSize(Vector2 targetSize, float duration) {
    return Tween::DOSizeDelta(GetNode(), targetSize, duration);
}

TweenPtr CardToggle::MoveToLocalPosition(Vector2 targetPosition) {
    return Tween::DOLocalMove(GetNode(), targetPosition, 0.5f);
}

void CardToggle::Dispose() {
    BaseCardView::Dispose();
    // The object outlives this use, so a listener left here would also hear taps meant for the
    // next user.
    OnCardClicked.RemoveAll();
}

void CardToggle::Rest() {
    BaseCardView::Rest();
    // A size or move tween still running would drag the toggle about after it has been reused.
    Tween::KillTweens(GetNode());
    _clickable = false;
    ResetHoldingThreshold();
    DeselectWithoutNotify();
}

// The pool --------------------------------------------------------------------------------------

CardToggle::Factory::Factory(
    Platform::Scene::Template toggleTemplate, Node& holder,
    std::shared_ptr<CharacterVisualContainer> characterVisualContainer,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization)
    : CardViewPool(std::move(toggleTemplate), holder, "CardToggle",
                   std::move(characterVisualContainer), std::move(localization)) {}

CardToggle& CardToggle::Factory::Create(const Card& card, Node& parent) {
    CardToggle& toggle = Spawn(parent);
    toggle.GetNode().SetName(std::string(GameLogic::DataModel::ToString(card.Type)) + "Toggle");
    toggle.SetCard(card);
    // OnPointerDown ignores a card whose face is hidden, so a toggle has to be face up to be
    // tapped.
    toggle.ShowImmediately();
    return toggle;
}

// The template ----------------------------------------------------------------------------------

Platform::Scene::Template MakeCardToggleTemplate(std::shared_ptr<CardSpriteContainer> sprites,
                                                 Vector2 size) {
    return [sprites, size](Node& root) {
        // The selection frame sits behind the card, the tick on its corner.
        Node& mark = root.CreateChild("Checkmark");
        mark.Transform().Stretch();
        // On stretched anchors the size delta adds to the parent's size: a 256x360 card gets a
        // 284x388 frame, which leaves a border visible around it.
        mark.Transform().SetSizeDelta({28, 28});
        auto& frame = mark.AddComponent<Image>();
        frame.SetShape(UI::ShapeKind::RoundedRectangle, 22);
        frame.SetRaycastTarget(false);
        const CardParts parts = BuildCardParts(root, sprites, size);
        auto& toggle = root.AddComponent<CardToggle>();
        parts.ApplyTo(toggle, sprites);
        Node& tickNode = Look::Box(root, "Tick", {1, 1}, {-size.x * 0.12f, -size.x * 0.12f},
                                   {size.x * 0.3f, size.x * 0.3f});
        Look::Disc(tickNode, Color::Hex(0x1C2337));
        Node& tick = tickNode.CreateChild("Icon");
        tick.Transform().Stretch();
        // A negative delta shrinks the icon inside the disc: at width 256 the disc is 76.8 across
        // and the icon about 56.3.
        tick.Transform().SetSizeDelta({-size.x * 0.08f, -size.x * 0.08f});
        Look::Picture(tick, "check");
        toggle._checkmark = ComponentRef<Image>(frame);
        toggle._tick = NodeRef(tickNode);
        // Both marks start hidden to agree with _selected, which starts false.
        mark.SetActive(false);
        tickNode.SetActive(false);
    };
}

} // namespace Scenes::Environment
