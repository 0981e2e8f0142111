#pragma once
// The placement of an object inside its parent's rectangle, as UI layout does it: anchors (a
// sub-rectangle of the parent, normalized), a pivot (normalized point of the object's own
// rectangle), the pivot's offset from the anchors, a size delta added to the anchored size,
// per-axis scale and a rotation. Rotation about z turns in the plane; rotations about x and y
// squash the object (x = 90 is a card seen edge-on). Design units, y pointing up.
// Nothing is cached: every query reads the current values up the parent chain.

#include "platform/render/Geometry.hpp"

namespace Platform::Scene {

using Render::Affine;
using Render::Quad;
using Render::Rect;
using Render::Vector2;
using Render::Vector3;

class Node;

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform {
public:
    explicit RectTransform(Node& node) : _node(node) {}
    RectTransform(const RectTransform&) = delete;
    RectTransform& operator=(const RectTransform&) = delete;

    Node& GetNode() const { return _node; }
    RectTransform* Parent() const;

    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 Pivot() const { return _pivot; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    Vector2 LocalScale() const { return _localScale; }
    Vector3 LocalEulerAngles() const { return _localEuler; }
    float LocalRotationZ() const { return _localEuler.z; }

    void SetAnchorMin(Vector2 v) { _anchorMin = v; }
    void SetAnchorMax(Vector2 v) { _anchorMax = v; }
    void SetAnchors(Vector2 min, Vector2 max) { _anchorMin = min, _anchorMax = max; }
    void SetPivot(Vector2 v) { _pivot = v; }
    void SetAnchoredPosition(Vector2 v) { _anchoredPosition = v; }
    void SetSizeDelta(Vector2 v) { _sizeDelta = v; }
    void SetLocalScale(Vector2 v) { _localScale = v; }
    void SetLocalScale(float uniform) { _localScale = {uniform, uniform}; }
    void SetLocalEulerAngles(Vector3 v) { _localEuler = v; }
    void SetLocalRotationZ(float degrees) { _localEuler.z = degrees; }

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The parent's rectangle size (the canvas size for a screen root).
    Vector2 ParentSize() const;
    // The object's own size and rectangle in its local space (the pivot at the origin).
    Vector2 Size() const;
    Rect LocalRect() const;
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetSize(Vector2 size);
    // Anchors at the parent's corners and no offsets: covers the parent.
    void Stretch();

    // The pivot in the parent's space; setting it moves the anchored position.
    Vector2 LocalPosition() const;
    void SetLocalPosition(Vector2 p);

    Affine LocalMatrix() const;
    Affine LocalToWorld() const;
    Affine WorldToLocal() const { return LocalToWorld().Inverse(); }

    // The pivot in world space.
    Vector2 Position() const;
    void SetPosition(Vector2 world);
    // World rotation about z (sum of the chain's z rotations).
    float Rotation() const;
    void SetRotation(float degrees);
    Vector2 LossyScale() const;

    Vector2 TransformPoint(Vector2 local) const { return LocalToWorld().Apply(local); }
    Vector2 InverseTransformPoint(Vector2 world) const { return WorldToLocal().Apply(world); }
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    Quad WorldCorners() const;
    // The axis-aligned bounds of the corners in world space.
    Rect WorldRect() const { return WorldCorners().Bounds(); }

    // Copies placement values (used when a template is copied).
    void CopyFrom(const RectTransform& other);

private:
    Vector2 AnchorReference() const;

    Node& _node;
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{0, 0};
    Vector2 _sizeDelta{100, 100};
    Vector2 _localScale{1, 1};
    Vector3 _localEuler{0, 0, 0};
};

} // namespace Platform::Scene
