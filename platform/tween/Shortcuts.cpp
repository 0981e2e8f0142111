#include "platform/tween/Shortcuts.hpp"

#include "platform/scene/RectTransform.hpp"

namespace Platform::Tween {

namespace {
// Links a tween to an object: it stops, untouched, once the object is destroyed.
template <typename P> P Bind(P tween, Node& node) {
    tween->SetTarget(&node).SetLink([ref = Scene::NodeRef(node)] { return ref.IsAlive(); });
    return tween;
}
template <typename P, typename C> P Bind(P tween, C& component) {
    tween->SetTarget(&component).SetLink([ref = Scene::ComponentRef<C>(component)] {
        return ref.IsAlive() && !ref.Get()->GetNode().IsDestroyed();
    });
    return tween;
}

template <typename T>
TweenerPtr<T> Of(Node& node, std::function<T(Scene::RectTransform&)> get,
                 std::function<void(Scene::RectTransform&, const T&)> set, T end, float duration) {
    Node* n = &node;
    return Bind(Tweens::To<T>([n, get] { return get(n->Transform()); },
                              [n, set](const T& v) { set(n->Transform(), v); }, end, duration),
                node);
}

float Distance(const Vector2& a, const Vector2& b) { return (b - a).Length(); }
} // namespace

TweenerPtr<Vector2> DOMove(Node& node, Vector2 world, float duration) {
    return Of<Vector2>(
        node, [](Scene::RectTransform& t) { return t.Position(); },
        [](Scene::RectTransform& t, const Vector2& v) { t.SetPosition(v); }, world, duration);
}

TweenerPtr<Vector2> DOLocalMove(Node& node, Vector2 local, float duration) {
    return Of<Vector2>(
        node, [](Scene::RectTransform& t) { return t.LocalPosition(); },
        [](Scene::RectTransform& t, const Vector2& v) { t.SetLocalPosition(v); }, local, duration);
}

TweenerPtr<Vector2> DOAnchorPos(Node& node, Vector2 anchored, float duration) {
    return Of<Vector2>(
        node, [](Scene::RectTransform& t) { return t.AnchoredPosition(); },
        [](Scene::RectTransform& t, const Vector2& v) { t.SetAnchoredPosition(v); }, anchored,
        duration);
}

TweenerPtr<float> DOAnchorPosX(Node& node, float x, float duration) {
    return Of<float>(
        node, [](Scene::RectTransform& t) { return t.AnchoredPosition().x; },
        [](Scene::RectTransform& t, const float& v) {
            t.SetAnchoredPosition({v, t.AnchoredPosition().y});
        },
        x, duration);
}

TweenerPtr<float> DOAnchorPosY(Node& node, float y, float duration) {
    return Of<float>(
        node, [](Scene::RectTransform& t) { return t.AnchoredPosition().y; },
        [](Scene::RectTransform& t, const float& v) {
            t.SetAnchoredPosition({t.AnchoredPosition().x, v});
        },
        y, duration);
}

TweenerPtr<Vector2> DOSizeDelta(Node& node, Vector2 size, float duration) {
    return Of<Vector2>(
        node, [](Scene::RectTransform& t) { return t.SizeDelta(); },
        [](Scene::RectTransform& t, const Vector2& v) { t.SetSizeDelta(v); }, size, duration);
}

TweenerPtr<Vector2> DOScale(Node& node, Vector2 scale, float duration) {
    return Of<Vector2>(
        node, [](Scene::RectTransform& t) { return t.LocalScale(); },
        [](Scene::RectTransform& t, const Vector2& v) { t.SetLocalScale(v); }, scale, duration);
}

TweenerPtr<Vector2> DOScale(Node& node, float uniform, float duration) {
    return DOScale(node, Vector2{uniform, uniform}, duration);
}

TweenerPtr<float> DOScaleX(Node& node, float x, float duration) {
    return Of<float>(
        node, [](Scene::RectTransform& t) { return t.LocalScale().x; },
        [](Scene::RectTransform& t, const float& v) {
            t.SetLocalScale({v, t.LocalScale().y});
        },
        x, duration);
}

TweenerPtr<float> DOScaleY(Node& node, float y, float duration) {
    return Of<float>(
        node, [](Scene::RectTransform& t) { return t.LocalScale().y; },
        [](Scene::RectTransform& t, const float& v) {
            t.SetLocalScale({t.LocalScale().x, v});
        },
        y, duration);
}

TweenerPtr<float> DORotate(Node& node, float z, float duration, RotateMode mode) {
    Node* n = &node;
    return Bind(Tweens::Rotate([n] { return n->Transform().LocalRotationZ(); },
                               [n](const float& v) { n->Transform().SetLocalRotationZ(v); }, z,
                               duration, mode),
                node);
}

TweenerPtr<Vector3> DOLocalRotate(Node& node, Vector3 euler, float duration, RotateMode mode) {
    auto tween = Of<Vector3>(
        node, [](Scene::RectTransform& t) { return t.LocalEulerAngles(); },
        [](Scene::RectTransform& t, const Vector3& v) { t.SetLocalEulerAngles(v); }, euler,
        duration);
    tween->OnStartValue([mode, euler](const Vector3& start, Vector3& end) {
        auto axis = [mode](float from, float to) {
            switch (mode) {
            case RotateMode::Fast:
                return from + Tweens::ShortestAngleDelta(from, to);
            case RotateMode::FastBeyond360:
                return to;
            case RotateMode::Relative:
                return from + to;
            }
            return to;
        };
        end = {axis(start.x, euler.x), axis(start.y, euler.y), axis(start.z, euler.z)};
    });
    return tween;
}

TweenerPtr<Color> DOColor(UI::Graphic& graphic, Color color, float duration) {
    UI::Graphic* g = &graphic;
    return Bind(Tweens::To<Color>([g] { return g->GetColor(); },
                                  [g](const Color& c) { g->SetColor(c); }, color, duration),
                graphic);
}

TweenerPtr<float> DOFade(UI::Graphic& graphic, float alpha, float duration) {
    UI::Graphic* g = &graphic;
    return Bind(Tweens::To<float>([g] { return g->Alpha(); },
                                  [g](const float& a) { g->SetAlpha(a); }, alpha, duration),
                graphic);
}

TweenerPtr<float> DOFade(UI::CanvasGroup& group, float alpha, float duration) {
    UI::CanvasGroup* g = &group;
    return Bind(Tweens::To<float>([g] { return g->Alpha(); },
                                  [g](const float& a) { g->SetAlpha(a); }, alpha, duration),
                group);
}

TweenerPtr<Vector2> DOPunchScale(Node& node, Vector2 punch, float duration, int vibrato,
                                 float elasticity) {
    Node* n = &node;
    return Bind(Tweens::Punch<Vector2>([n] { return n->Transform().LocalScale(); },
                                       [n](const Vector2& v) { n->Transform().SetLocalScale(v); },
                                       punch, duration, vibrato, elasticity),
                node);
}

TweenerPtr<Vector2> DOPunchPosition(Node& node, Vector2 punch, float duration, int vibrato,
                                    float elasticity) {
    Node* n = &node;
    return Bind(
        Tweens::Punch<Vector2>([n] { return n->Transform().LocalPosition(); },
                               [n](const Vector2& v) { n->Transform().SetLocalPosition(v); }, punch,
                               duration, vibrato, elasticity),
        node);
}

TweenerPtr<Vector2> DOShakePosition(Node& node, float duration, float strength, int vibrato,
                                    float randomness, bool fadeOut) {
    Node* n = &node;
    return Bind(
        Tweens::Shake<Vector2>([n] { return n->Transform().LocalPosition(); },
                               [n](const Vector2& v) { n->Transform().SetLocalPosition(v); },
                               [](const Vector2& start, float dx, float dy) {
                                   return start + Vector2{dx, dy};
                               },
                               duration, strength, vibrato, randomness, fadeOut),
        node);
}

TweenerPtr<Vector2> DOPath(Node& node, std::vector<Vector2> waypoints, float duration) {
    Node* n = &node;
    return Bind(Tweens::Path<Vector2>([n] { return n->Transform().Position(); },
                                      [n](const Vector2& v) { n->Transform().SetPosition(v); },
                                      std::move(waypoints), duration, Distance),
                node);
}

TweenerPtr<int> DOCounter(UI::Text& text, int from, int to, float duration,
                          std::function<std::string(int)> format) {
    UI::Text* t = &text;
    auto tween = Tweens::Counter(from, to, duration, [t, format](int value) {
        t->SetText(format ? format(value) : std::to_string(value));
    });
    return Bind(tween, text);
}

size_t KillTweens(Node& node, bool complete) {
    auto* manager = TweenManager::TryCurrent();
    if (!manager) return 0;
    size_t count = manager->KillAll(&node, complete);
    for (auto& component : node.Components())
        count += manager->KillAll(component.get(), complete);
    return count;
}

size_t KillTweens(const Scene::Component& component, bool complete) {
    auto* manager = TweenManager::TryCurrent();
    return manager ? manager->KillAll(&component, complete) : 0;
}

} // namespace Platform::Tween
