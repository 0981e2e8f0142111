/*
 * Makes the seat's card views, keeps them in two lists of references, live and burned, and runs
 * the moves that swap, exchange or burn them. The combined size of both lists picks the slot for
 * the next card, so each new view must be listed before another is made. Live cards are registered
 * with the colour service under Section::Cards and leave it when they expire. Cards dealt to the
 * centre are registered only by SetupCardsAfterShuffle, which must therefore follow a SetCards
 * call that was not immediate.
 */
#include "table/seats/PlayerViewHand.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/tween/Shortcuts.hpp"
#include "rules/Errors.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Platform::Render::Vector2;
using Platform::UI::Image;

// Hangs a new view in the first slot not yet counted by either list: with one burned and no live
// card it takes slot 1. The caller must add the view to a list, or the next card lands in the same
// slot. Every card takes the size of slot 0.
CardView& PlayerViewHand::CreateACard(const Card& card) {
    auto* panel = _cardPanel.Get();
    auto* slots = _twoCardContainer.Get();
    auto* parent = _cardsContainerParent.Get();
    if (!panel || !slots || !parent || slots->ChildCount() == 0)
        throw std::logic_error("the seat has no card panel or no card slots");
    const Vector2 slotSize = slots->Child(0).Transform().Size();
    CardView& view = panel->CreateCardViewOutOfScreen(card, *parent);
    const size_t index = _burnedCardViews.size() + _cardViews.size();
    if (index >= slots->ChildCount()) throw std::logic_error("the seat has no free card slot");
    Node& slot = slots->Child(index);
    auto& transform = view.GetNode().Transform();
    view.GetNode().SetParent(&slot);
    transform.SetAnchors(slot.Transform().AnchorMin(), slot.Transform().AnchorMax());
    transform.SetPivot(slot.Transform().Pivot());
    transform.SetLocalEulerAngles({0, 0, 0});
    transform.SetLocalPosition({0, 0});
    transform.SetSizeDelta(slotSize);
    transform.SetLocalScale(1);
    return view;
}

// Appends to the hand without clearing it, so a fresh deal needs DropHand first. Immediate cards
// go straight into their slots and take part in recolouring; the others wait face down in the
// centre.
std::vector<BaseCardView*> PlayerViewHand::SetCards(const std::vector<Card>& cards,
                                                    bool immediately) {
    std::vector<BaseCardView*> made;
    auto* panel = _cardPanel.Get();
    for (const auto& card : cards) {
        CardView* view = nullptr;
        if (immediately) {
            view = &CreateACard(card);
            view->HideImmediately();
            if (_showOwnCards) view->ShowImmediately();
            _playerViewColorChangeService->AddToColorChangables(SeatIndex(), Section::Cards,
                                                                AsColorChangable(*view));
        } else {
            if (!panel) throw std::logic_error("the seat has no card panel");
            view = &panel->CreateCardViewInTheCenter(card);
            view->HideImmediately();
        }
        _cardViews.emplace_back(*view);
        made.push_back(view);
    }
    return made;
}

void PlayerViewHand::SetupCardsAfterShuffle() {
    for (auto& ref : _cardViews)
        if (auto* view = ref.Get()) {
            if (_showOwnCards) view->ShowImmediately();
            _playerViewColorChangeService->AddToColorChangables(SeatIndex(), Section::Cards,
                                                                AsColorChangable(*view));
        }
    // The cards missed whatever colour was applied before they were registered, and a plain
    // ChangeColor to that same colour would count as a repeat and skip them.
    _playerViewColorChangeService->AnimateToLastAppliedColor(SeatIndex(), Section::Cards, 0.25f);
}

std::vector<Node*> PlayerViewHand::GetCardContainers() {
    std::vector<Node*> slots;
    if (auto* container = _twoCardContainer.Get())
        for (auto& child : container->Children())
            slots.push_back(child.get());
    return slots;
}

// An empty list returns before the sound, and several cards share one sound. These views never
// join the live list or the colour service, so seat recolouring passes them by.
void PlayerViewHand::SetBurnCards(const std::vector<Card>& cards, bool) {
    if (cards.empty()) return;
    _playSoundRequested.Raise(AudioLibrarySounds::BurnCardSoundObject);
    for (const auto& card : cards) {
        CardView& view = CreateACard(card);
        view.RotateAndBurn();
        _burnedCardViews.emplace_back(view);
    }
}

// The view stays and only its card changes: it is shown, rises, swaps its card out of the way and
// comes back to where it started. A card the seat does not hold throws before anything is touched.
void PlayerViewHand::ChangeCard(const Card& challengedCard, const Card& replacedCard,
                                float seconds) {
    auto it = std::find_if(_cardViews.begin(), _cardViews.end(), [&](const auto& ref) {
        return ref && ref->GetCard() == challengedCard;
    });
    if (it == _cardViews.end())
        throw GameLogic::InvalidOperation("The seat does not hold the challenged card.");
    CardView& view = **it;
    view.GetNode().SetName(CardViewName(replacedCard.Type));
    const Vector2 home = view.GetNode().Transform().Position();
    const Vector2 up =
        _upHiddenContainer ? _upHiddenContainer->Transform().Position() : home + Vector2{0, 400};
    if (_changeCardSequence) _changeCardSequence->Kill();
    auto sequence = Tween::Sequence::Create();
    ComponentRef<CardView> card(view);
    const bool faceUp = _showOwnCards;
    sequence->Append(view.Show());
    sequence->AppendInterval(1);
    sequence->AppendCallback(WhileThere(
        [this] { _playSoundRequested.Raise(AudioLibrarySounds::ExchangeOutSoundObject); }));
    sequence->Append(view.MoveToPosition(up));
    // The swap happens at the top of the move, hidden first so that the new face shows only on a
    // seat that shows its own cards. The reference is checked because the view may be gone by
    // then.
    sequence->AppendCallback([card, replacedCard, faceUp] {
        if (auto* c = card.Get()) {
            c->HideImmediately();
            c->SetCard(replacedCard);
            if (faceUp) c->ShowImmediately();
        }
    });
    sequence->AppendInterval(1);
    sequence->AppendCallback(WhileThere(
        [this] { _playSoundRequested.Raise(AudioLibrarySounds::ExchangeInSoundObject); }));
    sequence->Append(view.MoveToPosition(home));
    _changeCardSequence = sequence;
    // A resumed match can hand a change no time at all: it then ends at once.
    if (seconds <= 1e-4f) {
        sequence->Complete();
        return;
    }
    // Squeezes or stretches the whole sequence into the given time: a 4 second sequence with 2
    // seconds allowed runs at scale 2. The early return above keeps a zero out of this division.
    sequence->SetTimeScale(static_cast<float>(sequence->FullDuration() / seconds));
}

// Cards pair with views by position, and a view that is gone still uses up its position. Surplus
// chosen cards are ignored; too few throw before any view changes.
void PlayerViewHand::ExchangeCards(const std::vector<Card>& chosenCards, float) {
    if (chosenCards.size() < _cardViews.size())
        throw GameLogic::InvalidOperation("An exchange must name a card for every card held.");
    for (size_t i = 0; i < _cardViews.size(); ++i)
        if (auto* view = _cardViews[i].Get()) {
            view->SetCard(chosenCards[i]);
            view->GetNode().SetName(CardViewName(chosenCards[i].Type));
            view->HideImmediately();
            if (_showOwnCards) view->ShowImmediately();
        }
    // The cards follow the colour of the first image found in the profile panel, so a dimmed seat
    // keeps a dimmed hand; white is used when there is none.
    Color colour = Color::White();
    if (auto* panel = _profilePanel.Get())
        if (auto* first = panel->GetNode().GetComponentInChildren<Image>(true))
            colour = first->GetColor();
    _playerViewColorChangeService->ChangeColor(SeatIndex(), Section::Cards, colour);
}

void PlayerViewHand::ExpireCard(const Card& card, float) {
    auto it = std::find_if(_cardViews.begin(), _cardViews.end(),
                           [&](const auto& ref) { return ref && ref->GetCard() == card; });
    if (it == _cardViews.end())
        throw GameLogic::InvalidOperation("The seat does not hold the expired card.");
    // Taken before the erase, which invalidates the iterator; the reference is to the view itself,
    // not to the list entry.
    CardView& view = **it;
    _cardViews.erase(it);
    // Unregistered before it burns, so later turn changes do not recolour the burned card.
    _playerViewColorChangeService->RemoveFromColorChangables(SeatIndex(), Section::Cards, &view);
    view.RotateAndBurn();
    const bool known = std::any_of(_burnedCardViews.begin(), _burnedCardViews.end(),
                                   [&](const auto& ref) { return ref && ref->GetCard() == card; });
    if (!known) _burnedCardViews.emplace_back(view);
}

// Only forgets: the card nodes and their colour registrations are not touched here. With both
// lists empty, the next card goes to slot 0 again.
void PlayerViewHand::DropHand() {
    if (_changeCardSequence) _changeCardSequence->Kill();
    _changeCardSequence = nullptr;
    _cardViews.clear();
    _burnedCardViews.clear();
}

} // namespace Scenes::Environment
