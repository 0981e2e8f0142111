#pragma once
// A player's token on the centre overlay: avatar, name, a turn-holder and a target indicator
// (shown and hidden through the image's enabled flag; their objects stay active), moves and
// fades. The target bar's tokens and the matchmaking slots use it too. Names come from users:
// they are shown as typed, never read as markup.

#include <functional>
#include <memory>
#include <string>

#include "foundation/uikit/AvatarView.hpp"
#include "foundation/uikit/Fadable.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::Environment {

class PlayerTokenView : public Foundation::UiKit::DoTweenFadable,
                        public Foundation::UiKit::IAvatarView {
public:
    using Callback = std::function<void()>;

    void SetUsernameText(const std::string& text);
    void SetAvatar(std::shared_ptr<Platform::Render::Sprite> avatar) override;
    void SetAvatarToDefault();
    // True first hides the other indicator.
    void SetActiveTurnIndicator(bool status);
    void SetActiveTargetIndicator(bool status);
    Platform::Tween::TweenPtr MovePlayerTokenView(Platform::Render::Vector2 targetPosition,
                                                  float duration);
    void SetPosition(Platform::Render::Vector2 targetPosition);
    Platform::Scene::RectTransform& GetRectTransform() { return GetNode().Transform(); }
    // Scale to 1 (0.3 s, out-quad), then the fade in (0.3 s after a 0.3 s delay); both play by
    // themselves. `onComplete` runs when the fade ends.
    void AnimateShowing(Callback onComplete = {});
    // Scale to 0 (0.3 s, in-quad) while fading out.
    void AnimateHiding(Callback onComplete = {});
    // The group's alpha to 1 (out-quad).
    Platform::Tween::TweenPtr FadeIn(float duration, Callback onComplete = {}) override;
    // The group's alpha to 0.3, not 0: a faded token stays dimly visible (in-quad).
    Platform::Tween::TweenPtr FadeOut(float duration, Callback onComplete = {}) override;

    bool TurnIndicatorShown() const;
    bool TargetIndicatorShown() const;
    const std::string& Username() const;

    // Template references (and the fading base's canvas group).
    Platform::Scene::ComponentRef<Platform::UI::Image> _avatarImage;
    std::shared_ptr<Platform::Render::Sprite> _defaultAvatar;
    Platform::Scene::ComponentRef<Platform::UI::Image> _turnHolderIndicator;
    Platform::Scene::ComponentRef<Platform::UI::Image> _targetIndicator;
    Platform::Scene::ComponentRef<Platform::UI::Text> _usernameText;
};

// The table's PlayerToken signal: the target bar fires it with the token the local player
// tapped; the announcement view keeps the token for the overlay.
struct PlayerTokenSelected {
    Platform::Scene::ComponentRef<PlayerTokenView> Token;
};

// A token of `size` (the avatar takes the upper part, the name the band below it).
Platform::Scene::Template MakePlayerTokenTemplate(Platform::Render::Vector2 size = {200, 250});
// The same parts under `root` for a token view of a derived kind (the target bar's).
void BuildPlayerToken(Platform::Scene::Node& root, Platform::Render::Vector2 size,
                      PlayerTokenView& token);

} // namespace Scenes::Environment
