/*
 * Creates the loading screen's nodes under the given root and returns references to the three
 * widgets that change later: slider, version text and splash image. The other nodes get their
 * final look here.
 */
#include "foundation/startup/LoadingView.hpp"

#include "foundation/uikit/ViewKit.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::Startup {

using Platform::Render::Color;
using Platform::Scene::Node;

namespace Look = Foundation::UiKit::Look;
using Look::Place;

LoadingWidgets
BuildLoadingView(Node& root, std::shared_ptr<Localization::ILocalizationContainer> localization) {
    Node& background = root.CreateChild("Background");
    background.Transform().Stretch();
    background.AddComponent<Platform::UI::Image>().SetColor(Look::Colors::Page);

    Node& title = Place(root, "Title", {0.5f, 0.62f}, {900, 220});
    Look::Label(title, {.size = 150, .color = Look::Colors::Title, .bold = true})
        .SetDynamicText("GameTitle", "Zelk");

    Node& splash = Place(root, "Splash", {0.5f, 0.45f}, {600, 200});
    // The localization pointer is moved away here, so code added below must not use it.
    auto& splashImage =
        splash.AddComponent<Localization::LocalizationImage>(std::move(localization));

    Node& track = Place(root, "LoadingSlider", {0.5f, 0.18f}, {760, 28});
    track.AddComponent<Platform::UI::Image>().SetColor(Look::Colors::Field);
    Node& fill = track.CreateChild("Fill");
    fill.AddComponent<Platform::UI::Image>().SetColor(Color::Hex(0x3FBF7F));
    auto& slider = track.AddComponent<Platform::UI::Slider>();
    // The slider only displays progress; the player must not be able to drag it.
    slider.SetInteractable(false);
    slider.SetFillRect(&fill);
    // Sets the starting value without telling any listeners of a change.
    slider.SetValueWithoutNotify(0);

    // Tall enough for a line of Persian digits at the readable size.
    Node& version = Place(root, "Version", {0.5f, 0.06f}, {900, 100});
    auto& versionText =
        Look::Label(version, {.size = Look::Sizes::Smallest, .color = Look::Colors::Caption});

    // Filled by position, so the order must match the fields of LoadingWidgets.
    return {slider, versionText, splashImage};
}

} // namespace Foundation::Startup
