#pragma once
// The card the local player can touch: the hand on the action bar and the cards offered in the
// card panel for a loss or an exchange. A short tap on a clickable toggle selects or deselects
// it and reports the new state; a hold opens the card's information (the base view's long
// press). Toggles come from a pool (CardToggle::Factory) and are never destroyed in a match.
// The card panel makes them, so they live here, below the local controls that lay them out.

#include <memory>

#include "platform/scene/RectTransform.hpp"
#include "table/cards/CardView.hpp"

namespace Scenes::Environment {

// Why the local player's toggles are brought to the middle of the screen.
enum class CardMaximizationReason : int32_t { ShowOnly = 0, Change = 1, Expiry = 2, Exchange = 3 };

class CardToggle final : public BaseCardView {
public:
    // Raised with the toggle and its new selection after a tap on a clickable toggle.
    Platform::Core::Event<CardToggle&, bool> OnCardClicked;

    // Template references and values.
    ComponentRef<Platform::UI::Image> _checkmark;
    // The tick over the card's corner, shown with the checkmark.
    NodeRef _tick;
    Color _expiryColor{0.91f, 0.30f, 0.24f, 1};
    Color _exchangeColor{0.35f, 0.84f, 0.55f, 1};
    // The longest touch that still counts as a tap (seconds).
    float _maxHoldDurationForConsideringClick = 0.35f;

    bool Clickable() const { return _clickable; }
    // A clickable toggle opens its information after a 0.5 s hold; otherwise the template's
    // hold length applies.
    void SetClickable(bool value);
    bool Selected() const { return _selected; }
    void DeselectWithoutNotify();
    void SetCheckmarkActive(bool active);
    void SetupCheckmarkColor(CardMaximizationReason maximizationReason);
    TweenPtr AnimateSize(Vector2 targetSize, float duration);
    // A local move over 0.5 s.
    TweenPtr MoveToLocalPosition(Vector2 targetPosition);
    Platform::Scene::RectTransform& GetRectTransform() { return GetNode().Transform(); }
    void Dispose() override;

    class Factory;

protected:
    void ReleaseStep() override;
    void Rest() override;

private:
    bool _clickable = false;
    bool _selected = false;
};

// The pool of toggles.
class CardToggle::Factory final : public CardViewPool<CardToggle> {
public:
    Factory(Platform::Scene::Template toggleTemplate, Node& holder,
            std::shared_ptr<CharacterVisualContainer> characterVisualContainer,
            std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization);
    // A toggle from the pool under `parent` (keeping its place on screen), showing `card`.
    CardToggle& Create(const Card& card, Node& parent);
};

// A face-up card with a coloured frame and a tick that show its selection.
Platform::Scene::Template MakeCardToggleTemplate(std::shared_ptr<CardSpriteContainer> sprites,
                                                 Vector2 size = {256, 360});

} // namespace Scenes::Environment
