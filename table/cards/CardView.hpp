#pragma once
// Card widgets. BaseCardView is a card: a face (the character's picture and its title in the
// current language) and a back, a flip, the grey-out of a lost card, recolouring by seat
// section, and a long press that asks for the card's information. CardView is the plain card
// of the seats, the centre overlay and the outcome panel, with an effect badge and a burn.
// Card views come from a pool (CardView::Factory) and go back to it when disposed: they are
// never destroyed during a match.

#include <memory>
#include <stdexcept>
#include <string>

#include "foundation/localization/ILocalizationContainer.hpp"
#include "platform/core/Event.hpp"
#include "platform/di/ObjectPool.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "rules/AsyncTypes.hpp"
#include "rules/datamodel/Card.hpp"
#include "table/cards/CardVisuals.hpp"
#include "table/cards/ColorChangable.hpp"

namespace Scenes::Environment {

using GameLogic::DataModel::Card;
using Platform::Render::Color;
using Platform::Render::Vector2;
using Platform::Scene::ComponentRef;
using Platform::Scene::Node;
using Platform::Scene::NodeRef;
using Platform::Tween::SequencePtr;
using Platform::Tween::TweenPtr;

class BaseCardView;

// Where a pooled card widget goes back when disposed.
class ICardViewPool {
public:
    virtual ~ICardViewPool() = default;
    virtual bool Despawn(BaseCardView& view) = 0;
};

class BaseCardView : public Platform::Scene::Component,
                     public Platform::UI::IPointerDownHandler,
                     public Platform::UI::IPointerUpHandler,
                     public IColorChangable {
public:
    // Raised with the widget when a press on its face has lasted the hold length, and when
    // such a press ends.
    Platform::Core::Event<BaseCardView&> OnToggleHeld;
    Platform::Core::Event<BaseCardView&> OnToggleReleased;

    // The injected services (the factory calls it once, before the widget is first used).
    void Init(std::shared_ptr<CharacterVisualContainer> characterVisualContainer,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization);

    const Card& GetCard() const { return _card; }
    // Shows the face and the title (in the current language) of the card's character.
    void SetCard(const Card& card);
    void HideImmediately() { ShowCardSide(false); }
    void ShowImmediately() { ShowCardSide(true); }
    bool IsFaceShown() const;
    // The flip to the face: 90 degrees about x in 0.2 s and back, the face switched on
    // edge-on; the caller plays or nests it.
    SequencePtr Show();
    TweenPtr MoveToPosition(Vector2 world);
    // The face and title grey to 1 and fade to transparency 0.7 over 0.5 s.
    SequencePtr AnimateGrayingOut();
    void SetPosition(Vector2 world);
    void SetLocalPosition(Vector2 local);
    void SetSizeDelta(Vector2 size);

    void SetColor(const Color& color) override;
    TweenPtr AnimateColor(const Color& color, float duration) override;

    void OnPointerDown(Platform::UI::PointerEventData& e) override;
    void OnPointerUp(Platform::UI::PointerEventData& e) override;

    void OnSpawned(std::weak_ptr<ICardViewPool> pool) { _pool = std::move(pool); }
    void OnDespawned();
    bool IsPooled() const { return !_pool.expired(); }
    // Back to the pool (when it came from one), then the flip stops where it stands.
    virtual void Dispose();

    double HoldCardStartingTime = 0;

    // Template references.
    ComponentRef<Platform::UI::Image> _backCardImage;
    ComponentRef<Platform::UI::Image> _cardFrontImage;
    ComponentRef<Platform::UI::Image> _cardTitleImage;
    NodeRef _frontCardObject;
    std::shared_ptr<CardSpriteContainer> _cardSpriteContainer;
    float _holdDurationForShowingInfo = 0.5f;

    void Awake() override;
    void OnDestroy() override;

protected:
    void ShowCardSide(bool front);
    void SetHoldingThresholdManually(float threshold) { _holdDurationForShowingInfo = threshold; }
    void ResetHoldingThreshold() { _holdDurationForShowingInfo = _initialHoldThreshold; }
    // A press that reached the face is under way.
    bool IsPressed() const { return _pressed; }
    // The release of a touch on the card.
    virtual void ReleaseStep();
    // Rotation, scale and the face's effect values back to the template's.
    virtual void Rest();

private:
    void CancelHold();
    void ApplyEffects(float grey, float transparency);

    Card _card;
    std::shared_ptr<CharacterVisualContainer> _characterVisualContainer;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    float _initialHoldThreshold = 0.5f;
    GameLogic::CtsPtr _cancellationTokenSource;
    bool _pressed = false;
    std::weak_ptr<ICardViewPool> _pool;
    Platform::UI::ImageEffects _defaultEffects;
    SequencePtr _sequence;
    TweenPtr _colorSequence;
};

class CardView final : public BaseCardView {
public:
    ComponentRef<Platform::UI::Image> _effectBadgeImage;

    void ActivateEffectBadge(EffectBadge effectBadge);
    void SetBackView(CardBackType backType);
    // Flips face up while greying out (a lost card).
    SequencePtr RotateAndBurn();
    void Dispose() override;

    class Factory;

protected:
    // A view back from the pool also has no badge and the plain back.
    void Rest() override;

private:
    SequencePtr _burnSequence;
};

// A card's back, face and title band under `root` (the face hidden), for the card widgets'
// templates.
struct CardParts {
    ComponentRef<Platform::UI::Image> back;
    ComponentRef<Platform::UI::Image> face;
    ComponentRef<Platform::UI::Image> title;
    NodeRef front;
    void ApplyTo(BaseCardView& view, const std::shared_ptr<CardSpriteContainer>& sprites) const;
};
CardParts BuildCardParts(Node& root, const std::shared_ptr<CardSpriteContainer>& sprites,
                         Vector2 size);

// The card widget's look: a card of the given size with back, face, title band and badge.
Platform::Scene::Template MakeCardViewTemplate(std::shared_ptr<CardSpriteContainer> sprites,
                                               Vector2 size = {256, 360});
// An empty card slot (the overlay lays exchange cards out in such slots).
Platform::Scene::Template MakeCardSlotTemplate(Vector2 size = {256, 360});

// A pool of card widgets of one kind: made under the holder from the template (13 up front),
// more on demand; a disposed widget goes back under the holder, inactive, so that no parent that
// goes takes it with it. Made and owned by a shared pointer (the widgets find their way back
// through it).
template <typename View>
class CardViewPool : public ICardViewPool, public std::enable_shared_from_this<CardViewPool<View>> {
public:
    static constexpr size_t kPrepared = 13;

    // Fills the pool (after the factory is owned by a shared pointer).
    void Prepare(size_t count = kPrepared) { _pool->Prefill(count); }
    bool Despawn(BaseCardView& view) override {
        auto* pooled = dynamic_cast<View*>(&view);
        return pooled && _pool->Despawn(pooled);
    }
    size_t NumActive() const { return _pool->NumActive(); }
    size_t NumTotal() const { return _pool->NumTotal(); }

protected:
    // `name` names each widget made (and the holder in the error when it is gone).
    CardViewPool(Platform::Scene::Template viewTemplate, Node& holder, std::string name,
                 std::shared_ptr<CharacterVisualContainer> characterVisualContainer,
                 std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization)
        : _template(std::move(viewTemplate)), _holder(holder), _name(std::move(name)),
          _characterVisualContainer(std::move(characterVisualContainer)),
          _localization(std::move(localization)),
          _pool(std::make_unique<Platform::DI::ObjectPool<View>>(
              [this] { return Make(); }, 0,
              [this](View& view) {
                  view.OnSpawned(this->weak_from_this());
                  view.GetNode().SetActive(true);
              },
              [this](View& view) {
                  view.OnDespawned();
                  if (auto* home = _holder.Get(); home && !view.IsDestroyed()) {
                      view.GetNode().SetParent(home, false);
                      view.GetNode().SetActive(false);
                  }
              })) {}

    // A live widget from the pool under `parent`: one destroyed with its screen stays dead.
    View& Spawn(Node& parent) {
        auto view = _pool->Spawn();
        while (view->IsDestroyed())
            view = _pool->Spawn();
        view->GetNode().SetParent(&parent);
        return *view;
    }

private:
    std::shared_ptr<View> Make() {
        auto* home = _holder.Get();
        if (!home) throw std::logic_error("the " + _name + " holder is gone");
        Node& node = Platform::Scene::Instantiate(_template, *home, _name);
        node.SetActive(false);
        auto view = node.GetComponentShared<View>();
        view->Init(_characterVisualContainer, _localization);
        return view;
    }

    Platform::Scene::Template _template;
    NodeRef _holder;
    std::string _name;
    std::shared_ptr<CharacterVisualContainer> _characterVisualContainer;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localization;
    std::unique_ptr<Platform::DI::ObjectPool<View>> _pool;
};

// The pool of card views, and the empty containers the overlay lays them out in.
class CardView::Factory final : public CardViewPool<CardView> {
public:
    Factory(Platform::Scene::Template cardTemplate, Node& holder,
            Platform::Scene::Template cardContainer,
            std::shared_ptr<CharacterVisualContainer> characterVisualContainer,
            std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization);

    CardView& Create(Node& parent) { return Spawn(parent); }
    // Names the view after the card's type ("DukeCardView") and shows the card.
    CardView& Create(const Card& card, Node& parent);
    Node& CreateCardInContainer(Node& parent);

private:
    Platform::Scene::Template _cardContainer;
};

// "DukeCardView" and the like.
std::string CardViewName(GameLogic::DataModel::CardType type);

// The frame clock's time (0 outside a loop), which times how long a card is held.
double CardHoldClock();

} // namespace Scenes::Environment
