/*
 * Builds the parts that the dialog templates are put together from. A template calls Card first
 * and gets the safe area back; the title, the close button and the button row are then hung on
 * that node, not on the root, so they share the card's size and its mirroring. The functions keep
 * no state: each one adds nodes under the parent it is given and returns a reference into them,
 * good for as long as those nodes live.
 */
#include "foundation/dialogs/DialogLook.hpp"

#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/localization/LanguageBaseRect.hpp"
#include "platform/render/Art.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::Dialogs {

using namespace Platform::Render;
using Platform::Scene::Node;
namespace Kit = Foundation::UiKit::Look;

Node& Card(Node& root, Vector2 size) {
    root.Transform().Stretch();
    Node& safeArea = root.CreateChild("SafeArea");
    safeArea.Transform().SetSizeDelta(size);
    Node& rim = safeArea.CreateChild("Rim");
    rim.Transform().Stretch();
    // The rim reaches 4 beyond the card on each side, so a card of 800 by 750 has a rim of 808 by
    // 758. It is made before the card so that the card covers all of it but that edge, and its 44
    // is the card's 40 plus the same 4.
    rim.Transform().SetOffsetMin({-4, -4});
    rim.Transform().SetOffsetMax({4, 4});
    Kit::Panel(rim, Kit::Colors::CardEdge, 44).SetRaycastTarget(false);
    Node& card = safeArea.CreateChild("Background");
    card.Transform().Stretch();
    Kit::Panel(card, Kit::Colors::Card, 40);
    // Drawn left to right; in Persian the close button and the button order mirror.
    auto& mirror = safeArea.AddComponent<Localization::LanguageBaseRect>();
    mirror.IsBaseArrangementRTL = false;
    mirror.symmetryChildren = true;
    return safeArea;
}

Platform::UI::Button& CloseButton(Node& safeArea) {
    // A finger's width (9 % of the screen's), in the corner beside the title's band.
    auto& button =
        Kit::IconButton(safeArea, "Close", Kit::Colors::Field, "close", Kit::SmallestTap, 48);
    auto& t = button.GetNode().Transform();
    // Anchored to the top right corner by its own centre, the button sits 60 in from both edges
    // whatever its size.
    t.SetAnchors({1, 1}, {1, 1});
    t.SetPivot({0.5f, 0.5f});
    t.SetAnchoredPosition({-60, -60});
    return button;
}

Node& ButtonRow(Node& safeArea, float bottom) {
    Node& row = safeArea.CreateChild("Buttons");
    Foundation::UiKit::Look::PlaceBottomWide(row, bottom, 116, 40);
    auto& layout = row.AddComponent<Platform::UI::HorizontalLayoutGroup>();
    layout.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
    layout.SetSpacing(28);
    // The layout only places the buttons and leaves their size alone, so a button in the row must
    // bring its own. Two buttons 300 wide take 300 + 28 + 300 = 628.
    layout.SetChildControl(false, false);
    layout.SetChildForceExpand(false, false);
    return row;
}

Localization::RtlTmpLocalizer& Title(Node& safeArea, const std::string& key,
                                     const std::string& english, float y) {
    Node& title = safeArea.CreateChild("Title");
    Kit::PlaceTopWide(title, y, 100, 160);
    auto& text = Kit::Label(title, {.size = 54,
                                    .color = Kit::Colors::Title,
                                    .bold = true,
                                    .digits = true,
                                    .shrinkTo = Look::TitleMinSize});
    text.SetDynamicText(key, english);
    return text;
}

CaptionedButton CaptionButton(Node& parent, const std::string& name, Vector2 size, Color color) {
    auto parts = Kit::TextButton(parent, name, color, size);
    // A dialog's captions carry amounts and codes: their digits follow the language.
    parts.caption.forceModifyNumbers = true;
    return {parts.button.GetNode(), parts.button, parts.caption};
}

Platform::UI::Button& IconButton(Node& parent, const std::string& name, const std::string& icon,
                                 float size, Color color) {
    return Kit::IconButton(parent, name, color, icon.c_str(), size, size * 0.5f);
}

Node& IconDisc(Node& parent, const char* icon, Color color, float x, float size) {
    Node& disc = parent.CreateChild("Icon");
    auto& t = disc.Transform();
    // Anchored halfway up the parent's left edge, so the disc keeps its distance from that edge
    // when the parent's size changes.
    t.SetAnchors({0, 0.5f}, {0, 0.5f});
    t.SetAnchoredPosition({x, 0});
    t.SetSizeDelta({size, size});
    auto& circle = disc.AddComponent<Platform::UI::Image>();
    circle.SetShape(Platform::UI::ShapeKind::Circle);
    circle.SetColor(color);
    // The disc takes no taps, so they reach the row it decorates.
    circle.SetRaycastTarget(false);
    Node& picture = disc.CreateChild("Picture");
    // A square picture fits inside a circle when its side is under about 0.70 of the diameter. At
    // 0.64, a disc 100 across holds a picture of 64, whose diagonal is about 91.
    picture.Transform().SetSizeDelta({size * 0.64f, size * 0.64f});
    Kit::Picture(picture, icon);
    return disc;
}

void KeepOnOneLine(Platform::UI::InputField& field) {
    // Shrinking a long name to fit made it unreadable: it keeps its size and scrolls instead.
    field.SetHorizontalScroll(true);
}

Platform::UI::InputField& Field(Node& parent, const std::string& name, float fontSize,
                                const std::string& placeholderKey,
                                const std::string& placeholderEnglish) {
    Node& node = parent.CreateChild(name);
    auto& back = Kit::Panel(node, Kit::Colors::Field, 24);
    Node& shown = node.CreateChild("Text");
    shown.Transform().Stretch();
    // The text keeps 28 free at each side and 4 above and below: a field 400 wide leaves 344 for
    // the text, the rest being scrolled or clipped.
    shown.Transform().SetOffsetMin({28, 4});
    shown.Transform().SetOffsetMax({-28, -4});
    auto& text = shown.AddComponent<Platform::UI::Text>();
    text.SetFontSize(std::max(fontSize, Kit::Sizes::Smallest));
    text.SetColor(Color::White());
    text.SetStyle(Platform::UI::FontStyle::Bold);
    text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
    // Taps must land on the panel behind, which is the field's target graphic.
    text.SetRaycastTarget(false);
    Node& placeholder = node.CreateChild("Placeholder");
    placeholder.Transform().Stretch();
    // A little smaller than what is typed, still readable.
    Kit::Label(placeholder, std::max(fontSize * 0.85f, Kit::Sizes::Smallest), Kit::Colors::Muted)
        .SetDynamicText(placeholderKey, placeholderEnglish);
    auto& field = node.AddComponent<Platform::UI::InputField>();
    field.SetTargetGraphic(&back);
    // Still a field when it cannot be edited yet, only a little dimmer.
    field.SetTransitionColors(Color::White(), Color(0.9f, 0.9f, 0.9f, 1),
                              Color(0.8f, 0.8f, 0.8f, 1));
    field.SetTextComponent(&text);
    field.SetPlaceholder(&placeholder);
    return field;
}

UiKit::LoadingIcon& Spinner(Node& parent, const std::string& name, float size, Color color) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetSizeDelta({size, size});
    auto& ring = node.AddComponent<Platform::UI::Image>();
    ring.SetShape(Platform::UI::ShapeKind::Ring);
    ring.SetRingThickness(0.28f);
    ring.SetType(Platform::UI::ImageType::Filled);
    // A quarter of the ring is left open, since a full ring of one colour would not be seen to
    // turn.
    ring.SetFillAmount(0.75f);
    ring.SetColor(color);
    ring.SetRaycastTarget(false);
    auto& icon = node.AddComponent<UiKit::LoadingIcon>();
    // The node starts inactive and has to be activated before the ring shows.
    node.SetActive(false);
    return icon;
}

} // namespace Foundation::Dialogs
