#pragma once
// Mirrors a whole layout when it starts, if the language's direction differs from the
// direction the layout was drawn for: anchors, pivots and offsets flip about the vertical
// centre line, horizontal layout groups reverse, and layout groups' child alignments follow.
// Grids start from the upper or lower corner on the reading side of the current language.
// At a language switch that changes the direction it mirrors the layout again, as it stands, so
// it looks as it would have had it started in the new language (mirroring is its own inverse).

#include <optional>

#include "platform/core/Subscription.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/Layout.hpp"

namespace Foundation::Localization {

class LanguageBaseRect final : public Platform::Scene::Component {
public:
    bool IsBaseArrangementRTL = true;
    bool symmetryBaseTransform = false;
    bool flipHorizontalBase = false;
    bool symmetryChildren = false;
    bool flipHorizontalChild = false;

    // Whether the term store's current language is written right to left.
    bool IsRTL() const;
    void SetAnchorBaseOnLanguage();

    // The child alignment a layout group takes in a language of that direction.
    static Platform::UI::TextAnchor MirroredAlignment(Platform::UI::TextAnchor alignment, bool rtl);
    static void SymmetryThisTransform(Platform::Scene::Node& node, bool flipHorizontal);

    void Start() override;

private:
    void FollowLanguage();
    static void SwapGroupAlignment(Platform::Scene::Node& node);
    void MirrorChildren(Platform::Scene::Node& node, bool swapAlignment);
    void SetChildrenAnchorOfThisTransform(Platform::Scene::Node& node, bool changeBase);
    void HandleGroupLayouts(Platform::Scene::Node& node) const;
    void HandleGridCorner(Platform::Scene::Node& node) const;
    static void HandleHorizontalLayout(Platform::Scene::Node& node);
    void RebuildAllRects();

    // The own layout group's alignment as drawn, and the direction last laid out for.
    std::optional<Platform::UI::TextAnchor> _drawnAlignment;
    bool _laidOutRtl = false;
    Platform::Core::Subscription _languageListener;
};

} // namespace Foundation::Localization
