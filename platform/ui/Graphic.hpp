#pragma once
// The base of everything drawn: a colour (with alpha) and whether it catches pointer input.

#include "platform/render/Color.hpp"
#include "platform/render/DrawList.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"

namespace Platform::UI {

using Render::Color;
using Render::Rect;
using Render::Vector2;
using Scene::Node;

using Render::DrawList;

class Graphic : public Scene::Component {
public:
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }

    // Whether the pointer can hit this graphic (a background that swallows taps sets it).
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    // Whether a world point is on the graphic (its rectangle unless a shape says otherwise).
    virtual bool HitTest(Vector2 world) const;
    // A multiplier of the colour set by widget states (a pressed button darkens its image)
    // so that state changes and colour tweens do not overwrite each other.
    const Color& StateTint() const { return _stateTint; }
    void SetStateTint(const Color& tint) { _stateTint = tint; }
    // The colour drawn: colour, state tint, and the alpha of the canvas groups above.
    Color DrawColor(float groupAlpha) const {
        Color c = _color * _stateTint;
        c.a *= groupAlpha;
        return c;
    }

    // Adds the graphic's drawing to the list, in world space; `groupAlpha` is the product of
    // the canvas groups above.
    virtual void Draw(DrawList& list, float groupAlpha) const = 0;
    // The size the graphic would like (its content), for layout.
    virtual Vector2 PreferredSize() const { return {-1, -1}; }

private:
    Color _color = Color::White();
    Color _stateTint = Color::White();
    bool _raycastTarget = true;
};

} // namespace Platform::UI
