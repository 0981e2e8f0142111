#pragma once
// The friends page's presenter: opens the presenter of the selected tab and closes the one
// before, brings a join code that came by app link into the join tab, and lets other parts of
// the menu ask for a fresh friend list. The page view (a menu page) implements IPwfView.

#include <memory>
#include <vector>

#include "platform/core/Event.hpp"
#include "platform/scene/Screen.hpp"
#include "menu/friends/PwfCreateGame.hpp"
#include "menu/friends/PwfFriendsList.hpp"
#include "menu/friends/PwfJoinGame.hpp"

namespace Scenes::Pwf {

class IPwfView {
public:
    virtual ~IPwfView() = default;
    virtual PwfTabType CurrentTabType() const = 0;
    virtual Platform::Core::Event<PwfTabType>& TabSelected() = 0;
    virtual Platform::Core::Event<>& PageSelected() = 0;
    virtual Platform::Core::Event<>& Disabled() = 0;
    virtual void ShowTab(PwfTabType type) = 0;
};

class PwfPresenter {
public:
    PwfPresenter(IPwfView& pwfView, std::shared_ptr<PwfFriendsListPresenterBase> friendsList,
                 std::shared_ptr<PwfCreateGamePresenterBase> createGame,
                 std::shared_ptr<PwfJoinGamePresenterBase> joinGame);
    ~PwfPresenter();
    PwfPresenter(const PwfPresenter&) = delete;
    PwfPresenter& operator=(const PwfPresenter&) = delete;

    // After a friend was added elsewhere (another player's profile): both lists reload.
    void RefreshFriendsList();
    void Dispose();
    void OnTabChanged(PwfTabType tabType);

private:
    void PwfViewOnPageSelected();

    IPwfView& _pwfView;
    std::shared_ptr<PwfFriendsListPresenterBase> _pwfFriendsListPresenter;
    std::shared_ptr<PwfCreateGamePresenterBase> _pwfCreateGamePresenter;
    std::shared_ptr<PwfJoinGamePresenterBase> _pwfJoinGamePresenter;
    std::vector<PwfFriendsAccessor*> _friendsAccessors;
    PwfTabType _currentDisposableTab = PwfTabType::None;
    uint64_t _tabListener = 0, _pageListener = 0, _disabledListener = 0;
};

// What other parts of the menu resolve to reload the friend list: bound by InstallPwf, given
// the page's presenter once the page has it (the page may also be gone first).
class PwfFriendsListRefresher {
public:
    void Set(std::weak_ptr<PwfPresenter> presenter) { _presenter = std::move(presenter); }
    void RefreshFriendsList() const {
        if (auto p = _presenter.lock()) p->RefreshFriendsList();
    }

private:
    std::weak_ptr<PwfPresenter> _presenter;
};

// The three tab views of a page, as BuildPwfTabs made them.
struct PwfTabs {
    Platform::Scene::ComponentRef<ZelkPwfJoinGameView> join;
    Platform::Scene::ComponentRef<ZelkPwfCreateGameView> create;
    Platform::Scene::ComponentRef<ZelkPwfFriendView> friends;
};

// Under `page`: the row of the three tab toggles (friends, create, join; mirrored in Persian)
// and the three panels below it.
PwfTabs BuildPwfTabs(Platform::Scene::Node& page);

// The row factories, and the search dialog for the menu's dialog factory.
void InstallPwf(Platform::DI::Context& context);

// The friends service, the three tab presenters and the page presenter over the page's views,
// with the screen's services and closing token.
struct PwfPage {
    std::shared_ptr<PwfFriendsPresenter> friendsService;
    std::shared_ptr<PwfFriendsListPresenter> friendsList;
    std::shared_ptr<PwfCreateGamePresenter> createGame;
    std::shared_ptr<PwfJoinGamePresenter> joinGame;
    std::shared_ptr<PwfPresenter> presenter;
};
PwfPage MakePwfPage(Platform::DI::Context& context, Platform::Scene::Screen* screen, IPwfView& view,
                    const PwfTabs& tabs);

} // namespace Scenes::Pwf
