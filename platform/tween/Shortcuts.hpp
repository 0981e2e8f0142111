#pragma once
// Tweens of objects and widgets: moves, anchored positions, sizes, scales, rotations, colours
// and fades of images, texts and canvas groups, punches, shakes, paths and counters. Each is
// linked to what it animates (it dies, untouched, when that is destroyed) and targets it, so
// KillTweens(...) stops every tween of an object or widget.

#include <functional>
#include <string>
#include <vector>

#include "platform/render/Color.hpp"
#include "platform/render/Geometry.hpp"
#include "platform/scene/Node.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"

namespace Platform::Tween {

template <> struct TweenTraits<Render::Vector3> {
    static Render::Vector3 Lerp(const Render::Vector3& a, const Render::Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Render::Vector3 Add(const Render::Vector3& a, const Render::Vector3& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
};

template <> struct TweenTraits<Render::Color> {
    static Render::Color Lerp(const Render::Color& a, const Render::Color& b, float t) {
        return Render::Color::Lerp(a, b, t);
    }
    static Render::Color Add(const Render::Color& a, const Render::Color& b) {
        return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
    }
};

using Render::Color;
using Render::Vector2;
using Render::Vector3;
using Scene::Node;

// Position in world space, local position, anchored position and its axes.
TweenerPtr<Vector2> DOMove(Node& node, Vector2 world, float duration);
TweenerPtr<Vector2> DOLocalMove(Node& node, Vector2 local, float duration);
TweenerPtr<Vector2> DOAnchorPos(Node& node, Vector2 anchored, float duration);
TweenerPtr<float> DOAnchorPosX(Node& node, float x, float duration);
TweenerPtr<float> DOAnchorPosY(Node& node, float y, float duration);
TweenerPtr<Vector2> DOSizeDelta(Node& node, Vector2 size, float duration);
// A layout element's minimum width and height together (a tab or toggle that grows in its row).
TweenerPtr<Vector2> DOMinSize(UI::LayoutElement& element, Vector2 size, float duration);

TweenerPtr<Vector2> DOScale(Node& node, Vector2 scale, float duration);
TweenerPtr<Vector2> DOScale(Node& node, float uniform, float duration);
TweenerPtr<float> DOScaleX(Node& node, float x, float duration);
TweenerPtr<float> DOScaleY(Node& node, float y, float duration);

// The z rotation (keeping the x and y rotations); FastBeyond360 turns the whole way.
TweenerPtr<float> DORotate(Node& node, float z, float duration, RotateMode mode = RotateMode::Fast);
// All three local angles (an x flip, for example), each the chosen way.
TweenerPtr<Vector3> DOLocalRotate(Node& node, Vector3 euler, float duration,
                                  RotateMode mode = RotateMode::Fast);

// Colour (alpha included) and alpha of an image or text; alpha of a canvas group.
TweenerPtr<Color> DOColor(UI::Graphic& graphic, Color color, float duration);
TweenerPtr<float> DOFade(UI::Graphic& graphic, float alpha, float duration);
TweenerPtr<float> DOFade(UI::CanvasGroup& group, float alpha, float duration);

TweenerPtr<Vector2> DOPunchScale(Node& node, Vector2 punch, float duration, int vibrato = 10,
                                 float elasticity = 1);
TweenerPtr<Vector2> DOPunchPosition(Node& node, Vector2 punch, float duration, int vibrato = 10,
                                    float elasticity = 1);
// Shakes the local position.
TweenerPtr<Vector2> DOShakePosition(Node& node, float duration, float strength = 1,
                                    int vibrato = 10, float randomness = 90, bool fadeOut = true);
// A straight-line path through world positions.
TweenerPtr<Vector2> DOPath(Node& node, std::vector<Vector2> waypoints, float duration);

// Counts whole numbers into the text; `format` makes the shown text (digits of the language).
TweenerPtr<int> DOCounter(UI::Text& text, int from, int to, float duration,
                          std::function<std::string(int)> format = nullptr);

// Kills every tween of the object and of its components; returns how many.
size_t KillTweens(Node& node, bool complete = false);
size_t KillTweens(const Scene::Component& component, bool complete = false);

} // namespace Platform::Tween
