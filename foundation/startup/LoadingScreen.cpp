/*
 * Sets up the loading screen in two stages: InstallLoading puts bindings into the context, then
 * BuildLoading creates the nodes and components that draw on them. The order matters, because
 * AddNotificationManager looks for the notification binding and adds nothing when it is absent.
 * Attribution and local notifications depend on platform services that may not exist; without one,
 * its binding is left out and the screen is still built.
 */
#include "foundation/startup/LoadingScreen.hpp"

#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/notifications/NotificationManager.hpp"
#include "foundation/startup/LoadingSceneController.hpp"
#include "foundation/startup/LoadingView.hpp"
#include "platform/device/DeviceInfo.hpp"

namespace Foundation::Startup {

using Platform::DI::Context;
using namespace Platform::Scene;

namespace {

void InstallNotifications(Context& context) {
    // The lambda keeps its own share of the service, so the binding can make the notification
    // object later, when it is first asked for.
    if (auto service = context.TryResolve<Platform::Services::ILocalNotificationService>())
        context.BindSingleInto<LocalPushNotification::ILocalNotification,
                               LocalPushNotification::NotificationManager>([service](Context&) {
            return std::make_shared<LocalPushNotification::PlatformLocalNotification>(service);
        });
}

void AddNotificationManager(Screen& screen) {
    auto& c = screen.Context();
    // Checked before resolving: with no notification service there is no binding, and the screen
    // goes without this node.
    if (!c.HasBinding<LocalPushNotification::ILocalNotification>()) return;
    screen.Root()
        .CreateChild("NotificationManager")
        .AddComponent<LocalPushNotification::NotificationManager>(
            c.ResolveFor<LocalPushNotification::ILocalNotification,
                         LocalPushNotification::NotificationManager>(),
            c.Resolve<InitData::ClientInitDataContainer>(),
            c.Resolve<Localization::ILocalizationContainer>(),
            Platform::Device::AppInfo::ProductName(), &screen.Manager())
        .NotificationModels = LocalPushNotification::NotificationManager::DefaultModels();
}

} // namespace

void InstallLoading(Context& context) {
    // The attribution provider: a new one for the loading screen's controller.
    if (auto service = context.TryResolve<Platform::Services::IAttributionService>()) {
        auto providers = Analytics::AnalyticsProvidersContainer::Default();
        context.BindFactoryInto<Analytics::AttributionProvider, LoadingSceneController>(
            [service, providers](Context&) {
                // The event types are looked up when the factory runs, so the container is
                // captured along with the service.
                return std::make_shared<Analytics::AttributionProvider>(
                    providers->GetProviderEventTypes(Analytics::AnalyticsProviderType::Attribution),
                    service);
            });
    }
    InstallNotifications(context);
}

void BuildLoading(Screen& screen) {
    Node& root = screen.Root();
    // The view comes first because the controller takes its widgets in the constructor, by move.
    auto widgets =
        BuildLoadingView(root, screen.Context().Resolve<Localization::ILocalizationContainer>());
    Dialogs::AddDialogLayer(root, screen.Context());
    AddNotificationManager(screen);
    // Its services come through its injection, once the screen is built.
    root.AddComponent<LoadingSceneController>(std::move(widgets));
}

} // namespace Foundation::Startup
