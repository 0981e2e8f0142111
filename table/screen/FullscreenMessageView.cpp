/*
 * Shows one line of large text over a dimmed, full-size panel and builds the nodes for it. The
 * template creates the panel with its label and hands references to both to the view, which the
 * methods then go through. Each method checks its reference first, so a view without a panel or
 * label does nothing, counts as not shown and gives an empty text.
 */
#include "table/screen/FullscreenMessageView.hpp"

#include "platform/ui/Image.hpp"

namespace Scenes::Environment {

using Platform::Scene::Node;

void FullscreenMessageView::Show(const std::string& message) {
    if (auto* text = _text.Get()) text->SetText(message);
    SetActivePanel(true);
}

void FullscreenMessageView::SetActivePanel(bool active) {
    if (auto* panel = _panel.Get()) panel->SetActive(active);
}

bool FullscreenMessageView::IsShown() const {
    auto* panel = _panel.Get();
    return panel && panel->ActiveSelf();
}

std::string FullscreenMessageView::ShownText() const {
    auto* text = _text.Get();
    return text ? text->GetText() : std::string();
}

Platform::Scene::Template MakeFullscreenMessageTemplate() {
    return [](Node& root) {
        root.Transform().Stretch();
        Node& panel = root.CreateChild("Panel");
        panel.Transform().Stretch();
        auto& dim = panel.AddComponent<Platform::UI::Image>();
        dim.SetColor(Platform::Render::Color(0, 0, 0, 0.45f));
        Node& label = panel.CreateChild("Text");
        label.Transform().Stretch();
        auto& text = label.AddComponent<Platform::UI::Text>();
        text.SetFontSize(260);
        text.SetStyle(Platform::UI::FontStyle::Bold);
        text.SetColor(Platform::Render::Color::Hex(0xF7DC6F));
        text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
        auto& view = root.AddComponent<FullscreenMessageView>();
        view._panel = Platform::Scene::NodeRef(panel);
        view._text = Platform::Scene::ComponentRef<Platform::UI::Text>(text);
        // The panel starts hidden. Only this child is switched, so the root that carries the view
        // stays active and a later Show can bring the panel back.
        panel.SetActive(false);
    };
}

} // namespace Scenes::Environment
