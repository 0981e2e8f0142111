#pragma once
// An image: a sprite, or a shape drawn from code (rectangle, rounded rectangle, circle, ring),
// tinted by its colour, optionally filled only partly (a radial countdown), with per-instance
// effect parameters applied as colour and alpha math when drawn.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Sprite.hpp"
#include "platform/ui/Graphic.hpp"

namespace Platform::UI {

enum class ShapeKind { Rectangle, RoundedRectangle, Circle, Ring };
enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Per-instance material values: grey-out (0..1), tint and shadow (both multiplied),
// transparency (0 opaque .. 1 invisible), dissolve (0..1: fades and shrinks), glow (additive
// halo intensity).
struct ImageEffects {
    float grey = 0;
    Color tint = Color::White();
    Color shadow = Color::White();
    float transparency = 0;
    float dissolve = 0;
    float glow = 0;
    Color glowColor = Color(1, 0.9f, 0.5f, 1);
    bool operator==(const ImageEffects&) const = default;
};

class Image : public Graphic {
public:
    const std::shared_ptr<Render::Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Render::Sprite> sprite) { _sprite = std::move(sprite); }

    ShapeKind Shape() const { return _shape; }
    void SetShape(ShapeKind shape, float cornerRadius = 0) {
        _shape = shape;
        _cornerRadius = cornerRadius;
    }
    float CornerRadius() const { return _cornerRadius; }
    // Ring thickness as a fraction of the radius.
    float RingThickness() const { return _ringThickness; }
    void SetRingThickness(float t) { _ringThickness = t; }

    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount) { _fillAmount = amount < 0 ? 0 : (amount > 1 ? 1 : amount); }
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool cw) { _fillClockwise = cw; }
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool on) { _preserveAspect = on; }

    ImageEffects& Effects() { return _effects; }
    const ImageEffects& Effects() const { return _effects; }
    // Effect values by material name ("_GreyAmount" or "_Grayout_Effect", "_Dissolve" or
    // "_DissolveAmount", "_Glow" or "_GlowIntensity", "_Transparency", or any other name, kept
    // for whoever reads it back).
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    // Colour values by material name ("_TintColor", "_Shadow", or any other name, kept; an
    // unknown one reads white).
    void SetMaterialColor(std::string_view name, const Color& value);
    Color GetMaterialColor(std::string_view name) const;

    // Sets the size to the sprite's own.
    void SetNativeSize();

    bool HitTest(Vector2 world) const override;
    void Draw(DrawList& list, float groupAlpha) const override;
    Vector2 PreferredSize() const override;

private:
    std::shared_ptr<Render::Sprite> _sprite;
    ShapeKind _shape = ShapeKind::Rectangle;
    float _cornerRadius = 0;
    float _ringThickness = 0.2f;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    float _fillAmount = 1;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
    ImageEffects _effects;
    std::map<std::string, float, std::less<>> _otherFloats;
    std::map<std::string, Color, std::less<>> _otherColors;
};

} // namespace Platform::UI
