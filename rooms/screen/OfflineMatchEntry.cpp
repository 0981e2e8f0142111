/*
 * Adds one button to the menu whose click loads the game room with an offline, classic
 * configuration.
 */
#include "rooms/screen/OfflineMatchEntry.hpp"

#include "contracts/rooms/GameRoomBindings.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "platform/render/Color.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::GameRoom {

void AddOfflineMatchButton(Platform::Scene::Screen& menu) {
    using Platform::Render::Color;
    // The click handler captures this shared pointer, so the controller stays alive as long as the
    // handler does.
    auto scenes = menu.Context().Resolve<Foundation::SceneControl::ScenesController>();
    auto& node = menu.Root().CreateChild("OfflineMatchButton");
    // Both anchors are the same point, so the size delta below is the button's real size, 560 by
    // 150. The corner value 75 is half that height, which rounds the ends into half circles.
    node.Transform().SetAnchors({0.5f, 0.45f}, {0.5f, 0.45f});
    node.Transform().SetSizeDelta({560, 150});
    node.AddComponent<Platform::UI::Image>().SetShape(Platform::UI::ShapeKind::RoundedRectangle,
                                                      75);
    node.GetComponent<Platform::UI::Image>()->SetColor(Color::Hex(0xF4C653));
    auto& button = node.AddComponent<Platform::UI::Button>();
    auto& label = node.CreateChild("Text");
    label.Transform().Stretch();
    auto& text = label.AddComponent<Platform::UI::Text>();
    text.SetFontSize(60);
    text.SetStyle(Platform::UI::FontStyle::Bold);
    text.SetColor(Color::Hex(0x141A2E));
    text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
    label.AddComponent<Foundation::Localization::RtlTmpLocalizer>(
        Foundation::Localization::LocalizeTextMode::Constant, "OfflineMatchButton");
    // The configuration is made inside the handler, so each click passes a new one. NoTimeout
    // keeps MatchMakingView from starting a countdown.
    button.OnClick().Add([scenes] {
        scenes->LoadScene(Foundation::SceneControl::SceneType::GameRoom,
                          GameRoomBindings(std::make_shared<NormalRoomConfig>(
                              RoomType::Offline, NormalRoomConfig::NoTimeout,
                              NormalRoomConfig::NoRoomId, RoomMode::Classic)));
    });
}

} // namespace Scenes::GameRoom
