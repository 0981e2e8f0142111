#include "menu/friends/PwfLook.hpp"

#include "platform/render/Art.hpp"

namespace Scenes::Pwf::Look {

using Foundation::Localization::LocalizeTextMode;
using Foundation::Localization::RtlTmpLocalizer;
using Platform::Render::Color;
using Platform::Render::Vector2;
using Platform::Scene::Node;
using Platform::UI::Image;

Image& Panel(Node& node, Color color, float radius) {
    auto& image = node.AddComponent<Image>();
    image.SetShape(Platform::UI::ShapeKind::RoundedRectangle, radius);
    image.SetColor(color);
    return image;
}

RtlTmpLocalizer& Label(Node& node, float size, Color color, bool bold,
                       Platform::UI::HorizontalAlignment align) {
    auto& text = node.AddComponent<Platform::UI::Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetStyle(bold ? Platform::UI::FontStyle::Bold : Platform::UI::FontStyle::Regular);
    text.SetAlignment(align);
    text.SetWordWrap(true);
    text.SetRaycastTarget(false);
    return node.AddComponent<RtlTmpLocalizer>(LocalizeTextMode::Dynamic);
}

void PlaceTop(Node& node, float y, Vector2 size, float x) {
    auto& t = node.Transform();
    t.SetAnchors({0.5f, 1}, {0.5f, 1});
    t.SetPivot({0.5f, 1});
    t.SetAnchoredPosition({x, -y});
    t.SetSizeDelta(size);
}

Platform::UI::Button& TextButton(Node& parent, const char* name, Color color, const char* key,
                                 const char* english) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetSizeDelta({300, 120});
    auto& back = Panel(node, color, 30);
    auto& button = node.AddComponent<Platform::UI::Button>();
    button.SetTargetGraphic(&back);
    Node& label = node.CreateChild("Label");
    label.Transform().Stretch();
    Label(label, 42, Color::White(), true).SetDynamicText(key, english);
    return button;
}

Platform::UI::Button& IconButton(Node& parent, const char* name, Color color, const char* icon) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetSizeDelta({120, 120});
    auto& back = node.AddComponent<Image>();
    back.SetShape(Platform::UI::ShapeKind::Circle);
    back.SetColor(color);
    Node& picture = node.CreateChild("Icon");
    picture.Transform().SetSizeDelta({64, 64});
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
    auto& label = text.AddComponent<Platform::UI::Text>();
    label.SetFontSize(44);
    label.SetColor(Color::White());
    label.SetAlignment(Platform::UI::HorizontalAlignment::Left);
    label.SetRichText(false);
    label.SetRaycastTarget(false);
    shown.SetTextComponent(&label);
    Node& placeholder = node.CreateChild("Placeholder");
    placeholder.Transform().Stretch();
    Label(placeholder, 38, Color(1, 1, 1, 0.45f), false)
        .SetDynamicText(placeholderKey, placeholderEnglish);
    shown.SetPlaceholder(&placeholder);
    return shown;
}

Image& Picture(Node& node, const char* icon) {
    auto& image = node.AddComponent<Image>();
    image.SetSprite(Platform::Render::Art::Icon(icon));
    image.SetRaycastTarget(false);
    return image;
}

} // namespace Scenes::Pwf::Look
