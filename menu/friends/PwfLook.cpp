/*
 * Builds three basic controls from scene nodes: a captioned button, a round icon button and a text
 * field. Each function creates the child nodes, hands the graphics or texts to the control and
 * returns a reference to the component, which stays on its node. Placing the result is left to the
 * caller.
 */
#include "menu/friends/PwfLook.hpp"

#include "platform/render/Art.hpp"

namespace Scenes::Pwf::Look {

using Foundation::Localization::LocalizeTextMode;
using Foundation::Localization::RtlTmpLocalizer;
using Platform::Render::Color;
using Platform::Render::Vector2;
using Platform::Scene::Node;
using Platform::UI::Image;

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
    // The 64 wide picture in the 120 wide disc leaves 28 free on each side.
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
    // Keeps the typed text 24 away from the left and right edges: a field 640 wide leaves 592 for
    // it.
    text.Transform().SetOffsetMin({24, 0});
    text.Transform().SetOffsetMax({-24, 0});
    auto& shown = node.AddComponent<Platform::UI::InputField>();
    auto& label = text.AddComponent<Platform::UI::Text>();
    label.SetFontSize(44);
    label.SetColor(Color::White());
    label.SetAlignment(Platform::UI::HorizontalAlignment::Left);
    // With rich text off, tags that a player types stay visible as plain characters instead of
    // changing the look of the text.
    label.SetRichText(false);
    label.SetRaycastTarget(false);
    shown.SetTextComponent(&label);
    Node& placeholder = node.CreateChild("Placeholder");
    placeholder.Transform().Stretch();
    // White at 0.45 opacity, so the hint looks fainter than typed text, which is fully white.
    Label(placeholder, 38, Color(1, 1, 1, 0.45f), false)
        .SetDynamicText(placeholderKey, placeholderEnglish);
    shown.SetPlaceholder(&placeholder);
    return shown;
}

} // namespace Scenes::Pwf::Look
