#pragma once
// A tab of the friends page: its toggle in the page's tab row and its panel. Turning the toggle
// on raises Selected with the tab's type; the page shows the panel of the selected tab and grows
// its toggle. The three tab views derive from PwfTabView.

#include <memory>

#include "foundation/uikit/LoadingIcon.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Component.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Toggle.hpp"
#include "menu/friends/PwfModels.hpp"

namespace Scenes::Pwf {

class IPwfTab {
public:
    virtual ~IPwfTab() = default;
    virtual PwfTabType TabType() const = 0;
    virtual Platform::Core::Event<PwfTabType>& Selected() = 0;
    virtual void SetActive(bool active) = 0;
    virtual Platform::Tween::TweenPtr AnimateTabSize(Platform::Render::Vector2 size) = 0;
};

class PwfTabView : public Platform::Scene::Component, public IPwfTab {
public:
    static constexpr float TabSizeSeconds = 0.2f;

    Platform::Scene::ComponentRef<Platform::UI::Toggle> _tabToggle;
    Platform::Scene::NodeRef _viewPanel;

    Platform::Core::Event<PwfTabType>& Selected() override { return _selected; }
    void SetActive(bool active) override;
    Platform::Tween::TweenPtr AnimateTabSize(Platform::Render::Vector2 size) override;
    bool IsPanelShown() const;

    void Awake() override;
    void OnDestroy() override;

protected:
    // Every change of the toggle (the join tab also clears its badge here).
    virtual void TabButtonClicked(bool isOn);

private:
    Platform::Core::Event<PwfTabType> _selected;
    Platform::Scene::ComponentRef<Platform::UI::LayoutElement> _tabLayoutElement;
    Platform::Tween::TweenPtr _toggleSequence;
    uint64_t _toggleListener = 0;
};

// A tab's loading icon turns while its request runs and hides when the request ends.
void ShowTabLoading(Platform::Scene::ComponentRef<Foundation::UiKit::LoadingIcon>& icon);
void HideTabLoading(Platform::Scene::ComponentRef<Foundation::UiKit::LoadingIcon>& icon);

} // namespace Scenes::Pwf
