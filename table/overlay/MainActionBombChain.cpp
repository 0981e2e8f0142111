/*
 * Lays token-and-arrow packs end to end in a scrolling content node and scrolls left as the chain
 * grows. Packs come from a fixed pool: taking one marks it used, moves it into the content and
 * makes it the last pack, while the former last becomes the previous one for the target
 * indicators. The content's width doubles as the record of where the next pack goes, so each show
 * method reads it, places the pack and then widens it. ResetScrollView puts that width back to its
 * start before a chain is laid out anew.
 */
#include "table/overlay/MainActionBombChain.hpp"

#include <algorithm>

#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "rules/Errors.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Platform::Tween::Sequence;

namespace {

// A null node is skipped, and one already under the parent is left untouched, so the Take methods
// can be called repeatedly.
void Reparent(Node* node, Node& parent) {
    if (node && node->Parent() != &parent) node->SetParent(&parent);
}

// The left edge of what a part draws.
float InkLeft(Node& part) {
    // A graphic may reach out past its part's own rectangle: with the part at 100 and an active
    // arrow at 80, the answer is 80. A part that draws nothing gives its own left edge.
    float left = part.Transform().WorldRect().x;
    for (auto* graphic : part.GetComponentsInChildren<UI::Graphic>(false))
        if (graphic->GetNode().ActiveInHierarchy())
            left = std::min(left, graphic->GetNode().Transform().WorldRect().x);
    return left;
}

} // namespace

// The chain scrolls by whole links, so its tokens never stand across the area's left edge, but
// the claim and the arrows beside them do: a part the scroll pushed past that edge is hidden
// whole rather than shown cut. Out of the chain every part shows.
void MainActionBombChain::HideCutParts() {
    auto* scroll = _scrollRect.Get();
    Node* content = scroll ? scroll->Content() : nullptr;
    if (!content) return;
    // One unit of slack, so a part flush with the edge is not hidden over a rounding difference.
    // With the area starting at 50, a part at 49.5 shows and one at 48 does not.
    const float edge = scroll->GetNode().Transform().WorldRect().x - 1;
    auto fit = [&](Node* part) {
        auto* group = part ? part->GetComponent<UI::CanvasGroup>() : nullptr;
        if (!group) return;
        const bool cut = part->IsChildOf(*content) && InkLeft(*part) < edge;
        // Alpha is used and not the active flag, because InkLeft skips inactive graphics and would
        // measure a hidden part differently next time. The alpha is set both ways, so calling this
        // again after a scroll brings a part back.
        group->SetAlpha(cut ? 0.0f : 1.0f);
    };
    fit(_claimContainer.Get());
    if (auto* arrow = _arrowPanel.Get()) fit(&arrow->GetNode());
    for (auto& ref : _tokenArrowPacks)
        if (auto* pack = ref.Get()) fit(pack->GetNode().Find("Arrow"));
}

Node& MainActionBombChain::Content() const {
    auto* content = _scrollRect->Content();
    if (!content) throw std::logic_error("the bomb chain has no content");
    return *content;
}

// Moves the whole pool, used packs and free ones alike.
void MainActionBombChain::SetTokenArrowPacksPosition(Vector2 targetPosition) {
    for (auto& ref : _tokenArrowPacks)
        if (auto* pack = ref.Get()) pack->GetNode().Transform().SetPosition(targetPosition);
}

void MainActionBombChain::TakeAllViewsToScrollRect() {
    Node& content = Content();
    Reparent(_claimContainer.Get(), content);
    Reparent(&_arrowPanel->GetNode(), content);
    Reparent(&_playerTokenView->GetNode(), content);
}

void MainActionBombChain::TakeAllViewsOutOfScrollRect() {
    Reparent(_claimContainer.Get(), Self().GetNode());
    Reparent(&_arrowPanel->GetNode(), Self().GetNode());
    Reparent(&_playerTokenView->GetNode(), Self().GetNode());
}

void MainActionBombChain::DisableScrollRect() { _scrollRect->SetEnabled(false); }

void MainActionBombChain::ResetScrollView() {
    auto& content = Content().Transform();
    // Only the content is reset. The packs keep their parent and their used flags.
    content.SetSizeDelta(_scrollContentInitialSize);
    content.SetAnchoredPosition({0, 0});
}

void MainActionBombChain::TakeArrowPacksOutOfScrollView() {
    Node* parent = _tokenArrowPacksParent.Get();
    if (!parent) parent = &Self().GetNode();
    for (auto& ref : _tokenArrowPacks)
        if (auto* pack = ref.Get()) Reparent(&pack->GetNode(), *parent);
}

TokenArrowPack& MainActionBombChain::TakeNextArrowPack(const std::string& username,
                                                       int32_t avatarId) {
    // Must come before _lastArrowPack is overwritten below, or the previous pack would be lost.
    // For the first pack there is no last one, and the previous reference stays as it was.
    if (auto* last = _lastArrowPack.Get()) _previousArrowPack = ComponentRef<TokenArrowPack>(*last);
    _scrollRect->SetEnabled(true);
    TokenArrowPack* pack = nullptr;
    for (auto& ref : _tokenArrowPacks)
        if (auto* candidate = ref.Get(); candidate && !candidate->IsUsed) {
            pack = candidate;
            break;
        }
    if (!pack) throw GameLogic::InvalidOperation("Sequence contains no matching element");
    pack->IsUsed = true;
    _lastArrowPack = ComponentRef<TokenArrowPack>(*pack);
    // An empty username leaves the pack's token data as it stands.
    if (!username.empty()) pack->SetPlayerTokenData(username, Avatar(avatarId));
    Node& content = Content();
    Reparent(&pack->GetNode(), content);
    Reparent(_targetPlayerTokenTransform.Get(), content);
    return *pack;
}

SequencePtr MainActionBombChain::ShowANewTokenArrowPack(const std::string& username,
                                                        int32_t avatarId) {
    TokenArrowPack& pack = TakeNextArrowPack(username, avatarId);
    Node& content = Content();
    const float width = content.Transform().Size().x;
    auto sequence = Sequence::Create();
    // The old width gives the pack's place, so this comes before the content grows. With width and
    // size delta both 300, spacing 10 and a pack 120 wide, the pack goes to 310, the content
    // becomes 430 wide and scrolls to -430.
    sequence->Append(pack.MoveAnchoredPosToXPos(width + _scrollRectContentSpacing, 0.25f));
    auto size = content.Transform().SizeDelta();
    size.x += pack.GetNode().Transform().SizeDelta().x + _scrollRectContentSpacing;
    content.Transform().SetSizeDelta(size);
    // Inserted at time 0, so the scroll runs together with the pack's flight and both end after
    // 0.25.
    sequence->Insert(0, Tween::DOAnchorPosX(content, -size.x, 0.25f));
    return sequence;
}

void MainActionBombChain::ShowANewTokenArrowPackImmediately(const std::string& username,
                                                            int32_t avatarId) {
    TokenArrowPack& pack = TakeNextArrowPack(username, avatarId);
    Node& content = Content();
    pack.SetAnchoredXPosition(content.Transform().Size().x + _scrollRectContentSpacing);
    auto size = content.Transform().SizeDelta();
    size.x += pack.GetNode().Transform().SizeDelta().x + _scrollRectContentSpacing;
    content.Transform().SetSizeDelta(size);
    // The same sums as the animated version, set at once. The vertical position is read back
    // because both coordinates are written here.
    content.Transform().SetAnchoredPosition({-size.x, content.Transform().AnchoredPosition().y});
}

SequencePtr MainActionBombChain::ShowUsedTokenArrowPacks(bool includeLastPack) {
    _scrollRect->SetEnabled(true);
    auto sequence = Sequence::Create();
    auto used = UsedArrowPacks();
    if (!used.empty()) {
        if (includeLastPack) {
            _lastArrowPack = ComponentRef<TokenArrowPack>(*used.back());
        } else {
            // Without the last pack, the one before it becomes the last. If none is left,
            // _lastArrowPack keeps its value.
            used.pop_back();
            if (!used.empty()) _lastArrowPack = ComponentRef<TokenArrowPack>(*used.back());
        }
    }
    Node& content = Content();
    Reparent(_targetPlayerTokenTransform.Get(), content);
    for (auto* pack : used) {
        Reparent(&pack->GetNode(), content);
        // The width is read afresh for each pack, so they line up: from 300, with spacing 10 and
        // packs 120 wide, the first goes to 310 and the second to 440. Join starts a pack with the
        // tween added before it, so each later pack flies in during its predecessor's scroll.
        sequence->Join(pack->MoveAnchoredPosToXPos(
            content.Transform().Size().x + _scrollRectContentSpacing, 0.25f));
        auto size = content.Transform().SizeDelta();
        size.x += pack->GetNode().Transform().SizeDelta().x + _scrollRectContentSpacing;
        content.Transform().SetSizeDelta(size);
        sequence->Append(Tween::DOAnchorPosX(content, -size.x, 0.25f));
    }
    return sequence;
}

void MainActionBombChain::UntargetPreviousArrowPack() {
    // Meant for after a pack is taken, when the previous reference holds the former last pack.
    // With no previous pack nothing happens.
    if (auto* previous = _previousArrowPack.Get())
        previous->_playerTokenView->SetActiveTargetIndicator(false);
}

void MainActionBombChain::TargetLastArrowPack() {
    if (auto* last = _lastArrowPack.Get()) last->_playerTokenView->SetActiveTargetIndicator(true);
}

} // namespace Scenes::Environment
