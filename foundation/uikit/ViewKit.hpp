#pragma once
// The view kit every screen builds its templates from: the palette, the text sizes a phone
// shows readably, and the few placing and drawing helpers the screens used to define each for
// themselves. Sizes are design units of the portrait 1080x1920 canvas.
//
// A template that hands widgets to its view returns them as one struct (see LoadingView), so
// what a screen shows reads in one place.

#include <string>

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "platform/render/Color.hpp"
#include "platform/render/Geometry.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::UiKit::Look {

// The app's colours: a dark card with a gold title on a dimmed backdrop.
namespace Colors {
inline const Platform::Render::Color Backdrop = Platform::Render::Color(0.02f, 0.03f, 0.06f, 0.66f);
inline const Platform::Render::Color Page = Platform::Render::Color::Hex(0x141A2E);
inline const Platform::Render::Color Card = Platform::Render::Color::Hex(0x1E2336);
inline const Platform::Render::Color CardEdge = Platform::Render::Color::Hex(0x39406A);
inline const Platform::Render::Color Row = Platform::Render::Color::Hex(0x252B45);
inline const Platform::Render::Color Field = Platform::Render::Color::Hex(0x2A3150);
inline const Platform::Render::Color Title = Platform::Render::Color::Hex(0xF4C653);
inline const Platform::Render::Color Body = Platform::Render::Color::Hex(0xE7E9F3);
inline const Platform::Render::Color Muted = Platform::Render::Color::Hex(0x9AA3C0);
inline const Platform::Render::Color Caption = Platform::Render::Color::Hex(0xB8BDD6);
inline const Platform::Render::Color Slate = Platform::Render::Color::Hex(0x4A5478);
inline const Platform::Render::Color Error = Platform::Render::Color::Hex(0xFF6B6B);
inline const Platform::Render::Color Green = Platform::Render::Color::Hex(0x2E8B57);
inline const Platform::Render::Color Red = Platform::Render::Color::Hex(0xB4436C);
inline const Platform::Render::Color Blue = Platform::Render::Color::Hex(0x3D6FD1);
} // namespace Colors

// Text sizes. Nothing a person must read is drawn below `Smallest` (2.2 % of the canvas
// height, about 21 px on a 960 px phone); a long text shrinks to it, never further.
namespace Sizes {
inline constexpr float Smallest = 43;
inline constexpr float Body = 44;
inline constexpr float Button = 46;
inline constexpr float Heading = 52;
inline constexpr float Title = 60;
} // namespace Sizes

// The smallest tappable control: 9 % of the canvas width.
inline constexpr float SmallestTap = 100;

// How a label draws its text; `size` shrinks down to `shrinkTo` where the text is too long
// for its rect (0: never shrinks).
struct TextLook {
    float size = Sizes::Body;
    Platform::Render::Color color = Colors::Body;
    bool bold = false;
    Platform::UI::HorizontalAlignment align = Platform::UI::HorizontalAlignment::Center;
    // Digits of texts set without a key follow the language too (a name, an amount).
    bool digits = false;
    float shrinkTo = 0;
    // A fixed term, shown in the language of the moment; no code sets the text.
    const char* key = nullptr;
};

// A text on `node` that code sets as it stands (a code, a typed entry), wrapped at spaces, taking
// no touches.
Platform::UI::Text& PlainText(Platform::Scene::Node& node, const TextLook& look);

// A text on `node` that follows the language (direction, digits), wrapped at spaces, taking no
// touches; set it through the returned localizer.
Foundation::Localization::RtlTmpLocalizer& Label(Platform::Scene::Node& node, const TextLook& look);
Foundation::Localization::RtlTmpLocalizer&
Label(Platform::Scene::Node& node, float size, Platform::Render::Color color, bool bold = false,
      Platform::UI::HorizontalAlignment align = Platform::UI::HorizontalAlignment::Center);

// Sets a text that code composes (an amount, a picked item) in the reading direction of the
// current language, as a localized label would be.
void SetLanguageText(Platform::UI::Text& text, const std::string& value);

// A rounded rectangle of `color` behind `node`'s content.
Platform::UI::Image& Panel(Platform::Scene::Node& node, Platform::Render::Color color,
                           float radius = 28);
// A plain picture (an icon of the art set) that takes no touches.
Platform::UI::Image& Picture(Platform::Scene::Node& node, const char* icon);

// A rounded button of `size` whose caption stays on one line, shrinking to `Sizes::Smallest`
// where a language's word is long; set the caption through `caption`.
struct CaptionButton {
    Platform::UI::Button& button;
    Foundation::Localization::RtlTmpLocalizer& caption;
};
CaptionButton TextButton(Platform::Scene::Node& parent, const std::string& name,
                         Platform::Render::Color color,
                         Platform::Render::Vector2 size = {300, 120});
// A round button `size` across with an icon of the art set `iconSize` across in its middle.
Platform::UI::Button& IconButton(Platform::Scene::Node& parent, const std::string& name,
                                 Platform::Render::Color color, const char* icon,
                                 float size = SmallestTap + 20, float iconSize = 64);
// A one-line entry on `node`: a field's panel, the typed text and a placeholder (key and default).
Platform::UI::InputField& Input(Platform::Scene::Node& node, const char* placeholderKey,
                                const char* placeholderEnglish);

// Anchored to the parent's top edge, `y` down from it, centred at `x` from the middle.
void PlaceTop(Platform::Scene::Node& node, float y, Platform::Render::Vector2 size, float x = 0);
// Across the parent's width less `margin` on each side, `y` down from the top.
void PlaceTopWide(Platform::Scene::Node& node, float y, float height, float margin);
// Anchored between `anchorMin` and `anchorMax` of the parent, inset by the two offsets.
void Inset(Platform::Scene::Node& node, Platform::Render::Vector2 anchorMin,
           Platform::Render::Vector2 anchorMax, Platform::Render::Vector2 offsetMin,
           Platform::Render::Vector2 offsetMax);
// A new child anchored at `anchor` (fractions of the parent), `position` from it, `size` large.
Platform::Scene::Node& Box(Platform::Scene::Node& parent, const std::string& name,
                           Platform::Render::Vector2 anchor, Platform::Render::Vector2 position,
                           Platform::Render::Vector2 size);
// A new child centred at `at` (fractions of the parent), `size` large.
Platform::Scene::Node& Place(Platform::Scene::Node& parent, const std::string& name,
                             Platform::Render::Vector2 at, Platform::Render::Vector2 size);

// Anchored to the parent's bottom edge, `y` up from it, centred at `x` from the middle; the size
// stays as it is.
void PlaceBottom(Platform::Scene::Node& node, float y, float x = 0);
// Across the parent's width less `margin` on each side, `y` up from the bottom.
void PlaceBottomWide(Platform::Scene::Node& node, float y, float height, float margin);
// At the parent's right edge, centred on its height, `inset` in from that edge.
void PlaceRight(Platform::Scene::Node& node, float inset, Platform::Render::Vector2 size);

// A round plate of `color` on `node` that takes no touches (a badge, a status dot, a lock's disc).
Platform::UI::Image& Disc(Platform::Scene::Node& node, Platform::Render::Color color);

// The art set's rounded plate of `color` behind `node`'s content, sliced so its corners keep
// `radius` at any size.
Platform::UI::Image& SlicedPanel(Platform::Scene::Node& node, Platform::Render::Color color,
                                 float radius);
// A button on `node` drawn as a sliced plate of `color`, the plate its target graphic.
struct PlatedButton {
    Platform::UI::Image& plate;
    Platform::UI::Button& button;
};
PlatedButton PlateButton(Platform::Scene::Node& node, Platform::Render::Color color, float radius);
// A plain picture of `sprite` that takes no touches.
Platform::UI::Image& Picture(Platform::Scene::Node& node,
                             std::shared_ptr<Platform::Render::Sprite> sprite);
// A sign drawn as a bold text centred on `node` ("<", "!"), shown as it stands.
Platform::UI::Text& Sign(Platform::Scene::Node& node, const char* sign, float size);

// A new child centred `centre` from the parent's middle, `size` large.
Platform::Scene::Node& Centred(Platform::Scene::Node& parent, const std::string& name,
                               Platform::Render::Vector2 centre, Platform::Render::Vector2 size);

// A person's name on `node`, shown as it stands (no markup): bold, centred, in the reading
// direction of the current language; a long name shrinks to `shrinkTo`. Kept on one line (word
// wrap off), a name still too wide then ends in an ellipsis.
Platform::UI::Text& NameText(Platform::Scene::Node& node, float size, float shrinkTo);

// A ring of `color` on `node` that takes no touches (a turn or target mark), `thickness` a
// fraction of its radius.
Platform::UI::Image& Ring(Platform::Scene::Node& node, Platform::Render::Color color,
                          float thickness);

} // namespace Foundation::UiKit::Look
