#pragma once
// The parts only the local seat has: the in-match menu (music, sounds, leave), the guide button
// that opens the rules cheat sheet, the announcement line on the bar and the watch-or-leave
// choice after the local player's elimination.

#include <functional>
#include <string>
#include <vector>

#include "controls/localseat/LocalSeatParts.hpp"
#include "platform/ui/Toggle.hpp"
#include "table/seats/ILocalPlayerView.hpp"

namespace Scenes::Environment::LocalPlayer {

class LocalSeatMenu : public virtual LocalSeatParts, public ILocalPlayerView {
public:
    Platform::Core::Event<>& LeaveButtonClicked() override { return _leaveButtonClicked; }
    Platform::Core::Event<bool>& MusicButtonClicked() override { return _musicButtonClicked; }
    Platform::Core::Event<bool>& SfxButtonClicked() override { return _sfxButtonClicked; }
    Platform::Core::Event<bool>& CardsMaximizationStateChanged() override {
        return _cardsMaximizationStateChanged;
    }
    void SetMenuToggles(bool musicMuted, bool soundMuted) override;
    void CloseMenu() override;
    void ClearActionBarAnnouncement() override;
    void ShowActionBarAnnouncement(const std::string& key) override;
    void SetRightButtonInteraction(bool interactable) override;
    Node* ActionBarContainer() override { return _actionBarContainer.Get(); }
    void DecideWatchOrLeaveGamePanel(std::function<void()> continued,
                                     std::function<void()> leaved) override;

    void OpenMenu();
    bool MenuOpeningState() const { return _menuOpeningState; }

    // Template references.
    ComponentRef<Platform::UI::Button> _rightButton;
    NodeRef _rightButtonNotice;
    NodeRef _menuPanel;
    ComponentRef<Platform::UI::Button> _menuButton;
    ComponentRef<Platform::UI::Button> _leaveButton;
    ComponentRef<Platform::UI::Text> _leaveButtonText;
    ComponentRef<Platform::UI::Toggle> _musicToggle;
    ComponentRef<Platform::UI::Toggle> _sfxToggle;
    ComponentRef<Platform::UI::Button> _closeMenuButton;

protected:
    // Binds the buttons and toggles, and sets the guide's notice and the leave button for
    // the room.
    void BindMenu();
    // The menu starts closed unless it was opened before the seat started.
    void StartMenu();
    void ReleaseMenu();

private:
    void OnMenuButtonClicked();
    void OnCloseMenuButtonClicked();
    void RightButtonClicked();

    Platform::Core::Event<> _leaveButtonClicked;
    Platform::Core::Event<bool> _musicButtonClicked, _sfxButtonClicked;
    bool _menuOpeningState = false;
    TweenPtr _menuAnimation;
    std::vector<std::function<void()>> _unbind;
};

} // namespace Scenes::Environment::LocalPlayer
