#include "foundation/startup/LoadingView.hpp"

#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::Startup {

using Platform::Render::Color;
using Platform::Scene::Node;

namespace {

Platform::UI::Text& Label(Node& node, float size, Color color) {
    auto& text = node.AddComponent<Platform::UI::Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
    return text;
}

Node& Place(Node& root, const char* name, Platform::Render::Vector2 anchor,
            Platform::Render::Vector2 size) {
    Node& node = root.CreateChild(name);
    node.Transform().SetAnchors(anchor, anchor);
    node.Transform().SetSizeDelta(size);
    return node;
}

} // namespace

LoadingWidgets
BuildLoadingView(Node& root, std::shared_ptr<Localization::ILocalizationContainer> localization) {
    Node& background = root.CreateChild("Background");
    background.Transform().Stretch();
    background.AddComponent<Platform::UI::Image>().SetColor(Color::Hex(0x141A2E));

    Node& title = Place(root, "Title", {0.5f, 0.62f}, {900, 220});
    Label(title, 150, Color::Hex(0xF4C653)).SetStyle(Platform::UI::FontStyle::Bold);
    title.AddComponent<Localization::RtlTmpLocalizer>(Localization::LocalizeTextMode::Dynamic)
        .SetDynamicText("GameTitle", "Zelk");

    Node& splash = Place(root, "Splash", {0.5f, 0.45f}, {600, 200});
    auto& splashImage =
        splash.AddComponent<Localization::LocalizationImage>(std::move(localization));

    Node& track = Place(root, "LoadingSlider", {0.5f, 0.18f}, {760, 28});
    track.AddComponent<Platform::UI::Image>().SetColor(Color::Hex(0x2A3150));
    Node& fill = track.CreateChild("Fill");
    fill.AddComponent<Platform::UI::Image>().SetColor(Color::Hex(0x3FBF7F));
    auto& slider = track.AddComponent<Platform::UI::Slider>();
    slider.SetInteractable(false);
    slider.SetFillRect(&fill);
    slider.SetValueWithoutNotify(0);

    Node& version = Place(root, "Version", {0.5f, 0.06f}, {900, 80});
    Label(version, 40, Color::Hex(0xB8BDD6));
    auto& versionText = version.AddComponent<Localization::RtlTmpLocalizer>(
        Localization::LocalizeTextMode::Dynamic);

    return {slider, versionText, splashImage};
}

} // namespace Foundation::Startup
