/*
 * Joins the three tabs into one page and passes their events to the presenter. Awake forwards each
 * tab's Selected through one TabSelected event, Inject makes the presenters over the view, and
 * ShowTab is the way back, setting panels and toggle sizes. Initialize and the two page events
 * tell the presenter when a visit begins and ends.
 */
#include "menu/friends/PwfView.hpp"

#include "platform/scene/Screen.hpp"
#include "menu/friends/PwfLook.hpp"

namespace Scenes::MainMenu::Friends {

using Platform::Scene::Node;
using Pwf::PwfTabType;

std::vector<Pwf::IPwfTab*> PwfView::Tabs() const {
    std::vector<Pwf::IPwfTab*> tabs;
    if (auto* t = _tabs.join.Get()) tabs.push_back(t);
    if (auto* t = _tabs.create.Get()) tabs.push_back(t);
    if (auto* t = _tabs.friends.Get()) tabs.push_back(t);
    return tabs;
}

void PwfView::Awake() {
    for (auto* tab : Tabs())
        _tabListeners.emplace_back(
            tab, tab->Selected().Add([this](PwfTabType type) { _tabSelected.Raise(type); }));
}

void PwfView::OnDestroy() {
    for (auto& [tab, id] : _tabListeners)
        tab->Selected().Remove(id);
    _tabListeners.clear();
    // The presenters go with the page; their pending work ends with the screen's closing.
    _page = {};
}

void PwfView::Inject(Platform::DI::Context& container) {
    PageController::Inject(container);
    // All three tabs are needed; if one is absent, _page stays empty and the refresher gets no
    // presenter.
    if (!_tabs.friends || !_tabs.create || !_tabs.join) return;
    _page = Pwf::MakePwfPage(container, GetNode().GetScene(), *this, _tabs);
    // Other parts of the menu (the leaderboard's mini profile) ask it for a fresh list.
    if (auto refresher = container.TryResolve<Pwf::PwfFriendsListRefresher>())
        refresher->Set(_page.presenter);
}

void PwfView::Initialize() {
    initialized = true;
    // Goes out as a tab's own selection would, so the listeners see no difference.
    _tabSelected.Raise(PwfTabType::FriendsList);
}

void PwfView::OnEnteredPage() { _pageSelected.Raise(); }

void PwfView::OnLeftPage() {
    // The join tab hears of the leaving before the page's Disabled listeners do.
    if (auto* join = _tabs.join.Get()) join->TabLeft().Raise();
    _disabled.Raise();
}

void PwfView::ShowTab(PwfTabType type) {
    for (auto* tab : Tabs()) {
        const bool active = tab->TabType() == type;
        tab->SetActive(active);
        tab->AnimateTabSize(active ? _selectedSize : _deselectedSize);
    }
    _currentTabType = type;
}

Platform::Scene::Template PwfView::MakeTemplate() {
    return [](Node& root) {
        root.Transform().Stretch();
        auto& view = root.AddComponent<PwfView>();
        view._tabs = Pwf::BuildPwfTabs(root);
    };
}

void InstallPwfPage(Platform::DI::Context& context) { Pwf::InstallPwf(context); }

} // namespace Scenes::MainMenu::Friends
