#pragma once
// The loading screen's controller: the start-up sequence, run once when the screen starts and
// again from the error dialog's "Retry". Offline builds go straight to the main menu; others
// log in, sync the clock, read the init data, connect the event socket, load rooms, chat
// packages and shop items, offer to resume an interrupted match and open the menu. Any failed
// step ends in the "Error" dialog with "Retry"; nothing waits without end.

#include <chrono>
#include <memory>
#include <string>

#include "foundation/analytics/Analytics.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/LocalizationImage.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "foundation/startup/IStartupServer.hpp"
#include "platform/device/UrlOpener.hpp"
#include "platform/di/SignalBus.hpp"
#include "platform/scene/Component.hpp"
#include "platform/ui/Slider.hpp"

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

class LoadingSceneController final : public Platform::Scene::Component {
public:
    static constexpr int FrameRate = 60;
    static constexpr float SliderSeconds = 0.5f;
    static constexpr int SocketTimeoutMs = 10000;
    // The first event-socket connection gets this long before the step fails.
    static constexpr std::chrono::seconds EventSocketConnectLimit{15};

    Platform::Scene::ComponentRef<Platform::UI::Slider> _loadingSlider;
    Platform::Scene::ComponentRef<Localization::RtlTmpLocalizer> _versionText;
    Platform::Scene::ComponentRef<Localization::LocalizationImage> _splashImage;

    void Init(LoadingServices services) { _s = std::move(services); }
    void Start() override;
    void OnDestroy() override;

    // The whole sequence from its first step.
    Platform::Async::Task<void> RunSequence();
    Platform::Async::Task<void> LoadMainMenu();
    Platform::Async::Task<void> AnimateSliderTo(float amount);
    void ShowErrorDialog(const std::string& message);

    const std::string& DeviceId() const { return _uuid; }
    int Passes() const { return _passes; }

    // Base64 of the SHA-256 of the UTF-8 bytes of `uniqueId` (44 characters).
    static std::string ConstantUniqueIdentifier(const std::string& uniqueId);
    // "1.4.2" shown as "2.4.1" in Persian.
    static std::string VersionForLanguage(const std::string& version, bool persian);
    // Only web links from server data are opened.
    static bool IsSafeServerUrl(const std::string& url);

private:
    // The steps below, in their order; `alive` is false once the screen is gone.
    Platform::Async::Task<void> Sequence(std::shared_ptr<bool> alive);
    // Frame rate, language, splash, version; the slider to a quarter.
    Platform::Async::Task<void> PrepareScreen();
    // Offline: the device's tutorial step into the user, the slider full, the menu.
    Platform::Async::Task<void> OpenMenuOffline(std::shared_ptr<bool> alive);
    // The hashed device id; the slider to half.
    Platform::Async::Task<void> TakeDeviceId();
    // The region check, then the server addresses of the configuration.
    Platform::Async::Task<void> CheckRegion(std::shared_ptr<bool> alive);
    // Outside production the testers' user dialog (OpenUserCreationDialog) comes first; then
    // the login, and GameInit to analytics.
    Platform::Async::Task<void> LogIn(std::shared_ptr<bool> alive, bool forceLogin);
    // The server clock and the init data; the slider to three quarters.
    Platform::Async::Task<void> LoadInitData(std::shared_ptr<bool> alive);
    // The first popup notice, if any: its buttons carry the rest of the start-up.
    bool OfferPopupNotice();
    // Event socket, rooms (the slider full), chat packages, shop items, then the recovery
    // check that opens the menu or offers the interrupted match. A notice's continue button
    // runs it too, so a notice never leaves the run without them.
    Platform::Async::Task<void> LoadRoomsAndRecover(std::shared_ptr<bool> alive);
    Platform::Async::Task<void> ContinueFromNotice(std::shared_ptr<bool> alive);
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

    LoadingServices _s;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::string _uuid;
    std::string _languageName = "Persian";
    int _passes = 0;
};

} // namespace Foundation::Startup
