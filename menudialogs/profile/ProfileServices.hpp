#pragma once
// What every presenter of the profile uses: the init data, the screen's dialogs, the texts, the
// server's REST facade, the analytics bus, the blocking loading panel and the text toast. Only
// the data, the dialogs and the texts are required; the others may be absent (offline runs,
// tests), in which case a call fails as a server call does and nothing is shown or fired.

#include <memory>
#include <string>

#include "api/facade/GameApi.hpp"
#include "foundation/analytics/Analytics.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/Task.hpp"
#include "platform/di/Context.hpp"
#include "platform/di/SignalBus.hpp"

namespace Dialogs::Concretes::Profile {

// The screen's dialog stack, found when first used: a screen's dialog layer is built after its
// bindings, so presenters made early still reach it.
class LazyDialogs {
public:
    LazyDialogs() = default;
    LazyDialogs(std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogs)
        : _dialogs(std::move(dialogs)) {}
    explicit LazyDialogs(Platform::DI::Context* screen) : _screen(screen) {}

    // Fails with a NullReference when the screen has no dialog stack.
    Foundation::Dialogs::IDialogsController& Get() const;
    Foundation::Dialogs::IDialogsController* operator->() const { return &Get(); }
    std::shared_ptr<Foundation::Dialogs::IDialogsController> Shared() const;

private:
    mutable std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogs;
    Platform::DI::Context* _screen = nullptr;
};

struct ProfileServices {
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> data;
    LazyDialogs dialogs;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization;
    std::shared_ptr<Network::Game::GameApi> gameApi;
    std::shared_ptr<Platform::DI::SignalBus> signalBus;
    std::shared_ptr<Foundation::UiKit::BlockerPanel> blocker;
    std::shared_ptr<Foundation::UiKit::TextToast> toast;

    static ProfileServices Resolve(Platform::DI::Context& context);

    std::string Text(const std::string& key, const std::string& english) const;
    void ShowLoading() const;
    void HideLoading() const;
    // The loading panel's show and hide as the REST facade's started and ended callbacks.
    Network::Game::ApiCallback Started() const;
    Network::Game::ApiCallback Ended() const;
    // "Error" with `message`, one "OK" button that closes it, the close button shown.
    void ShowErrorDialog(const std::string& message) const;
    // The same with "SomethingWentWrong".
    void ShowSomethingWentWrong() const;
    void Fire(Foundation::Analytics::AnalyticsEventType type,
              const std::string& postfix = {}) const;

    // Awaits the call `start` makes (its own failures are the call's to tell); a throw hides the
    // loading panel, is logged under `what` and gives `fallback`.
    template <class T, class Start>
    Platform::Async::Task<T> Guarded(const char* what, Start start, T fallback = {}) const {
        try {
            auto call = start();
            co_return co_await call;
        } catch (const std::exception& e) {
            HideLoading();
            Platform::Log::Error("{}: {}", what, e.what());
        }
        co_return fallback;
    }
};

} // namespace Dialogs::Concretes::Profile
