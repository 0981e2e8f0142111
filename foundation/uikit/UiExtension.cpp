/*
 * Recolours and rotates interface objects, at once or through tweens. The subtree helpers first
 * collect the images and texts under an object, then change each one, so they act on the tree as
 * it is at the call. The two animating helpers return what they start, for the caller to chain or
 * ease.
 */
#include "foundation/uikit/UiExtension.hpp"

#include <vector>

#include "platform/tween/Shortcuts.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::UiKit {

using Platform::UI::Graphic;

namespace {

// Other kinds of Graphic are left out by the casts. The pointers are bare, so the list is for
// immediate use and must not be kept across frames.
std::vector<Graphic*> GraphicsUnder(Platform::Scene::Node& object, bool includeInactive) {
    std::vector<Graphic*> graphics;
    for (auto* g : object.GetComponentsInChildren<Graphic>(includeInactive))
        if (dynamic_cast<Platform::UI::Image*>(g) || dynamic_cast<Platform::UI::Text*>(g))
            graphics.push_back(g);
    return graphics;
}

UiExtension::Color ColorOnly(Graphic& g, const UiExtension::Color& color) {
    g.SetColor(color.WithAlpha(g.GetColor().a));
    return g.GetColor();
}

// The result is built from the given colour, not read back from a graphic. With (1, 0, 0, 1), a
// graphic of opacity 0.4 becomes (1, 0, 0, 0.4), while the call returns (1, 0, 0, 0).
UiExtension::Color SetColorOnlyOf(const std::vector<Graphic*>& graphics,
                                  const UiExtension::Color& color) {
    if (graphics.empty()) return {0, 0, 0, 0};
    for (auto* g : graphics)
        ColorOnly(*g, color);
    return color.WithAlpha(0);
}

} // namespace

// Sets the opacity outright instead of scaling it: graphics at 0.2 and 1 both end at 0.5 when
// given 0.5, and their relative difference is lost.
UiExtension::Color UiExtension::SetSubGraphicsOpacity(Node& object, float opacity) {
    auto graphics = GraphicsUnder(object, true);
    for (auto* g : graphics)
        g->SetColor(g->GetColor().WithAlpha(opacity));
    return graphics.empty() ? Color(0, 0, 0, 0) : graphics.front()->GetColor();
}

UiExtension::Color UiExtension::SetSubGraphicsColor(Node& object, const Color& color) {
    auto graphics = GraphicsUnder(object, true);
    for (auto* g : graphics)
        g->SetColor(color);
    return graphics.empty() ? Color(0, 0, 0, 0) : graphics.front()->GetColor();
}

// Works on the current colours, so repeated calls compound: a factor of 0.5 applied twice leaves a
// quarter.
UiExtension::Color UiExtension::MultiplySubGraphicsColor(Node& object, const Color& color) {
    auto graphics = GraphicsUnder(object, true);
    for (auto* g : graphics)
        g->SetColor(g->GetColor() * color);
    return graphics.empty() ? Color(0, 0, 0, 0) : graphics.front()->GetColor();
}

std::shared_ptr<Platform::Tween::Sequence>
UiExtension::AnimateSubGraphicsColor(Node& object, const Color& color, float duration) {
    auto sequence = Platform::Tween::Sequence::Create();
    // Graphics added below the object after this call are not animated. With none found, the
    // sequence is returned empty, not null.
    for (auto* g : GraphicsUnder(object, true))
        sequence->Join(Platform::Tween::DOColor(*g, color, duration));
    return sequence;
}

UiExtension::Color UiExtension::SetSubGraphicsColorOnly(Node& object, const Color& color) {
    return SetColorOnlyOf(GraphicsUnder(object, true), color);
}

UiExtension::Color UiExtension::SetSubGraphicsColorOnlyIgnoringInactive(Node& object,
                                                                        const Color& color) {
    return SetColorOnlyOf(GraphicsUnder(object, false), color);
}

UiExtension::Color UiExtension::SetImageOpacity(Platform::UI::Image& image, float opacity) {
    image.SetColor(image.GetColor().WithAlpha(opacity));
    return image.GetColor();
}

UiExtension::Color UiExtension::SetColorOpacity(Graphic& graphic, float opacity) {
    graphic.SetColor(graphic.GetColor().WithAlpha(opacity));
    return graphic.GetColor();
}

Platform::UI::Image& UiExtension::SetColorOnly(Platform::UI::Image& image, const Color& color) {
    ColorOnly(image, color);
    return image;
}

void UiExtension::SetZRotation(Node& transform, float degrees) {
    transform.Transform().SetRotation(degrees);
}

Platform::Tween::TweenerPtr<float> UiExtension::AnimateZRotation(Node& transform, float degrees,
                                                                 float duration) {
    // The closures go through a reference because the node can be destroyed while the tween runs:
    // reads then give 0, writes do nothing, and the link ends the tween.
    Platform::Scene::NodeRef ref(transform);
    auto tween =
        Platform::Tween::Tweens::Rotate([ref] { return ref ? ref->Transform().Rotation() : 0.0f; },
                                        [ref](const float& v) {
                                            if (auto* n = ref.Get()) n->Transform().SetRotation(v);
                                        },
                                        degrees, duration);
    tween->SetTarget(&transform).SetLink([ref] { return ref.IsAlive(); });
    return tween;
}

} // namespace Foundation::UiKit
