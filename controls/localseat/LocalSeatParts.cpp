/*
 * Moves the lower panel between its two heights, registers the hand's cards for recolouring and
 * takes the shared parts down at the end. Panel moves go through `_actionBarSequence`, and each
 * new one first finishes the one before, so two never pull at the height together.
 */
#include "controls/localseat/LocalSeatParts.hpp"

#include "platform/tween/Shortcuts.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;

namespace {
constexpr float kPanelSeconds = 0.75f;
} // namespace

float LocalSeatParts::LowerPanelHeight() const {
    auto* panel = _actionBarContainer.Get();
    return panel ? panel->Transform().SizeDelta().y : 0;
}

void LocalSeatParts::StopBarAnimation() {
    if (_actionBarSequence && _actionBarSequence->IsActive() && !_actionBarSequence->IsComplete())
        _actionBarSequence->Kill(true);
    _actionBarSequence = nullptr;
}

void LocalSeatParts::AnimateMaximizingLowerPanel() {
    // Completes a lowering still under way, so its end action runs before the raise starts and not
    // in the middle of it.
    StopBarAnimation();
    auto* panel = _actionBarContainer.Get();
    if (!panel) return;
    _actionBarSequence =
        Tween::DOSizeDelta(*panel, {panel->Transform().SizeDelta().x, _maxHeight}, kPanelSeconds);
}

// `onComplete` runs when the move ends, or early if another move cuts in. Without a panel there is
// no move and it does not run.
void LocalSeatParts::AnimateMinimizingLowerPanel(std::function<void()> onComplete) {
    StopBarAnimation();
    auto* panel = _actionBarContainer.Get();
    if (!panel) return;
    auto tween =
        Tween::DOSizeDelta(*panel, {panel->Transform().SizeDelta().x, _minHeight}, kPanelSeconds);
    if (onComplete) tween->OnComplete(std::move(onComplete));
    _actionBarSequence = tween;
}

void LocalSeatParts::MinimizeLowerPanelImmediately() {
    StopBarAnimation();
    if (auto* panel = _actionBarContainer.Get())
        panel->Transform().SetSizeDelta({panel->Transform().SizeDelta().x, _minHeight});
}

void LocalSeatParts::KillActionBarCardsSequence() {
    if (_actionBarCardsSequence) _actionBarCardsSequence->Kill();
    _actionBarCardsSequence = nullptr;
}

// Entries that are null or not a CardToggle are skipped. Cards are filed under the seat's index,
// which is -1 while the seat has no player.
void LocalSeatParts::AddCardsToColorChangables(const std::vector<IColorChangable*>& list) {
    if (!Colors()) return;
    for (auto* item : list)
        if (auto* toggle = dynamic_cast<CardToggle*>(item))
            Colors()->AddToColorChangables(SeatIndex(), Section::Cards, AsColorChangable(*toggle));
}

void LocalSeatParts::RemoveCardFromColorChangables(IColorChangable* item) {
    if (Colors() && item) Colors()->RemoveFromColorChangables(SeatIndex(), Section::Cards, item);
}

void LocalSeatParts::SetCardsMaximized(bool maximized) {
    // Stored before the event is raised, so a listener that reads the state finds the new value.
    _cardsMaximized = maximized;
    _cardsMaximizationStateChanged.Raise(maximized);
}

void LocalSeatParts::TakeBackToTheHand(const CardToggles& toggles) {
    auto* bar = _actionBar.Get();
    if (!bar) return;
    _actionBarCardsSequence = Tween::Sequence::Create();
    _actionBarCardsSequence->Append(bar->Cards().TakeCardTogglesToCardContainer(toggles, 0.5f));
}

void LocalSeatParts::EndParts() {
    *_there = false;
    // `_there` is already false here, so a callback wrapped by WhileThere does nothing even if
    // stopping the move were to run it.
    if (_actionBarSequence) _actionBarSequence->Kill();
    // Only the two room values survive. Moving this over `_s` releases every shared service at
    // once, so later code must test them for null.
    LocalSeatServices kept;
    kept.roomType = _s.roomType;
    kept.roomMode = _s.roomMode;
    _s = std::move(kept);
}

void LocalSeatParts::EndTheDeal() {
    // `_dealing` is emptied before the result is set, so a waiter resumed by it sees no deal
    // running, and a second call does nothing.
    if (auto dealing = std::exchange(_dealing, nullptr)) dealing->TrySetResult();
}

} // namespace Scenes::Environment::LocalPlayer
