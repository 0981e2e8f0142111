#pragma once
// The local hand inside the action bar: the card toggles laid out in the one-card or two-card
// slots, the burned cards in their own row, and the moves between them. The bar owns one and
// reads its slots from the bar's template.

#include <memory>
#include <vector>

#include "controls/actionbars/SequenceSet.hpp"
#include "foundation/audio/GameAudioManager.hpp"
#include "table/seats/PlayerView.hpp"

namespace Scenes::Environment::LocalPlayer {

using GameLogic::DataModel::Card;

// One layout slot of the hand.
class PlayerCardsContainer final : public Platform::Scene::Component {
public:
    Platform::Render::Vector2 LocalPosition() const {
        return GetNode().Transform().LocalPosition();
    }
    Platform::Render::Vector2 SizeDelta() const { return GetNode().Transform().SizeDelta(); }
};

// The two layout sets of the hand: one card, two cards.
class PlayerCardsContainersPresenter final : public Platform::Scene::Component {
public:
    NodeRef _oneCardContainer;
    NodeRef _twoCardContainer;

    std::vector<PlayerCardsContainer*> GetContainers(Node& containerParent) const;
    std::vector<PlayerCardsContainer*> GetOneCardContainer();
    std::vector<PlayerCardsContainer*> GetTwoCardContainers();
    Node* ActiveCardContainer() const { return _activeCardContainer.Get(); }

private:
    NodeRef _activeCardContainer;
};

class ActionBarHand {
public:
    // `slots` and `burnedSlots` are the bar's template references, read at each move.
    ActionBarHand(const ComponentRef<PlayerCardsContainersPresenter>& slots,
                  const NodeRef& burnedSlots)
        : _slots(slots), _burnedSlots(burnedSlots) {}
    ActionBarHand(const ActionBarHand&) = delete;
    ActionBarHand& operator=(const ActionBarHand&) = delete;

    void SetAudio(std::shared_ptr<Foundation::Audio::IGameAudioPlayer> audioPlayer) {
        _audioPlayer = std::move(audioPlayer);
    }

    void AddCardToggles(const CardToggles& chosenCardToggles);
    SequencePtr TakeCardTogglesToCardContainer(const CardToggles& chosenCardToggles, float delay);
    SequencePtr ReformCardToggles(float delay);
    void ReformCardTogglesImmediately();
    void TakeCardTogglesToCardContainerImmediately(const CardToggles& chosenCardToggles);
    SequencePtr MoveCardToggleToCardContainer(CardToggle& cardToggle,
                                              Platform::Render::Vector2 localPosition,
                                              Platform::Render::Vector2 sizeDelta, float rotation,
                                              Node& parent);
    void MoveCardToggleToCardContainerImmediately(CardToggle& cardToggle,
                                                  Platform::Render::Vector2 localPosition,
                                                  Platform::Render::Vector2 sizeDelta,
                                                  float rotation, Node& parent);
    TweenPtr MoveCardToLocalPosition(CardToggle& cardToggle,
                                     Platform::Render::Vector2 targetLocalPosition);
    void MoveCardToLocalPositionImmediately(CardToggle& cardToggle,
                                            Platform::Render::Vector2 targetLocalPosition);
    void SetCardsClickable(bool clickable);
    SequencePtr RevealCards();
    CardToggle* TakeOutCardToggle(const Card& card);
    CardToggles TakeOutCardToggles();
    std::vector<Node*> GetTwoCardsContainerTransforms();
    std::vector<IColorChangable*> GetCardColorChangables() const;
    const CardToggles& Hand() const { return _cardToggles; }
    const CardToggles& Burned() const { return _burnedCardToggles; }

    bool IsBurnedBefore(const Card& card) const;
    SequencePtr BurnCard(CardToggle& cardToggle);
    void BurnCardImmediately(CardToggle& cardToggle);
    SequencePtr ReformBurnedCards();
    void ReformBurnedCardsImmediately();

    // A sequence the hand kills with the rest on `KillAllSequence`.
    SequencePtr GetNewSequence() { return _sequences.New(); }
    void KillAllSequence() { _sequences.KillAll(); }
    // Forgets both rows (their toggles belong to the card panel).
    void Clear();

private:
    // The one-card or two-card slots, for the hand's count.
    std::vector<PlayerCardsContainer*> HandSlots();
    // Parents each burned toggle to the burned row and calls `place(toggle, position, size)`.
    template <typename F> void EachBurnedSlot(F place);

    const ComponentRef<PlayerCardsContainersPresenter>& _slots;
    const NodeRef& _burnedSlots;
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> _audioPlayer;
    CardToggles _burnedCardToggles;
    CardToggles _cardToggles;
    SequenceSet _sequences;
};

} // namespace Scenes::Environment::LocalPlayer
