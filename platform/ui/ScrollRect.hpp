#pragma once
// A scroll view: a viewport (clip it with a Mask on the same object) and a content object moved
// by dragging, with inertia after release and clamping to the content's bounds. Scrolling can be
// switched off per axis (the bomb chain sets the content by code only).

#include "platform/core/Event.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace Platform::UI {

class ScrollRect : public Scene::Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    Scene::Node* Content() const { return _content.Get(); }
    void SetContent(Scene::Node* content) { _content = content; }
    // The clipping area (this object when not set).
    Scene::Node* Viewport() const { return _viewport ? _viewport.Get() : &GetNode(); }
    void SetViewport(Scene::Node* viewport) { _viewport = viewport; }

    bool Horizontal() const { return _horizontal; }
    bool Vertical() const { return _vertical; }
    void SetHorizontal(bool on) { _horizontal = on; }
    void SetVertical(bool on) { _vertical = on; }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool on) { _inertia = on; }
    // Velocity kept per second after release (0..1).
    void SetDecelerationRate(float rate) { _deceleration = rate; }

    // 0..1 per axis: x 0 = left edge shown, y 1 = top edge shown.
    Render::Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Render::Vector2 p);
    // How far the content can move along each axis (content size beyond the viewport).
    Render::Vector2 ScrollableSize() const;
    Render::Vector2 Velocity() const { return _velocity; }
    void StopMovement() { _velocity = {0, 0}; }
    bool IsDragging() const { return _dragging; }

    // Raised with the normalized position whenever the content moves.
    Core::Event<Render::Vector2>& OnValueChanged() { return _onValueChanged; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate(const Scene::FrameInfo& frame) override;

protected:
    // Moves the content by `delta` (design units) within bounds; returns the applied move.
    Render::Vector2 MoveContent(Render::Vector2 delta);

private:
    Scene::NodeRef _content;
    Scene::NodeRef _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    bool _inertia = true;
    float _deceleration = 0.135f;
    bool _dragging = false;
    Render::Vector2 _velocity;
    Render::Vector2 _lastDragDelta;
    double _lastDragTime = 0;
    Core::Event<Render::Vector2> _onValueChanged;
};

// A horizontal scroll view that settles on one child of its content at a time.
class HorizontalScrollSnap : public Scene::Component,
                             public IBeginDragHandler,
                             public IDragHandler,
                             public IEndDragHandler {
public:
    // The pages are the active children of `content`, laid side by side, each the viewport's width.
    void SetContent(Scene::Node* content) { _content = content; }
    Scene::Node* Content() const { return _content.Get(); }
    void SetStartingScreen(int index) { _start = index; }
    int StartingScreen() const { return _start; }
    int CurrentPage() const { return _current; }
    int PageCount() const;
    // Animated (0.25 s) or at once; the index is clamped to the pages.
    void GoToScreen(int index, bool animated = true);
    void AddChild(Scene::Node& child);
    // Raised with the page once the view settles on it.
    Core::Event<int>& OnSelectionChanged() { return _onSelectionChanged; }
    float SnapSeconds() const { return _snapSeconds; }
    void SetSnapSeconds(float s) { _snapSeconds = s; }

    void Start() override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate(const Scene::FrameInfo& frame) override;

private:
    float PageWidth() const;
    void ArrangePages();
    void SetOffset(float x);

    Scene::NodeRef _content;
    int _start = 0;
    int _current = 0;
    float _offset = 0; // content x
    bool _animating = false;
    float _from = 0, _to = 0, _elapsed = 0;
    float _snapSeconds = 0.25f;
    bool _dragging = false;
    Core::Event<int> _onSelectionChanged;
};

} // namespace Platform::UI
