/*
 * Switches one seat between a loading look and a player look by setting the alpha of two canvas
 * groups, without deactivating either. Those alphas are the only record of the state, and
 * ShowsUser reads it back from them. The spinner follows the component being enabled or disabled,
 * not the look, so it keeps turning unseen under a shown player.
 */
#include "rooms/waiting/MatchMakingTokenView.hpp"

#include "platform/async/Forget.hpp"
#include "platform/render/Color.hpp"
#include "platform/ui/Image.hpp"

namespace Scenes::GameRoom {

using Platform::Render::Color;
using namespace Platform::Scene;

// Calling this on a taken seat simply replaces the name and avatar.
void MatchMakingTokenView::ShowUser(const std::string& username,
                                    std::shared_ptr<Platform::Render::Sprite> avatar) {
    if (auto* unknown = _w.unknownPlayerTokenCanvasGroup.Get()) unknown->SetAlpha(0);
    if (auto* player = _w.playerTokenCanvasGroup.Get()) player->SetAlpha(1);
    if (auto* token = _w.playerTokenView.Get()) {
        token->SetUsernameText(username);
        token->SetAvatar(std::move(avatar));
    }
}

// The old name and avatar stay in the hidden token until the next ShowUser overwrites them.
void MatchMakingTokenView::ShowLoading() {
    if (auto* unknown = _w.unknownPlayerTokenCanvasGroup.Get()) unknown->SetAlpha(1);
    if (auto* player = _w.playerTokenCanvasGroup.Get()) player->SetAlpha(0);
}

bool MatchMakingTokenView::ShowsUser() const {
    auto* player = _w.playerTokenCanvasGroup.Get();
    // A missing player group counts as an empty seat.
    return player && player->Alpha() > 0;
}

void MatchMakingTokenView::OnEnable() {
    // OnEnable cannot wait for the rotation, so its task is let go; StopLoading is what ends it.
    if (auto* icon = _w.loadingIcon.Get()) Platform::Async::Forget(icon->StartRotation());
}

void MatchMakingTokenView::OnDisable() { StopLoading(); }

void MatchMakingTokenView::OnDestroy() { StopLoading(); }

void MatchMakingTokenView::StopLoading() {
    if (auto* icon = _w.loadingIcon.Get()) icon->StopRotation();
}

Platform::Scene::Template MatchMakingTokenView::MakeTemplate(Platform::Render::Vector2 size) {
    return [size](Node& root) {
        root.Transform().SetSizeDelta(size);

        Node& unknown = root.CreateChild("Unknown");
        unknown.Transform().Stretch();
        auto& unknownGroup = unknown.AddComponent<Platform::UI::CanvasGroup>();
        // With the default 220 by 270 this is min(220, 210) * 0.86 = 180.6, so the disc fits
        // whichever side is tighter.
        const float diameter = std::min(size.x, size.y - 60) * 0.86f;
        Node& seat = unknown.CreateChild("Seat");
        seat.Transform().SetAnchors({0.5f, 1}, {0.5f, 1});
        // The seat hangs from the top edge: for 180.6 the offset is -96.3, half the disc plus a
        // gap of 6.
        seat.Transform().SetAnchoredPosition({0, -(diameter / 2 + 6)});
        seat.Transform().SetSizeDelta({diameter, diameter});
        auto& disc = seat.AddComponent<Platform::UI::Image>();
        disc.SetShape(Platform::UI::ShapeKind::Circle);
        disc.SetColor(Color::Hex(0x232A45));
        disc.SetRaycastTarget(false);
        Node& icon = seat.CreateChild("LoadingIcon");
        icon.Transform().SetSizeDelta({diameter * 0.55f, diameter * 0.55f});
        auto& ring = icon.AddComponent<Platform::UI::Image>();
        ring.SetShape(Platform::UI::ShapeKind::Ring);
        ring.SetRingThickness(0.22f);
        ring.SetType(Platform::UI::ImageType::Filled);
        // The open part of the ring makes the turning visible; a full ring would look still.
        ring.SetFillAmount(0.7f);
        ring.SetColor(Color::Hex(0xF4C653));
        ring.SetRaycastTarget(false);
        auto& spinner = icon.AddComponent<Foundation::UiKit::LoadingIcon>();

        Node& player = Platform::Scene::Instantiate(
            Scenes::Environment::MakePlayerTokenTemplate(size), root, "Player");
        auto& playerGroup = *player.GetComponent<Platform::UI::CanvasGroup>();
        // A new seat starts in the loading look, with the player token present but transparent.
        playerGroup.SetAlpha(0);

        auto& view = root.AddComponent<MatchMakingTokenView>();
        view.SetWidgets({ComponentRef<Platform::UI::CanvasGroup>(unknownGroup),
                         ComponentRef<Foundation::UiKit::LoadingIcon>(spinner),
                         ComponentRef<Platform::UI::CanvasGroup>(playerGroup),
                         ComponentRef<Scenes::Environment::PlayerTokenView>(
                             player.GetComponent<Scenes::Environment::PlayerTokenView>())});
    };
}

} // namespace Scenes::GameRoom
