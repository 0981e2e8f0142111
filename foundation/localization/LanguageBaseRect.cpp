/*
 * Lays a node tree out for the current language's direction, once at Start and again at each
 * switch that changes the direction. Most steps are toggles (flipping a rect, reversing a row), so
 * the code must run them just once per change of direction, and _laidOutRtl remembers the last
 * one. Grid corners are instead set outright from the language. A child with its own
 * LanguageBaseRect is left out together with its subtree, since that component handles it. Layout
 * groups are then rebuilt over two frames.
 */
#include "foundation/localization/LanguageBaseRect.hpp"

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/localization/TermStore.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/core/Errors.hpp"

namespace Foundation::Localization {

using Platform::Scene::Node;
using Platform::UI::TextAnchor;

// Without a current term store the direction counts as left to right.
bool LanguageBaseRect::IsRTL() const {
    const auto store = Foundation::Localization::TermStore::Current();
    return store && store->IsRtl();
}

// The upper and lower rows swap sides for left to right and stay for right to left; the middle row
// does the reverse. For a fixed direction, applying the table twice gives back the first
// alignment.
TextAnchor LanguageBaseRect::MirroredAlignment(TextAnchor alignment, bool rtl) {
    switch (alignment) {
    case TextAnchor::UpperLeft:
        return rtl ? TextAnchor::UpperLeft : TextAnchor::UpperRight;
    case TextAnchor::UpperRight:
        return rtl ? TextAnchor::UpperRight : TextAnchor::UpperLeft;
    case TextAnchor::MiddleLeft:
        return rtl ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft;
    case TextAnchor::MiddleRight:
        return rtl ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight;
    case TextAnchor::LowerLeft:
        return rtl ? TextAnchor::LowerLeft : TextAnchor::LowerRight;
    case TextAnchor::LowerRight:
        return rtl ? TextAnchor::LowerRight : TextAnchor::LowerLeft;
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
        return alignment;
    }
    throw Platform::Core::ArgumentOutOfRange("alignment");
}

void LanguageBaseRect::Start() {
    // Must be read before SetAnchorBaseOnLanguage overwrites it, since FollowLanguage works out
    // later alignments from the drawn one.
    if (auto* group = GetNode().GetComponent<Platform::UI::LayoutGroup>())
        _drawnAlignment = group->ChildAlignment();
    SetAnchorBaseOnLanguage();
    _laidOutRtl = IsRTL();
    if (auto texts = RtlTmpLocalizer::Container())
        _languageListener =
            texts->LanguageChanged().Subscribe([this](LanguageType) { FollowLanguage(); });
}

// What Start would have done in the new direction, reached from what it did in the old one.
void LanguageBaseRect::FollowLanguage() {
    const bool rtl = IsRTL();
    // A switch between languages of the same direction must stop here, or the toggles below would
    // turn the layout the wrong way.
    if (rtl == _laidOutRtl) return;
    _laidOutRtl = rtl;
    Node& own = GetNode();
    const bool mirrored = rtl != IsBaseArrangementRTL;
    if (symmetryChildren) {
        // Children's alignments were taken to the mirrored language's; once more takes them back.
        const bool mirroredIsRtl = !IsBaseArrangementRTL;
        for (const auto& child : own.Children())
            if (!child->GetComponent<LanguageBaseRect>()) MirrorChildren(*child, !mirroredIsRtl);
    } else {
        // Only without symmetryChildren: with it, Start reverses the own row twice, which cancels
        // out, so there is nothing to undo.
        HandleHorizontalLayout(own);
    }
    if (symmetryBaseTransform) SymmetryThisTransform(own, flipHorizontalBase);
    // Start passes the own group through the table twice when it mirrors with symmetryChildren, so
    // the drawn alignment comes back: UpperLeft becomes UpperRight and then UpperLeft. In the
    // other cases it passes once.
    if (auto* group = own.GetComponent<Platform::UI::LayoutGroup>(); group && _drawnAlignment)
        group->SetChildAlignment(mirrored && symmetryChildren
                                     ? *_drawnAlignment
                                     : MirroredAlignment(*_drawnAlignment, rtl));
    HandleGridCorner(own);
    RebuildAllRects();
}

void LanguageBaseRect::SwapGroupAlignment(Node& node) {
    if (auto* group = node.GetComponent<Platform::UI::LayoutGroup>())
        group->SetChildAlignment(MirroredAlignment(group->ChildAlignment(), false));
}

void LanguageBaseRect::MirrorChildren(Node& node, bool swapAlignment) {
    const auto children = node.Children();
    for (const auto& child : children)
        if (!child->GetComponent<LanguageBaseRect>()) MirrorChildren(*child, swapAlignment);
    SymmetryThisTransform(node, flipHorizontalChild);
    if (swapAlignment) SwapGroupAlignment(node);
    HandleGridCorner(node);
    HandleHorizontalLayout(node);
}

// Alignments and grid corners are set even when the direction matches the drawn one; the rest only
// when it differs. A second call in the same mirrored language would flip the rects back.
void LanguageBaseRect::SetAnchorBaseOnLanguage() {
    Node& own = GetNode();
    HandleGroupLayouts(own);
    if (IsRTL() == IsBaseArrangementRTL) return;
    if (symmetryChildren) SetChildrenAnchorOfThisTransform(own, false);
    if (symmetryBaseTransform) SymmetryThisTransform(own, flipHorizontalBase);
    HandleHorizontalLayout(own);
    RebuildAllRects();
}

void LanguageBaseRect::SetChildrenAnchorOfThisTransform(Node& node, bool changeBase) {
    // A copy: mirroring never adds or removes children, but be safe against it.
    const auto children = node.Children();
    for (const auto& child : children)
        if (!child->GetComponent<LanguageBaseRect>())
            SetChildrenAnchorOfThisTransform(*child, true);
    // False for the component's own node, whose rect is governed by symmetryBaseTransform instead.
    if (changeBase) SymmetryThisTransform(node, flipHorizontalChild);
    HandleGroupLayouts(node);
    HandleHorizontalLayout(node);
}

void LanguageBaseRect::HandleGroupLayouts(Node& node) const {
    // Grids are layout groups too, so their child alignment follows the table as well.
    if (auto* group = node.GetComponent<Platform::UI::LayoutGroup>())
        group->SetChildAlignment(MirroredAlignment(group->ChildAlignment(), IsRTL()));
    HandleGridCorner(node);
}

// Keeps upper or lower and takes the side from the language, so LowerLeft becomes LowerRight in a
// right-to-left one. Repeating it changes nothing.
void LanguageBaseRect::HandleGridCorner(Node& node) const {
    using Corner = Platform::UI::GridLayoutGroup::Corner;
    auto* grid = node.GetComponent<Platform::UI::GridLayoutGroup>();
    if (!grid) return;
    const bool upper =
        grid->StartCorner() == Corner::UpperLeft || grid->StartCorner() == Corner::UpperRight;
    const bool rtl = IsRTL();
    grid->SetStartCorner(upper ? (rtl ? Corner::UpperRight : Corner::UpperLeft)
                               : (rtl ? Corner::LowerRight : Corner::LowerLeft));
}

// Flips about the vertical centre line. Each new minimum comes from the old maximum, so all values
// are read before the first write: anchors 0 to 0.25 become 0.75 to 1, and offsets 10 and 50
// become -50 and -10.
void LanguageBaseRect::SymmetryThisTransform(Node& node, bool flipHorizontal) {
    auto& t = node.Transform();
    const auto pivot = t.Pivot();
    const auto anchorMin = t.AnchorMin();
    const auto anchorMax = t.AnchorMax();
    const auto offsetMin = t.OffsetMin();
    const auto offsetMax = t.OffsetMax();
    t.SetPivot({1 - pivot.x, pivot.y});
    t.SetAnchorMax({1 - anchorMin.x, anchorMax.y});
    t.SetAnchorMin({1 - anchorMax.x, anchorMin.y});
    t.SetOffsetMax({-offsetMin.x, offsetMax.y});
    t.SetOffsetMin({-offsetMax.x, offsetMin.y});
    if (flipHorizontal) {
        const auto scale = t.LocalScale();
        t.SetLocalScale({-scale.x, scale.y});
    }
}

void LanguageBaseRect::HandleHorizontalLayout(Node& node) {
    if (auto* row = node.GetComponent<Platform::UI::HorizontalLayoutGroup>())
        row->SetReverseArrangement(!row->ReverseArrangement());
}

namespace {
void RebuildGroups(Node& root) {
    for (auto* group : root.GetComponentsInChildren<Platform::UI::LayoutGroup>(false))
        group->RebuildNow();
}

Platform::Async::Task<void> RebuildTwice(Platform::Scene::NodeRef node) {
    co_await Platform::Async::EndOfFrame();
    // The node may be gone after a wait, so the reference is resolved anew before each rebuild.
    if (auto* n = node.Get()) RebuildGroups(*n);
    co_await Platform::Async::NextFrame();
    co_await Platform::Async::EndOfFrame();
    if (auto* n = node.Get()) RebuildGroups(*n);
}
} // namespace

void LanguageBaseRect::RebuildAllRects() {
    if (!GetNode().ActiveInHierarchy()) return;
    // With no main loop there is nothing to resume the waits, so the groups are rebuilt at once.
    if (!Platform::Async::MainLoop::TryCurrent()) {
        RebuildGroups(GetNode());
        return;
    }
    Platform::Async::Forget(RebuildTwice(Platform::Scene::NodeRef(GetNode())));
}

} // namespace Foundation::Localization
