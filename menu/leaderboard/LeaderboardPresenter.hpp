#pragma once
// Opens a leaderboard dialog, global or league, and drives it: fetches the leaderboard (the
// global one over REST, the league one over the event socket) at most once per 10 seconds per
// kind, turns the entries into rows, gives the dialog the local player's pinned row, answers
// the arrows, takes a local player who is not in the top list to their own neighbourhood (the
// around page, reached by a one-second fake scroll over 50 filler rows), and opens another
// player's mini profile from a row's "Show profile" bubble.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/facade/GameApi.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "menu/leaderboard/LeaderboardDialogs.hpp"
#include "menudialogs/profile/MiniProfile.hpp"
#include "menudialogs/profile/ProfileServices.hpp"
#include "platform/async/GameClock.hpp"
#include "platform/async/Task.hpp"
#include "platform/di/Context.hpp"
#include "platform/ui/RecyclingList.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "wire/records/MatchRecords.hpp"

namespace Scenes::MainMenu::Leaderboard {

class LeaderboardPresenter final : public Platform::UI::IRecyclingListDataSource,
                                   public std::enable_shared_from_this<LeaderboardPresenter> {
public:
    using UtcClock = std::function<Platform::Async::UtcTimePoint()>;
    static constexpr int FillerRows = 50;

    LeaderboardPresenter(
        std::shared_ptr<Foundation::InitData::ClientInitDataContainer> dataContainer,
        Dialogs::Concretes::Profile::LazyDialogs dialogsController,
        std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer,
        std::shared_ptr<Network::Game::GameApi> gameApi,
        std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter,
        std::shared_ptr<Dialogs::Concretes::Profile::MiniProfileDialogPresenter> miniProfile,
        std::shared_ptr<Network::Socket::IServerServices> serverServices, UtcClock utcNow = {});
    ~LeaderboardPresenter() override;

    void ShowDialog(bool leagueLeaderboard);
    // The friends page's list is reloaded after a friend was added from a mini profile.
    void SetFriendsListRefresher(std::function<void()> refresh) {
        _refreshFriendsList = std::move(refresh);
    }

    int GetNumberOfCells(Platform::UI::RecyclingList& list) override;
    float GetCellViewSize(Platform::UI::RecyclingList& list, int dataIndex) override;
    Platform::Scene::Node& GetCellView(Platform::UI::RecyclingList& list, int dataIndex,
                                       int cellIndex) override;

    // The dialog's events.
    void DownButtonClicked();
    void TopButtonClicked();
    void LocalLeaderboardItemClicked();
    Platform::Async::Task<void> UserMiniProfileRequested(std::string userId);

    Platform::Async::Task<void> GetLeaderboard(bool leagueLeaderboard);
    void CreateLeaderboardItems();
    Platform::Async::Task<void> CreateLocalPlayerItemAndItemsAroundIt();

    LeaderboardDialogBase* Dialog() const { return _leaderboardDialog.Get(); }
    const std::vector<LeaderboardItemModelPtr>& ShownRows() const {
        return _allLeaderboardItemModels;
    }
    bool HasFillers() const { return !_fakeLeaderboardItemModels.empty(); }
    // The task of the last opening (fetch and rows).
    const Platform::Async::Task<void>& Opening() const { return _opening; }
    const Platform::Async::Task<void>& AroundPage() const { return _around; }

private:
    struct Cache {
        std::optional<NetworkAdapter::Entities::Leaderboard> leaderboard;
        Platform::Async::UtcTimePoint fetchedAt = Platform::Async::UtcTimePoint::min();
        bool isLocalPlayerInTopUsers = false;
    };
    Platform::Async::Task<void> Open(bool leagueLeaderboard);
    LeaderboardItemModelPtr Row(const NetworkAdapter::Entities::LeadboardUser& user,
                                bool isSpecial) const;
    void TrySwapLocalItemWithItemWithTheSameTrophy(std::vector<LeaderboardItemModelPtr>& rows);
    void RowPressed(const LeaderboardItemModelPtr& model, Platform::Scene::NodeRef row,
                    Platform::Render::Vector2 position);
    // The failure dialog over the board `dialog`; only logged when that board has been closed.
    void ShowFailure(const Platform::Scene::ComponentRef<LeaderboardDialogBase>& dialog,
                     const char* what);
    void ShowOffline();
    void Subscribe(LeaderboardDialogBase& dialog);
    Platform::Async::UtcTimePoint Now() const;
    // A socket call with the dialog's spinner turning while it runs.
    template <typename T, typename F>
    Platform::Async::Task<Network::Socket::Result<T>> Ask(F call) {
        if (auto* dialog = _leaderboardDialog.Get()) dialog->ShowLoading();
        Network::Socket::Result<T> result;
        if (_serverServices) {
            auto request = call(*_serverServices);
            result = co_await request;
        } else {
            result.Error = "no server";
        }
        if (auto* dialog = _leaderboardDialog.Get()) dialog->HideLoading();
        co_return result;
    }
    Cache& Current() { return _caches[_leagueShown ? 1 : 0]; }

    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _dataContainer;
    Dialogs::Concretes::Profile::LazyDialogs _dialogsController;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Network::Game::GameApi> _gameApi;
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _idSpriteGetter;
    std::shared_ptr<Dialogs::Concretes::Profile::MiniProfileDialogPresenter>
        _miniProfileDialogPresenter;
    std::shared_ptr<Network::Socket::IServerServices> _serverServices;
    UtcClock _utcNow;
    std::function<void()> _refreshFriendsList;

    // One cache per kind (global, league): a kind is never shown another kind's rows.
    std::array<Cache, 2> _caches;
    bool _leagueShown = false;
    static constexpr std::chrono::seconds _cooldownDuration{10};
    LeaderboardItemModelPtr _localPlayerModel;
    std::string _showProfileText;
    Platform::Scene::ComponentRef<LeaderboardDialogBase> _leaderboardDialog;
    std::vector<LeaderboardItemModelPtr> _topLeaderboardItemModels;
    std::vector<LeaderboardItemModelPtr> _fakeLeaderboardItemModels;
    std::vector<LeaderboardItemModelPtr> _aroundLocalUserLeaderboardItemModelsAndItself;
    std::vector<LeaderboardItemModelPtr> _allLeaderboardItemModels;
    bool _rowsBuilt = false;
    uint64_t _friendAddedListener = 0;
    Platform::Async::Task<void> _opening;
    Platform::Async::Task<void> _around;
};

// Binds the presenter (one per menu screen) and adds both dialogs and the league information
// dialog to the menu's dialogs.
void InstallLeaderboard(Platform::DI::Context& context);

} // namespace Scenes::MainMenu::Leaderboard
