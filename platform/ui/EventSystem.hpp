#pragma once
// Pointer input: hit testing in draw order (the topmost raycast target under the pointer wins,
// canvas groups that do not block input and masks are respected), then down, up, click and drag
// events to the nearest handler up the tree. A drag starts once the pointer moved more than
// DragThreshold design units; a dragged press is no click.

#include <map>
#include <memory>
#include <vector>

#include "platform/scene/SceneManager.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace Platform::UI {

class Graphic;

class EventSystem {
public:
    explicit EventSystem(Scene::SceneManager& scenes) : _scenes(scenes) {}

    // Positions in design units, y up; `time` in real seconds.
    void PointerDown(int pointerId, Render::Vector2 position, double time);
    void PointerMove(int pointerId, Render::Vector2 position, double time);
    void PointerUp(int pointerId, Render::Vector2 position, double time);
    // Ends every press without a click (focus lost).
    void CancelAll(double time);

    // The topmost raycast target under `position`, or nullptr.
    Graphic* Raycast(Render::Vector2 position) const;
    // Every raycast target under `position`, topmost first.
    std::vector<Graphic*> RaycastAll(Render::Vector2 position) const;

    float DragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float units) { _dragThreshold = units; }
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool on) { _enabled = on; }
    bool IsPointerDown(int pointerId) const { return _pointers.count(pointerId) != 0; }
    bool AnyPointerDown() const { return !_pointers.empty(); }

    // The nearest component at or above `node` implementing H (active and enabled).
    template <typename H> static H* FindHandler(Scene::Node* node) {
        for (Scene::Node* n = node; n; n = n->Parent())
            for (auto& c : n->Components())
                if (auto* h = dynamic_cast<H*>(c.get()); h && c->IsActiveAndEnabled()) return h;
        return nullptr;
    }

private:
    struct Pointer {
        PointerEventData data;
        Scene::NodeRef downTarget;  // node of the down handler
        Scene::NodeRef clickTarget; // node of the click handler under the press
        Scene::NodeRef dragTarget;  // node of the drag handler once dragging
        Scene::NodeRef hitNode;
        std::shared_ptr<Scene::Component> keepAlive;
    };
    template <typename H> static Scene::Node* HandlerNode(Scene::Node* node);

    Scene::SceneManager& _scenes;
    std::map<int, Pointer> _pointers;
    float _dragThreshold = 10;
    bool _enabled = true;
};

} // namespace Platform::UI
