#pragma once
// Layout: horizontal, vertical and grid groups that place their active children, layout
// elements that state a child's sizes (a preferred height can be tweened), and a fitter that
// sizes an object to its content. The runtime applies them before every draw and hit test;
// RebuildNow applies one group at once. A disabled group leaves its children where they are.

#include "platform/render/Geometry.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"

namespace Platform::UI {

using Render::Vector2;

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    // Fitters size themselves from their content (children first); groups then place their
    // children (parents first).
    enum class Pass { Fit, Arrange };
    virtual Pass LayoutPass() const = 0;
    virtual void ApplyLayout() = 0;
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class LayoutElement : public Scene::Component {
public:
    bool IgnoreLayout() const { return _ignore; }
    void SetIgnoreLayout(bool on) { _ignore = on; }
    // Negative means "not set".
    float MinWidth() const { return _minWidth; }
    float MinHeight() const { return _minHeight; }
    float PreferredWidth() const { return _preferredWidth; }
    float PreferredHeight() const { return _preferredHeight; }
    float FlexibleWidth() const { return _flexibleWidth; }
    float FlexibleHeight() const { return _flexibleHeight; }
    void SetMinWidth(float v) { _minWidth = v; }
    void SetMinHeight(float v) { _minHeight = v; }
    void SetPreferredWidth(float v) { _preferredWidth = v; }
    void SetPreferredHeight(float v) { _preferredHeight = v; }
    void SetFlexibleWidth(float v) { _flexibleWidth = v; }
    void SetFlexibleHeight(float v) { _flexibleHeight = v; }

private:
    bool _ignore = false;
    float _minWidth = -1, _minHeight = -1, _preferredWidth = -1, _preferredHeight = -1;
    float _flexibleWidth = -1, _flexibleHeight = -1;
};

// Preferred size of an object for layout: its layout element, else its layout group, else its
// graphic's content, else its current size.
Vector2 PreferredSizeOf(const Scene::Node& node);
bool TakesPartInLayout(const Scene::Node& node);

class LayoutGroup : public Scene::Component, public ILayoutController {
public:
    Padding& GetPadding() { return _padding; }
    void SetPadding(Padding p) { _padding = p; }
    TextAnchor ChildAlignment() const { return _alignment; }
    void SetChildAlignment(TextAnchor a) { _alignment = a; }

    Pass LayoutPass() const override { return Pass::Arrange; }
    void ApplyLayout() override { Arrange(); }
    // Places the children now.
    void RebuildNow() { Arrange(); }
    virtual Vector2 PreferredSize() const = 0;

protected:
    virtual void Arrange() = 0;
    // The child's rect placed with its top-left corner at (x, y) from the parent's top-left
    // corner (y downwards), with size (w, h).
    void Place(Scene::Node& child, float x, float y, float w, float h) const;
    float AlignX() const;
    float AlignY() const;

    Padding _padding;
    TextAnchor _alignment = TextAnchor::UpperLeft;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return _spacing; }
    void SetSpacing(float s) { _spacing = s; }
    bool ReverseArrangement() const { return _reverse; }
    void SetReverseArrangement(bool on) { _reverse = on; }
    void SetChildControl(bool width, bool height) {
        _controlWidth = width, _controlHeight = height;
    }
    void SetChildForceExpand(bool width, bool height) {
        _expandWidth = width, _expandHeight = height;
    }
    void SetChildScale(bool width, bool height) { _scaleWidth = width, _scaleHeight = height; }

    Vector2 PreferredSize() const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}
    void Arrange() override;

private:
    bool _vertical;
    float _spacing = 0;
    bool _reverse = false;
    bool _controlWidth = false, _controlHeight = false;
    bool _expandWidth = true, _expandHeight = true;
    bool _scaleWidth = false, _scaleHeight = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 CellSize() const { return _cell; }
    void SetCellSize(Vector2 s) { _cell = s; }
    Vector2 Spacing() const { return _spacing; }
    void SetSpacing(Vector2 s) { _spacing = s; }
    Corner StartCorner() const { return _corner; }
    void SetStartCorner(Corner c) { _corner = c; }
    void SetStartAxis(StartAxis a) { _axis = a; }
    void SetConstraint(Constraint c, int count = 2) {
        _constraint = c, _count = count < 1 ? 1 : count;
    }

    Vector2 PreferredSize() const override;
    // Columns and rows for `children` items at the current width.
    std::pair<int, int> GridShape(int children) const;

protected:
    void Arrange() override;

private:
    Vector2 _cell{100, 100};
    Vector2 _spacing{0, 0};
    Corner _corner = Corner::UpperLeft;
    StartAxis _axis = StartAxis::Horizontal;
    Constraint _constraint = Constraint::Flexible;
    int _count = 2;
};

class ContentSizeFitter : public Scene::Component, public ILayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    void SetHorizontalFit(FitMode m) { _horizontal = m; }
    void SetVerticalFit(FitMode m) { _vertical = m; }
    Pass LayoutPass() const override { return Pass::Fit; }
    void ApplyLayout() override;

private:
    FitMode _horizontal = FitMode::Unconstrained;
    FitMode _vertical = FitMode::Unconstrained;
};

// Runs every fitter and group under `root` (fitters children first, then groups parents first).
void ApplyLayoutTree(Scene::Node& root);

} // namespace Platform::UI
