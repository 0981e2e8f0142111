/*
 * Runs the in-match menu and the few bar actions that belong to the local seat alone. Binding
 * wires the controls and stores an undo for each handler, and release runs those undos.
 * `_menuOpeningState` decides whether the menu button opens or closes, and both slides share
 * `_menuAnimation`, so starting one stops the other. Clicks on leave, music and sounds go out as
 * events, while the guide button acts here through the seat's services.
 */
#include "controls/localseat/LocalSeatMenu.hpp"

#include "foundation/analytics/Analytics.hpp"
#include "foundation/dialogs/DialogModels.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/tween/Shortcuts.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;
using Foundation::Settings::ClientOfflineDataContainer;

void LocalSeatMenu::BindMenu() {
    auto bind = [this](ComponentRef<UI::Button>& ref, std::function<void()> action) {
        if (auto* button = ref.Get()) {
            // Earlier click handlers go first, so binding a second time does not make one click
            // act twice.
            button->OnClick().RemoveAll();
            auto id = button->OnClick().Add(std::move(action));
            // The undo looks the button up again when it runs, so a button destroyed before
            // release is skipped.
            _unbind.push_back([ref, id] {
                if (auto* b = ref.Get()) b->OnClick().Remove(id);
            });
        }
    };
    bind(_menuButton, [this] { OnMenuButtonClicked(); });
    bind(_closeMenuButton, [this] { OnCloseMenuButtonClicked(); });
    bind(_leaveButton, [this] { _leaveButtonClicked.Raise(); });
    bind(_rightButton, [this] { RightButtonClicked(); });
    for (auto [ref, event] :
         {std::pair{_musicToggle, &_musicButtonClicked}, std::pair{_sfxToggle, &_sfxButtonClicked}})
        if (auto* toggle = ref.Get()) {
            // The handler keeps a raw pointer to an event of this object, so ReleaseMenu must
            // remove it before the object goes.
            auto id = toggle->OnValueChanged().Add([event](bool value) { event->Raise(value); });
            _unbind.push_back([ref, id] {
                if (auto* t = ref.Get()) t->OnValueChanged().Remove(id);
            });
        }
    const bool tutorial = _s.roomType == Scenes::GameRoom::RoomType::Tutorial;
    if (auto* notice = _rightButtonNotice.Get())
        notice->SetActive(!tutorial && !ClientOfflineDataContainer::GuideButtonClickedOnce());
    // In the new tutorial the player may not leave.
    const bool newTutorial =
        tutorial && _s.dataContainer && _s.dataContainer->TutorialAOrBType == 1;
    if (auto* leave = _leaveButton.Get()) leave->SetInteractable(!newTutorial);
    // A leave button that cannot leave looks so: its caption dims with its plate.
    if (auto* text = _leaveButtonText.Get()) {
        // Only the alpha changes, and it is set both ways, so binding again for another room
        // brings a dimmed caption back to full strength.
        auto color = text->GetColor();
        color.a = newTutorial ? 0.4f : 1.f;
        text->SetColor(color);
    }
}

void LocalSeatMenu::StartMenu() {
    if (auto* close = _closeMenuButton.Get()) close->GetNode().SetActive(false);
    if (auto* menu = _menuPanel.Get(); menu && !_menuOpeningState) menu->SetActive(false);
}

void LocalSeatMenu::ReleaseMenu() {
    for (auto& unbind : _unbind)
        unbind();
    _unbind.clear();
    // Stops a slide in progress so that it does not go on moving the panel after release.
    if (_menuAnimation) _menuAnimation->Kill();
}

void LocalSeatMenu::SetMenuToggles(bool musicMuted, bool soundMuted) {
    // Set without notifying: a notification would raise the button events, as if the player had
    // tapped. On means muted.
    if (auto* toggle = _musicToggle.Get()) toggle->SetIsOnWithoutNotify(musicMuted);
    if (auto* toggle = _sfxToggle.Get()) toggle->SetIsOnWithoutNotify(soundMuted);
}

void LocalSeatMenu::OpenMenu() {
    // A closing slide still running would hide the panel at its end, after it had been opened
    // again, so it is stopped first.
    if (_menuAnimation) _menuAnimation->Kill();
    _menuOpeningState = true;
    if (auto* menu = _menuPanel.Get()) {
        menu->SetActive(true);
        _menuAnimation = Tween::DOAnchorPosY(*menu, 0, 0.5f);
    }
}

void LocalSeatMenu::CloseMenu() {
    if (_menuAnimation) _menuAnimation->Kill();
    // The state flips when the slide starts, not when it ends, so a click halfway through reverses
    // the menu.
    _menuOpeningState = false;
    if (auto* menu = _menuPanel.Get()) {
        _menuAnimation = Tween::DOAnchorPosY(*menu, -630, 0.5f);
        // Behind the panel nothing of it is seen: it is not drawn.
        NodeRef hidden(*menu);
        // The callback runs half a second later and so holds a NodeRef, not the node's address;
        // the panel may be gone by then.
        _menuAnimation->OnComplete([hidden] {
            if (auto* m = hidden.Get()) m->SetActive(false);
        });
    }
    // The close area goes at once rather than after the slide, so it does not swallow taps meant
    // for the table.
    if (auto* close = _closeMenuButton.Get()) close->GetNode().SetActive(false);
}

void LocalSeatMenu::OnMenuButtonClicked() {
    if (_menuOpeningState) {
        CloseMenu();
        return;
    }
    OpenMenu();
    if (auto* close = _closeMenuButton.Get()) close->GetNode().SetActive(true);
}

void LocalSeatMenu::OnCloseMenuButtonClicked() {
    if (auto* close = _closeMenuButton.Get()) close->GetNode().SetActive(false);
    if (_menuOpeningState) CloseMenu();
}

void LocalSeatMenu::RightButtonClicked() {
    // The first click is remembered in the offline data, so BindMenu keeps the notice hidden from
    // then on.
    if (!ClientOfflineDataContainer::GuideButtonClickedOnce()) {
        ClientOfflineDataContainer::SetGuideButtonClickedOnce(true);
        if (auto* notice = _rightButtonNotice.Get()) notice->SetActive(false);
    }
    if (_s.dialogsController)
        _s.dialogsController->ShowDialog(
            std::make_shared<Foundation::Dialogs::CheatSheetDialogModel>(), false);
    if (_s.signalBus)
        Foundation::Analytics::FireEvent(
            *_s.signalBus, std::make_shared<Foundation::Analytics::AnalyticsBaseEventModel>(
                               Foundation::Analytics::AnalyticsEventType::GameHelpButton));
}

void LocalSeatMenu::SetRightButtonInteraction(bool interactable) {
    if (auto* button = _rightButton.Get()) button->SetInteractable(interactable);
}

void LocalSeatMenu::ClearActionBarAnnouncement() {
    if (auto* bar = _actionBar.Get()) bar->ClearActionBarText();
}

void LocalSeatMenu::ShowActionBarAnnouncement(const std::string& key) {
    if (auto* bar = _actionBar.Get()) bar->ShowActionBarText(key, {});
}

// Raises the lower panel and asks. Either answer starts lowering the panel and then runs its
// callback straight away, without waiting for the move; the question's bar is hidden only once the
// panel is down.
void LocalSeatMenu::DecideWatchOrLeaveGamePanel(std::function<void()> continued,
                                                std::function<void()> leaved) {
    AnimateMaximizingLowerPanel();
    // Guarded twice, for the click and for the end of the move, since the seat may go before
    // either. The caller's callbacks are not guarded and run even then.
    auto collapse = WhileThere([this] {
        AnimateMinimizingLowerPanel(WhileThere([this] {
            if (auto* bar = _actionBar.Get()) bar->HideLeaveGameBar();
        }));
    });
    _actionBar->DecideToWatchGameOrLeave(
        [collapse, continued] {
            collapse();
            if (continued) continued();
        },
        [collapse, leaved] {
            collapse();
            if (leaved) leaved();
        });
}

} // namespace Scenes::Environment::LocalPlayer
