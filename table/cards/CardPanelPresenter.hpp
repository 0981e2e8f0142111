#pragma once
// The table's one card panel, maker of its card widgets: the seats' card views come from here
// (off screen under a parent, or at the table's centre for the shuffle intro), each wired to
// the card information on a long press and tracked, so that a resynchronisation returns every
// one to its pool at once. The local player's toggles, maximisations and selection tasks build
// on this class (the local controls).

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Event.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "table/cards/CardView.hpp"

namespace Scenes::Environment {

// The card-information page shown while a card is held.
class ICardInfoPanel {
public:
    virtual ~ICardInfoPanel() = default;
    virtual void ShowCardInfo(CardType cardType) = 0;
    virtual void HideCardInfo() = 0;
};

class CardPanelPresenter : public Platform::Scene::Component, public Platform::Scene::IInjectable {
public:
    Platform::Core::Event<CardType> ACardWasMaximizedForInfo;

    void Init(std::shared_ptr<CardView::Factory> cardViewFactory);
    void Inject(Platform::DI::Context& container) override;
    void SetCardInfoPanel(std::shared_ptr<ICardInfoPanel> panel) {
        _cardInfoPanel = std::move(panel);
    }

    CardView& CreateCardViewOutOfScreen(Node& parent);
    CardView& CreateCardViewOutOfScreen(const Card& card, Node& parent);
    // At the table's centre, as wide as the centre container, for the shuffle intro.
    CardView& CreateCardViewInTheCenter(const Card& card);

    void ShowCardInfo(BaseCardView& view);
    void OnCardToggleReleased(BaseCardView& view);
    void TryCloseCardInfoPanel();
    bool ACardIsMaximizedForInfo() const { return _aCardIsMaximizedForInfo; }

    // A sequence the panel keeps until the next flush (and kills then).
    SequencePtr GetNewSequence();
    // Every widget made since the last flush goes back to its pool; every kept sequence stops.
    virtual void Flush();
    size_t TrackedCount() const { return _cardViews.size(); }

    // Template references.
    NodeRef _rightHiddenContainer;
    NodeRef _shuffleCenterContainer;

    class Factory;

protected:
    // Registers the widget and wires its long press.
    void InitCardView(BaseCardView& view, Vector2 world);
    void OnDestroy() override;

    std::shared_ptr<CardView::Factory> _cardViewFactory;
    std::vector<ComponentRef<BaseCardView>> _cardViews;
    std::vector<SequencePtr> _sequences;

private:
    std::shared_ptr<ICardInfoPanel> _cardInfoPanel;
    bool _aCardIsMaximizedForInfo = false;
};

// Makes the panel from the template bound for the table (the tutorial's in tutorial rooms),
// under a parent, and gives it its services.
class CardPanelPresenter::Factory {
public:
    // `container` (the table's context) injects the new panel.
    Factory(Platform::Scene::Template panelTemplate, Platform::Scene::Template tutorialTemplate,
            Platform::DI::Context& container)
        : _template(std::move(panelTemplate)), _tutorialTemplate(std::move(tutorialTemplate)),
          _container(&container) {}
    CardPanelPresenter& Create(Node& parent) { return Make(_template, parent); }
    CardPanelPresenter& CreateForTutorial(Node& parent) {
        return Make(_tutorialTemplate ? _tutorialTemplate : _template, parent);
    }

private:
    CardPanelPresenter& Make(const Platform::Scene::Template& tmpl, Node& parent);
    Platform::Scene::Template _template;
    Platform::Scene::Template _tutorialTemplate;
    Platform::DI::Context* _container;
};

// The panel's look: stretched over its parent, with the off-screen point at the right and the
// centre container in the middle.
Platform::Scene::Template MakeCardPanelTemplate();

} // namespace Scenes::Environment
