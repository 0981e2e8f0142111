#pragma once
// The table's one card panel, maker of its card widgets: the seats' card views come from here
// (off screen under a parent, or at the table's centre for the shuffle intro), each wired to
// the card information on a long press and tracked, so that a resynchronisation returns every
// one to its pool at once. The local player's toggles, maximisations and selection tasks build
// on this class (the local controls).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contracts/tutorial/ITutorialHandManager.hpp"
#include "foundation/audio/GameAudioManager.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "rules/agents/IGameManagerMediator.hpp"
#include "rules/datamodel/ExpiringCardReason.hpp"
#include "table/cards/CardToggle.hpp"
#include "table/cards/CardView.hpp"

namespace Scenes::Environment {

// The card-information page shown while a card is held.
class ICardInfoPanel {
public:
    virtual ~ICardInfoPanel() = default;
    virtual void ShowCardInfo(CardType cardType) = 0;
    virtual void HideCardInfo() = 0;
};

using CardToggles = std::vector<CardToggle*>;

// One choice of cards in the panel: collects the player's picks on the offered toggles and
// hands them over once, when as many as allowed are picked. Registered under a receipt until
// the next flush.
class SelectingCardsTask {
public:
    virtual ~SelectingCardsTask();
    const std::string& ReceiptString() const { return _receipt; }
    CardToggles CardTogglesList() const;
    CardToggles SelectedCards() const;
    bool IsComplete() const { return _cardsSelected; }

    void OnCardClicked(CardToggle& cardToggle, bool value);
    // Picks the first toggle that holds the card (number and type); nothing when none does.
    void SelectCard(const Card& card);
    void SelectCard(CardToggle& cardToggle) { OnCardClicked(cardToggle, true); }
    // Every pick deselected without notice and forgotten; a complete task stays complete.
    void ClearAllSelectedCards();
    void Dispose();

protected:
    SelectingCardsTask(const CardToggles& cardToggles, int32_t allowedPickCardsCount,
                       std::function<void(const CardToggles&)> cardsPicked, std::string receipt);

private:
    std::string _receipt;
    std::vector<ComponentRef<CardToggle>> _cardToggles;
    std::vector<uint64_t> _listeners;
    std::vector<ComponentRef<CardToggle>> _selectedCards;
    std::function<void(const CardToggles&)> _oneTimeCardsPicked;
    int32_t _allowedPickCardsCount;
    bool _cardsSelected = false;
};

class ExchangeTask final : public SelectingCardsTask {
public:
    ExchangeTask(const CardToggles& cardToggles, int32_t allowedPickCardsCount,
                 std::function<void(const CardToggles&)> cardsPicked, std::string receipt)
        : SelectingCardsTask(cardToggles, allowedPickCardsCount, std::move(cardsPicked),
                             std::move(receipt)) {}
};

class ExpireTask final : public SelectingCardsTask {
public:
    ExpireTask(const CardToggles& cardToggles, std::function<void(const CardToggles&)> cardsPicked,
               std::string receipt)
        : SelectingCardsTask(cardToggles, 1, std::move(cardsPicked), std::move(receipt)) {}
};

class CardPanelPresenter : public Platform::Scene::Component, public Platform::Scene::IInjectable {
public:
    using ExpiringCardReasonPtr = GameLogic::DataModel::ExpiringCardReason::ExpiringCardReasonPtr;

    Platform::Core::Event<CardType> ACardWasMaximizedForInfo;

    struct Services {
        std::shared_ptr<CardView::Factory> cardViewFactory;
        // The local player's toggles (the local controls bind the pool).
        std::shared_ptr<CardToggle::Factory> cardToggleFactory;
        std::shared_ptr<Foundation::UiKit::UiHighlighter> highlighter;
        std::shared_ptr<const GameLogic::Agents::IGameManagerMediator> gameManagerMediator;
        int32_t localParticipantIndex = 0;
        std::shared_ptr<Foundation::Audio::IGameAudioPlayer> audioPlayer;
        std::shared_ptr<Tutorial::ITutorialHandManager> handManager;
    };

    void Init(std::shared_ptr<CardView::Factory> cardViewFactory);
    void Init(Services services);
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

    bool HasCardInfoPanel() const { return _cardInfoPanel != nullptr; }

    // The local player's toggles: off screen at the right, at the table's centre for the
    // shuffle intro, or for the local seat's instant layout.
    CardToggle& CreateCardToggleOutOfScreen(const Card& card);
    CardToggles CreateCardTogglesOutOfScreen(const std::vector<Card>& cards);
    CardToggles GetCardImmediately(const std::vector<Card>& chosenCards);
    CardToggle& CreateCardToggleInTheCenter(const Card& card);

    // The hand after the deal, large in the middle of the screen.
    SequencePtr MaximizeCardTogglesForShow(const CardToggles& cardToggles,
                                           std::function<void()> onComplete);
    // Fades the background, the light and the texts away (at once for 0).
    SequencePtr ResetCardPanel(float duration);
    // Brings toggles back from the middle to their owner.
    SequencePtr TakeOutCardToggles(const CardToggles& cardToggles, bool showYourCardsText,
                                   std::function<void(const CardToggles&)> onComplete);

    // The two choices: the receipt once the cards are shown and the choice is armed; the
    // chosen cards arrive later through `onSelected`.
    GameLogic::Task<std::string>
    ExchangeSelectionTask(CardToggles cardsToMaximize, int32_t allowedSelectionCount,
                          std::vector<Card> additionalCards,
                          std::function<void(const std::vector<Card>&)> onSelected);
    GameLogic::Task<std::string>
    ExpireSelectionTask(CardToggles cardsToMaximize, ExpiringCardReasonPtr reason,
                        std::function<void(const std::vector<Card>&)> onSelected);
    // The announced outcome of a choice, applied to its task's toggles; false (logged) when the
    // receipt is unknown or of the other kind.
    bool ExchangeCards(const std::string& receipt, const std::vector<Card>& selectedCards,
                       std::function<void(const CardToggles&)> onComplete);
    bool ExpireCard(const std::string& receipt, const Card& card,
                    std::function<void(const CardToggles&, CardToggle*)> result);
    // A changed card of the local seat after a won challenge, lasting `seconds`.
    void ChangeCard(CardToggle& cardToggle, const Card& replacedCard, float seconds,
                    std::function<void(CardToggle&)> onComplete);

    SelectingCardsTask* TaskOf(const std::string& receipt) const;
    // The receipt's task if it is a `Kind`; otherwise none, with a warning naming `kind`.
    template <typename Kind>
    SelectingCardsTask* TaskOfKind(const std::string& receipt, const char* kind) const;
    bool IsMaximized() const;

    // A sequence the panel keeps until the next flush (and kills then).
    SequencePtr GetNewSequence();
    // Every widget made since the last flush goes back to its pool; every kept sequence stops;
    // every task is forgotten.
    virtual void Flush();

    // Template references.
    NodeRef _rightHiddenContainer;
    NodeRef _shuffleCenterContainer;
    ComponentRef<Platform::UI::Image> _backgroundImage;
    ComponentRef<Foundation::Localization::RtlTmpLocalizer> _declarationMessage;
    ComponentRef<Foundation::Localization::RtlTmpLocalizer> _decisionMessage;
    NodeRef _oneCardContainer;
    NodeRef _twoCardContainer;
    NodeRef _threeCardContainer;
    NodeRef _fourCardContainer;
    ComponentRef<Platform::UI::Image> _lightImage;
    Color _redColor{0.91f, 0.30f, 0.24f, 1};
    Color _greenColor{0.35f, 0.84f, 0.55f, 1};

    class Factory;

protected:
    // Registers the widget and wires its long press.
    void InitCardView(BaseCardView& view, Vector2 world);
    void Awake() override;
    void OnDestroy() override;

    // The two choice maximisations (the tutorial's panel points at the cards too).
    virtual GameLogic::Task<SequencePtr>
    MaximizeCardTogglesForExpiry(const CardToggles& cardToggles, std::function<void()> onComplete);
    virtual GameLogic::Task<SequencePtr>
    MaximizeCardTogglesForExchange(const CardToggles& cardToggles,
                                   std::function<void()> onComplete);
    // Points the tutorial's hand at the first toggle and lifts them all above a dimmer; the
    // selections release it.
    void Highlight(const CardToggles& cardToggles, std::function<void()> release);

    SequencePtr MaximizeCardToggles(const CardToggles& cardToggles, CardMaximizationReason reason,
                                    std::function<void()> onComplete);
    SequencePtr ReformMaximizedCards(const CardToggles& cardToggles);
    SequencePtr ShowBackgroundObjects(CardMaximizationReason reason);
    SequencePtr AnimateHidingCardToggles(const CardToggles& cardToggles, bool destroyToggles);
    SequencePtr MaximizeCardToggleForChange(CardToggle& cardToggle);
    void FadeOutObjectsImmediately();
    SequencePtr FadeInBackgroundObjects(float duration);
    SequencePtr FadeOutObjects(float duration);
    std::string NewReceipt() const;
    std::string PlayerName(int32_t index) const;
    Node* MaximizationLayer() const;
    void ReleaseHighlighter();
    // A choice's answer: the picked toggles' cards, once the highlighter is down.
    std::function<void(const CardToggles&)>
    AnswerWithCards(std::function<void(const std::vector<Card>&)> onSelected);

    Services _s;

    std::shared_ptr<CardView::Factory> _cardViewFactory;
    std::vector<ComponentRef<BaseCardView>> _cardViews;
    std::vector<SequencePtr> _sequences;

private:
    std::shared_ptr<ICardInfoPanel> _cardInfoPanel;
    bool _aCardIsMaximizedForInfo = false;
    SequencePtr _fadingSequence;
    TweenPtr _lightTween;
    std::map<std::string, std::shared_ptr<SelectingCardsTask>> _selectingCardsTasks;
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

// The panel's look: stretched over its parent, with the off-screen point at the right, the
// centre container in the middle, the dimmed background, the light, the two lines and the slots
// of one to four maximised cards.
// `addPanel` adds the panel component (the tutorial's panel); none adds the plain panel.
Platform::Scene::Template
MakeCardPanelTemplate(std::function<CardPanelPresenter&(Node&)> addPanel = {});

} // namespace Scenes::Environment
