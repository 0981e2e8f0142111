#include "foundation/startup/LoadingScreen.hpp"

#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/notifications/NotificationManager.hpp"
#include "foundation/startup/Application.hpp"
#include "foundation/startup/LoadingSceneController.hpp"
#include "platform/device/DeviceInfo.hpp"
#include "platform/di/SignalBus.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::Startup {

using InitData::ClientInitDataContainer;
using SceneControl::ScenesController;

using Platform::DI::Context;
using Platform::Render::Color;
using Platform::Scene::Node;
using Platform::Scene::Screen;

namespace {

void InstallNotifications(Context& context);

Platform::UI::Text& Label(Node& node, float size, Color color) {
    auto& text = node.AddComponent<Platform::UI::Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
    return text;
}

} // namespace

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

namespace {

void InstallNotifications(Context& context) {
    if (auto service = context.TryResolve<Platform::Services::ILocalNotificationService>())
        context.BindSingleInto<LocalPushNotification::ILocalNotification,
                               LocalPushNotification::NotificationManager>([service](Context&) {
            return std::make_shared<LocalPushNotification::PlatformLocalNotification>(service);
        });
}

} // namespace

} // namespace Foundation::Startup
