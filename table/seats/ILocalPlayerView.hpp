#pragma once
// What the table's presenter asks of the local seat beyond the seat contract: its menu's
// buttons and toggles, the action bar's announcement line, the cards it maximises and where
// its action bar goes. The local controls' seat implements it; the placeholder local seat (a
// plain seat view) does not, and the presenter then skips these calls.

#include <functional>
#include <string>

#include "platform/core/Event.hpp"
#include "platform/scene/Node.hpp"

namespace Scenes::Environment {

class ILocalPlayerView {
public:
    virtual ~ILocalPlayerView() = default;
    virtual Platform::Core::Event<>& LeaveButtonClicked() = 0;
    // Raised with the toggle's new state (on means muted).
    virtual Platform::Core::Event<bool>& MusicButtonClicked() = 0;
    virtual Platform::Core::Event<bool>& SfxButtonClicked() = 0;
    virtual Platform::Core::Event<bool>& CardsMaximizationStateChanged() = 0;
    // Sets the menu's two toggles without raising their events.
    virtual void SetMenuToggles(bool musicMuted, bool soundMuted) = 0;
    virtual void CloseMenu() = 0;
    virtual void ClearActionBarAnnouncement() = 0;
    // A localization key shown on the action bar ("Wait").
    virtual void ShowActionBarAnnouncement(const std::string& key) = 0;
    // The guide button that opens the cheat sheet.
    virtual void SetRightButtonInteraction(bool interactable) = 0;
    // Where the seat's action bar goes.
    virtual Platform::Scene::Node* ActionBarContainer() = 0;
    // The eliminated local player chooses to watch the rest of the match or to leave.
    virtual void DecideWatchOrLeaveGamePanel(std::function<void()> continued,
                                             std::function<void()> leaved) = 0;
};

} // namespace Scenes::Environment
