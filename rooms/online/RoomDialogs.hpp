#pragma once
// The online room's dialogs and its time-out toast. A dialog shows over the table while the
// table is loaded (the room's own dialog layer lies beneath it); each one's Ok leads back to
// the menu.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/di/Context.hpp"

namespace Scenes::GameRoom {

class RoomDialogs {
public:
    struct Services {
        std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogs;
        std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization;
        std::shared_ptr<Foundation::UiKit::TextToast> toast;
        std::shared_ptr<Foundation::SceneControl::ScenesController> scenes;
        // The table's context while the table is loaded.
        std::shared_ptr<Platform::DI::Context*> tableContext;
        std::function<void()> backToMenu;
    };

    explicit RoomDialogs(Services services) : _services(std::move(services)) {}

    std::string Text(const std::string& key, const std::string& fallback) const;
    // The recovery record goes with the liked-user list when these two show.
    void ShowMatchFailed(std::optional<std::string> key);
    void ShowGameFailed(const std::string& message);
    void ShowTimedOut();
    // Its Ok loads the menu without refreshing the room list.
    void ShowRoomRecoveryFailed();
    void ShowTimeoutToast(float screenWidth, float screenHeight);
    const std::optional<std::string>& Shown() const { return _shown; }
    // The room went: nothing more is shown.
    void Release() { _services = {}; }

private:
    void Show(const std::string& title, const std::string& message, std::function<void()> onOk);

    Services _services;
    std::optional<std::string> _shown;
};

} // namespace Scenes::GameRoom
