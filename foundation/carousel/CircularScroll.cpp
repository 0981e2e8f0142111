/*
 * Runs a carousel whose containers move between the places Left, Center, Right and Back, one place
 * per swipe. CircularScroll guards input and timing, ContainerHandler moves the nodes, and
 * NextItemGetter supplies each container's next place, scale and sibling index. Initialize has to
 * come first; until then Swipe and SwipeInstantly do nothing. An item stays in its container for
 * good, so the centred container's index is also the item's index, and that is what ItemCentered
 * reports.
 */
#include "foundation/carousel/CircularScroll.hpp"

#include <algorithm>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "platform/tween/Shortcuts.hpp"

namespace _3rd_party::Quenbrol::Scripts::CircularScrollComponent {

using P = PositionType;
using S = ScaleTarget;

float Config::ScaleOf(ScaleTarget target) const {
    switch (target) {
    case S::Small:
        return smallScale;
    case S::Medium:
        return mediumScale;
    case S::Big:
        return largeScale;
    }
    return mediumScale;
}

Platform::Scene::Node* Config::AnchorOf(PositionType position) const {
    switch (position) {
    case P::Left:
        return leftPosition.Get();
    case P::Right:
        return rightPosition.Get();
    case P::Center:
    case P::Back:
        return centerPosition.Get(); // a back item sits on the centre, small, behind
    }
    return nullptr;
}

// Each row gives the move for a right swipe first and for a left swipe second: next place, scale
// and sibling index. With four items a left swipe takes Right to Center, Center to Left, Left to
// Back and Back to Right, so four steps restore the layout. Higher counts share this table.
NextItemGetter NextItemGetter::ForItemCount(int32_t itemCount) {
    // One item has no neighbour to change places with, so initializing the scroll with a single
    // item throws.
    if (itemCount == 1) throw Platform::Core::ArgumentOutOfRange("Need more than 1 objects");
    if (itemCount == 2)
        return NextItemGetter({{P::Left, {P::Center, S::Big, 3, P::Right, S::Medium, 0}},
                               {P::Center, {P::Right, S::Medium, 0, P::Left, S::Medium, 0}},
                               {P::Right, {P::Left, S::Medium, 0, P::Center, S::Big, 1}}});
    if (itemCount == 3)
        return NextItemGetter({{P::Left, {P::Center, S::Big, 3, P::Right, S::Medium, 0}},
                               {P::Center, {P::Right, S::Medium, 1, P::Left, S::Medium, 1}},
                               {P::Right, {P::Left, S::Medium, 0, P::Center, S::Big, 3}}});
    return NextItemGetter({{P::Left, {P::Center, S::Big, 3, P::Back, S::Small, 0}},
                           {P::Center, {P::Right, S::Medium, 2, P::Left, S::Medium, 2}},
                           {P::Right, {P::Back, S::Small, 1, P::Center, S::Big, 3}},
                           {P::Back, {P::Left, S::Medium, 0, P::Right, S::Medium, 0}}});
}

const DirectionDictionaryDataHolder& NextItemGetter::Row(PositionType from) const {
    auto it = _rows.find(from);
    if (it == _rows.end()) throw Platform::Core::ArgumentOutOfRange("positionType");
    return it->second;
}
PositionType NextItemGetter::GetNextPosition(PositionType from, bool cw) const {
    return cw ? Row(from).DirectionClockwise : Row(from).Direction;
}
ScaleTarget NextItemGetter::GetNextScale(PositionType from, bool cw) const {
    return cw ? Row(from).ScaleDirectionClockwise : Row(from).ScaleDirection;
}
int32_t NextItemGetter::GetNextIndex(PositionType from, bool cw) const {
    return cw ? Row(from).TargetIndexClockwise : Row(from).TargetIndex;
}

// Entry i is the starting place of item i. Two items therefore start with item 0 centred, three or
// more with item 1.
std::vector<StartPlace> StartLayout(int32_t itemCount) {
    if (itemCount == 2) return {{P::Center, S::Big, 2}, {P::Right, S::Medium, 3}};
    if (itemCount == 3)
        return {{P::Left, S::Medium, 2}, {P::Center, S::Big, 3}, {P::Right, S::Medium, 1}};
    return {{P::Left, S::Medium, 1},
            {P::Center, S::Big, 3},
            {P::Right, S::Medium, 2},
            {P::Back, S::Small, 0}};
}

namespace {
const char* PositionName(PositionType p) {
    switch (p) {
    case P::Right:
        return "Right";
    case P::Center:
        return "Center";
    case P::Left:
        return "Left";
    case P::Back:
        return "Back";
    }
    return "?";
}
} // namespace

ContainerHandler::ContainerHandler(const Config& config, const std::vector<IHangeable*>& items)
    : _config(config), _table(NextItemGetter::ForItemCount(config.itemCount)) {
    const auto layout = StartLayout(config.itemCount);
    // At most four containers are made: of six items, the last two get none and are never shown.
    // An empty list makes no containers.
    const auto count = std::min(layout.size(), items.size());
    for (size_t i = 0; i < count; ++i) {
        Container c;
        c._index = layout[i].index;
        c._currentPosition = layout[i].position;
        c._content = items[i];
        auto* viewport = config.viewport.Get();
        auto* anchor = config.AnchorOf(layout[i].position);
        if (viewport && anchor) {
            auto& node =
                anchor->CreateChild(std::string("Container") + PositionName(layout[i].position));
            // The node starts at the anchor's origin to take its place, and only then moves under
            // the viewport, where all containers become siblings that can be ordered.
            node.Transform().SetLocalPosition({0, 0});
            node.SetParent(viewport, true);
            node.Transform().SetLocalScale(config.ScaleOf(layout[i].scale));
            if (auto* item = items[i] ? items[i]->GetTransform() : nullptr) {
                item->SetParent(&node, false);
                item->Transform().SetLocalPosition({0, 0});
                item->Transform().SetLocalScale(1);
            }
            c.node = Platform::Scene::NodeRef(node);
        }
        // Added even when the viewport or anchor is missing, so container indices keep matching
        // item indices.
        _containers.push_back(c);
    }
    // Sibling order is set in a separate pass, once all the nodes exist under the viewport.
    for (auto& c : _containers)
        if (auto* n = c.node.Get()) n->SetSiblingIndex(c._index);
}

void ContainerHandler::Rotate(SwipeDirection direction, bool isInstant) {
    if (_config.itemCount == 2 && !isInstant && !_containers.empty()) {
        // With two items one side is empty. If item 0 is centred, item 1 waits on the right, and a
        // right swipe would leave nothing in the centre, so Jammed is raised and nothing moves.
        // Instant moves skip this check because SwipeInstantly picks the direction itself.
        const bool firstAtCentre = _containers.front()._currentPosition == P::Center;
        if ((direction == SwipeDirection::Right && firstAtCentre) ||
            (direction == SwipeDirection::Left && !firstAtCentre)) {
            Jammed.Raise(direction);
            return;
        }
    }
    // MoveContainer works out the target from the place a container still holds, so the stored
    // places advance only afterwards.
    for (auto& c : _containers)
        MoveContainer(c, direction, isInstant);
    const bool cw = direction == SwipeDirection::Left;
    for (auto& c : _containers) {
        const auto from = c._currentPosition;
        c._index = _table.GetNextIndex(from, cw);
        c._currentPosition = _table.GetNextPosition(from, cw);
    }
    for (auto& c : _containers)
        if (auto* n = c.node.Get()) n->SetSiblingIndex(c._index);
}

void ContainerHandler::MoveContainer(Container& c, SwipeDirection direction, bool isInstant) {
    const bool cw = direction == SwipeDirection::Left;
    const auto next = _table.GetNextPosition(c._currentPosition, cw);
    const float scale = _config.ScaleOf(_table.GetNextScale(c._currentPosition, cw));
    auto* node = c.node.Get();
    auto* anchor = _config.AnchorOf(next);
    const auto target = anchor ? anchor->Transform().Position() : Platform::Render::Vector2{};
    // An instant step places the node at once and plays no item animation; SwipeInstantly sets the
    // idle poses after its last step.
    if (isInstant) {
        if (node) {
            node->Transform().SetPosition(target);
            node->Transform().SetLocalScale(scale);
        }
        return;
    }
    float currentX = 0;
    if (node) {
        currentX = node->Transform().Position().x;
        Platform::Tween::DOMove(*node, target, _config.swipeDuration);
        Platform::Tween::DOScale(*node, scale, _config.swipeDuration);
    }
    if (!c._content) return;
    // The animation follows the node's real movement, not the swipe. On a left swipe with four
    // items, the one going from Left to Back travels right to the centre anchor and so plays the
    // right animation. The swipe direction decides only when there is no node.
    if (node && target.x > currentX)
        c._content->DoSwipeRightAnimation();
    else if (node)
        c._content->DoSwipeLeftAnimation();
    else if (direction == SwipeDirection::Right)
        c._content->DoSwipeRightAnimation();
    else
        c._content->DoSwipeLeftAnimation();
    if (next == P::Center) c._content->DoOnCenterAnimation();
    if (c._currentPosition == P::Center) c._content->DoOutOfCenterAnimation();
}

void ContainerHandler::SetCenterIndexIdle() {
    for (auto& c : _containers) {
        if (!c._content) continue;
        if (c._currentPosition == P::Center)
            c._content->DoActiveIdlePose();
        else
            c._content->DoRestingIdlePose();
    }
}

// Returns -1 when no container is centred, as with an empty list.
int32_t ContainerHandler::GetCenterIndex() const {
    for (size_t i = 0; i < _containers.size(); ++i)
        if (_containers[i]._currentPosition == P::Center) return static_cast<int32_t>(i);
    return -1;
}

void CircularScroll::Initialize(std::vector<IHangeable*> items) {
    // The count has to be set before the handler is built, since the handler picks its table and
    // layout from it.
    config.itemCount = static_cast<int32_t>(items.size());
    _items = std::move(items);
    _handler = std::make_unique<ContainerHandler>(config, _items);
    _isSwiping = false;
    _isInitialized = true;
    UpdateCenterContainer();
}

// Poses change before the event goes out, so listeners find the items already in their idle state.
void CircularScroll::UpdateCenterContainer() {
    _handler->SetCenterIndexIdle();
    ItemCentered.Raise(_handler->GetCenterIndex());
}

int32_t CircularScroll::GetCenterIndex() const {
    if (!_isInitialized) {
        Platform::Log::Warning("You haven't initialized the scroll component yet!");
        return -1;
    }
    return _handler->GetCenterIndex();
}

void CircularScroll::Swipe(SwipeDirection direction) {
    // A swipe made while another is running is dropped, not queued.
    if (!_isInitialized || _isSwiping) return;
    _isSwiping = true;
    // A jammed swipe still holds the lock for the full duration and then reports the unchanged
    // centre.
    _handler->Rotate(direction, false);
    // The step ends after the swipe's duration of wall-clock time.
    std::weak_ptr<bool> alive = _alive;
    // The callback may run after this object is gone; the weak pointer then fails to lock and this
    // is not touched.
    Platform::Async::ForgetAndCallBack<void>(Platform::Async::DelaySeconds(config.swipeDuration),
                                             [this, alive] {
                                                 if (alive.lock()) EndSwipe();
                                             });
}

void CircularScroll::EndSwipe() {
    if (!_isSwiping) return;
    _isSwiping = false;
    ItemCentered.Raise(_handler->GetCenterIndex());
}

// Any integer is accepted and wrapped into the container range: with four containers, -1 becomes 3
// and 5 becomes 1.
void CircularScroll::SwipeInstantly(int32_t centerIndex) {
    if (!_isInitialized) return;
    const auto count = static_cast<int32_t>(_handler->Containers().size());
    // Also keeps the wrapping below from dividing by zero.
    if (count == 0) return;
    // Only as many items as containers can ever be centred.
    const int32_t wanted = ((centerIndex % count) + count) % count;
    const auto first = _handler->GetCenterIndex();
    if (config.itemCount == 2) {
        // Two items do not wrap: one step towards the wanted side, none when it is centred.
        if (first != wanted)
            _handler->Rotate(wanted == 1 ? SwipeDirection::Left : SwipeDirection::Right, true);
    } else {
        // A left step raises the centred index by one and a right step lowers it, both wrapping.
        // From 1 to 3 with four items the direction is right, passing 0 and then reaching 3. When
        // the wanted item is already centred, the loop makes one full turn and ends where it
        // began.
        const auto direction = first >= wanted ? SwipeDirection::Left : SwipeDirection::Right;
        for (int32_t step = 0; step < count; ++step) {
            _handler->Rotate(direction, true);
            if (_handler->GetCenterIndex() == wanted) break;
        }
    }
    UpdateCenterContainer();
}

} // namespace _3rd_party::Quenbrol::Scripts::CircularScrollComponent
