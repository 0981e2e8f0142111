/*
 * Keeps two ordered lists of card toggles, the hand and the burned cards, and moves each toggle to
 * the layout slot at its index. Changes to the hand go through the list first and the layout
 * second, because the list's size decides whether the one-card or the two-card slots are used.
 * Most moves come in two forms, a sequence that plays over time and an immediate one that sets the
 * same end state at once. Taking a card out changes only the list, so the remaining cards stay
 * where they are until a reform call lays them out again.
 */
#include "controls/actionbars/ActionBarHand.hpp"

#include <algorithm>

#include "platform/tween/Shortcuts.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;
using Platform::Render::Vector2;

namespace {
// Shared by the hand moves, the burned row's moves and its resizing, so a burned card reaches its
// place and its size together.
constexpr float kMove = 0.5f;
}

// PlayerCardsContainersPresenter ----------------------------------------------------------------

std::vector<PlayerCardsContainer*>
PlayerCardsContainersPresenter::GetContainers(Node& containerParent) const {
    // The slots come back in child order, which is the order the hand is matched against. Toggles
    // are parented into the same node later, and the component check keeps them from being counted
    // as slots.
    std::vector<PlayerCardsContainer*> containers;
    for (size_t i = 0; i < containerParent.ChildCount(); ++i)
        if (auto* slot = containerParent.Child(i).GetComponent<PlayerCardsContainer>())
            containers.push_back(slot);
    return containers;
}

// Asking for the slots also makes this set the active one, which ActiveCardContainer then returns.
// Without a live node the result is empty.
std::vector<PlayerCardsContainer*> PlayerCardsContainersPresenter::GetOneCardContainer() {
    _activeCardContainer = _oneCardContainer;
    auto* set = _oneCardContainer.Get();
    return set ? GetContainers(*set) : std::vector<PlayerCardsContainer*>{};
}

std::vector<PlayerCardsContainer*> PlayerCardsContainersPresenter::GetTwoCardContainers() {
    _activeCardContainer = _twoCardContainer;
    auto* set = _twoCardContainer.Get();
    return set ? GetContainers(*set) : std::vector<PlayerCardsContainer*>{};
}

// The hand in the bar
// --------------------------------------------------------------------------------------

std::vector<PlayerCardsContainer*> ActionBarHand::HandSlots() {
    // An empty hand and a hand of one both use the one-card set; two or more use the two-card set.
    // Callers stop at the last slot, so a third card would stay where it is.
    return _cardToggles.size() > 1 ? _slots->GetTwoCardContainers() : _slots->GetOneCardContainer();
}

// Burned toggle i takes the position and size of child i. The toggles join the same container, so
// the real slots must remain its first children. The toggle is parented before it is placed
// because the position is local to that container.
template <typename F> void ActionBarHand::EachBurnedSlot(F place) {
    auto* container = _burnedSlots.Get();
    if (!container) return;
    for (size_t i = 0; i < _burnedCardToggles.size() && i < container->ChildCount(); ++i) {
        auto* toggle = _burnedCardToggles[i];
        const auto& slot = container->Child(i).Transform();
        const Vector2 position = slot.LocalPosition();
        const Vector2 size = slot.SizeDelta();
        toggle->GetNode().SetParent(container);
        place(*toggle, position, size);
    }
}

void ActionBarHand::AddCardToggles(const CardToggles& chosenCardToggles) {
    _cardToggles.insert(_cardToggles.end(), chosenCardToggles.begin(), chosenCardToggles.end());
}

SequencePtr ActionBarHand::TakeCardTogglesToCardContainer(const CardToggles& chosenCardToggles,
                                                          float delay) {
    // The list grows before the layout is chosen: with one card held and one added, the hand
    // counts two and the card already there moves to its two-card slot as well.
    AddCardToggles(chosenCardToggles);
    return ReformCardToggles(delay);
}

SequencePtr ActionBarHand::ReformCardToggles(float delay) {
    auto containers = HandSlots();
    auto sequence = GetNewSequence();
    // Read after HandSlots, which has just set the active container. If that set has no node, the
    // slot list is empty too and the loop never dereferences the null pointer.
    Node* set = _slots->ActiveCardContainer();
    for (size_t i = 0; i < _cardToggles.size() && i < containers.size(); ++i)
        sequence->Insert(delay, MoveCardToggleToCardContainer(*_cardToggles[i],
                                                              containers[i]->LocalPosition(),
                                                              containers[i]->SizeDelta(), 0, *set));
    return sequence;
}

// Jumps the hand to the layout ReformCardToggles would animate to. Sequences already running are
// not stopped here; KillAllSequence does that.
void ActionBarHand::ReformCardTogglesImmediately() {
    auto containers = HandSlots();
    Node* set = _slots->ActiveCardContainer();
    for (size_t i = 0; i < _cardToggles.size() && i < containers.size(); ++i)
        MoveCardToggleToCardContainerImmediately(*_cardToggles[i], containers[i]->LocalPosition(),
                                                 containers[i]->SizeDelta(), 0, *set);
}

void ActionBarHand::TakeCardTogglesToCardContainerImmediately(
    const CardToggles& chosenCardToggles) {
    AddCardToggles(chosenCardToggles);
    auto containers = HandSlots();
    // Here each card becomes a child of its own slot at offset zero, whereas the reform methods
    // parent it to the whole set and use the slot's position within that set.
    for (size_t i = 0; i < _cardToggles.size() && i < containers.size(); ++i)
        MoveCardToggleToCardContainerImmediately(
            *_cardToggles[i], {0, 0}, containers[i]->SizeDelta(), 0, containers[i]->GetNode());
}

SequencePtr ActionBarHand::MoveCardToggleToCardContainer(CardToggle& cardToggle,
                                                         Vector2 localPosition, Vector2 sizeDelta,
                                                         float rotation, Node& parent) {
    auto sequence = GetNewSequence();
    // The callbacks run after this call has returned, so they hold references that can be tested
    // for a destroyed node instead of the plain C++ references.
    ComponentRef<CardToggle> ref(cardToggle);
    NodeRef parentRef(parent);
    // Reparenting waits until the sequence plays, so during a delay the card stays with its old
    // parent. It has to come before the first step of the move, which reads the starting position
    // in the new parent's space.
    sequence->InsertCallback(0, [ref, parentRef] {
        auto* toggle = ref.Get();
        auto* to = parentRef.Get();
        if (!toggle || !to) return;
        toggle->GetNode().SetParent(to);
        toggle->SetClickable(false);
    });
    // The moves are made when the sequence starts, from where the toggle then is.
    auto move = Tween::Tweens::To<float>(
        [] { return 0.0f; },
        [ref, localPosition, sizeDelta, rotation, started = std::make_shared<bool>(false),
         from = std::make_shared<Vector2>(), fromSize = std::make_shared<Vector2>(),
         fromAngle = std::make_shared<float>()](const float& t) {
            auto* toggle = ref.Get();
            if (!toggle) return;
            auto& transform = toggle->GetNode().Transform();
            // The start values are captured once, on the first step, and held in shared pointers
            // so that copies of the setter see the same ones. With a start x of 0 and a target of
            // -96, t = 0.5 gives -48.
            if (!*started) {
                *started = true;
                *from = transform.LocalPosition();
                *fromSize = transform.SizeDelta();
                *fromAngle = transform.LocalEulerAngles().z;
            }
            transform.SetLocalPosition({from->x + (localPosition.x - from->x) * t,
                                        from->y + (localPosition.y - from->y) * t});
            transform.SetSizeDelta({fromSize->x + (sizeDelta.x - fromSize->x) * t,
                                    fromSize->y + (sizeDelta.y - fromSize->y) * t});
            // Only z turns; the x and y angles are read back and written unchanged.
            auto angles = transform.LocalEulerAngles();
            angles.z = *fromAngle + (rotation - *fromAngle) * t;
            transform.SetLocalEulerAngles(angles);
        },
        1.0f, kMove);
    move->SetLink([ref] { return ref.IsAlive(); });
    // Clicks went off at the start of the move, but the selection is dropped at its end, without
    // telling listeners. Clicks stay off until SetCardsClickable turns them on again.
    move->OnComplete([ref] {
        if (auto* toggle = ref.Get()) toggle->DeselectWithoutNotify();
    });
    sequence->Insert(0, move);
    return sequence;
}

void ActionBarHand::MoveCardToggleToCardContainerImmediately(CardToggle& cardToggle,
                                                             Vector2 localPosition,
                                                             Vector2 sizeDelta, float rotation,
                                                             Node& parent) {
    cardToggle.GetNode().SetParent(&parent);
    cardToggle.SetClickable(false);
    auto& transform = cardToggle.GetNode().Transform();
    transform.SetLocalPosition(localPosition);
    auto angles = transform.LocalEulerAngles();
    angles.z = rotation;
    transform.SetLocalEulerAngles(angles);
    transform.SetSizeDelta(sizeDelta);
    cardToggle.DeselectWithoutNotify();
}

// This tween is not registered with the hand's sequences, so KillAllSequence reaches it only when
// the caller inserts it into one, as ReformBurnedCards does.
TweenPtr ActionBarHand::MoveCardToLocalPosition(CardToggle& cardToggle,
                                                Vector2 targetLocalPosition) {
    return Tween::DOLocalMove(cardToggle.GetNode(), targetLocalPosition, kMove);
}

void ActionBarHand::MoveCardToLocalPositionImmediately(CardToggle& cardToggle,
                                                       Vector2 targetLocalPosition) {
    cardToggle.GetNode().Transform().SetLocalPosition(targetLocalPosition);
}

// Covers the hand only. Every move into a slot switches clicks off, so enabling them belongs after
// the layout is done.
void ActionBarHand::SetCardsClickable(bool clickable) {
    for (auto* toggle : _cardToggles)
        toggle->SetClickable(clickable);
}

SequencePtr ActionBarHand::RevealCards() {
    auto sequence = GetNewSequence();
    for (auto* toggle : _cardToggles)
        sequence->Join(toggle->Show());
    return sequence;
}

// Removes the first toggle whose card compares equal and leaves an equal second one in the hand.
// Returns null when none matches; the toggle itself is not destroyed.
CardToggle* ActionBarHand::TakeOutCardToggle(const Card& card) {
    auto it = std::find_if(_cardToggles.begin(), _cardToggles.end(),
                           [&](CardToggle* toggle) { return toggle->GetCard() == card; });
    if (it == _cardToggles.end()) return nullptr;
    CardToggle* toggle = *it;
    _cardToggles.erase(it);
    return toggle;
}

CardToggles ActionBarHand::TakeOutCardToggles() {
    CardToggles toggles;
    toggles.swap(_cardToggles);
    return toggles;
}

// This makes the two-card set active whatever the hand's count; the next layout call selects the
// fitting set again.
std::vector<Node*> ActionBarHand::GetTwoCardsContainerTransforms() {
    std::vector<Node*> nodes;
    for (auto* slot : _slots->GetTwoCardContainers())
        nodes.push_back(&slot->GetNode());
    return nodes;
}

std::vector<IColorChangable*> ActionBarHand::GetCardColorChangables() const {
    return {_cardToggles.begin(), _cardToggles.end()};
}

// Burned cards ----------------------------------------------------------------------------------

bool ActionBarHand::IsBurnedBefore(const Card& card) const {
    return std::any_of(_burnedCardToggles.begin(), _burnedCardToggles.end(),
                       [&](CardToggle* toggle) { return toggle->GetCard() == card; });
}

// Adds to the burned row without removing from the hand, so the toggle must be taken out first, or
// the next reform of the hand would pull it back. It joins the list before the reform so that it
// gets a slot.
SequencePtr ActionBarHand::BurnCard(CardToggle& cardToggle) {
    _burnedCardToggles.push_back(&cardToggle);
    if (_audioPlayer)
        _audioPlayer->PlaySound(Foundation::Audio::AudioLibrarySounds::BurnCardSoundObject);
    cardToggle.SetClickable(false);
    cardToggle.AnimateGrayingOut();
    cardToggle.DeselectWithoutNotify();
    return ReformBurnedCards();
}

// The toggles are reparented during this call; only their moves and resizing wait for the
// sequence.
SequencePtr ActionBarHand::ReformBurnedCards() {
    auto sequence = GetNewSequence();
    EachBurnedSlot([&](CardToggle& toggle, Vector2 position, Vector2 size) {
        sequence->Insert(0, MoveCardToLocalPosition(toggle, position));
        sequence->Insert(0, toggle.AnimateSize(size, kMove));
    });
    return sequence;
}

void ActionBarHand::BurnCardImmediately(CardToggle& cardToggle) {
    // Runs the normal burn for its list entry, sound and reparenting, then kills the returned
    // sequence so its moves cannot compete with the immediate placement below.
    BurnCard(cardToggle)->Kill();
    cardToggle.AnimateGrayingOut()->Complete();
    ReformCardTogglesImmediately();
    ReformBurnedCardsImmediately();
}

void ActionBarHand::ReformBurnedCardsImmediately() {
    EachBurnedSlot([](CardToggle& toggle, Vector2 position, Vector2 size) {
        toggle.GetNode().Transform().SetLocalPosition(position);
        toggle.GetNode().Transform().SetSizeDelta(size);
    });
}

// Neither moves the toggles nor stops their sequences; it only empties the lists.
void ActionBarHand::Clear() {
    _cardToggles.clear();
    _burnedCardToggles.clear();
}

} // namespace Scenes::Environment::LocalPlayer
