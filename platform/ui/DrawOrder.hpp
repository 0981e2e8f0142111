#pragma once
// The one walk over the tree in draw order, shared by drawing and hit testing: screens oldest
// first, children in sibling order, masks clipping, canvas groups multiplying alpha and
// switching off input, and sorting canvases drawn after the rest of their screen by their order.

#include <vector>

#include "platform/render/Geometry.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Graphic.hpp"

namespace Platform::UI {

struct DrawState {
    float alpha = 1;
    bool blocksRaycasts = true;
    bool clipped = false;
    Render::Rect clip;
};

class DrawOrderWalker {
public:
    virtual ~DrawOrderWalker() = default;
    void Walk(const Scene::SceneManager& scenes);
    void WalkNode(Scene::Node& node);

protected:
    virtual void OnGraphic(const Graphic& graphic, const DrawState& state) = 0;
    virtual void OnPushClip(const Render::Rect&) {}
    virtual void OnPopClip() {}

private:
    void WalkScreen(Scene::Node& root);
    void Visit(Scene::Node& node, DrawState state, bool allowDefer);
    struct Deferred {
        Scene::Node* node;
        DrawState state;
        int order;
        size_t sequence;
    };
    std::vector<Deferred> _deferred;
};

} // namespace Platform::UI
