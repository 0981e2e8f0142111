#include "menu/screen/MainMenuScreen.hpp"

#include "contracts/menu/MenuDialogTemplates.hpp"
#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "menu/catalog/CatalogArt.hpp"
#include "menu/prompts/MenuEventsManager.hpp"
#include "menu/screen/MainMenuView.hpp"
#include "menu/shop/ShopPageController.hpp"
#include "platform/device/AppLinks.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/RewardedAds.hpp"
#include "realtime/socketapi/ServerServices.hpp"

namespace Scenes::MainMenu {

using Platform::DI::Context;
using namespace ConditionalFeatures;

namespace {

// The two daily-advert calls over the event socket; an error answer is none.
class SocketDailyAdServer final : public Foundation::Adverts::IDailyAdServer {
public:
    explicit SocketDailyAdServer(std::shared_ptr<Network::Socket::IServerServices> services)
        : _services(std::move(services)) {}
    using Answer = Platform::Async::Task<std::optional<NetworkAdapter::Entities::UserDailyAd>>;
    Answer ClaimDailyAdReward(int timeoutMs) override {
        return DataOrNone(_services->ClaimDailyAdReward(timeoutMs));
    }
    Answer GetDailyAdData(int timeoutMs) override {
        return DataOrNone(_services->GetDailyAdData(timeoutMs));
    }

private:
    // The call is taken by value, so it lives in the coroutine's own frame while it is awaited.
    // Being static, the wait doesn't touch this object. Callers can't tell a timeout from another
    // error, since each failure reported by HasError gives the same nullopt.
    static Answer
    DataOrNone(Network::Socket::IServerServices::Call<NetworkAdapter::Entities::UserDailyAd> call) {
        auto result = co_await call;
        if (result.HasError()) co_return std::nullopt;
        co_return result.Data;
    }

    std::shared_ptr<Network::Socket::IServerServices> _services;
};

// The middle of the screen the animator (the top bar) stands on, taken when the coins fly: a
// window of another shape, or one resized since, grows the canvas beyond the design's units.
Platform::Render::Vector2 ScreenMiddle(Foundation::TopBar::ICoinAnimator& animator) {
    // ICoinAnimator isn't known to be a scene component, hence the run-time cast. A canvas of 1080
    // by 2400 gives (540, 1200); an animator that is no component gets (540, 960), the middle of
    // 1080 by 1920.
    auto* component = dynamic_cast<Platform::Scene::Component*>(&animator);
    return component ? Platform::Scene::CanvasSizeOf(component->GetNode()) * 0.5f
                     : Platform::Render::Vector2{540, 960};
}

void BindAdManager(Context& context) {
    context.BindSingle<Foundation::Adverts::AdManager>([](Context& c) {
        auto manager = std::make_shared<Foundation::Adverts::AdManager>();
        Foundation::Adverts::AdServices s;
        // A raw pointer: the settings don't keep the dialogs controller alive, so the context's
        // binding has to.
        s.dialogs = c.Resolve<Foundation::Dialogs::IDialogsController>().get();
        s.localization = c.TryResolve<Foundation::Localization::ILocalizationContainer>();
        s.data = c.TryResolve<Foundation::InitData::ClientInitDataContainer>();
        // Without server services s.server stays null, as in the offline configuration.
        if (auto services = c.TryResolve<Network::Socket::IServerServices>())
            s.server = std::make_shared<SocketDailyAdServer>(services);
        // The lambda holds its own share of the animator and measures the middle at each flight,
        // not once here.
        if (auto animator = c.TryResolve<Foundation::TopBar::ICoinAnimator>())
            s.coinAnimator = [animator](int32_t from, int32_t to, float seconds) {
                const auto middle = ScreenMiddle(*animator);
                animator->ShowCoinAnimation({middle.x, middle.y, 0}, from, to, nullptr,
                                            Foundation::TopBar::RenderMode::ScreenSpaceCamera,
                                            seconds);
            };
        // The desktop's advert network stands in where the platform gives none.
        auto network = c.TryResolve<Platform::Services::IRewardedAdNetwork>();
        if (!network) network = std::make_shared<Platform::Services::SimulatedAdNetwork>();
        manager->Init(s, std::make_shared<Foundation::Adverts::RewardedAdProvider>(network, "zelk",
                                                                                   "daily-reward"));
        return manager;
    });
}

// Hands the menu's dialogs to the screen's dialog factory once the dialog layer is there.
class MenuDialogsRegistrar final : public Platform::Scene::Component,
                                   public Platform::Scene::IInjectable {
public:
    void Inject(Context& context) override {
        // With no dialog factory in the context, nothing is registered and the menu is still
        // built.
        if (auto factory = context.TryResolve<Foundation::Dialogs::DialogFactory>())
            MenuDialogTemplates::Of(context).RegisterAll(*factory);
    }
};

} // namespace

// Chooses the tutorial by the init data: type New takes the variant bound under New, and each
// other value takes Old.
void BindInMenuTutorial(Context& context) {
    context.BindSingle<InMenuTutorialManager>(
        [](Context& c) -> std::shared_ptr<InMenuTutorialManager> {
            auto data = c.Resolve<Foundation::InitData::ClientInitDataContainer>();
            const bool newTutorial =
                data->TutorialAOrBType == static_cast<int32_t>(TutorialAOrBType::New);
            auto variant = c.TryResolve<InMenuTutorialVariant>(
                newTutorial ? InMenuTutorialVariant::New : InMenuTutorialVariant::Old);
            // A missing variant, or one without a presenter maker, yields the do-nothing manager,
            // so the binding still resolves.
            if (!variant || !variant->makePresenter) return std::make_shared<NoInMenuTutorial>();
            // The first menu of a run starts the replays from the variant's own step.
            if (Foundation::Settings::ClientOfflineDataContainer::FirstTimeEnteredMenu &&
                variant->setActiveStep)
                variant->setActiveStep(newTutorial ? 3 : 8);
            // Made after the active step is set, so a presenter that reads the step while being
            // made sees the new value.
            return variant->makePresenter(c);
        });
    // Has the manager made without waiting for someone to resolve it; the init data must therefore
    // be bound by then, as the factory requires it.
    context.NonLazy<InMenuTutorialManager>();
}

void InstallMainMenu(Context& context) {
    BindAdManager(context);
    context.BindSingle<Catalog::GameRoomCatalog::Factory>([](Context& c) {
        const auto& art = Catalog::MakeCatalogSprites();
        return std::make_shared<Catalog::GameRoomCatalog::Factory>(
            Catalog::GameRoomCatalog::MakeTemplate(),
            c.TryResolve<Foundation::InitData::ILeagueDataHandler>(), c, art.entryButtons,
            art.backgrounds, art.frames);
    });
    // One object is bound under both interfaces, so what is raised through the trigger reaches the
    // same state that the prompts handler works on.
    auto events = std::make_shared<MenuEventsManager>();
    context.BindInstance<IMenuEventsTrigger>(events);
    context.BindInstance<IMenuEventsManipulator>(events);
    context.BindSingle<MenuConditionalFeaturesHandler>([](Context& c) {
        return std::make_shared<MenuConditionalFeaturesHandler>(
            c.Resolve<IMenuEventsManipulator>());
    });
    // Resolves to the handler bound above rather than a second one, so features added through this
    // interface land where the controller's prompts are run.
    context.BindSingle<IMenuConditionalFeatureAdder>(
        [](Context& c) { return c.Resolve<MenuConditionalFeaturesHandler>(); });
    MenuDialogTemplates::Of(context);
    Shop::InstallShop(context);
    BindInMenuTutorial(context);
}

void BuildMainMenu(Platform::Scene::Screen& screen) {
    auto& context = screen.Context();
    MainMenuView view = BuildMainMenuView(
        screen.Root(), context.TryResolve<Foundation::Notice::IUiNoticeGroupsManager>());
    // shared_from_this gives a pointer to a base type; the cast restores the concrete type while
    // sharing the existing ownership. The component must already be held by a shared_ptr, or
    // shared_from_this throws.
    auto shared = [](auto* component) {
        using T = std::remove_pointer_t<decltype(component)>;
        return std::static_pointer_cast<T>(component->shared_from_this());
    };
    // Both view components are bound before the controller is added, so they can be resolved from
    // the moment it is injected.
    context.BindInstance<Foundation::TopBar::ICoinAnimator>(shared(view.widgets.menuTopBar.Get()));
    context.BindInstance<FloatButtons::IFloatButtonsController>(shared(view.floatButtons.Get()));

    auto& node = screen.Root().CreateChild("MainMenuController");
    node.Transform().SetSizeDelta({10, 10});
    auto links = context.TryResolve<Platform::Device::AppLinks>();
    if (!links) links = std::make_shared<Platform::Device::AppLinks>();
    // Must be filled in before the controller is added, because its constructor takes the widgets
    // by value and wouldn't see a later change.
    view.widgets.deepLinkManager =
        &node.AddComponent<Foundation::AppLinks::MainMenuDeepLinkManager>(links);
    node.AddComponent<MenuDialogsRegistrar>();
    node.AddComponent<MainMenuController>(view.widgets);
}

} // namespace Scenes::MainMenu
