/*
 * Works out where a UI rectangle lies from its anchors, pivot, offset, size, scale and rotation.
 * Queries climb to the root: a size needs the parent's size, and a world matrix multiplies the
 * parent's world matrix by the local one. Setters for derived values solve backwards for the
 * stored fields, so a later change to the anchors or the parent moves the result again.
 */
#include "platform/scene/RectTransform.hpp"

#include <cmath>

#include "platform/scene/Node.hpp"

namespace Platform::Scene {

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;
Vector2 One() { return {1, 1}; }
} // namespace

RectTransform* RectTransform::Parent() const {
    return _node.Parent() ? &_node.Parent()->Transform() : nullptr;
}

Vector2 RectTransform::OffsetMin() const {
    return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot);
}
Vector2 RectTransform::OffsetMax() const {
    return _anchoredPosition + Vector2::Scale(_sizeDelta, One() - _pivot);
}
// The opposite corner stays put, because the change in size and the shift of the pivot cancel out
// there. With pivot 0.5, size 100 and position 0, moving this offset from -50 to -30 gives size 80
// and position 10, so OffsetMax is still 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - OffsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += Vector2::Scale(offset, One() - _pivot);
}
void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - OffsetMax();
    _sizeDelta += offset;
    _anchoredPosition += Vector2::Scale(offset, _pivot);
}

Vector2 RectTransform::ParentSize() const {
    auto* parent = Parent();
    return parent ? parent->Size() : Vector2{0, 0};
}

Vector2 RectTransform::Size() const {
    return Vector2::Scale(ParentSize(), _anchorMax - _anchorMin) + _sizeDelta;
}

Rect RectTransform::LocalRect() const {
    const Vector2 size = Size();
    const Vector2 min = -Vector2::Scale(_pivot, size);
    return {min.x, min.y, size.x, size.y};
}

// Solves Size for the size delta: with a parent 1080 wide and anchors from 0 to 0.5, a width of
// 600 stores 60.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Vector2 parent = ParentSize();
    if (axis == Axis::Horizontal)
        _sizeDelta.x = size - parent.x * (_anchorMax.x - _anchorMin.x);
    else
        _sizeDelta.y = size - parent.y * (_anchorMax.y - _anchorMin.y);
}

void RectTransform::SetSize(Vector2 size) {
    SetSizeWithCurrentAnchors(Axis::Horizontal, size.x);
    SetSizeWithCurrentAnchors(Axis::Vertical, size.y);
}

void RectTransform::Stretch() {
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    _anchoredPosition = {0, 0};
    _sizeDelta = {0, 0};
}

// The point that the anchored position is measured from, in the parent's space, whose origin is
// the parent's pivot. A parent 200 wide with pivot 0.5 starts at -100, so anchors 0 to 1 and an
// own pivot of 0.25 give -100 + 200 * 0.25 = -50.
Vector2 RectTransform::AnchorReference() const {
    auto* parent = Parent();
    if (!parent) return {0, 0};
    const Vector2 parentSize = parent->Size();
    const Vector2 parentMin = -Vector2::Scale(parent->_pivot, parentSize);
    return parentMin +
           Vector2::Scale(parentSize, Vector2::Lerp(_anchorMin, _anchorMax, 0) +
                                          Vector2::Scale(_anchorMax - _anchorMin, _pivot));
}

Vector2 RectTransform::LocalPosition() const { return AnchorReference() + _anchoredPosition; }
void RectTransform::SetLocalPosition(Vector2 p) { _anchoredPosition = p - AnchorReference(); }

Affine RectTransform::LocalMatrix() const {
    // A turn about y narrows x, and a turn about x flattens y. 60 degrees halves the extent; past
    // 90 the cosine is negative and mirrors it.
    const float squashX = std::cos(_localEuler.y * kDegrees);
    const float squashY = std::cos(_localEuler.x * kDegrees);
    return Affine::Translation(LocalPosition()) * Affine::Rotation(_localEuler.z) *
           Affine::Scale({_localScale.x * squashX, _localScale.y * squashY});
}

Affine RectTransform::LocalToWorld() const {
    auto* parent = Parent();
    return parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

Vector2 RectTransform::Position() const { return LocalToWorld().Apply({0, 0}); }
void RectTransform::SetPosition(Vector2 world) {
    auto* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

float RectTransform::Rotation() const {
    float sum = 0;
    for (const RectTransform* t = this; t; t = t->Parent())
        sum += t->_localEuler.z;
    return sum;
}
void RectTransform::SetRotation(float degrees) {
    auto* parent = Parent();
    _localEuler.z = degrees - (parent ? parent->Rotation() : 0.0f);
}

// Multiplies axis by axis and ignores z rotation, so a child turned by 90 degrees does not swap
// its parent's x and y factors.
Vector2 RectTransform::LossyScale() const {
    Vector2 s{1, 1};
    for (const RectTransform* t = this; t; t = t->Parent()) {
        s.x *= t->_localScale.x * std::cos(t->_localEuler.y * kDegrees);
        s.y *= t->_localScale.y * std::cos(t->_localEuler.x * kDegrees);
    }
    return s;
}

Quad RectTransform::WorldCorners() const {
    const Rect r = LocalRect();
    const Affine m = LocalToWorld();
    return Quad{{m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}),
                 m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMax(), r.yMin()})}};
}

// The node is not copied, so anchors now resolve against this object's own parent and the
// resulting size may differ from the source's.
void RectTransform::CopyFrom(const RectTransform& o) {
    _anchorMin = o._anchorMin;
    _anchorMax = o._anchorMax;
    _pivot = o._pivot;
    _anchoredPosition = o._anchoredPosition;
    _sizeDelta = o._sizeDelta;
    _localScale = o._localScale;
    _localEuler = o._localEuler;
}

} // namespace Platform::Scene
