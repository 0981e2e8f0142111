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

// The world X, keeping the world Y.
inline TweenerPtr<float> MoveX(Node& node, float x, float duration) {
    Node* n = &node;
    return Linked(Platform::Tween::Tweens::To<float>(
                      [n] { return n->Transform().Position().x; },
                      [n](const float& v) {
                          n->Transform().SetPosition({v, n->Transform().Position().y});
                      },
                      x, duration),
                  node);
}

// The local X, keeping the local Y.
inline TweenerPtr<float> LocalMoveX(Node& node, float x, float duration) {
    Node* n = &node;
    return Linked(Platform::Tween::Tweens::To<float>(
                      [n] { return n->Transform().LocalPosition().x; },
                      [n](const float& v) {
                          n->Transform().SetLocalPosition({v, n->Transform().LocalPosition().y});
                      },
                      x, duration),
                  node);
}

inline TweenerPtr<float> SizeDeltaY(Node& node, float y, float duration) {
    Node* n = &node;
    return Linked(Platform::Tween::Tweens::To<float>(
                      [n] { return n->Transform().SizeDelta().y; },
                      [n](const float& v) {
                          n->Transform().SetSizeDelta({n->Transform().SizeDelta().x, v});
                      },
                      y, duration),
                  node);
}

inline TweenerPtr<float> SizeDeltaX(Node& node, float x, float duration) {
    Node* n = &node;
    return Linked(Platform::Tween::Tweens::To<float>(
                      [n] { return n->Transform().SizeDelta().x; },
                      [n](const float& v) {
                          n->Transform().SetSizeDelta({v, n->Transform().SizeDelta().y});
                      },
                      x, duration),
                  node);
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
