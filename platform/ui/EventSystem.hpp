#pragma once
// Pointer input: hit testing in draw order (the topmost raycast target under the pointer wins,
// canvas groups that do not block input and masks are respected), then down, up, click and drag
// events to the nearest handler up the tree. A drag starts once the pointer moved more than
// DragThreshold design units; a dragged press is no click. The second tap of a quick double
// tap goes nowhere when what lies under it is no longer what the first tap clicked (a dialog
// closed or opened, a screen changed), so it never lands on what the first tap uncovered.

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
    // A press this soon after a click, this near it, is the repeat of that tap.
    static constexpr double kRepeatTapSeconds = 0.3;
    static constexpr float kRepeatTapSlop = 100;
    // Seconds until a press at `position` is a tap of its own, 0 when it is one now (scripted
    // taps wait this long, as a person who looks before tapping again does).
    double RepeatTapWait(Render::Vector2 position, double time) const;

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
    // The last click, for telling the repeat of a tap from a tap of its own.
    struct LastClick {
        Render::Vector2 position;
        double time = -1e9;
        Scene::NodeRef target;
    } _lastClick;
    Scene::Node* PressTarget(Render::Vector2 position) const;
};

} // namespace Platform::UI
