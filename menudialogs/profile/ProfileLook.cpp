#include "menudialogs/profile/ProfileLook.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/uikit/DefaultAssets.hpp"
#include "platform/render/Art.hpp"
#include "platform/render/Painter.hpp"

namespace Dialogs::Concretes::Profile::Look {

using Foundation::Localization::LocalizeTextMode;
using Foundation::Localization::RtlTmpLocalizer;
using Platform::UI::Button;
using Platform::UI::HorizontalAlignment;
using Platform::UI::Image;
using Platform::UI::Text;

Image& Panel(Node& node, Color color, float radius) {
    auto& image = node.AddComponent<Image>();
    image.SetShape(Platform::UI::ShapeKind::RoundedRectangle, radius);
    image.SetColor(color);
    return image;
}

RtlTmpLocalizer& Label(Node& node, float size, Color color, bool bold, HorizontalAlignment align,
                       bool digits) {
    auto& text = node.AddComponent<Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetStyle(bold ? Platform::UI::FontStyle::Bold : Platform::UI::FontStyle::Regular);
    text.SetAlignment(align);
    text.SetWordWrap(true);
    text.SetRaycastTarget(false);
    auto& localizer = node.AddComponent<RtlTmpLocalizer>(LocalizeTextMode::Dynamic);
    localizer.forceModifyNumbers = digits;
    return localizer;
}

void PlaceTop(Node& node, float y, Vector2 size) {
    auto& t = node.Transform();
    t.SetAnchors({0.5f, 1}, {0.5f, 1});
    t.SetPivot({0.5f, 1});
    t.SetAnchoredPosition({0, -y});
    t.SetSizeDelta(size);
}

void PlaceTopWide(Node& node, float y, float height, float margin) {
    auto& t = node.Transform();
    t.SetAnchors({0, 1}, {1, 1});
    t.SetPivot({0.5f, 1});
    t.SetAnchoredPosition({0, -y});
    t.SetSizeDelta({-2 * margin, height});
}

void Inset(Node& node, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax) {
    auto& t = node.Transform();
    t.SetAnchors(anchorMin, anchorMax);
    t.SetOffsetMin(offsetMin);
    t.SetOffsetMax(offsetMax);
}

Foundation::UiKit::LoadingIcon& Spinner(Node& parent, const std::string& name, float size,
                                        Color color) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetSizeDelta({size, size});
    auto& ring = node.AddComponent<Image>();
    ring.SetShape(Platform::UI::ShapeKind::Ring);
    ring.SetRingThickness(0.28f);
    ring.SetType(Platform::UI::ImageType::Filled);
    ring.SetFillAmount(0.75f);
    ring.SetColor(color);
    ring.SetRaycastTarget(false);
    auto& icon = node.AddComponent<Foundation::UiKit::LoadingIcon>();
    node.SetActive(false);
    return icon;
}

void ShowChangesLeft(RtlTmpLocalizer& text, int32_t remaining) {
    text.GetNode().SetActive(true);
    text.SetDynamicText("UsernameChangeTimes", "Undefined",
                        std::vector<Foundation::Localization::LocalizeArg>{
                            Foundation::Localization::LocalizeArg(std::max(0, remaining))});
}

Node& Card(Node& root, Vector2 size) {
    root.Transform().Stretch();
    Node& safeArea = root.CreateChild("SafeArea");
    safeArea.Transform().SetSizeDelta(size);
    Node& rim = safeArea.CreateChild("Rim");
    rim.Transform().Stretch();
    rim.Transform().SetOffsetMin({-4, -4});
    rim.Transform().SetOffsetMax({4, 4});
    Panel(rim, Foundation::Dialogs::Look::CardEdge, 44).SetRaycastTarget(false);
    Node& card = safeArea.CreateChild("Background");
    card.Transform().Stretch();
    Panel(card, CardColor, 40);
    // Drawn left to right; in Persian the children mirror, the close button goes to the left.
    auto& mirror = safeArea.AddComponent<Foundation::Localization::LanguageBaseRect>();
    mirror.IsBaseArrangementRTL = false;
    mirror.symmetryChildren = true;
    return safeArea;
}

RtlTmpLocalizer& Title(Node& safeArea, const std::string& key, const std::string& english,
                       float y) {
    Node& title = safeArea.CreateChild("Title");
    PlaceTopWide(title, y, 100, 160);
    auto& text = Label(title, 54, TitleColor, true);
    // A long title shrinks to its band (two lines if need be) instead of running out of it.
    text.Widget().SetAutoSize(true, Foundation::Dialogs::Look::TitleMinSize);
    text.SetDynamicText(key, english);
    return text;
}

Button& CloseButton(Node& safeArea) {
    Node& close = safeArea.CreateChild("Close");
    auto& t = close.Transform();
    t.SetAnchors({1, 1}, {1, 1});
    t.SetAnchoredPosition({-76, -76});
    t.SetSizeDelta({120, 120});
    auto& back = close.AddComponent<Image>();
    back.SetShape(Platform::UI::ShapeKind::Circle);
    back.SetColor(FieldColor);
    Node& icon = close.CreateChild("Icon");
    icon.Transform().SetSizeDelta({56, 56});
    auto& picture = icon.AddComponent<Image>();
    picture.SetSprite(Platform::Render::Art::Icon("close"));
    picture.SetRaycastTarget(false);
    auto& button = close.AddComponent<Button>();
    button.SetTargetGraphic(&back);
    return button;
}

Foundation::TopBar::TextBasedButton& TextButton(Node& parent, const std::string& name, Vector2 size,
                                                Color color) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetSizeDelta({size.x, std::max(size.y, ButtonHeight)});
    auto& image = Panel(node, color, 30);
    auto& button = node.AddComponent<Button>();
    button.SetTargetGraphic(&image);
    Node& label = node.CreateChild("Label");
    label.Transform().Stretch();
    label.Transform().SetOffsetMin({16, 8});
    label.Transform().SetOffsetMax({-16, -8});
    auto& text = Label(label, 40, Color::White(), true);
    // Captions stay on one line, smaller when a language's word is long.
    text.Widget().SetWordWrap(false);
    text.Widget().SetAutoSize(true, 22);
    auto& textButton = node.AddComponent<Foundation::TopBar::TextBasedButton>();
    textButton._button = &button;
    textButton._text = &text;
    return textButton;
}

Platform::UI::InputField& Field(Node& parent, const std::string& name, float fontSize,
                                const std::string& placeholderKey,
                                const std::string& placeholderEnglish) {
    Node& node = parent.CreateChild(name);
    auto& back = Panel(node, FieldColor, 24);
    Node& shown = node.CreateChild("Text");
    shown.Transform().Stretch();
    shown.Transform().SetOffsetMin({28, 4});
    shown.Transform().SetOffsetMax({-28, -4});
    auto& text = shown.AddComponent<Text>();
    text.SetFontSize(fontSize);
    text.SetColor(Color::White());
    text.SetStyle(Platform::UI::FontStyle::Bold);
    text.SetAlignment(HorizontalAlignment::Center);
    text.SetRaycastTarget(false);
    Node& placeholder = node.CreateChild("Placeholder");
    placeholder.Transform().Stretch();
    Label(placeholder, fontSize * 0.85f, Muted, false)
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

Button& IconButton(Node& parent, const std::string& name, const std::string& icon, float size,
                   Color color) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetSizeDelta({size, size});
    auto& back = node.AddComponent<Image>();
    back.SetShape(Platform::UI::ShapeKind::Circle);
    back.SetColor(color);
    Node& picture = node.CreateChild("Icon");
    picture.Transform().SetSizeDelta({size * 0.5f, size * 0.5f});
    auto& image = picture.AddComponent<Image>();
    image.SetSprite(Platform::Render::Art::Icon(icon));
    image.SetRaycastTarget(false);
    auto& button = node.AddComponent<Button>();
    button.SetTargetGraphic(&back);
    return button;
}

Foundation::UiKit::ProfileAvatar& FramedAvatar(Node& parent, const std::string& name, float size) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetSizeDelta({size, size});
    Node& picture = node.CreateChild("Picture");
    picture.Transform().SetSizeDelta({size - 16, size - 16});
    auto& image = picture.AddComponent<Image>();
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    auto ring = [&](const char* ringName, Color color) -> Node& {
        Node& frame = node.CreateChild(ringName);
        frame.Transform().Stretch();
        auto& r = frame.AddComponent<Image>();
        r.SetShape(Platform::UI::ShapeKind::Ring);
        r.SetRingThickness(0.09f);
        r.SetColor(color);
        r.SetRaycastTarget(false);
        return frame;
    };
    Node& silver = ring("SilverFrame", Color::Hex(0xC9D1DE));
    Node& gold = ring("GoldFrame", Color::Hex(0xF4C653));
    auto& avatar = node.AddComponent<Foundation::UiKit::ProfileAvatar>();
    avatar._avatarImage = &image;
    avatar._silverFrame = silver;
    avatar._goldFrame = gold;
    return avatar;
}

Color HexColor(const char* hex) {
    if (hex && *hex == '#') ++hex;
    return Color::Hex(static_cast<uint32_t>(std::strtoul(hex ? hex : "0", nullptr, 16)));
}

namespace {

using Platform::Render::Painter;
using Platform::Render::Sprite;

std::shared_ptr<Sprite> Cached(const std::string& name, int size,
                               const std::function<void(Painter&)>& paint) {
    static std::map<std::string, std::weak_ptr<Sprite>> cache;
    if (auto found = cache[name].lock()) return found;
    auto sprite = Foundation::UiKit::PaintSprite(name, size, paint);
    cache[name] = sprite;
    return sprite;
}

Color Shade(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

} // namespace

std::shared_ptr<Sprite> LeagueEmblem(const Foundation::InitData::LeagueData& league) {
    const Color color = league.LeagueNameTextColor;
    // The league's number in the digits of the language it is drawn for (one picture each).
    const std::string number = Foundation::Localization::NumbersLocalizationUtils::
        ModifyNumbersBasedOnLanguage(std::to_string(league.LeagueId > 0 ? league.LeagueId : 0));
    return Cached(
        (league.LeagueSprite.empty() ? "league-emblem" : league.LeagueSprite) + ":" + number, 192,
        [color, number](Painter& p) {
            // A shield: a round top over a point, in the league's colour.
            p.FillCircle({96, 80}, 74, Shade(color, 0.55f));
            p.FillTriangle({26, 96}, {166, 96}, {96, 186}, Shade(color, 0.55f));
            p.FillCircle({96, 80}, 62, color);
            p.FillTriangle({40, 96}, {152, 96}, {96, 170}, color);
            p.StrokeCircle({96, 80}, 44, 6, Color(1, 1, 1, 0.85f));
            p.Text(number, {96, 84}, 54, Color::Hex(0x1E2336), true);
        });
}

std::shared_ptr<Sprite> LeagueHeader(const Foundation::InitData::LeagueData& league) {
    const Color color = league.LeagueNameTextColor;
    return Cached(league.LeagueHeaderSprite.empty() ? "league-header" : league.LeagueHeaderSprite,
                  256, [color](Painter& p) {
                      p.FillRoundedRectGradient({0, 0, 256, 256}, 36, Shade(color, 0.75f),
                                                Shade(color, 0.35f));
                      p.StrokeRoundedRect({6, 6, 244, 244}, 32, 4, Color(1, 1, 1, 0.35f));
                  });
}

std::shared_ptr<Sprite> LeagueHighlight(const Foundation::InitData::LeagueData& league) {
    const Color color = league.LeagueNameTextColor;
    return Cached(league.LeagueInfoHighlightSprite.empty() ? "league-highlight"
                                                           : league.LeagueInfoHighlightSprite,
                  192, [color](Painter& p) {
                      p.StrokeRoundedRect({6, 6, 180, 180}, 30, 10, color);
                      p.StrokeRoundedRect({16, 16, 160, 160}, 24, 4, Color(1, 1, 1, 0.6f));
                  });
}

} // namespace Dialogs::Concretes::Profile::Look
