#pragma once
// The play-with-friends page of the menu: the tab row and the friends, create and join tabs
// (menu/friends), shown from the bottom bar, the main page's trophy button and an app link's
// join code. Every visit starts on the friends tab; the page's presenter, made when the page
// gets its services, opens the selected tab's presenter and closes the one before.

#include <memory>

#include "menu/pages/PageController.hpp"
#include "menu/friends/PwfPresenter.hpp"

namespace Scenes::MainMenu::Friends {

class PwfView final : public PageController, public Pwf::IPwfView {
public:
    Pwf::PwfTabs _tabs;
    Platform::Render::Vector2 _deselectedSize{300, 120};
    Platform::Render::Vector2 _selectedSize{380, 120};

    PageType GetPageType() const override { return PageType::Pwf; }
    void Inject(Platform::DI::Context& container) override;
    void Initialize() override;
    void OnEnteredPage() override;
    void OnLeftPage() override;

    Pwf::PwfTabType CurrentTabType() const override { return _currentTabType; }
    Platform::Core::Event<Pwf::PwfTabType>& TabSelected() override { return _tabSelected; }
    Platform::Core::Event<>& PageSelected() override { return _pageSelected; }
    Platform::Core::Event<>& Disabled() override { return _disabled; }
    void ShowTab(Pwf::PwfTabType type) override;

    const Pwf::PwfPage& Page() const { return _page; }

    void Awake() override;
    void OnDestroy() override;

    // The whole page with its title and the three tabs.
    static Platform::Scene::Template MakeTemplate();

private:
    std::vector<Pwf::IPwfTab*> Tabs() const;

    Pwf::PwfTabType _currentTabType = Pwf::PwfTabType::None;
    Platform::Core::Event<Pwf::PwfTabType> _tabSelected;
    Platform::Core::Event<> _pageSelected;
    Platform::Core::Event<> _disabled;
    Pwf::PwfPage _page;
    std::vector<std::pair<Pwf::IPwfTab*, uint64_t>> _tabListeners;
};

// The page's bindings (its rows' factories and the search dialog); the menu's installer calls it.
void InstallPwfPage(Platform::DI::Context& context);

} // namespace Scenes::MainMenu::Friends
