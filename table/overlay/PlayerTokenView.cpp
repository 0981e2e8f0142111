/*
 * Builds a player's token out of scene nodes and then drives its look. BuildPlayerToken creates
 * the parts and stores references to them in the view; the setters, getters and fades work through
 * those references, so the build has to come first. Where a part's reference gives null, the
 * setters do nothing and the getters answer false or an empty name, while the fades throw.
 * Movement and scale act on the token's own node and fading on its canvas group, so a scale and a
 * fade can run side by side.
 */
#include "table/overlay/PlayerTokenView.hpp"

#include "foundation/uikit/ViewKit.hpp"
#include "table/cards/TableText.hpp"

#include "platform/render/Art.hpp"
#include "platform/tween/Shortcuts.hpp"

namespace Scenes::Environment {

using namespace Platform;
using namespace Platform::Scene;
namespace Look = Foundation::UiKit::Look;

void PlayerTokenView::SetUsernameText(const std::string& text) {
    if (auto* name = _usernameText.Get()) name->SetText(text);
}

void PlayerTokenView::SetAvatar(std::shared_ptr<Render::Sprite> avatar) {
    if (auto* image = _avatarImage.Get()) image->SetSprite(std::move(avatar));
}

void PlayerTokenView::SetAvatarToDefault() { SetAvatar(_defaultAvatar); }

void PlayerTokenView::SetActiveTurnIndicator(bool status) {
    // Only switching on touches the other indicator. Switching off leaves it alone, so ending a
    // turn mark does not wipe a target mark set in the meantime.
    if (status)
        if (auto* target = _targetIndicator.Get()) target->SetEnabled(false);
    if (auto* turn = _turnHolderIndicator.Get()) turn->SetEnabled(status);
}

void PlayerTokenView::SetActiveTargetIndicator(bool status) {
    if (status)
        if (auto* turn = _turnHolderIndicator.Get()) turn->SetEnabled(false);
    if (auto* target = _targetIndicator.Get()) target->SetEnabled(status);
}

bool PlayerTokenView::TurnIndicatorShown() const {
    auto* turn = _turnHolderIndicator.Get();
    return turn && turn->Enabled();
}

bool PlayerTokenView::TargetIndicatorShown() const {
    auto* target = _targetIndicator.Get();
    return target && target->Enabled();
}

const std::string& PlayerTokenView::Username() const {
    // The result is a reference, so the fallback has to outlive the call; a plain local would
    // dangle.
    static const std::string empty;
    auto* name = _usernameText.Get();
    return name ? name->GetText() : empty;
}

Tween::TweenPtr PlayerTokenView::MovePlayerTokenView(Render::Vector2 targetPosition,
                                                     float duration) {
    return Tween::DOMove(GetNode(), targetPosition, duration);
}

void PlayerTokenView::SetPosition(Render::Vector2 targetPosition) {
    GetNode().Transform().SetPosition(targetPosition);
}

void PlayerTokenView::AnimateShowing(Callback onComplete) {
    Tween::DOScale(GetNode(), 1.0f, 0.3f)->SetEase(Tween::Ease::OutQuad);
    // The callback hangs on the fade and so comes 0.6 s after the call: 0.3 s of delay while the
    // token grows, then 0.3 s of fading.
    FadeIn(0.3f, std::move(onComplete))->SetDelay(0.3f);
}

void PlayerTokenView::AnimateHiding(Callback onComplete) {
    Tween::DOScale(GetNode(), 0.0f, 0.3f)->SetEase(Tween::Ease::InQuad);
    // The fade stops at 0.3, so it is the scale of 0 that makes the token vanish. Both take 0.3 s,
    // which puts the callback at the end of the shrinking too.
    FadeOut(0.3f, std::move(onComplete));
}

namespace {

Tween::TweenPtr FadeGroup(const ComponentRef<UI::CanvasGroup>& ref, float alpha, Tween::Ease ease,
                          float duration, PlayerTokenView::Callback onComplete) {
    auto* group = ref.Get();
    // Callers use the returned tween at once, as AnimateShowing does for its delay, so a null
    // result would not do here.
    if (!group) throw std::logic_error("the token has no canvas group");
    auto tween = Tween::DOFade(*group, alpha, duration);
    tween->SetEase(ease);
    // An empty function is not attached, because calling one throws.
    if (onComplete) tween->OnComplete(std::move(onComplete));
    return tween;
}

} // namespace

Tween::TweenPtr PlayerTokenView::FadeIn(float duration, Callback onComplete) {
    return FadeGroup(_canvasGroup, 1.0f, Tween::Ease::OutQuad, duration, std::move(onComplete));
}

Tween::TweenPtr PlayerTokenView::FadeOut(float duration, Callback onComplete) {
    return FadeGroup(_canvasGroup, 0.3f, Tween::Ease::InQuad, duration, std::move(onComplete));
}

Scene::Template MakePlayerTokenTemplate(Render::Vector2 size) {
    return
        [size](Node& root) { BuildPlayerToken(root, size, root.AddComponent<PlayerTokenView>()); };
}

void BuildPlayerToken(Node& root, Render::Vector2 size, PlayerTokenView& token) {
    {
        root.Transform().SetSizeDelta(size);
        auto& group = root.AddComponent<UI::CanvasGroup>();
        // Keeps 60 of the height for the name and takes 0.86 of what fits. For 200 by 250 that is
        // min(200, 190) * 0.86 = 163.4, with rings of 185.4. Rings and avatar share the offset of
        // -87.7, which keeps them concentric.
        const float avatar = std::min(size.x, size.y - 60) * 0.86f;
        auto ring = [&](const char* name, float diameter, Render::Color color) -> UI::Image& {
            Node& node =
                Look::Box(root, name, {0.5f, 1}, {0, -(avatar / 2 + 6)}, {diameter, diameter});
            auto& image = Look::Ring(node, color, 0.12f);
            image.SetEnabled(false);
            return image;
        };
        auto& turn = ring("TurnHolderIndicator", avatar + 22, Render::Color::Hex(0xF4D03F));
        auto& target = ring("TargetIndicator", avatar + 22, Render::Color::Hex(0xE74C3C));
        Node& avatarNode =
            Look::Box(root, "Avatar", {0.5f, 1}, {0, -(avatar / 2 + 6)}, {avatar, avatar});
        auto& avatarImage = avatarNode.AddComponent<UI::Image>();
        avatarImage.SetSprite(Render::Art::Avatar(0));
        avatarImage.SetPreserveAspect(true);
        Node& nameNode = root.CreateChild("Username");
        // The anchors span the token's width, so the 60 set below is added to it: a token of 200
        // gets a name box of 260.
        nameNode.Transform().SetAnchors({0, 0}, {1, 0});
        nameNode.Transform().SetPivot({0.5f, 0});
        // The name at the readable size, a little wider than the token, in the language's
        // direction; only a long name shrinks, as far as it stays readable, on its one line, and
        // then ends in an ellipsis.
        nameNode.Transform().SetSizeDelta({60, TableText::LineHeight(TableText::kReadable + 2)});
        auto& name = Look::NameText(nameNode, TableText::kReadable + 2, TableText::kSmallestName);
        name.SetWordWrap(false);
        token._canvasGroup = ComponentRef<UI::CanvasGroup>(group);
        token._avatarImage = ComponentRef<UI::Image>(avatarImage);
        // SetAvatarToDefault goes back to this sprite, the same picture the image starts with.
        token._defaultAvatar = Render::Art::Avatar(0);
        token._turnHolderIndicator = ComponentRef<UI::Image>(turn);
        token._targetIndicator = ComponentRef<UI::Image>(target);
        token._usernameText = ComponentRef<UI::Text>(name);
    }
}

} // namespace Scenes::Environment
