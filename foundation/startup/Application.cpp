#include "foundation/startup/Application.hpp"

#include <stdexcept>

#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/notifications/NotificationManager.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/startup/GameApiStartupServer.hpp"
#include "foundation/startup/LoadingSceneController.hpp"
#include "online/installer/NetworkInstaller.hpp"
#include "platform/async/Log.hpp"
#include "platform/device/DeviceInfo.hpp"
#include "platform/di/SignalBus.hpp"
#include "platform/host/ScreenHost.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::Startup {

using InitData::ClientInitDataContainer;
using SceneControl::ScenesController;
using SceneControl::SceneType;
using Settings::ClientOfflineDataContainer;
using Time::TimeHandler;

using Platform::DI::Context;
using Platform::Render::Color;
using Platform::Scene::Node;
using Platform::Scene::Screen;

std::optional<Network::ServerType> ParseServerType(const std::vector<std::string>& args) {
    static const std::pair<const char*, Network::ServerType> kNames[] = {
        {"offline", Network::ServerType::Offline},
        {"local", Network::ServerType::Local},
        {"dev", Network::ServerType::Dev},
        {"staging", Network::ServerType::Staging},
        {"production", Network::ServerType::Production}};
    std::optional<Network::ServerType> found;
    for (const auto& arg : args) {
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

namespace {

void InstallNotifications(Context& context);

// The run's own options, reachable from the screens' installers.
struct RunOptions {
    ApplicationOptions options;
};

Platform::UI::Text& Label(Node& node, float size, Color color) {
    auto& text = node.AddComponent<Platform::UI::Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
    return text;
}

void BuildLoading(Screen& screen) {
    auto& c = screen.Context();
    Node& root = screen.Root();
    Node& bg = root.CreateChild("Background");
    bg.Transform().Stretch();
    bg.AddComponent<Platform::UI::Image>().SetColor(Color::Hex(0x141A2E));

    Node& title = root.CreateChild("Title");
    title.Transform().SetAnchors({0.5f, 0.62f}, {0.5f, 0.62f});
    title.Transform().SetSizeDelta({900, 220});
    Label(title, 150, Color::Hex(0xF4C653)).SetStyle(Platform::UI::FontStyle::Bold);
    title.AddComponent<Localization::RtlTmpLocalizer>(Localization::LocalizeTextMode::Dynamic)
        .SetDynamicText("GameTitle", "Zelk");

    Node& splash = root.CreateChild("Splash");
    splash.Transform().SetAnchors({0.5f, 0.45f}, {0.5f, 0.45f});
    splash.Transform().SetSizeDelta({600, 200});
    auto& splashImage = splash.AddComponent<Localization::LocalizationImage>(
        c.Resolve<Localization::ILocalizationContainer>());

    Node& track = root.CreateChild("LoadingSlider");
    track.Transform().SetAnchors({0.5f, 0.18f}, {0.5f, 0.18f});
    track.Transform().SetSizeDelta({760, 28});
    track.AddComponent<Platform::UI::Image>().SetColor(Color::Hex(0x2A3150));
    Node& fill = track.CreateChild("Fill");
    fill.AddComponent<Platform::UI::Image>().SetColor(Color::Hex(0x3FBF7F));
    auto& slider = track.AddComponent<Platform::UI::Slider>();
    slider.SetInteractable(false);
    slider.SetFillRect(&fill);
    slider.SetValueWithoutNotify(0);

    Node& version = root.CreateChild("Version");
    version.Transform().SetAnchors({0.5f, 0.06f}, {0.5f, 0.06f});
    version.Transform().SetSizeDelta({900, 80});
    Label(version, 40, Color::Hex(0xB8BDD6));
    auto& versionText = version.AddComponent<Localization::RtlTmpLocalizer>(
        Localization::LocalizeTextMode::Dynamic);

    Dialogs::AddDialogLayer(root, c);

    auto run = c.Resolve<RunOptions>();
    LoadingServices s;
    s.server = run->options.server;
    s.initData = c.Resolve<ClientInitDataContainer>();
    s.scenes = c.Resolve<ScenesController>();
    s.dialogs = c.Resolve<Dialogs::IDialogsController>().get();
    s.localization = c.Resolve<Localization::ILocalizationContainer>();
    s.analytics = c.TryResolve<Analytics::AnalyticsManager>();
    s.network = c.Resolve<Network::NetworkConfig>();
    if (c.HasBinding<Analytics::AttributionProvider>())
        s.attribution = c.ResolveFor<Analytics::AttributionProvider, LoadingSceneController>();
    s.bus = c.Resolve<Platform::DI::SignalBus>();
    s.urlOpener = run->options.urlOpener;
    s.appVersion = run->options.appVersion;
    s.uniqueDeviceIdentifier = run->options.uniqueDeviceIdentifier;

    if (c.HasBinding<LocalPushNotification::ILocalNotification>()) {
        auto& notifications = root.CreateChild("NotificationManager");
        notifications
            .AddComponent<LocalPushNotification::NotificationManager>(
                c.ResolveFor<LocalPushNotification::ILocalNotification,
                             LocalPushNotification::NotificationManager>(),
                s.initData, s.localization, Platform::Device::AppInfo::ProductName(),
                &screen.Manager())
            .NotificationModels = LocalPushNotification::NotificationManager::DefaultModels();
    }

    auto& controller = root.AddComponent<LoadingSceneController>();
    controller._loadingSlider = Platform::Scene::ComponentRef<Platform::UI::Slider>(slider);
    controller._versionText =
        Platform::Scene::ComponentRef<Localization::RtlTmpLocalizer>(versionText);
    controller._splashImage =
        Platform::Scene::ComponentRef<Localization::LocalizationImage>(splashImage);
    controller.Init(std::move(s));
}

void InstallLoading(Context& context) {
    // The attribution provider: a new one for the loading screen's controller.
    if (auto service = context.TryResolve<Platform::Services::IAttributionService>()) {
        auto providers = Analytics::AnalyticsProvidersContainer::Default();
        context.BindFactoryInto<Analytics::AttributionProvider, LoadingSceneController>(
            [service, providers](Context&) {
                return std::make_shared<Analytics::AttributionProvider>(
                    providers->GetProviderEventTypes(Analytics::AnalyticsProviderType::Attribution),
                    service);
            });
    }
    InstallNotifications(context);
}

void InstallNotifications(Context& context) {
    if (auto service = context.TryResolve<Platform::Services::ILocalNotificationService>())
        context.BindSingleInto<LocalPushNotification::ILocalNotification,
                               LocalPushNotification::NotificationManager>([service](Context&) {
            return std::make_shared<LocalPushNotification::PlatformLocalNotification>(service);
        });
}

void BuildMainMenu(Screen& screen) {
    Node& bg = screen.Root().CreateChild("Background");
    bg.Transform().Stretch();
    bg.AddComponent<Platform::UI::Image>().SetColor(Color::Hex(0x0F5132));
    Dialogs::AddDialogLayer(screen.Root(), screen.Context());
}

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
    if (_options.uniqueDeviceIdentifier.empty())
        _options.uniqueDeviceIdentifier = Platform::Device::DeviceInfo::DeviceUniqueIdentifier();
    if (!_options.urlOpener)
        _options.urlOpener =
            std::make_shared<Platform::Device::UrlOpener>(nullptr, _options.appLinks.get());
    auto logging = std::make_shared<Platform::Services::LoggingAnalytics>();
    if (!_options.gameAnalytics) _options.gameAnalytics = logging;
    if (!_options.appAnalytics) _options.appAnalytics = logging;
    if (!_options.attribution) _options.attribution = logging;

    try {
        // The app's frame loop or the screen harness may already run one.
        if (!Platform::Tween::TweenManager::TryCurrent())
            _tweens = std::make_unique<Platform::Tween::TweenManager>(loop);
    } catch (const std::exception& e) {
        Platform::Log::Warning("tweens: {}", e.what());
    }
    _assets = Wiring::MakeDefaultAssets();
    _assets.audio = _options.audio;
    _assets.networkConfig->ApplyLocalOverrides(_options.args);
    if (_options.serverType) _assets.networkConfig->SetServerType(*_options.serverType);

    auto& project = scenes.ProjectContext();
    // Online configurations without a given server get the real network services.
    const bool realNetwork = !_options.server && !_assets.networkConfig->Offline();
    if (realNetwork) {
        Network::Installers::NetworkInstaller installer;
        installer.Init(_assets.networkConfig);
        Network::Installers::NetworkInstallerOptions no;
        no.device = {_options.appVersion, Platform::Device::AppInfo::Identifier(),
                     Platform::Device::DeviceInfo::OperatingSystem(),
                     Platform::Device::DeviceInfo::DeviceModel()};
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
        installer.InstallBindings(project, no);
        _assets.serverTime = TimeHandler::FromGameApi(*project.Resolve<Network::Game::GameApi>());
    }
    project.BindInstance<Platform::Services::IAttributionService>(_options.attribution);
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
    project.ResolveEager();
    _realNetwork = realNetwork;
    if (realNetwork) {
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
        _options.server = std::make_shared<GameApiStartupServer>(parts);
    }
    project.BindInstance(std::make_shared<RunOptions>(RunOptions{_options}));
    RegisterScreens(scenes);
}

Application::~Application() {
    _scenes.UnloadAll();
    if (_realNetwork)
        if (auto socket =
                _scenes.ProjectContext().TryResolve<Network::EventSocket::EventSocketServices>())
            socket->Dispose();
    Localization::RtlTmpLocalizer::Init(nullptr);
}

void Application::Start() { _scenes.LoadSceneNow(static_cast<int>(SceneType::Loading)); }

int RunHeadlessApplication(ApplicationOptions options, int frames, const std::string& png,
                           int width, int height) {
    Platform::Host::ScreenHost::Options ho;
    ho.width = width;
    ho.height = height;
    Platform::Host::ScreenHost host(ho);
    int code = 0;
    {
        Application app(host.Scenes(), std::move(options));
        app.Start();
        host.StepFrames(frames);
        if (!png.empty() && !host.SavePng(png)) {
            Platform::Log::Error("could not write the screenshot {}", png);
            code = 1;
        }
    }
    return code;
}

} // namespace Foundation::Startup
