#pragma once
// The loading screen's controller: the start-up sequence, run once when the screen starts and
// again from the error dialog's "Retry". Offline builds go straight to the main menu; others
// log in, sync the clock, read the init data, connect the event socket, load rooms, chat
// packages and shop items, offer to resume an interrupted match and open the menu. Any failed
// step ends in the "Error" dialog with "Retry"; nothing waits without end.
//
// The model of a screen's controller: its widgets come from the view (LoadingView.hpp) as one
// struct, its services through its one injection, its waits under the screen's closing token,
// and each step of its flow is a named function.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "foundation/analytics/Analytics.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "foundation/startup/IStartupServer.hpp"
#include "foundation/startup/LoadingView.hpp"
#include "platform/async/WithCancellation.hpp"
#include "platform/device/UrlOpener.hpp"
#include "platform/di/SignalBus.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Injection.hpp"

namespace Foundation::Startup {

// A failed step: its message is what the error dialog shows.
class StartupStepError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LoadingServices {
    std::shared_ptr<IStartupServer> server; // may be empty in the offline configuration
    std::shared_ptr<InitData::ClientInitDataContainer> initData;
    std::shared_ptr<SceneControl::ScenesController> scenes;
    Dialogs::IDialogsController* dialogs = nullptr;
    std::shared_ptr<Localization::ILocalizationContainer> localization;
    std::shared_ptr<Analytics::AnalyticsManager> analytics;
    std::shared_ptr<Network::NetworkConfig> network;
    std::shared_ptr<Analytics::AttributionProvider> attribution;
    std::shared_ptr<Platform::DI::SignalBus> bus;
    std::shared_ptr<Platform::Device::UrlOpener> urlOpener;
    std::string appVersion;
    std::string uniqueDeviceIdentifier;
};

class LoadingSceneController final : public Platform::Scene::Component,
                                     public Platform::Scene::IInjectable {
public:
    static constexpr int FrameRate = 60;
    static constexpr float SliderSeconds = 0.5f;
    static constexpr int SocketTimeoutMs = 10000;
    // The first event-socket connection gets this long before the step fails.
    static constexpr std::chrono::seconds EventSocketConnectLimit{15};

    explicit LoadingSceneController(LoadingWidgets widgets) : _widgets(std::move(widgets)) {}

    // The one init hook: the start-up's services from the screen's context (the run's options,
    // the containers, the dialog stack).
    void Inject(Platform::DI::Context& context) override;
    void Start() override;
    void OnDestroy() override;

    // The whole sequence from its first step.
    Platform::Async::Task<void> RunSequence();
    Platform::Async::Task<void> LoadMainMenu();
    Platform::Async::Task<void> AnimateSliderTo(float amount);
    void ShowErrorDialog(const std::string& message);

    const std::string& DeviceId() const { return _uuid; }

    // Base64 of the SHA-256 of the UTF-8 bytes of `uniqueId` (44 characters).
    static std::string ConstantUniqueIdentifier(const std::string& uniqueId);
    // "1.4.2" in the language's digits.
    static std::string VersionForLanguage(const std::string& version, bool persian);
    static constexpr const char* UserCreationDescription =
        "New: a fresh account. Old: log in again. Previous: keep this session.";
    // Only web links from server data are opened.
    static bool IsSafeServerUrl(const std::string& url);
    // What the user is told when the server stops the event socket with `reason`.
    static std::string StoppedMessage(const Localization::ILocalizationContainer* localization,
                                      const std::string& reason);

private:
    // The steps below, in their order. Every wait is under the screen's closing token, so a
    // closed screen (the menu loaded, the app quit) ends the sequence at its next wait.
    Platform::Async::Task<void> Sequence(Platform::Async::CancellationToken closing);
    // Frame rate, language, splash, version; the slider to a quarter.
    Platform::Async::Task<void> PrepareScreen();
    // Offline: the device's tutorial step into the user, the slider full, the menu.
    Platform::Async::Task<void> OpenMenuOffline();
    // The hashed device id; the slider to half.
    Platform::Async::Task<void> TakeDeviceId();
    // The region check, then the server addresses of the configuration.
    Platform::Async::Task<void> CheckRegion();
    // Outside production the testers' user dialog (OpenUserCreationDialog) comes first; then
    // the login, and GameInit to analytics.
    Platform::Async::Task<void> LogIn(bool forceLogin);
    // The server clock and the init data; the slider to three quarters.
    Platform::Async::Task<void> LoadInitData();
    // The first popup notice, if any: its buttons carry the rest of the start-up.
    bool OfferPopupNotice();
    // Event socket, rooms (the slider full), chat packages, shop items, then the recovery
    // check that opens the menu or offers the interrupted match. A notice's continue button
    // runs it too, so a notice never leaves the run without them.
    Platform::Async::Task<void> LoadRoomsAndRecover();
    Platform::Async::Task<void> ContinueFromNotice(Platform::Async::CancellationToken closing);
    Platform::Async::Task<void> ConnectEventSocket();
    Platform::Async::Task<void> GetRoomDtos();
    Platform::Async::Task<void> GetShopItems();
    Platform::Async::Task<void> HandleRoomRecovery();
    Platform::Async::Task<bool> OpenUserCreationDialog();
    void SetLanguage();
    void ShowVersion();
    void FillInitData(NetworkAdapter::Entities::GameInitDataVM& data);
    bool ShowNotice(const NetworkAdapter::Entities::NoticeDto& notice);
    void ShowRoomRecoveryDialog(const RecoveryRecord& record);
    static void Finish(const LoadingServices& services);
    static void SetCampaignStatus(const LoadingServices& services);
    std::string Text(const std::string& key, const std::string& fallback) const;
    std::string SomethingWentWrong() const;
    // `task` awaited under the screen's closing token, and under the running pass's, which an
    // event socket stopped by the server ends.
    template <typename T> Platform::Async::Task<T> WhileOpen(Platform::Async::Task<T> task) const {
        return Platform::Async::WithCancellation(std::move(task),
                                                 _pass ? _pass->Token() : _closing);
    }
    // A pass of the start-up (the sequence, or what a notice's continue button runs) begins and
    // ends; while one runs, a stop of the event socket ends it in the error dialog.
    void BeginPass();
    void EndPass();
    void OnEventSocketStopped(const std::string& reason);
    // After a failed or ended step: the error dialog, with the socket's stop when it was that.
    // A server never reached reads in the player's language; the log keeps the failure's words.
    void ShowFailure(const std::string& step, const std::exception& failure);

    LoadingWidgets _widgets;
    LoadingServices _s;
    Platform::Async::CancellationToken _closing;
    std::shared_ptr<Platform::Async::CancellationTokenSource> _pass;
    std::optional<std::string> _stoppedBy;
    Platform::Core::Event<std::string>* _stopEvent = nullptr;
    Platform::Core::Event<std::string>::ListenerId _stopListener = 0;
    std::string _uuid;
    std::string _languageName = "Persian";
    int _passes = 0;
};

} // namespace Foundation::Startup
