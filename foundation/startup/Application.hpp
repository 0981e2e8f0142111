#pragma once
// The real app: the project context (project bindings, analytics, the platform's services) and
// the screens, the loading screen with its start-up sequence first. Application sets everything
// up on a scene manager; RunHeadlessApplication runs it offscreen for a number of frames (and can
// save a screenshot).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/startup/IStartupServer.hpp"
#include "foundation/wiring/ProjectInstaller.hpp"
#include "platform/device/AppLinks.hpp"
#include "platform/device/UrlOpener.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/LocalNotifications.hpp"
#include "platform/tween/TweenManager.hpp"

namespace Foundation::Startup {

struct ApplicationOptions {
    // Arguments such as --server-url=URL and --gamecenter-url=URL (the Local server's addresses;
    // ZELK_LOCAL_SERVER_URL and ZELK_LOCAL_GAMECENTER_URL otherwise), and --gui-game-view (the
    // developer table instead of the normal table: GameConfig.GuiGameView).
    std::vector<std::string> args;
    // Replaces the build's server type (tests, and --server=offline|local on the command line).
    std::optional<Network::ServerType> serverType;
    // The server steps of the start-up; none runs the online road into its error dialog.
    std::shared_ptr<IStartupServer> server;
    std::shared_ptr<Platform::Services::IGameAnalyticsService> gameAnalytics;
    std::shared_ptr<Platform::Services::IAppAnalyticsService> appAnalytics;
    std::shared_ptr<Platform::Services::IAttributionService> attribution;
    std::shared_ptr<Platform::Device::UrlOpener> urlOpener;
    std::shared_ptr<Platform::Device::AppLinks> appLinks;
    std::shared_ptr<Platform::Audio::AudioManager> audio;
    std::shared_ptr<Platform::Services::ILocalNotificationService> notifications;
    std::string uniqueDeviceIdentifier; // empty: the platform's, taken when first needed
    std::string appVersion;             // empty: the platform's
    // Registers the run's screens (the app's are composed in screens/); empty: the loading screen
    // and an empty main menu, the foundation's own.
    std::function<void(Platform::Scene::SceneManager&)> registerScreens;
    // The game room's bindings for resuming a recovery record, for the network's server steps
    // (the screens' composition gives them; empty: the room opens without bindings).
    std::function<Platform::DI::Installer(const RecoveryRecord&)> resumeBindings;
};

// The run's options, bound in the project context for the screens' installers.
struct RunOptions {
    ApplicationOptions options;
};

// Reads "--server=offline|local|dev|staging|production"; throws std::invalid_argument.
std::optional<Network::ServerType> ParseServerType(const std::vector<std::string>& args);
// Whether "--gui-game-view" is among the arguments.
bool ParseGuiGameView(const std::vector<std::string>& args);

// Whether a run with these options talks to a server (the build's server type, or the one
// given, is not Offline, and no start-up server stands in for the network).
bool TalksToServer(const ApplicationOptions& options);

// What lives for the run beside the scene manager.
class Application {
public:
    Application(Platform::Scene::SceneManager& scenes, ApplicationOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the loading screen (the start-up runs from its first frame).
    void Start();
    const ApplicationOptions& Options() const { return _options; }

private:
    Platform::Scene::SceneManager& _scenes;
    ApplicationOptions _options;
    Wiring::ProjectAssets _assets;
    std::unique_ptr<Platform::Tween::TweenManager> _tweens;
    bool _realNetwork = false;
    // A duplicate session is told on whatever screen is up (the loading screen tells it itself).
    void OnEventSocketStopped(const std::string& reason);
    Platform::Core::Event<std::string>* _stopEvent = nullptr;
    Platform::Core::Event<std::string>::ListenerId _stopListener = 0;
};

// Registers the loading screen and an empty main menu (when the options give no screens).
void RegisterScreens(Platform::Scene::SceneManager& scenes);

// Headless: `frames` frames on the manual clock (in real time when the run talks to a server);
// a screenshot of the last one when `png` is set.
int RunHeadlessApplication(ApplicationOptions options, int frames, const std::string& png,
                           int width = 540, int height = 960);

} // namespace Foundation::Startup
