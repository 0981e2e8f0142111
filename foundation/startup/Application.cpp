/*
 * Prepares a run by filling gaps in the options, binding services into the project context and
 * registering the screens. The constructor's order matters: the network configuration decides
 * whether network services are installed, the bindings must exist before they are resolved, and
 * the start-up server is built from the resolved services. A start-up server given in the options
 * suppresses the real network; otherwise an online run creates its own and stores it in the same
 * option. While the application lives it listens for the server's stop event, and the destructor
 * undoes this before it unloads the screens.
 */
#include "foundation/startup/Application.hpp"

#include <algorithm>
#include <stdexcept>

#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/dialogs/GenericDialogs.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/startup/GameApiStartupServer.hpp"
#include "foundation/startup/LoadingSceneController.hpp"
#include "foundation/startup/LoadingScreen.hpp"
#include "online/installer/NetworkInstaller.hpp"
#include "platform/async/Log.hpp"
#include "platform/device/DeviceInfo.hpp"
#include "platform/host/ScreenHost.hpp"

namespace Foundation::Startup {

using InitData::ClientInitDataContainer;
using namespace SceneControl;
using Settings::ClientOfflineDataContainer;
using Time::TimeHandler;

using Platform::DI::Context;
using Platform::Scene::Screen;

// The last matching argument wins, so "--server=dev" followed by "--server=local" gives Local;
// without one the result is empty. Names are compared exactly, and an unknown one throws even when
// a valid one came before it.
std::optional<Network::ServerType> ParseServerType(const std::vector<std::string>& args) {
    static const std::pair<const char*, Network::ServerType> kNames[] = {
        {"offline", Network::ServerType::Offline},
        {"local", Network::ServerType::Local},
        {"dev", Network::ServerType::Dev},
        {"staging", Network::ServerType::Staging},
        {"production", Network::ServerType::Production}};
    std::optional<Network::ServerType> found;
    for (const auto& arg : args) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The prefix is 9 characters long, so "--server=dev" leaves "dev".
        if (arg.rfind("--server=", 0) != 0) continue;
        const auto value = arg.substr(9);
        bool known = false;
        for (const auto& [name, type] : kNames)
            if (value == name) {
                found = type;
                known = true;
            }
        if (!known) throw std::invalid_argument("unknown server type: " + value);
    }
    return found;
}

bool TalksToServer(const ApplicationOptions& options) {
    if (options.server) return false;
    auto config = Network::NetworkConfig::BuildDefault();
    if (options.serverType) config.SetServerType(*options.serverType);
    return !config.Offline();
}

// The argument must match as a whole; "--gui-game-view=1" does not count.
bool ParseGuiGameView(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--gui-game-view") != args.end();
}

namespace {

void BuildMainMenu(Screen& screen) { Dialogs::AddDialogLayer(screen.Root(), screen.Context()); }

} // namespace

void RegisterScreens(Platform::Scene::SceneManager& scenes) {
    scenes.Register(SceneType::Loading,
                    Platform::Scene::ScreenDefinition{"Loading", InstallLoading, BuildLoading});
    scenes.Register(SceneType::MainMenu,
                    Platform::Scene::ScreenDefinition{"MainMenu", {}, BuildMainMenu});
}

Application::Application(Platform::Scene::SceneManager& scenes, ApplicationOptions options)
    : _scenes(scenes), _options(std::move(options)) {
    auto& loop = Platform::Async::MainLoop::Current();
    if (_options.appVersion.empty()) _options.appVersion = Platform::Device::AppInfo::Version();
    if (!_options.urlOpener)
        _options.urlOpener =
            std::make_shared<Platform::Device::UrlOpener>(nullptr, _options.appLinks.get());
    // One logging object stands in for whichever of the three services the options leave empty, so
    // a run can mix given services with logged ones.
    auto logging = std::make_shared<Platform::Services::LoggingAnalytics>();
    if (!_options.gameAnalytics) _options.gameAnalytics = logging;
    if (!_options.appAnalytics) _options.appAnalytics = logging;
    if (!_options.attribution) _options.attribution = logging;

    // _tweens stays null when a manager already exists, so this object destroys only a manager it
    // created. A failure here is logged and does not stop the start-up.
    try {
        // The app's frame loop or the screen harness may already run one.
        if (!Platform::Tween::TweenManager::TryCurrent())
            _tweens = std::make_unique<Platform::Tween::TweenManager>(loop);
    } catch (const std::exception& e) {
        Platform::Log::Warning("tweens: {}", e.what());
    }
    _assets = Wiring::MakeDefaultAssets();
    // The replacement must come before InstallProject, which receives the assets.
    if (ParseGuiGameView(_options.args))
        _assets.gameConfig = std::make_shared<ClientGame::GameConfig>(true);
    _assets.audio = _options.audio;
    // The type from the options is set after the overrides, and both come before Offline() is
    // asked, because that answer decides which services are installed.
    _assets.networkConfig->ApplyLocalOverrides(_options.args);
    if (_options.serverType) _assets.networkConfig->SetServerType(*_options.serverType);

    auto& project = scenes.ProjectContext();
    // Online configurations without a given server get the real network services.
    const bool realNetwork = !_options.server && !_assets.networkConfig->Offline();
    // The flag is computed while _options.server still shows what the caller gave. Further down an
    // online run fills that option itself, so testing it again there would give a different
    // answer.
    if (realNetwork) {
        Network::Installers::NetworkInstaller installer;
        installer.Init(_assets.networkConfig);
        Network::Installers::NetworkInstallerOptions no;
        no.device = {_options.appVersion, Platform::Device::AppInfo::Identifier(),
                     Platform::Device::DeviceInfo::OperatingSystem(),
                     Platform::Device::DeviceInfo::DeviceModel()};
        // An empty stored text is reported as no region at all. Neither function captures
        // anything; each fetches the store when called, so both can be used after this constructor
        // has returned.
        no.regionStore.read = []() -> std::optional<std::string> {
            auto text = ClientOfflineDataContainer::Store().GetString(
                ClientOfflineDataContainer::Keys::RegionData);
            if (text.empty()) return std::nullopt;
            return text;
        };
        no.regionStore.write = [](const std::string& text) {
            ClientOfflineDataContainer::Store().SetString(
                ClientOfflineDataContainer::Keys::RegionData, text);
        };
        // GameApi can be resolved only once these bindings exist, and serverTime must be set
        // before the assets go to InstallProject.
        installer.InstallBindings(project, no);
        _assets.serverTime = TimeHandler::FromGameApi(*project.Resolve<Network::Game::GameApi>());
    }
    project.BindInstance<Platform::Services::IAttributionService>(_options.attribution);
    // The one opener of the run (its scheme allow-list), for the screens that open pages.
    project.BindInstance<Platform::Device::UrlOpener>(_options.urlOpener);
    if (!_options.notifications)
        _options.notifications = std::make_shared<Platform::Services::DesktopNotifications>();
    project.BindInstance<Platform::Services::ILocalNotificationService>(_options.notifications);
    Localization::RtlTmpLocalizer::Init(_assets.localizationContainer);
    Wiring::InstallProject(project, _assets, scenes);
    Analytics::InstallAnalytics(
        project,
        Analytics::AnalyticsServices{
            _options.gameAnalytics, _options.appAnalytics, _options.attribution, {}},
        Analytics::AnalyticsEventNamesContainer::Default(),
        Analytics::AnalyticsProvidersContainer::Default());
    // Runs after the installers so that eagerly built objects find their bindings. RunOptions is
    // bound only further down, so such an object cannot obtain it while it is being built.
    project.ResolveEager();
    _realNetwork = realNetwork;
    if (realNetwork) {
        // Parts takes plain pointers to the services and the localization, while the handles
        // resolved here end with this block. The start-up server therefore depends on those
        // objects outliving its use of them.
        GameApiStartupServer::Parts parts;
        auto game = project.Resolve<Network::Game::GameApi>();
        auto broker = project.Resolve<NetworkAdapter::Brokers::NetworkHttpBrocker>();
        auto region = project.Resolve<SarvoGateway::IRegionDetection>();
        auto socket = project.Resolve<Network::EventSocket::EventSocketServices>();
        auto services = project.Resolve<Network::Socket::IServerServices>();
        auto time = project.Resolve<TimeHandler>();
        parts.gameApi = game.get();
        parts.broker = broker.get();
        parts.region = region.get();
        parts.eventSocket = socket.get();
        parts.serverServices = services.get();
        parts.timeHandler = time.get();
        parts.language = _assets.localizationContainer.get();
        parts.resumeBindings = _options.resumeBindings;
        _options.server = std::make_shared<GameApiStartupServer>(parts);
    }
    // This is a copy, taken after the start-up server was filled in so that the screens see it.
    // Later changes to _options do not reach it.
    project.BindInstance(std::make_shared<RunOptions>(RunOptions{_options}));
    // The event may be null, in which case nothing is hooked up. The pointer is kept because the
    // destructor needs it, together with the listener id, to remove a callback that captures this
    // object.
    if (_options.server) _stopEvent = _options.server->EventSocketStopped();
    if (_stopEvent)
        _stopListener =
            _stopEvent->Add([this](const std::string& reason) { OnEventSocketStopped(reason); });
    if (_options.registerScreens)
        _options.registerScreens(scenes);
    else
        RegisterScreens(scenes);
}

// The listener goes first, so that a stop raised during the teardown cannot call into a dying
// object. The screens are unloaded before the socket is disposed and the localizer is reset, as
// they may still use both. The socket is disposed only when this object installed the network.
Application::~Application() {
    if (_stopEvent) _stopEvent->Remove(_stopListener);
    _scenes.UnloadAll();
    if (_realNetwork)
        if (auto socket =
                _scenes.ProjectContext().TryResolve<Network::EventSocket::EventSocketServices>())
            socket->Dispose();
    Localization::RtlTmpLocalizer::Init(nullptr);
}

// Reasons other than "DUPLICATE" are ignored. The dialog controller comes from the active screen's
// own context, and if there is no screen, controller or localization, the message is dropped
// silently.
void Application::OnEventSocketStopped(const std::string& reason) {
    if (reason != "DUPLICATE") return;
    auto* screen = _scenes.ActiveScene();
    if (!screen || screen->Type() == static_cast<int>(SceneType::Loading)) return;
    auto dialogs = screen->Context().TryResolve<Dialogs::IDialogsController>();
    const auto* localization = _assets.localizationContainer.get();
    if (!dialogs || !localization) return;
    Dialogs::ShowMessage(*dialogs, *localization, "Error",
                         LoadingSceneController::StoppedMessage(localization, reason),
                         {Dialogs::OkButton(*localization)}, false);
}

void Application::Start() { _scenes.LoadSceneNow(static_cast<int>(SceneType::Loading)); }

int RunHeadlessApplication(ApplicationOptions options, int frames, const std::string& png,
                           int width, int height) {
    Platform::Host::ScreenHost::Options ho;
    ho.width = width;
    ho.height = height;
    // This must be asked before the options are moved into the application, whose constructor may
    // also fill in the server that this test looks at.
    ho.realTime = TalksToServer(options);
    Platform::Host::ScreenHost host(ho);
    int code = 0;
    {
        // The inner block destroys the application before the host, because it refers to the
        // host's scene manager and unloads the scenes in its destructor.
        Application app(host.Scenes(), std::move(options));
        app.Start();
        host.StepFrames(frames);
        // Only a failed screenshot makes the exit code 1; without a path nothing is saved and the
        // code stays 0.
        if (!png.empty() && !host.SavePng(png)) {
            Platform::Log::Error("could not write the screenshot {}", png);
            code = 1;
        }
    }
    return code;
}

} // namespace Foundation::Startup
