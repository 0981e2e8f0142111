#pragma once
// The league information dialog: every league of the table as an item, the player's own
// highlighted, and the details (name, trophy range, trophies a win brings and a defeat costs)
// of the league tapped last. Taps take effect 200 ms after them and are accepted at most once
// per 200 ms.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "foundation/initdata/LeagueDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/Task.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/StaticEvent.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"

namespace Scenes::MainMenu::Leaderboard {

using Foundation::InitData::LeagueData;
using Foundation::InitData::LeagueDataContainer;

class LeagueInfoDialogModel final : public Foundation::Dialogs::DialogBaseModel {
public:
    LeagueInfoDialogModel(LeagueData yourLeagueData, std::optional<LeagueData> nextLeagueData,
                          std::shared_ptr<Foundation::Localization::ILocalizationContainer> texts,
                          std::shared_ptr<LeagueDataContainer> leagues)
        : YourLeagueData(std::move(yourLeagueData)), NextLeagueData(std::move(nextLeagueData)),
          LocalizationContainer(std::move(texts)), LeagueDataContainer(std::move(leagues)) {}
    LeagueData YourLeagueData;
    // None for the top league.
    std::optional<LeagueData> NextLeagueData;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> LocalizationContainer;
    std::shared_ptr<Foundation::InitData::LeagueDataContainer> LeagueDataContainer;
};

class LeagueInfoItem final : public Platform::Scene::Component {
public:
    LeagueData data;
    Platform::Scene::ComponentRef<Platform::UI::Button> button;
    Platform::Scene::NodeRef highlightGo;
    std::vector<Platform::Scene::ComponentRef<Platform::UI::Image>> highlightImages;
    Platform::Scene::ComponentRef<Platform::UI::Image> _icon;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _name;

    void Setup(const LeagueData& league);
    void EnableHighlight();
    void DisableHighlight();
    bool IsHighlighted() const { return _highlighted; }

    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t _clickListener = 0;
    bool _highlighted = false;
};

// The items report their taps here; the open information dialog listens.
struct OnLeagueInfoItemClicked
    : Platform::Core::StaticEvent<OnLeagueInfoItemClicked, LeagueInfoItem&> {};

class LeagueInfoDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    std::vector<Platform::Scene::ComponentRef<LeagueInfoItem>> leagueInfoItems;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> currentLeagueNameText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer>
        currentLeagueTrophyRangeText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer>
        currentLeagueTrophyPerWinText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer>
        currentLeagueTrophyPerLoseText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> leagueNameText;
    Platform::Scene::ComponentRef<Platform::UI::Button> closeButton;
    Platform::Scene::ComponentRef<Platform::UI::Image> leagueIcon;
    Platform::Scene::ComponentRef<Platform::UI::GridLayoutGroup> _grid;

    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _model;
    }
    void Initialize(std::shared_ptr<LeagueInfoDialogModel> model);
    void UpdateLeagueInfo(const LeagueData& data);
    // The league whose details are shown.
    int32_t ShownLeagueId() const { return _shownLeagueId; }

    void OnEnable() override;
    void OnDisable() override;

    // One item per league of a table of `leagueCount` leagues.
    static Platform::Scene::Template MakeTemplate(size_t leagueCount);

private:
    Platform::Async::Task<void> OnItemTapped(Platform::Scene::ComponentRef<LeagueInfoItem> item);
    void HighlightOnly(LeagueInfoItem& item);

    std::shared_ptr<LeagueInfoDialogModel> _model;
    bool isInCooldown = false;
    std::shared_ptr<Platform::Async::CancellationTokenSource> cts;
    uint64_t _tapListener = 0, _closeListener = 0;
    int32_t _shownLeagueId = 0;
};

} // namespace Scenes::MainMenu::Leaderboard
