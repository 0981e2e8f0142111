#pragma once
// The remote seat's hand: the face-down cards in their two slots, the burned ones, and the
// moves of a changed, exchanged or lost card.

#include "table/seats/PlayerViewParts.hpp"

namespace Scenes::Environment {

class PlayerViewHand : public virtual PlayerViewParts {
public:
    std::vector<BaseCardView*> SetCards(const std::vector<Card>& cards, bool immediately) override;
    void SetupCardsAfterShuffle() override;
    std::vector<Node*> GetCardContainers() override;
    void SetBurnCards(const std::vector<Card>& cards, bool immediately) override;
    void ChangeCard(const Card& challengedCard, const Card& replacedCard, float seconds) override;
    void ExchangeCards(const std::vector<Card>& chosenCards, float seconds) override;
    void ExpireCard(const Card& card, float seconds) override;

    const std::vector<ComponentRef<CardView>>& LiveCards() const { return _cardViews; }
    const std::vector<ComponentRef<CardView>>& BurnedCards() const { return _burnedCardViews; }

protected:
    // Forgets the hand, stopping a card change under way.
    void DropHand();

    SequencePtr _changeCardSequence;

private:
    CardView& CreateACard(const Card& card);

    std::vector<ComponentRef<CardView>> _cardViews;
    std::vector<ComponentRef<CardView>> _burnedCardViews;
};

} // namespace Scenes::Environment
