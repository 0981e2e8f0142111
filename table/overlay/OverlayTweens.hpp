#pragma once
// Tweens the overlay needs beyond the shared shortcuts: one axis of a world position and of a
// size delta, and a plain float. Each is linked to its object like the shortcuts: it stops,
// untouched, once the object is gone.

#include <functional>

#include "platform/scene/Node.hpp"
#include "platform/scene/RectTransform.hpp"
#include "platform/tween/Tweens.hpp"

namespace Scenes::Environment::OverlayTweens {

using Platform::Scene::Node;
using Platform::Tween::TweenerPtr;

inline TweenerPtr<float> Linked(TweenerPtr<float> tween, Node& node) {
    tween->SetTarget(&node).SetLink(
        [ref = Platform::Scene::NodeRef(node)] { return ref.IsAlive(); });
    return tween;
}

// One axis of a vector the transform reads with `get` and writes with `set`, keeping the other.
template <class Get, class Set>
TweenerPtr<float> Axis(Node& node, Get get, Set set, bool x, float end, float duration) {
    Node* n = &node;
    return Linked(Platform::Tween::Tweens::To<float>(
                      [n, get, x] {
                          const auto v = (n->Transform().*get)();
                          return x ? v.x : v.y;
                      },
                      [n, get, set, x](const float& value) {
                          auto v = (n->Transform().*get)();
                          (x ? v.x : v.y) = value;
                          (n->Transform().*set)(v);
                      },
                      end, duration),
                  node);
}

using Platform::Scene::RectTransform;

// The world X, keeping the world Y.
inline TweenerPtr<float> MoveX(Node& node, float x, float duration) {
    return Axis(node, &RectTransform::Position, &RectTransform::SetPosition, true, x, duration);
}

// The local X, keeping the local Y.
inline TweenerPtr<float> LocalMoveX(Node& node, float x, float duration) {
    return Axis(node, &RectTransform::LocalPosition, &RectTransform::SetLocalPosition, true, x,
                duration);
}

inline TweenerPtr<float> SizeDeltaY(Node& node, float y, float duration) {
    return Axis(node, &RectTransform::SizeDelta, &RectTransform::SetSizeDelta, false, y, duration);
}

inline TweenerPtr<float> SizeDeltaX(Node& node, float x, float duration) {
    return Axis(node, &RectTransform::SizeDelta, &RectTransform::SetSizeDelta, true, x, duration);
}

// A value read and written through the two functions, linked to `owner`.
inline TweenerPtr<float> Float(Node& owner, std::function<float()> get,
                               std::function<void(float)> set, float end, float duration) {
    return Linked(
        Platform::Tween::Tweens::To<float>(
            std::move(get), [set = std::move(set)](const float& v) { set(v); }, end, duration),
        owner);
}

} // namespace Scenes::Environment::OverlayTweens
