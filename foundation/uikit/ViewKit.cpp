/*
 * Builds the pieces of a screen on scene nodes: the drawing helpers add widget components to a
 * given node or to a new child, style them and hand back references to them, while the placing
 * helpers only write to a node's transform. The helpers build on one another: Label wraps
 * PlainText, TextButton and Input use both a panel and a label, and Place and Centred go through
 * Box. Nothing is kept here between calls; the one outside state read directly is the current
 * localization container, for the reading direction. Each drawing call adds components again, so
 * call it once per node.
 */
#include "foundation/uikit/ViewKit.hpp"

#include "platform/render/Art.hpp"

namespace Foundation::UiKit::Look {

using namespace Foundation::Localization;
using namespace Platform::Render;
using Platform::Scene::Node;
using Platform::UI::Image;

Platform::UI::Text& PlainText(Node& node, const TextLook& look) {
    auto& text = node.AddComponent<Platform::UI::Text>();
    text.SetFontSize(look.size);
    text.SetColor(look.color);
    text.SetStyle(look.bold ? Platform::UI::FontStyle::Bold : Platform::UI::FontStyle::Regular);
    text.SetAlignment(look.align);
    text.SetWordWrap(true);
    text.SetRaycastTarget(false);
    // Auto-size goes on only for a minimum strictly between 0 and the size: 46 shrinking to 43
    // turns it on, while 43 with a minimum of 43 keeps a fixed size.
    if (look.shrinkTo > 0 && look.shrinkTo < look.size) text.SetAutoSize(true, look.shrinkTo);
    return text;
}

RtlTmpLocalizer& Label(Node& node, const TextLook& look) {
    // The text goes on the node before the localizer that drives it. Its reference is dropped
    // because callers reach the widget through the localizer.
    PlainText(node, look);
    // A key ties the label to that term for good; without one the label waits for code to supply
    // its text, as Input does for its placeholder.
    auto& localizer = look.key
                          ? node.AddComponent<RtlTmpLocalizer>(LocalizeTextMode::Constant, look.key)
                          : node.AddComponent<RtlTmpLocalizer>(LocalizeTextMode::Dynamic);
    localizer.forceModifyNumbers = look.digits;
    return localizer;
}

RtlTmpLocalizer& Label(Node& node, float size, Color color, bool bold,
                       Platform::UI::HorizontalAlignment align) {
    // The digits, shrinkTo and key fields keep their defaults, so this form gives a dynamic label
    // that never shrinks.
    return Label(node, TextLook{.size = size, .color = color, .bold = bold, .align = align});
}

void SetLanguageText(Platform::UI::Text& text, const std::string& value) {
    const auto terms = RtlTmpLocalizer::Container();
    // With no container the text reads left to right. The direction is taken at this moment, so a
    // text set before a language change needs another call to follow it.
    text.SetRightToLeft(terms && terms->IsRtl());
    text.SetText(value);
}

Image& Panel(Node& node, Color color, float radius) {
    auto& image = node.AddComponent<Image>();
    image.SetShape(Platform::UI::ShapeKind::RoundedRectangle, radius);
    image.SetColor(color);
    return image;
}

Image& Picture(Node& node, const char* icon) {
    auto& image = node.AddComponent<Image>();
    image.SetSprite(Platform::Render::Art::Icon(icon));
    image.SetRaycastTarget(false);
    return image;
}

// The node itself carries the panel and the button, and the caption sits on a stretched child, so
// the caption's rect follows when the node is resized.
CaptionButton TextButton(Node& parent, const std::string& name, Color color, Vector2 size) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetSizeDelta(size);
    auto& back = Panel(node, color, 30);
    auto& button = node.AddComponent<Platform::UI::Button>();
    button.SetTargetGraphic(&back);
    Node& label = node.CreateChild("Label");
    label.Transform().Stretch();
    // The offsets keep the caption off the rounded edge: a 300x120 button leaves it 300 - 32 = 268
    // by 120 - 16 = 104.
    label.Transform().SetOffsetMin({16, 8});
    label.Transform().SetOffsetMax({-16, -8});
    auto& caption = Label(label, {.size = Sizes::Button,
                                  .color = Color::White(),
                                  .bold = true,
                                  .shrinkTo = Sizes::Smallest});
    // This must follow Label, which turns wrapping on. With wrapping left on, a long caption could
    // break onto a second line instead of shrinking.
    caption.Widget().SetWordWrap(false);
    return {button, caption};
}

Platform::UI::Button& IconButton(Node& parent, const std::string& name, Color color,
                                 const char* icon, float size, float iconSize) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetSizeDelta({size, size});
    auto& back = node.AddComponent<Image>();
    back.SetShape(Platform::UI::ShapeKind::Circle);
    back.SetColor(color);
    Node& picture = node.CreateChild("Icon");
    picture.Transform().SetSizeDelta({iconSize, iconSize});
    // The icon takes no touches, so a tap in the middle reaches the disc behind it, which is the
    // button's target graphic. At the default sizes the disc shows (120 - 64) / 2 = 28 units
    // around the icon.
    Picture(picture, icon);
    auto& button = node.AddComponent<Platform::UI::Button>();
    button.SetTargetGraphic(&back);
    return button;
}

Platform::UI::InputField& Input(Node& node, const char* placeholderKey,
                                const char* placeholderEnglish) {
    Panel(node, Colors::Field, 24);
    Node& text = node.CreateChild("Text");
    text.Transform().Stretch();
    text.Transform().SetOffsetMin({24, 0});
    text.Transform().SetOffsetMax({-24, 0});
    auto& shown = node.AddComponent<Platform::UI::InputField>();
    // A plain text rather than a Label, so no localizer acts on what the player types.
    auto& label = PlainText(
        text, {.color = Color::White(), .align = Platform::UI::HorizontalAlignment::Left});
    // Typed markup such as <b> shows as characters instead of styling the entry.
    label.SetRichText(false);
    shown.SetTextComponent(&label);
    Node& placeholder = node.CreateChild("Placeholder");
    placeholder.Transform().Stretch();
    Label(placeholder, {.size = Sizes::Smallest, .color = Color(1, 1, 1, 0.45f)})
        .SetDynamicText(placeholderKey, placeholderEnglish);
    shown.SetPlaceholder(&placeholder);
    return shown;
}

void PlaceTop(Node& node, float y, Vector2 size, float x) {
    auto& t = node.Transform();
    t.SetAnchors({0.5f, 1}, {0.5f, 1});
    t.SetPivot({0.5f, 1});
    // Anchored positions grow upward, so the distance down is negated: y = 40 becomes -40. With
    // the pivot on the top edge, that distance runs to the node's top and not to its middle.
    t.SetAnchoredPosition({x, -y});
    t.SetSizeDelta(size);
}

void PlaceTopWide(Node& node, float y, float height, float margin) {
    auto& t = node.Transform();
    t.SetAnchors({0, 1}, {1, 1});
    t.SetPivot({0.5f, 1});
    t.SetAnchoredPosition({0, -y});
    // The anchors span the parent's width, so the x size is a difference from that width: a margin
    // of 40 gives -80, which is 1000 units in a 1080 wide parent.
    t.SetSizeDelta({-2 * margin, height});
}

void Inset(Node& node, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax) {
    auto& t = node.Transform();
    t.SetAnchors(anchorMin, anchorMax);
    // The offsets go to the transform unchanged, so an inset from the right or top needs a
    // negative offsetMax, as in {-16, -8}.
    t.SetOffsetMin(offsetMin);
    t.SetOffsetMax(offsetMax);
}

Node& Box(Node& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    Node& node = parent.CreateChild(name);
    // Both anchors are the same point, so the size delta below is the node's full size whatever
    // the parent measures. The pivot is left as the new child has it.
    node.Transform().SetAnchors(anchor, anchor);
    node.Transform().SetAnchoredPosition(position);
    node.Transform().SetSizeDelta(size);
    return node;
}

Node& Place(Node& parent, const std::string& name, Vector2 at, Vector2 size) {
    return Box(parent, name, at, {0, 0}, size);
}

void PlaceBottom(Node& node, float y, float x) {
    auto& t = node.Transform();
    t.SetAnchors({0.5f, 0}, {0.5f, 0});
    t.SetPivot({0.5f, 0});
    // Unlike PlaceTop, y keeps its sign, since up is already the positive direction.
    t.SetAnchoredPosition({x, y});
}

void PlaceBottomWide(Node& node, float y, float height, float margin) {
    auto& t = node.Transform();
    t.SetAnchors({0, 0}, {1, 0});
    t.SetPivot({0.5f, 0});
    t.SetAnchoredPosition({0, y});
    t.SetSizeDelta({-2 * margin, height});
}

void PlaceRight(Node& node, float inset, Vector2 size) {
    auto& t = node.Transform();
    t.SetAnchors({1, 0.5f}, {1, 0.5f});
    t.SetPivot({1, 0.5f});
    // Negated because positive x points right, out of the parent: an inset of 20 puts the node's
    // right edge 20 units inside.
    t.SetAnchoredPosition({-inset, 0});
    t.SetSizeDelta(size);
}

Image& Disc(Node& node, Color color) {
    auto& image = node.AddComponent<Image>();
    image.SetShape(Platform::UI::ShapeKind::Circle);
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

Image& SlicedPanel(Node& node, Color color, float radius) {
    auto& image = node.AddComponent<Image>();
    // The radius is part of the sprite's drawing here, whereas Panel sets it on the image's own
    // shape.
    image.SetSprite(Platform::Render::Art::Panel(radius));
    image.SetType(Platform::UI::ImageType::Sliced);
    image.SetColor(color);
    return image;
}

// Works on an existing node and sets neither size nor caption; both are left to the caller.
PlatedButton PlateButton(Node& node, Color color, float radius) {
    auto& plate = SlicedPanel(node, color, radius);
    auto& button = node.AddComponent<Platform::UI::Button>();
    button.SetTargetGraphic(&plate);
    return {plate, button};
}

Image& Picture(Node& node, std::shared_ptr<Platform::Render::Sprite> sprite) {
    auto& image = node.AddComponent<Image>();
    image.SetSprite(std::move(sprite));
    image.SetRaycastTarget(false);
    return image;
}

Platform::UI::Text& Sign(Node& node, const char* sign, float size) {
    auto& text = node.AddComponent<Platform::UI::Text>();
    text.SetText(sign);
    text.SetFontSize(size);
    text.SetStyle(Platform::UI::FontStyle::Bold);
    text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
    return text;
}

Node& Centred(Node& parent, const std::string& name, Vector2 centre, Vector2 size) {
    return Box(parent, name, {0.5f, 0.5f}, centre, size);
}

Platform::UI::Text& NameText(Node& node, float size, float shrinkTo) {
    auto& text = node.AddComponent<Platform::UI::Text>();
    text.SetFontSize(size);
    text.SetStyle(Platform::UI::FontStyle::Bold);
    // Markup characters in a name are drawn as typed and cannot change its look.
    text.SetRichText(false);
    text.SetAutoSize(true, shrinkTo);
    text.SetEllipsis(true);
    text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
    const auto terms = RtlTmpLocalizer::Container();
    // The direction comes from the language and not from the name's own letters, and it is read
    // once, when the widget is built.
    text.SetRightToLeft(terms && terms->IsRtl());
    return text;
}

Image& Ring(Node& node, Color color, float thickness) {
    auto& image = node.AddComponent<Image>();
    image.SetShape(Platform::UI::ShapeKind::Ring);
    // Being relative, the thickness scales with the node: 0.1 on a ring 100 across is 5 units.
    image.SetRingThickness(thickness);
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

} // namespace Foundation::UiKit::Look
