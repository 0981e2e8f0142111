#pragma once
// Pointer input as components receive it. The event system hit-tests in draw order (topmost
// first), then hands each event to the nearest component up the tree that handles it.

#include "platform/render/Geometry.hpp"
#include "platform/scene/Node.hpp"

namespace Platform::UI {

struct PointerEventData {
    int pointerId = 0;
    Render::Vector2 position;      // design units, y up
    Render::Vector2 delta;         // since the previous event of this pointer
    Render::Vector2 pressPosition; // where the pointer went down
    double time = 0;               // real (unscaled) seconds since start, when the event happened
    double pressTime = 0;
    Scene::NodeRef pressed; // the object that received the down event
    Scene::NodeRef hit;     // the topmost graphic under the pointer now
    bool dragging = false;
    bool used = false; // a handler may set it to stop a click
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

} // namespace Platform::UI
