/*
 * Turns raw pointer presses, moves and releases into handler calls on nodes. A walk in draw order
 * collects the graphics under the point, and the search for a handler climbs from the topmost one.
 * PointerDown stores a record per pointer id with the nodes chosen at the press; PointerMove and
 * PointerUp work from that record and ignore ids without one. The last click is kept apart from
 * these records, so that a quick second tap can be compared with it.
 */
#include "platform/ui/EventSystem.hpp"

#include "platform/ui/DrawOrder.hpp"
#include "platform/ui/InputField.hpp"

namespace Platform::UI {

namespace {

class HitWalker final : public DrawOrderWalker {
public:
    explicit HitWalker(Render::Vector2 p) : _p(p) {}
    // The walk reports graphics in draw order, so the last entry is the topmost; Raycast takes the
    // back and RaycastAll reverses the list.
    std::vector<Graphic*> hits; // bottom first

protected:
    void OnGraphic(const Graphic& g, const DrawState& state) override {
        if (!g.RaycastTarget() || !state.blocksRaycasts) return;
        // A graphic cut away by a mask cannot be hit, even where its own shape covers the point.
        if (state.clipped && !state.clip.Contains(_p)) return;
        if (g.HitTest(_p)) hits.push_back(const_cast<Graphic*>(&g));
    }

private:
    Render::Vector2 _p;
};

// Climbs like FindHandler but returns the component instead of the interface, because HandlerNode
// needs the node it sits on.
template <typename H> Scene::Component* HandlerComponent(Scene::Node* node) {
    for (Scene::Node* n = node; n; n = n->Parent())
        for (auto& c : n->Components())
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return c.get();
    return nullptr;
}

} // namespace

template <typename H> Scene::Node* EventSystem::HandlerNode(Scene::Node* node) {
    auto* c = HandlerComponent<H>(node);
    return c ? &c->GetNode() : nullptr;
}

std::vector<Graphic*> EventSystem::RaycastAll(Render::Vector2 position) const {
    HitWalker walker(position);
    walker.Walk(_scenes);
    return {walker.hits.rbegin(), walker.hits.rend()};
}

Graphic* EventSystem::Raycast(Render::Vector2 position) const {
    HitWalker walker(position);
    walker.Walk(_scenes);
    return walker.hits.empty() ? nullptr : walker.hits.back();
}

Scene::Node* EventSystem::PressTarget(Render::Vector2 position) const {
    Graphic* hit = Raycast(position);
    Scene::Node* hitNode = hit ? &hit->GetNode() : nullptr;
    // A click handler anywhere up the tree wins over a nearer one that only takes presses.
    Scene::Node* target = HandlerNode<IPointerClickHandler>(hitNode);
    return target ? target : HandlerNode<IPointerDownHandler>(hitNode);
}

// After a click at 1.0 s, a press at 1.1 s within the slop has about 0.2 s left to wait if it
// would reach another target. It gets 0 when the time is over, the point is too far away, or there
// is no target or the same one.
double EventSystem::RepeatTapWait(Render::Vector2 position, double time) const {
    const double left = kRepeatTapSeconds - (time - _lastClick.time);
    if (left <= 0 || (position - _lastClick.position).Length() > kRepeatTapSlop) return 0;
    // Tapping the same thing again is the person's own business.
    Scene::Node* target = PressTarget(position);
    return target && target != _lastClick.target.Get() ? left : 0;
}

void EventSystem::PointerDown(int pointerId, Render::Vector2 position, double time) {
    if (!_enabled) return;
    // A second press with an id that is still down first completes the old one, so its handlers
    // get their release.
    if (_pointers.count(pointerId)) PointerUp(pointerId, position, time);
    Pointer p;
    p.data.pointerId = pointerId;
    p.data.position = position;
    p.data.pressPosition = position;
    p.data.time = time;
    p.data.pressTime = time;
    Graphic* hit = Raycast(position);
    Scene::Node* hitNode = hit ? &hit->GetNode() : nullptr;
    // Tested before the focus code, so a swallowed tap does not end an edit either. Its record is
    // stored without targets, and so leads to no drag or click later.
    if (RepeatTapWait(position, time) > 0) {
        // Held and let go like any press, but nothing under it hears of it.
        _pointers[pointerId] = p;
        return;
    }
    // A press anywhere else ends the editing of the focused field.
    if (auto* field = InputField::Focused()) {
        Scene::Node& fieldNode = field->GetNode();
        if (!hitNode || (hitNode != &fieldNode && !hitNode->IsChildOf(fieldNode))) field->Unfocus();
    }
    p.hitNode = hitNode;
    p.data.hit = hitNode;
    p.clickTarget = HandlerNode<IPointerClickHandler>(hitNode);
    Scene::Node* downNode = HandlerNode<IPointerDownHandler>(hitNode);
    p.downTarget = downNode;
    p.data.pressed = downNode ? downNode : p.clickTarget.Get();
    // The handler gets the stored data, not the local copy, so a change it makes, such as setting
    // used, is still there at PointerUp.
    auto& stored = _pointers[pointerId] = p;
    if (auto* h = FindHandler<IPointerDownHandler>(downNode)) h->OnPointerDown(stored.data);
}

void EventSystem::PointerMove(int pointerId, Render::Vector2 position, double time) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) return;
    Pointer& p = it->second;
    // Must come before the position is overwritten, as it is the step since the last event.
    p.data.delta = position - p.data.position;
    p.data.position = position;
    p.data.time = time;
    if (!p.data.dragging) {
        if ((position - p.data.pressPosition).Length() < _dragThreshold) return;
        Scene::Node* dragNode = HandlerNode<IDragHandler>(p.hitNode.Get());
        // Without a drag handler the press never becomes a drag, so it can still click after a
        // long move if it is released over the same click node.
        if (!dragNode) return;
        p.dragTarget = dragNode;
        p.data.dragging = true;
        if (auto* h = FindHandler<IBeginDragHandler>(dragNode)) h->OnBeginDrag(p.data);
    }
    // Goes to the node chosen when the drag began, even after the pointer has left it. The move
    // that starts a drag also sends this first OnDrag.
    if (auto* h = FindHandler<IDragHandler>(p.dragTarget.Get())) h->OnDrag(p.data);
}

void EventSystem::PointerUp(int pointerId, Render::Vector2 position, double time) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end()) return;
    Pointer p = std::move(it->second);
    // The record is taken out before any handler runs, so a handler that asks IsPointerDown sees
    // this pointer as up.
    _pointers.erase(it);
    p.data.delta = position - p.data.position;
    p.data.position = position;
    p.data.time = time;
    Graphic* hit = Raycast(position);
    Scene::Node* hitNode = hit ? &hit->GetNode() : nullptr;
    p.data.hit = hitNode;
    if (auto* h = FindHandler<IPointerUpHandler>(p.downTarget.Get())) h->OnPointerUp(p.data);
    if (p.data.dragging) {
        if (auto* h = FindHandler<IEndDragHandler>(p.dragTarget.Get())) h->OnEndDrag(p.data);
        return;
    }
    Scene::Node* clickNode = HandlerNode<IPointerClickHandler>(hitNode);
    // A click needs the same click node at press and release, and no handler may have marked the
    // press as used.
    if (clickNode && clickNode == p.clickTarget.Get() && !p.data.used) {
        // Holds the node while its handler runs, since a click may remove the very thing that was
        // clicked.
        auto keep = clickNode->shared_from_this();
        // Recorded before the handler, which may change what lies under the point; RepeatTapWait
        // then compares the new target with this one.
        _lastClick = {position, time, Scene::NodeRef(*clickNode)};
        if (auto* h = FindHandler<IPointerClickHandler>(clickNode)) h->OnPointerClick(p.data);
    }
}

void EventSystem::CancelAll(double time) {
    // The records are moved out first, so handlers called below find no pointer down and cannot
    // disturb this loop.
    auto pointers = std::move(_pointers);
    _pointers.clear();
    for (auto& [id, p] : pointers) {
        p.data.time = time;
        // Handlers still get their release and end of drag, but the mark lets them tell this from
        // a normal one.
        p.data.used = true;
        if (auto* h = FindHandler<IPointerUpHandler>(p.downTarget.Get())) h->OnPointerUp(p.data);
        if (p.data.dragging)
            if (auto* h = FindHandler<IEndDragHandler>(p.dragTarget.Get())) h->OnEndDrag(p.data);
    }
}

} // namespace Platform::UI
