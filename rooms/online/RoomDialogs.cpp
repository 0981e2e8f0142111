/*
 * Shows the room's error and time-out messages and leads the player out of the match afterwards.
 * The public methods choose texts and an Ok action, and one shared routine picks the dialog layer
 * at the moment of showing. Missing services are tolerated: texts fall back to their defaults, and
 * without a dialog layer the Ok action runs at once.
 */
#include "rooms/online/RoomDialogs.hpp"

#include "foundation/dialogs/DialogModels.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"

namespace Scenes::GameRoom {

using Foundation::Settings::ClientOfflineDataContainer;

std::string RoomDialogs::Text(const std::string& key, const std::string& fallback) const {
    return _services.localization ? _services.localization->GetLocalizedText(key, fallback)
                                  : fallback;
}

void RoomDialogs::Show(const std::string& title, const std::string& message,
                       std::function<void()> onOk) {
    // Recorded before a layer is looked for, so Shown() reports the message even when no dialog
    // could appear.
    _shown = message;
    auto dialogs = _services.dialogs;
    // The slot is shared and its inner pointer changes as the table comes and goes, so both levels
    // are tested on each call.
    if (_services.tableContext && *_services.tableContext)
        if (auto onTable =
                (*_services.tableContext)->TryResolve<Foundation::Dialogs::IDialogsController>())
            dialogs = onTable;
    if (!dialogs) {
        // With nobody to press Ok, the way out must still be taken, or the player would stay in
        // the room.
        if (onOk) onOk();
        return;
    }
    using namespace Foundation::Dialogs;
    auto ok =
        std::make_shared<NeutralButtonSet>(Text("Ok", "Ok"), true, false, false, std::move(onOk));
    dialogs->ShowDialog(std::make_shared<MessageDialogModel>(
                            title, message, std::vector<ButtonSetPtr>{ok}, DialogSetting{}),
                        false);
}

void RoomDialogs::ShowMatchFailed(std::optional<std::string> key) {
    // The record goes first, because Show may run backToMenu before it returns.
    ClientOfflineDataContainer::DeleteLastMatchStartedData(true);
    Show(Text("Error", "Error"), Text(key.value_or("MatchFailed"), "Match Failed"),
         _services.backToMenu);
}

void RoomDialogs::ShowGameFailed(const std::string& message) {
    ClientOfflineDataContainer::DeleteLastMatchStartedData(true);
    Show(Text("Error", "Error"), message, _services.backToMenu);
}

void RoomDialogs::ShowTimedOut() {
    Show(Text("TimedOut", "Timed Out"), Text("TimedOutMessage", "Timed Out Message"),
         _services.backToMenu);
}

void RoomDialogs::ShowRoomRecoveryFailed() {
    auto scenes = _services.scenes;
    // The lambda holds the scenes controller itself, so Ok still works after Release() has emptied
    // the services.
    Show(Text("Error", "Error"), Text("RoomRecoveryFailedPopupDesc", "Error"), [scenes] {
        if (scenes) scenes->LoadScene(Foundation::SceneControl::SceneType::MainMenu);
    });
}

void RoomDialogs::ShowTimeoutToast(float screenWidth, float screenHeight) {
    if (!_services.toast) return;
    // Centred horizontally at an eighth of the height: a 1920 by 1080 screen gives x 960, y 135.
    _services.toast->Show(Foundation::UiKit::TextToastModel(
        {screenWidth * 0.5f, screenHeight * 0.125f, 0}, Text("TimeoutWarning", "Timeout"), 4));
}

} // namespace Scenes::GameRoom
