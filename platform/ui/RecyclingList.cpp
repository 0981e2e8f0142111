/*
 * Turns a scroll position into a small set of live row views. ReloadData reads the row heights
 * from the source and adds them up into offsets, so it has to run before any scrolling. Later
 * moves go through SetScrollPosition, which clamps, and then Refresh, which pools the rows that
 * left and builds those that came in. Drags, jumps and inertia all drive the same position;
 * LateUpdate advances the last two.
 */
#include "platform/ui/RecyclingList.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneManager.hpp"

namespace Platform::UI {

float ApplyScrollEase(ScrollEase ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case ScrollEase::Linear:
        return t;
    case ScrollEase::InQuad:
        return t * t;
    case ScrollEase::OutQuad:
        return 1 - (1 - t) * (1 - t);
    // Two mirrored halves that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    case ScrollEase::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case ScrollEase::OutCubic:
        return 1 - std::pow(1 - t, 3.0f);
    case ScrollEase::InOutCubic:
        return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case ScrollEase::OutQuart:
        return 1 - std::pow(1 - t, 4.0f);
    }
    return t;
}

// A reused row still carries its former data and `tmpl` is not run on it, so the data source must
// set every part that varies.
Scene::Node& RecyclingList::GetCellView(const std::string& identifier, const Template& tmpl) {
    // Refresh reads this after the source returns, to know which pool the view belongs to.
    _pendingIdentifier = identifier;
    auto& pool = _pool[identifier];
    while (!pool.empty()) {
        Scene::NodeRef ref = pool.back();
        pool.pop_back();
        // The pool holds references, so a row destroyed meanwhile comes back null and is dropped.
        if (auto* n = ref.Get()) {
            n->SetActive(true);
            return *n;
        }
    }
    Scene::Node* content = Content();
    Scene::Node& parent = content ? *content : GetNode();
    return Scene::Instantiate(tmpl, parent, identifier);
}

size_t RecyclingList::PooledCount() const {
    size_t n = 0;
    for (auto& [id, list] : _pool)
        n += list.size();
    return n;
}

float RecyclingList::ViewportHeight() const { return GetNode().Transform().Size().y; }

float RecyclingList::ScrollSize() const {
    // Spacing lies only between rows: three rows of 100 with spacing 10 have offsets 0, 110 and
    // 220 and total 320, so a viewport of 200 can scroll 120.
    const float total = _offsets.empty() ? 0 : _offsets.back() + _sizes.back();
    return std::max(0.0f, total - ViewportHeight());
}

float RecyclingList::RowOffset(int dataIndex) const {
    if (dataIndex < 0 || _offsets.empty()) return 0;
    // An index past the end gives the last row's offset.
    return _offsets[std::min<size_t>(static_cast<size_t>(dataIndex), _offsets.size() - 1)];
}

void RecyclingList::ReloadData(float normalizedPosition) {
    // Every row is released first, because Refresh keeps a row that is still in view and would go
    // on showing its old data.
    for (auto& s : _shown)
        Recycle(s);
    _shown.clear();
    _sizes.clear();
    _offsets.clear();
    const int count = _source ? std::max(0, _source->GetNumberOfCells(*this)) : 0;
    float y = 0;
    for (int i = 0; i < count; ++i) {
        const float size = std::max(0.0f, _source->GetCellViewSize(*this, i));
        _offsets.push_back(y);
        _sizes.push_back(size);
        y += size + (i + 1 < count ? _spacing : 0);
    }
    if (auto* content = Content()) {
        auto& t = content->Transform();
        t.SetAnchors({0, 1}, {1, 1});
        t.SetPivot({0.5f, 1});
        t.SetSizeDelta({0, y});
    }
    _jumping = false;
    // Set directly, since SetScrollPosition returns early on an unchanged position and the rows
    // must be rebuilt anyway. No scrolled event is raised here.
    _position = std::clamp(normalizedPosition, 0.0f, 1.0f) * ScrollSize();
    Refresh();
}

void RecyclingList::Recycle(Shown& shown) {
    if (auto* n = shown.node.Get()) {
        n->SetActive(false);
        _pool[shown.identifier].push_back(n);
    }
}

// Releases rows before building new ones, so a view that has just left at one end can be reused at
// the other in the same pass.
void RecyclingList::Refresh() {
    if (auto* content = Content()) content->Transform().SetAnchoredPosition({0, _position});
    const float top = _position, bottom = _position + ViewportHeight();
    // Rows that left the view go back to the pool.
    for (auto it = _shown.begin(); it != _shown.end();) {
        const auto i = static_cast<size_t>(it->dataIndex);
        // A row that merely touches an edge is out of view. The build loop below uses the same
        // limits, so no row is dropped and rebuilt in turn.
        const bool inView =
            i < _sizes.size() && _offsets[i] + _sizes[i] > top && _offsets[i] < bottom;
        if (!inView || !it->node) {
            Recycle(*it);
            it = _shown.erase(it);
        } else {
            ++it;
        }
    }
    if (!_source) return;
    // Finds the first row that starts below `top` and steps back one. With offsets 0, 110 and 220
    // and `top` at 150 it finds row 2 and starts at row 1.
    auto first = std::upper_bound(_offsets.begin(), _offsets.end(), top);
    size_t start =
        first == _offsets.begin() ? 0 : static_cast<size_t>(first - _offsets.begin() - 1);
    for (size_t i = start; i < _sizes.size() && _offsets[i] < bottom; ++i) {
        // `top` may lie in the spacing under the starting row, which is then not visible.
        if (_offsets[i] + _sizes[i] <= top) continue;
        const int index = static_cast<int>(i);
        if (std::any_of(_shown.begin(), _shown.end(),
                        [&](const Shown& s) { return s.dataIndex == index; }))
            continue;
        // Cleared so that an empty value after the call means the source did not use GetCellView;
        // the view's name then serves as the pool key.
        _pendingIdentifier.clear();
        Scene::Node& view = _source->GetCellView(*this, index, index);
        auto& t = view.Transform();
        t.SetAnchors({0, 1}, {1, 1});
        t.SetPivot({0.5f, 1});
        t.SetSizeDelta({0, _sizes[i]});
        // Offsets grow downwards while y points up, hence the minus sign.
        t.SetAnchoredPosition({0, -_offsets[i]});
        _shown.push_back(
            {index, _pendingIdentifier.empty() ? view.Name() : _pendingIdentifier, view});
    }
}

void RecyclingList::SetScrollPosition(float position) {
    const float clamped = std::clamp(position, 0.0f, ScrollSize());
    // Callers rely on this: at either end the position stays put, which gives a drag zero velocity
    // and stops inertia.
    if (clamped == _position) return;
    _position = clamped;
    Refresh();
    _scrolled.Raise(_position);
}

std::vector<int> RecyclingList::VisibleDataIndices() const {
    std::vector<int> out;
    for (auto& s : _shown)
        out.push_back(s.dataIndex);
    // Rows are stored in the order they were built, which differs from row order after scrolling
    // up.
    std::sort(out.begin(), out.end());
    return out;
}

Scene::Node* RecyclingList::ViewForDataIndex(int dataIndex) const {
    for (auto& s : _shown)
        if (s.dataIndex == dataIndex) return s.node.Get();
    return nullptr;
}

void RecyclingList::SetScrolling(bool scrolling) {
    if (_scrolling == scrolling) return;
    _scrolling = scrolling;
    _scrollingChanged.Raise(scrolling);
}

void RecyclingList::JumpToDataIndex(int dataIndex, float seconds, ScrollEase ease,
                                    std::function<void()> onComplete) {
    // Rows near the end cannot reach the top: an offset of 220 with a scroll size of 120 stops at
    // 120.
    const float target = std::clamp(RowOffset(dataIndex), 0.0f, ScrollSize());
    _velocity = 0;
    if (seconds <= 0) {
        _jumping = false;
        SetScrollPosition(target);
        if (onComplete) onComplete();
        return;
    }
    _jumping = true;
    _jumpFrom = _position;
    _jumpTo = target;
    _jumpElapsed = 0;
    _jumpSeconds = seconds;
    _jumpEase = ease;
    _jumpComplete = std::move(onComplete);
    SetScrolling(true);
}

void RecyclingList::OnBeginDrag(PointerEventData& e) {
    if (!_scrollingEnabled) return;
    _dragging = true;
    _jumping = false;
    _velocity = 0;
    _lastDragTime = e.time;
    SetScrolling(true);
}

void RecyclingList::OnDrag(PointerEventData& e) {
    if (!_dragging) return;
    // Velocity comes from the distance really moved, after clamping, and not from the pointer's
    // delta.
    const float before = _position;
    // Dragging up (positive y) shows rows further down.
    SetScrollPosition(_position + e.delta.y);
    const double dt = e.time - _lastDragTime;
    if (dt > 1e-6) _velocity = static_cast<float>((_position - before) / dt);
    _lastDragTime = e.time;
}

void RecyclingList::OnEndDrag(PointerEventData&) {
    if (!_dragging) return;
    _dragging = false;
    if (std::fabs(_velocity) < 1) SetScrolling(false);
}

void RecyclingList::LateUpdate(const Scene::FrameInfo& frame) {
    const float dt = frame.unscaledDeltaTime;
    if (_jumping) {
        _jumpElapsed += dt;
        const float t = std::min(1.0f, _jumpElapsed / _jumpSeconds);
        SetScrollPosition(_jumpFrom + (_jumpTo - _jumpFrom) * ApplyScrollEase(_jumpEase, t));
        if (t >= 1) {
            _jumping = false;
            SetScrolling(false);
            // Moved out before the call, so that the callback can start another jump without
            // losing that jump's own callback.
            auto done = std::move(_jumpComplete);
            _jumpComplete = {};
            if (done) done();
        }
        return;
    }
    if (_dragging || _velocity == 0) return;
    const float before = _position;
    SetScrollPosition(_position + _velocity * dt);
    // The exponent makes the slowdown independent of frame rate: 1000 units per second falls to
    // 135 after one second, in however many frames.
    _velocity *= std::pow(0.135f, dt);
    if (_position == before || std::fabs(_velocity) < 1) {
        _velocity = 0;
        SetScrolling(false);
    }
}

} // namespace Platform::UI
