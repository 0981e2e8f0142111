/*
 * Builds ready-made tweens for nodes, graphics, layout elements, canvas groups and texts. A
 * shortcut wraps a raw pointer to its object in the functions that read or write the animated
 * value, hands them to a Tweens factory and passes the result through Bind, which records the
 * object as target and adds a check that it still exists. KillTweens searches by that target, so
 * transform tweens are found by node and the others by component.
 */
#include "platform/tween/Shortcuts.hpp"

#include "platform/scene/RectTransform.hpp"

namespace Platform::Tween {

namespace {
// Links a tween to an object: it stops, untouched, once the object is destroyed.
template <typename P> P Bind(P tween, Node& node) {
    // The link holds a NodeRef, not the node itself, so it can still be asked once the node is
    // gone. The raw pointers captured by getters and setters depend on this check coming before
    // their use.
    tween->SetTarget(&node).SetLink([ref = Scene::NodeRef(node)] { return ref.IsAlive(); });
    return tween;
}
template <typename P, typename C> P Bind(P tween, C& component) {
    // A component also counts as gone when its node is destroyed, even while the component itself
    // is still alive. IsAlive comes first because Get is meant for a live reference only.
    tween->SetTarget(&component).SetLink([ref = Scene::ComponentRef<C>(component)] {
        return ref.IsAlive() && !ref.Get()->GetNode().IsDestroyed();
    });
    return tween;
}

// A property of an object's transform, read and written as one value.
template <typename T> struct Property {
    // Plain function pointers, to which the captureless lambdas below convert, let the properties
    // be constexpr and be copied cheaply into closures.
    T (*get)(const Scene::RectTransform&);
    void (*set)(Scene::RectTransform&, const T&);
};

constexpr Property<Vector2> kPosition{
    [](const Scene::RectTransform& t) { return t.Position(); },
    [](Scene::RectTransform& t, const Vector2& v) { t.SetPosition(v); }};
constexpr Property<Vector2> kLocalPosition{
    [](const Scene::RectTransform& t) { return t.LocalPosition(); },
    [](Scene::RectTransform& t, const Vector2& v) { t.SetLocalPosition(v); }};
constexpr Property<Vector2> kAnchoredPosition{
    [](const Scene::RectTransform& t) { return t.AnchoredPosition(); },
    [](Scene::RectTransform& t, const Vector2& v) { t.SetAnchoredPosition(v); }};
constexpr Property<Vector2> kSizeDelta{
    [](const Scene::RectTransform& t) { return t.SizeDelta(); },
    [](Scene::RectTransform& t, const Vector2& v) { t.SetSizeDelta(v); }};
constexpr Property<Vector2> kLocalScale{
    [](const Scene::RectTransform& t) { return t.LocalScale(); },
    [](Scene::RectTransform& t, const Vector2& v) { t.SetLocalScale(v); }};
constexpr Property<Vector3> kLocalEulerAngles{
    [](const Scene::RectTransform& t) { return t.LocalEulerAngles(); },
    [](Scene::RectTransform& t, const Vector3& v) { t.SetLocalEulerAngles(v); }};

// The property of the node's transform, as the getter and setter a tween takes.
template <typename T> std::function<T()> Getter(Node& node, Property<T> property) {
    // Fetches the transform anew on each call and holds a copy of the property, so only the node
    // has to outlive the closure.
    return [n = &node, property] { return property.get(n->Transform()); };
}
template <typename T> std::function<void(const T&)> Setter(Node& node, Property<T> property) {
    return [n = &node, property](const T& v) { property.set(n->Transform(), v); };
}

template <typename T> TweenerPtr<T> Of(Node& node, Property<T> property, T end, float duration) {
    return Bind(Tweens::To<T>(Getter(node, property), Setter(node, property), end, duration), node);
}

// One axis of a vector property (`y`: the y axis); the other keeps its value of the moment.
TweenerPtr<float> OfAxis(Node& node, Property<Vector2> property, bool y, float end,
                         float duration) {
    Node* n = &node;
    return Bind(Tweens::To<float>(
                    [n, property, y] {
                        const Vector2 v = property.get(n->Transform());
                        return y ? v.y : v.x;
                    },
                    [n, property, y](const float& value) {
                        // Reading the vector again before each write lets an x and a y tween run
                        // together: while x goes to 100 and y moves from 50 to 80, each write
                        // keeps the other's latest value. A vector stored at the start would keep
                        // resetting y to 50.
                        Vector2 v = property.get(n->Transform());
                        (y ? v.y : v.x) = value;
                        property.set(n->Transform(), v);
                    },
                    end, duration),
                node);
}

// A fade of anything with an alpha: a graphic or a canvas group.
template <typename Faded> TweenerPtr<float> Fade(Faded& faded, float alpha, float duration) {
    Faded* f = &faded;
    return Bind(Tweens::To<float>([f] { return f->Alpha(); },
                                  [f](const float& a) { f->SetAlpha(a); }, alpha, duration),
                faded);
}

float Distance(const Vector2& a, const Vector2& b) { return (b - a).Length(); }
} // namespace

TweenerPtr<Vector2> DOMove(Node& node, Vector2 world, float duration) {
    return Of(node, kPosition, world, duration);
}

TweenerPtr<Vector2> DOLocalMove(Node& node, Vector2 local, float duration) {
    return Of(node, kLocalPosition, local, duration);
}

TweenerPtr<Vector2> DOAnchorPos(Node& node, Vector2 anchored, float duration) {
    return Of(node, kAnchoredPosition, anchored, duration);
}

TweenerPtr<float> DOAnchorPosX(Node& node, float x, float duration) {
    return OfAxis(node, kAnchoredPosition, false, x, duration);
}

TweenerPtr<float> DOAnchorPosY(Node& node, float y, float duration) {
    return OfAxis(node, kAnchoredPosition, true, y, duration);
}

TweenerPtr<Vector2> DOSizeDelta(Node& node, Vector2 size, float duration) {
    return Of(node, kSizeDelta, size, duration);
}

TweenerPtr<Vector2> DOScale(Node& node, Vector2 scale, float duration) {
    return Of(node, kLocalScale, scale, duration);
}

TweenerPtr<Vector2> DOScale(Node& node, float uniform, float duration) {
    return DOScale(node, Vector2{uniform, uniform}, duration);
}

TweenerPtr<float> DOScaleX(Node& node, float x, float duration) {
    // Can run alongside DOScaleY, but a DOScale on the same node writes both axes and would
    // compete with it.
    return OfAxis(node, kLocalScale, false, x, duration);
}

TweenerPtr<float> DOScaleY(Node& node, float y, float duration) {
    return OfAxis(node, kLocalScale, true, y, duration);
}

TweenerPtr<float> DORotate(Node& node, float z, float duration, RotateMode mode) {
    Node* n = &node;
    // Only the z rotation is read and written. The mode is passed on to Tweens::Rotate, whereas
    // DOLocalRotate works out its modes itself, axis by axis.
    return Bind(Tweens::Rotate([n] { return n->Transform().LocalRotationZ(); },
                               [n](const float& v) { n->Transform().SetLocalRotationZ(v); }, z,
                               duration, mode),
                node);
}

TweenerPtr<Vector3> DOLocalRotate(Node& node, Vector3 euler, float duration, RotateMode mode) {
    auto tween = Of(node, kLocalEulerAngles, euler, duration);
    // The end depends on the angles at the start, so it is settled in this hook and not when the
    // tween is made. It is computed from the captured `euler`, not from the incoming `end`, so
    // running the hook again does not add a relative turn twice.
    tween->OnStartValue([mode, euler](const Vector3& start, Vector3& end) {
        auto axis = [mode](float from, float to) {
            // From a start of 30 with 450 given, FastBeyond360 ends at 450, a turn of 420, and
            // Relative ends at 480. Fast ends at the start plus the delta from ShortestAngleDelta,
            // which need not be the number given.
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

TweenerPtr<Vector2> DOMinSize(UI::LayoutElement& element, Vector2 size, float duration) {
    UI::LayoutElement* e = &element;
    // Width and height are separate settings of the element; joined in one vector they share a
    // single tween and its ease.
    return Bind(Tweens::To<Vector2>([e] { return Vector2{e->MinWidth(), e->MinHeight()}; },
                                    [e](const Vector2& v) {
                                        e->SetMinWidth(v.x);
                                        e->SetMinHeight(v.y);
                                    },
                                    size, duration),
                element);
}

TweenerPtr<float> DOFade(UI::Graphic& graphic, float alpha, float duration) {
    return Fade(graphic, alpha, duration);
}

TweenerPtr<float> DOFade(UI::CanvasGroup& group, float alpha, float duration) {
    return Fade(group, alpha, duration);
}

TweenerPtr<Vector2> DOPunchScale(Node& node, Vector2 punch, float duration, int vibrato,
                                 float elasticity) {
    return Bind(Tweens::Punch<Vector2>(Getter(node, kLocalScale), Setter(node, kLocalScale), punch,
                                       duration, vibrato, elasticity),
                node);
}

TweenerPtr<Vector2> DOPunchPosition(Node& node, Vector2 punch, float duration, int vibrato,
                                    float elasticity) {
    return Bind(Tweens::Punch<Vector2>(Getter(node, kLocalPosition), Setter(node, kLocalPosition),
                                       punch, duration, vibrato, elasticity),
                node);
}

TweenerPtr<Vector2> DOShakePosition(Node& node, float duration, float strength, int vibrato,
                                    float randomness, bool fadeOut) {
    return Bind(Tweens::Shake<Vector2>(
                    Getter(node, kLocalPosition), Setter(node, kLocalPosition),
                    [](const Vector2& start, float dx, float dy) {
                        // The offset is added to the start position, not to the current one, so
                        // successive shakes do not pile up into a drift.
                        return start + Vector2{dx, dy};
                    },
                    duration, strength, vibrato, randomness, fadeOut),
                node);
}

TweenerPtr<Vector2> DOPath(Node& node, std::vector<Vector2> waypoints, float duration) {
    // Distance gives Path the straight-line length between two points: (0, 0) to (3, 4) is 5. The
    // waypoints are in the space of Position, as in DOMove, while DOPunchPosition and
    // DOShakePosition work on LocalPosition.
    return Bind(Tweens::Path<Vector2>(Getter(node, kPosition), Setter(node, kPosition),
                                      std::move(waypoints), duration, Distance),
                node);
}

TweenerPtr<int> DOCounter(UI::Text& text, int from, int to, float duration,
                          std::function<std::string(int)> format) {
    UI::Text* t = &text;
    // There is no getter here: the count begins at `from`, whatever the text shows at that moment.
    auto tween = Tweens::Counter(from, to, duration, [t, format](int value) {
        // An empty `format` falls back to plain decimal digits, so 1250 shows as "1250".
        t->SetText(format ? format(value) : std::to_string(value));
    });
    return Bind(tween, text);
}

size_t KillTweens(Node& node, bool complete) {
    auto* manager = TweenManager::TryCurrent();
    if (!manager) return 0;
    size_t count = manager->KillAll(&node, complete);
    // Fades, colours, minimum sizes and counters have a component as target, so killing by node
    // alone would miss them. Child nodes are not visited.
    for (auto& component : node.Components())
        count += manager->KillAll(component.get(), complete);
    return count;
}

size_t KillTweens(const Scene::Component& component, bool complete) {
    auto* manager = TweenManager::TryCurrent();
    // Reaches only tweens bound to this component; a DOMove on its node goes on, as its target is
    // the node.
    return manager ? manager->KillAll(&component, complete) : 0;
}

} // namespace Platform::Tween
