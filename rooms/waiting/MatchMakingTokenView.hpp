#pragma once
// One seat of the waiting view: a spinning loading icon while the seat is unknown, the player's
// name and avatar once somebody takes it.

#include <memory>
#include <string>

#include "foundation/uikit/LoadingIcon.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "table/overlay/PlayerTokenView.hpp"

namespace Scenes::GameRoom {

class MatchMakingTokenView final : public Platform::Scene::Component {
public:
    struct Widgets {
        Platform::Scene::ComponentRef<Platform::UI::CanvasGroup> unknownPlayerTokenCanvasGroup;
        Platform::Scene::ComponentRef<Foundation::UiKit::LoadingIcon> loadingIcon;
        Platform::Scene::ComponentRef<Platform::UI::CanvasGroup> playerTokenCanvasGroup;
        Platform::Scene::ComponentRef<Scenes::Environment::PlayerTokenView> playerTokenView;
    };
    void SetWidgets(Widgets widgets) { _w = std::move(widgets); }

    void ShowUser(const std::string& username, std::shared_ptr<Platform::Render::Sprite> avatar);
    void ShowLoading();
    bool ShowsUser() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // A round seat of `size` with its loading ring and a player token above it.
    static Platform::Scene::Template MakeTemplate(Platform::Render::Vector2 size = {220, 270});

private:
    void StopLoading();

    Widgets _w;
};

} // namespace Scenes::GameRoom
