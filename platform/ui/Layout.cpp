/*
 * Sizes and places the children of layout nodes in two walks over the tree. The first goes from
 * the leaves up and lets nodes take the size of their content; the second goes from the root down
 * and lets groups divide their size among children. Both rest on one preferred-size question,
 * which a group answers by asking its own children in turn. Groups compute positions from the
 * parent's top left corner with y running down, and a single placement step turns these into
 * anchors and pivots.
 */
#include "platform/ui/Layout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/Graphic.hpp"

namespace Platform::UI {

// Looks at the node's own active flag, not its parents'. A disabled LayoutElement has no say, so
// its ignore flag is not honoured.
bool TakesPartInLayout(const Scene::Node& node) {
    if (!node.ActiveSelf()) return false;
    auto* e = node.GetComponent<LayoutElement>();
    return !(e && e->Enabled() && e->IgnoreLayout());
}

// Each axis is settled separately: the element's preferred size, else its minimum, else the size
// of the content, else the current size. Negative values mean unset.
Vector2 PreferredSizeOf(const Scene::Node& node) {
    Vector2 size = node.Transform().Size();
    bool haveW = false, haveH = false;
    if (auto* e = node.GetComponent<LayoutElement>(); e && e->Enabled()) {
        if (e->PreferredWidth() >= 0)
            size.x = e->PreferredWidth(), haveW = true;
        else if (e->MinWidth() >= 0)
            size.x = e->MinWidth(), haveW = true;
        if (e->PreferredHeight() >= 0)
            size.y = e->PreferredHeight(), haveH = true;
        else if (e->MinHeight() >= 0)
            size.y = e->MinHeight(), haveH = true;
    }
    if (haveW && haveH) return size;
    Vector2 content{-1, -1};
    // An enabled group outranks a graphic on the same node, so a panel is measured by its children
    // and not by its background picture.
    if (auto* g = node.GetComponent<LayoutGroup>(); g && g->Enabled())
        content = g->PreferredSize();
    else if (auto* gr = node.GetComponent<Graphic>(); gr && gr->Enabled())
        content = gr->PreferredSize();
    if (!haveW && content.x >= 0) size.x = content.x;
    if (!haveH && content.y >= 0) size.y = content.y;
    return size;
}

// Alignment values run row by row through a 3 by 3 grid, the remainder giving the column and the
// quotient the row. Value 5 yields AlignX 1 (right) and AlignY 0.5 (middle), so reordering that
// enum breaks both.
float LayoutGroup::AlignX() const {
    return static_cast<float>(static_cast<int>(_alignment) % 3) / 2.0f;
}
float LayoutGroup::AlignY() const {
    return static_cast<float>(static_cast<int>(_alignment) / 3) / 2.0f;
}

// `x` and `y` are the distance of the child's top left corner from the parent's, y downwards. Both
// anchors go to the parent's top left, so the size delta is the full size.
void LayoutGroup::Place(Scene::Node& child, float x, float y, float w, float h) const {
    auto& t = child.Transform();
    t.SetAnchors({0, 1}, {0, 1});
    t.SetSizeDelta({w, h});
    const Vector2 pivot = t.Pivot();
    const Vector2 scale = t.LocalScale();
    // The position is that of the pivot, hence the scaled offset and the sign change for y
    // pointing up. At x 10, y 20, size 100 by 40, a centred pivot and scale 1, it becomes (60,
    // -40).
    t.SetAnchoredPosition({x + pivot.x * w * scale.x, -(y + (1 - pivot.y) * h * scale.y)});
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
    float main = 0, cross = 0;
    int count = 0;
    const auto& node = GetNode();
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        const auto& child = node.Child(i);
        if (!TakesPartInLayout(child)) continue;
        Vector2 s = PreferredSizeOf(child);
        const Vector2 scale = child.Transform().LocalScale();
        if (_scaleWidth) s.x *= scale.x;
        if (_scaleHeight) s.y *= scale.y;
        // Sizes add up along the group's direction, while across it the largest child decides. Row
        // children of 50 and 70 with spacing 10 and padding 5 on both sides need 140.
        main += _vertical ? s.y : s.x;
        cross = std::max(cross, _vertical ? s.x : s.y);
        ++count;
    }
    if (count > 1) main += _spacing * static_cast<float>(count - 1);
    const float padMain =
        _vertical ? _padding.top + _padding.bottom : _padding.left + _padding.right;
    const float padCross =
        _vertical ? _padding.left + _padding.right : _padding.top + _padding.bottom;
    return _vertical ? Vector2{cross + padCross, main + padMain}
                     : Vector2{main + padMain, cross + padCross};
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    auto& node = GetNode();
    const Vector2 size = node.Transform().Size();
    const float innerW = size.x - _padding.left - _padding.right;
    const float innerH = size.y - _padding.top - _padding.bottom;
    const float innerMain = _vertical ? innerH : innerW;
    const float innerCross = _vertical ? innerW : innerH;
    const bool controlMain = _vertical ? _controlHeight : _controlWidth;
    const bool controlCross = _vertical ? _controlWidth : _controlHeight;
    const bool expandMain = _vertical ? _expandHeight : _expandWidth;
    const bool expandCross = _vertical ? _expandWidth : _expandHeight;

    struct Item {
        Scene::Node* node;
        float main, cross;
        float flexible;
    };
    // Reused: a steady frame allocates nothing.
    static thread_local std::vector<Item> items;
    // All groups on the thread share this list, so one Arrange must finish before another starts.
    // Measuring a nested group is fine, as that calls PreferredSize and leaves the list alone.
    items.clear();
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        auto& child = node.Child(i);
        if (!TakesPartInLayout(child)) continue;
        const Vector2 pref =
            controlMain || controlCross ? PreferredSizeOf(child) : child.Transform().Size();
        const Vector2 current = child.Transform().Size();
        // Expanding gives a child a weight of at least 1; an element's flexible size can raise
        // that, and without expanding it is the only source of weight.
        float flexible = expandMain ? 1.0f : 0.0f;
        if (auto* e = child.GetComponent<LayoutElement>(); e && e->Enabled()) {
            const float f = _vertical ? e->FlexibleHeight() : e->FlexibleWidth();
            if (f >= 0) flexible = std::max(flexible, f);
        }
        items.push_back(
            {&child,
             controlMain ? (_vertical ? pref.y : pref.x) : (_vertical ? current.y : current.x),
             controlCross ? (_vertical ? pref.x : pref.y) : (_vertical ? current.x : current.y),
             flexible});
    }
    // Only the places are reversed; the children keep their order in the node.
    if (_reverse) std::reverse(items.begin(), items.end());
    float total = 0;
    float flexTotal = 0;
    for (auto& it : items)
        total += it.main, flexTotal += it.flexible;
    if (items.size() > 1) total += _spacing * static_cast<float>(items.size() - 1);
    const float extra = innerMain - total;
    // Free space is shared by weight. With 300 inside, children of 50 and 100 and spacing 10, 140
    // is left; weights 1 and 3 add 35 and 105, giving 85 and 205. Children are not shrunk when
    // space is short.
    if (controlMain && extra > 0 && flexTotal > 0) {
        for (auto& it : items)
            it.main += extra * it.flexible / flexTotal;
        total = innerMain;
    }
    const float alignMain = _vertical ? AlignY() : AlignX();
    const float alignCross = _vertical ? AlignX() : AlignY();
    // The lower bound of 0 makes children that do not fit start at the padding and run out at the
    // far end, whatever the alignment.
    float cursor =
        (_vertical ? _padding.top : _padding.left) + std::max(0.0f, innerMain - total) * alignMain;
    if (!controlMain && expandMain && items.size() > 0 && extra > 0) {
        // Without size control, expanding spreads the children over the free space.
        const float slot = innerMain / static_cast<float>(items.size());
        cursor = _vertical ? _padding.top : _padding.left;
        for (auto& it : items) {
            const float offset = (slot - it.main) * alignMain;
            const float c = controlCross && expandCross ? innerCross : it.cross;
            const float crossPos =
                (_vertical ? _padding.left : _padding.top) + (innerCross - c) * alignCross;
            if (_vertical)
                Place(*it.node, crossPos, cursor + offset, c, it.main);
            else
                Place(*it.node, cursor + offset, crossPos, it.main, c);
            cursor += slot;
        }
        return;
    }
    for (auto& it : items) {
        // Stretching across needs both control and expand; otherwise the child keeps its measured
        // or current size and is aligned.
        const float c = controlCross && expandCross ? innerCross : it.cross;
        const float crossPos =
            (_vertical ? _padding.left : _padding.top) + (innerCross - c) * alignCross;
        if (_vertical)
            Place(*it.node, crossPos, cursor, c, it.main);
        else
            Place(*it.node, cursor, crossPos, it.main, c);
        cursor += it.main + _spacing;
    }
}

std::pair<int, int> GridLayoutGroup::GridShape(int children) const {
    // Zero columns tell Arrange to stop, and PreferredSize comes down to the padding.
    if (children <= 0) return {0, 0};
    int columns = 1, rows = 1;
    if (_constraint == Constraint::FixedColumnCount) {
        columns = std::min(_count, children);
        // Division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows. `_count` is a
        // divisor in both fixed modes and must be above 0.
        rows = (children + _count - 1) / _count;
    } else if (_constraint == Constraint::FixedRowCount) {
        rows = std::min(_count, children);
        columns = (children + _count - 1) / _count;
    } else {
        const float width = GetNode().Transform().Size().x - _padding.left - _padding.right;
        // n cells need n cells plus n - 1 gaps, so one extra gap is added to the width before
        // dividing: 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3. The small addend
        // keeps rounding from losing a column that just fits.
        columns = std::max(1, static_cast<int>(std::floor((width + _spacing.x + 0.001f) /
                                                          (_cell.x + _spacing.x))));
        columns = std::min(columns, children);
        rows = (children + columns - 1) / columns;
    }
    return {columns, rows};
}

Vector2 GridLayoutGroup::PreferredSize() const {
    int n = 0;
    const auto& node = GetNode();
    for (size_t i = 0; i < node.ChildCount(); ++i)
        if (TakesPartInLayout(node.Child(i))) ++n;
    auto [columns, rows] = GridShape(n);
    const float w =
        columns * _cell.x + std::max(0, columns - 1) * _spacing.x + _padding.left + _padding.right;
    const float h =
        rows * _cell.y + std::max(0, rows - 1) * _spacing.y + _padding.top + _padding.bottom;
    return {w, h};
}

void GridLayoutGroup::Arrange() {
    auto& node = GetNode();
    static thread_local std::vector<Scene::Node*> children;
    children.clear();
    for (size_t i = 0; i < node.ChildCount(); ++i)
        if (TakesPartInLayout(node.Child(i))) children.push_back(&node.Child(i));
    auto [columns, rows] = GridShape(static_cast<int>(children.size()));
    // Has to come before the loop, which divides by columns or rows.
    if (columns == 0) return;
    const Vector2 size = node.Transform().Size();
    const float usedW = columns * _cell.x + (columns - 1) * _spacing.x;
    const float usedH = rows * _cell.y + (rows - 1) * _spacing.y;
    // The leftover may be negative here: a grid 20 too wide and centred starts 10 left of the
    // padding.
    const float startX =
        _padding.left + (size.x - _padding.left - _padding.right - usedW) * AlignX();
    const float startY =
        _padding.top + (size.y - _padding.top - _padding.bottom - usedH) * AlignY();
    const bool fromRight = _corner == Corner::UpperRight || _corner == Corner::LowerRight;
    const bool fromBottom = _corner == Corner::LowerLeft || _corner == Corner::LowerRight;
    for (size_t i = 0; i < children.size(); ++i) {
        const int index = static_cast<int>(i);
        // The start axis fills first. With 3 columns and 2 rows, index 4 is column 1, row 1 when
        // going along rows, and column 2, row 0 when going down columns.
        int col = _axis == StartAxis::Horizontal ? index % columns : index / rows;
        int row = _axis == StartAxis::Horizontal ? index / columns : index % rows;
        // Mirroring the finished cell moves the start to the chosen corner, so an incomplete last
        // row or column gathers on that side too.
        if (fromRight) col = columns - 1 - col;
        if (fromBottom) row = rows - 1 - row;
        Place(*children[i], startX + col * (_cell.x + _spacing.x),
              startY + row * (_cell.y + _spacing.y), _cell.x, _cell.y);
    }
}

// An axis changes only if it is constrained and the content reports a size of 0 or more; with
// neither a group nor a graphic the node keeps its size.
void ContentSizeFitter::ApplyLayout() {
    auto& node = GetNode();
    Vector2 target = node.Transform().Size();
    Vector2 content{-1, -1};
    if (auto* g = node.GetComponent<LayoutGroup>(); g && g->Enabled())
        content = g->PreferredSize();
    else if (auto* gr = node.GetComponent<Graphic>(); gr && gr->Enabled())
        content = gr->PreferredSize();
    if (_horizontal != FitMode::Unconstrained && content.x >= 0) target.x = content.x;
    if (_vertical != FitMode::Unconstrained && content.y >= 0) target.y = content.y;
    node.Transform().SetSize(target);
}

namespace {
void FitPass(Scene::Node& node) {
    if (!node.ActiveInHierarchy()) return;
    // Children first, because a parent measured by its content reads sizes that their own fitters
    // may still change.
    for (size_t i = 0; i < node.ChildCount(); ++i)
        FitPass(node.Child(i));
    for (auto& c : node.Components())
        if (auto* l = dynamic_cast<ILayoutController*>(c.get());
            l && l->LayoutPass() == ILayoutController::Pass::Fit && c->IsActiveAndEnabled())
            l->ApplyLayout();
}
void ArrangePass(Scene::Node& node) {
    if (!node.ActiveInHierarchy()) return;
    for (auto& c : node.Components())
        if (auto* l = dynamic_cast<ILayoutController*>(c.get());
            l && l->LayoutPass() == ILayoutController::Pass::Arrange && c->IsActiveAndEnabled())
            l->ApplyLayout();
    // Children last, because a nested group divides the size that its parent's group has just
    // given it.
    for (size_t i = 0; i < node.ChildCount(); ++i)
        ArrangePass(node.Child(i));
}
} // namespace

// Fitting must come first: arranging reads child sizes, and in the other order groups would place
// children by sizes that the fitters then change.
void ApplyLayoutTree(Scene::Node& root) {
    FitPass(root);
    ArrangePass(root);
}

} // namespace Platform::UI
