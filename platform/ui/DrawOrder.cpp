#include "platform/ui/DrawOrder.hpp"

#include <algorithm>

#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"

namespace Platform::UI {

Canvas* Canvas::NearestSorting(Scene::Node& node) {
    for (Scene::Node* n = &node; n; n = n->Parent())
        if (auto* c = n->GetComponent<Canvas>(); c && c->Enabled() && c->_override) return c;
    return nullptr;
}

void DrawOrderWalker::Walk(const Scene::SceneManager& scenes) {
    // Each screen sorts its own canvases: a later screen (and the persistent one, last) stays
    // above everything of the screens below it.
    for (auto& screen : scenes.Scenes())
        WalkScreen(screen->Root());
    WalkScreen(const_cast<Scene::SceneManager&>(scenes).Persistent().Root());
}

void DrawOrderWalker::WalkScreen(Scene::Node& root) {
    _deferred.clear();
    Visit(root, DrawState{}, true);
    // Sorting canvases: by order, then in the order they were met; more may be found inside.
    size_t done = 0;
    while (done < _deferred.size()) {
        std::stable_sort(_deferred.begin() + static_cast<long>(done), _deferred.end(),
                         [](const Deferred& a, const Deferred& b) { return a.order < b.order; });
        const Deferred next = _deferred[done++];
        Visit(*next.node, next.state, false);
    }
}

void DrawOrderWalker::WalkNode(Scene::Node& node) {
    _deferred.clear();
    Visit(node, DrawState{}, false);
}

void DrawOrderWalker::Visit(Scene::Node& node, DrawState state, bool allowDefer) {
    if (!node.ActiveInHierarchy()) return;
    if (allowDefer) {
        if (auto* canvas = node.GetComponent<Canvas>();
            canvas && canvas->Enabled() && canvas->OverrideSorting()) {
            DrawState unclipped = state;
            unclipped.clipped = false; // a sorting canvas leaves the masks above it
            _deferred.push_back({&node, unclipped, canvas->SortingOrder(), _deferred.size()});
            return;
        }
    }
    if (auto* group = node.GetComponent<CanvasGroup>(); group && group->Enabled()) {
        if (group->IgnoreParentGroups()) {
            state.alpha = group->Alpha();
            state.blocksRaycasts = group->BlocksRaycasts();
        } else {
            state.alpha *= group->Alpha();
            state.blocksRaycasts = state.blocksRaycasts && group->BlocksRaycasts();
        }
    }
    Mask* mask = node.GetComponent<Mask>();
    if (mask && !mask->Enabled()) mask = nullptr;
    for (auto& c : node.Components()) {
        auto* graphic = dynamic_cast<Graphic*>(c.get());
        if (!graphic || !graphic->Enabled()) continue;
        if (mask && !mask->ShowMaskGraphic()) continue;
        OnGraphic(*graphic, state);
    }
    if (mask) {
        const Render::Rect r = node.Transform().WorldRect();
        state.clip = state.clipped ? state.clip.Intersect(r) : r;
        state.clipped = true;
        OnPushClip(r);
    }
    // By index: a hook never changes the tree here, but stay safe against it.
    for (size_t i = 0; i < node.ChildCount(); ++i)
        Visit(node.Child(i), state, true);
    if (mask) OnPopClip();
}

} // namespace Platform::UI
