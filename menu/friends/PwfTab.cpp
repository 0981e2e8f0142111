/*
 * Ties a toggle to a panel in both directions: a toggle turned on raises the tab's type, and the
 * page answers through SetActive and AnimateTabSize. The toggle listener added in Awake is taken
 * off in OnDestroy, and _toggleSequence keeps the running resize so it can be stopped.
 */
#include "menu/friends/PwfTab.hpp"

#include "platform/async/Forget.hpp"
#include "platform/tween/Shortcuts.hpp"

namespace Scenes::Pwf {

using Platform::Render::Vector2;

void PwfTabView::Awake() {
    auto* toggle = _tabToggle.Get();
    if (!toggle) return;
    _tabLayoutElement = toggle->GetNode().GetComponent<Platform::UI::LayoutElement>();
    _toggleListener = toggle->OnValueChanged().Add([this](bool on) { TabButtonClicked(on); });
}

void PwfTabView::OnDestroy() {
    if (_toggleSequence) _toggleSequence->Kill();
    if (auto* toggle = _tabToggle.Get(); toggle && _toggleListener)
        toggle->OnValueChanged().Remove(_toggleListener);
}

void PwfTabView::TabButtonClicked(bool isOn) {
    if (isOn) _selected.Raise(TabType());
}

void PwfTabView::SetActive(bool active) {
    if (auto* panel = _viewPanel.Get()) panel->SetActive(active);
    // Set without notice, because a notifying change would run TabButtonClicked and raise the
    // selection a second time.
    if (auto* toggle = _tabToggle.Get(); active && toggle && !toggle->IsOn())
        toggle->SetIsOnWithoutNotify(true);
}

bool PwfTabView::IsPanelShown() const {
    auto* panel = _viewPanel.Get();
    return panel && panel->ActiveSelf();
}

Platform::Tween::TweenPtr PwfTabView::AnimateTabSize(Vector2 size) {
    // A resize still running is killed first, or two tweens would set the same minimum size.
    if (_toggleSequence) _toggleSequence->Kill();
    auto* element = _tabLayoutElement.Get();
    if (!element) return nullptr;
    _toggleSequence = Platform::Tween::DOMinSize(*element, size, TabSizeSeconds);
    return _toggleSequence;
}

void ShowTabLoading(Platform::Scene::ComponentRef<Foundation::UiKit::LoadingIcon>& icon) {
    if (auto* i = icon.Get()) Platform::Async::Forget(i->StartRotation());
}

void HideTabLoading(Platform::Scene::ComponentRef<Foundation::UiKit::LoadingIcon>& icon) {
    if (auto* i = icon.Get()) {
        i->StopRotation();
        i->GetNode().SetActive(false);
    }
}

} // namespace Scenes::Pwf
