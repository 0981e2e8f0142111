#pragma once
// A player's wins, losses, trophies and league, on the own profile and on another player's
// mini profile. Numbers are written in the current language's digits.

#include <memory>
#include <string>

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Image.hpp"

namespace Dialogs::Concretes::Profile {

class AchievementsView final : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _trophyCountText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _winCountText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _loseCountText;
    Platform::Scene::NodeRef _leagueBadge;
    Platform::Scene::ComponentRef<Platform::UI::Image> _leagueIcon;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _leagueText;
    // Where the losses sit (hidden when a caller has no loss count to show).
    Platform::Scene::NodeRef _loseCell;

    void SetWinCount(int32_t count);
    void SetTrophyCount(int32_t count);
    void SetLoseCount(int32_t count);
    void SetLoseCountActive(bool active);
    // Shows the league badge with the name and the icon.
    void SetUpLeague(const std::string& leagueName,
                     std::shared_ptr<Platform::Render::Sprite> leagueIcon);

    // Three cells (trophies, wins, losses) over the league badge, `width` wide.
    static AchievementsView& Build(Platform::Scene::Node& parent, float width);
};

} // namespace Dialogs::Concretes::Profile
