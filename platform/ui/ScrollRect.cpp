/*
 * Scrolls content inside a viewport, freely in ScrollRect and page by page in
 * HorizontalScrollSnap. ScrollRect measures the content's edges against the viewport each time and
 * moves it by the difference, so it works with whatever anchors the content has. The snap keeps
 * its own offset, which is 0 for the first page and one page width lower for each further page;
 * that holds only once ArrangePages has anchored the content. In both, drag events move the
 * content directly and LateUpdate carries on after release.
 */
#include "platform/ui/ScrollRect.hpp"

#include <algorithm>
#include <cmath>

namespace Platform::UI {

using Render::Vector2;

Vector2 ScrollRect::ScrollableSize() const {
    auto* content = Content();
    if (!content) return {0, 0};
    const Vector2 view = Viewport()->Transform().Size();
    const Vector2 size = content->Transform().Size();
    // Content smaller than the viewport gives 0, which leaves that axis no room to move.
    return {std::max(0.0f, size.x - view.x), std::max(0.0f, size.y - view.y)};
}

namespace {
// The content's edges relative to the viewport's: how far its left edge is left of the
// viewport's left edge (x) and its top edge above the viewport's top edge (y).
Vector2 Overhang(const Scene::Node& viewport, const Scene::Node& content) {
    const auto v = viewport.Transform().WorldRect();
    const auto c = content.Transform().WorldRect();
    const Vector2 scale = viewport.Transform().LossyScale();
    // World distances are divided by the scale to get the viewport's own units: edges 60 apart at
    // scale 2 give 30. A zero scale is replaced by 1 to avoid dividing by zero.
    return {(v.x - c.x) / (scale.x == 0 ? 1 : scale.x),
            (c.yMax() - v.yMax()) / (scale.y == 0 ? 1 : scale.y)};
}
} // namespace

// x runs from 0 at the left to 1 at the right, y from 1 at the top to 0 at the bottom. With a
// range of 400 and 100 hidden above, y is 0.75. An axis that cannot scroll reports left or top.
Vector2 ScrollRect::NormalizedPosition() const {
    auto* content = Content();
    if (!content) return {0, 1};
    const Vector2 range = ScrollableSize();
    const Vector2 over = Overhang(*Viewport(), *content);
    return {range.x > 0 ? std::clamp(over.x / range.x, 0.0f, 1.0f) : 0,
            range.y > 0 ? 1 - std::clamp(over.y / range.y, 0.0f, 1.0f) : 1};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    auto* content = Content();
    if (!content) return;
    const Vector2 range = ScrollableSize();
    const Vector2 over = Overhang(*Viewport(), *content);
    const Vector2 wanted{range.x * std::clamp(p.x, 0.0f, 1.0f),
                         range.y * (1 - std::clamp(p.y, 0.0f, 1.0f))};
    // Content moves left to show more on the right, up to show more below.
    auto& t = content->Transform();
    t.SetAnchoredPosition(t.AnchoredPosition() + Vector2{-(wanted.x - over.x), wanted.y - over.y});
    // Raised even when the content was already there, unlike in MoveContent.
    _onValueChanged.Raise(NormalizedPosition());
}

// Returns the movement really made, which the callers use to set the velocity and to notice that
// the content has reached its end.
Vector2 ScrollRect::MoveContent(Vector2 delta) {
    auto* content = Content();
    if (!content) return {0, 0};
    if (!_horizontal) delta.x = 0;
    if (!_vertical) delta.y = 0;
    if (delta == Vector2{0, 0}) return delta;
    const Vector2 range = ScrollableSize();
    const Vector2 over = Overhang(*Viewport(), *content);
    // Clamp so that the content never leaves a gap at its ends.
    const float newOverX = std::clamp(over.x - delta.x, 0.0f, range.x);
    const float newOverY = std::clamp(over.y + delta.y, 0.0f, range.y);
    // Moving right shrinks the left overhang and moving up grows the top one, so the signs differ.
    // With 30 hidden on the left, a delta of 50 to the right is cut to 30.
    const Vector2 applied{over.x - newOverX, newOverY - over.y};
    auto& t = content->Transform();
    t.SetAnchoredPosition(t.AnchoredPosition() + applied);
    if (applied != Vector2{0, 0}) _onValueChanged.Raise(NormalizedPosition());
    return applied;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    _dragging = true;
    _velocity = {0, 0};
    _lastDragTime = e.time;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    const Vector2 applied = MoveContent(e.delta);
    const double dt = e.time - _lastDragTime;
    // A locked axis or content held at its end gives no velocity, because `applied` is used and
    // not the pointer's delta.
    if (dt > 1e-6) _velocity = applied / static_cast<float>(dt);
    _lastDragTime = e.time;
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    _dragging = false;
    if (!_inertia) _velocity = {0, 0};
}

void ScrollRect::LateUpdate(const Scene::FrameInfo& frame) {
    if (_dragging || (_velocity.x == 0 && _velocity.y == 0)) return;
    const float dt = frame.unscaledDeltaTime;
    const Vector2 applied = MoveContent(_velocity * dt);
    // `_deceleration` is the share of velocity left after one second, whatever the frame rate: at
    // 0.1, 1000 becomes 100.
    _velocity = _velocity * std::pow(_deceleration, dt);
    if (applied == Vector2{0, 0} || _velocity.Length() < 1) _velocity = {0, 0};
}

int HorizontalScrollSnap::PageCount() const {
    auto* content = Content();
    if (!content) return 0;
    int n = 0;
    // Inactive children are skipped here and in ArrangePages alike, so page numbers match the
    // places on screen.
    for (size_t i = 0; i < content->ChildCount(); ++i)
        if (content->Child(i).ActiveSelf()) ++n;
    return n;
}

float HorizontalScrollSnap::PageWidth() const { return GetNode().Transform().Size().x; }

void HorizontalScrollSnap::ArrangePages() {
    auto* content = Content();
    if (!content) return;
    const Vector2 view = GetNode().Transform().Size();
    int index = 0;
    for (size_t i = 0; i < content->ChildCount(); ++i) {
        auto& child = content->Child(i);
        if (!child.ActiveSelf()) continue;
        auto& t = child.Transform();
        t.SetAnchors({0, 0.5f}, {0, 0.5f});
        // Centres the child in its page whatever its pivot. For page 1 of an 800 wide view, a 600
        // wide child with pivot 0 goes to 1200 - 300 = 900 and spans 900 to 1500.
        t.SetAnchoredPosition(
            {view.x * (static_cast<float>(index) + 0.5f) - t.Size().x * (0.5f - t.Pivot().x), 0});
        ++index;
    }
    auto& ct = content->Transform();
    // With anchor and pivot at the left edge, an x of 0 shows page 0 and minus one page width
    // shows page 1.
    ct.SetAnchors({0, 0.5f}, {0, 0.5f});
    ct.SetPivot({0, 0.5f});
    ct.SetSizeDelta({view.x * static_cast<float>(std::max(1, index)), view.y});
}

void HorizontalScrollSnap::SetOffset(float x) {
    _offset = x;
    if (auto* content = Content()) content->Transform().SetAnchoredPosition({x, 0});
}

void HorizontalScrollSnap::Start() {
    ArrangePages();
    GoToScreen(_start, false);
}

void HorizontalScrollSnap::AddChild(Scene::Node& child) {
    if (auto* content = Content()) {
        child.SetParent(content, false);
        ArrangePages();
        // Puts the current page back in view after the pages were laid out again.
        SetOffset(-PageWidth() * static_cast<float>(_current));
    }
}

// `_current` takes the new page at once, even when the slide has yet to run. Without animation the
// event is raised here and only on a change; with it, LateUpdate raises the event when the slide
// ends.
void HorizontalScrollSnap::GoToScreen(int index, bool animated) {
    const int count = PageCount();
    if (count == 0) return;
    index = std::clamp(index, 0, count - 1);
    ArrangePages();
    const float target = -PageWidth() * static_cast<float>(index);
    const bool changed = index != _current;
    _current = index;
    if (!animated) {
        _animating = false;
        SetOffset(target);
        if (changed) _onSelectionChanged.Raise(_current);
        return;
    }
    _animating = true;
    // Starts from the present offset, so a slide that replaces another or follows a drag does not
    // jump.
    _from = _offset;
    _to = target;
    _elapsed = 0;
}

void HorizontalScrollSnap::OnBeginDrag(PointerEventData&) {
    _dragging = true;
    _animating = false;
}

void HorizontalScrollSnap::OnDrag(PointerEventData& e) {
    const float width = PageWidth();
    // The offset that shows the last page: -1600 for three pages of 800.
    const float minimum = -width * static_cast<float>(std::max(0, PageCount() - 1));
    SetOffset(std::clamp(_offset + e.delta.x, minimum, 0.0f));
}

void HorizontalScrollSnap::OnEndDrag(PointerEventData& e) {
    _dragging = false;
    const float width = PageWidth();
    if (width <= 0) return;
    // Nearest page: an offset of -1250 with pages of 800 gives 1.56, so page 2.
    int target = static_cast<int>(std::lround(-_offset / width));
    // A quick flick moves one page even when it did not cross the middle.
    const float moved = e.position.x - e.pressPosition.x;
    const double seconds = e.time - e.pressTime;
    // Dragging left goes to the next page. On page 0 with a width of 800, 100 units to the left in
    // 0.2 seconds rounds to page 0 but counts as a flick to page 1. GoToScreen clamps a flick past
    // either end.
    if (seconds < 0.3 && std::fabs(moved) > width * 0.1f && target == _current)
        target = _current + (moved < 0 ? 1 : -1);
    const int before = _current;
    GoToScreen(target, true);
    if (before == _current) _animating = true; // settle back onto the same page
}

void HorizontalScrollSnap::LateUpdate(const Scene::FrameInfo& frame) {
    if (!_animating || _dragging) return;
    _elapsed += frame.unscaledDeltaTime;
    // A duration of zero or less finishes the slide in one frame.
    const float t = _snapSeconds > 0 ? std::min(1.0f, _elapsed / _snapSeconds) : 1.0f;
    // Fast at first, then slowing: halfway through the time, 0.875 of the distance is covered.
    const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
    SetOffset(_from + (_to - _from) * eased);
    if (t >= 1) {
        _animating = false;
        _onSelectionChanged.Raise(_current);
    }
}

} // namespace Platform::UI
