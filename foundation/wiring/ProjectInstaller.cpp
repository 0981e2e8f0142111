/*
 * Sets up the services that live as long as the app. MakeDefaultAssets fills one struct with the
 * configs, data containers and templates, and InstallProject binds its contents into a dependency
 * context, partly as ready objects and partly as factories that run when a service is resolved. A
 * caller can change the struct between the two calls. The factories copy the shared assets they
 * need but hold the scene manager by reference, so it must outlive any later resolve from the
 * context.
 */
#include "foundation/wiring/ProjectInstaller.hpp"

#include <nlohmann/json.hpp>

#include "foundation/common/AssetPaths.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/time/TimeHandlerBehaviour.hpp"
#include "foundation/uikit/DefaultAssets.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/di/SignalBus.hpp"

namespace Foundation::Wiring {

using namespace Audio;
using namespace InitData;
using namespace Notice;
using SceneControl::ScenesController;
using Settings::ClientOfflineDataContainer;
using namespace Time;

using Platform::DI::Context;

// Leaves serverTime, remainTimeManager and audio unassigned. InstallProject makes its own
// countdown manager and audio device when those two are empty.
ProjectAssets MakeDefaultAssets() {
    ProjectAssets a;
    a.multiBuildConfig = Tavrosk::MultiBuild::MultiBuildConfig::LoadDefault();
    a.networkConfig =
        std::make_shared<Network::NetworkConfig>(Network::NetworkConfig::BuildDefault());
    a.gameConfig = std::make_shared<ClientGame::GameConfig>();
    a.leagueContainer = std::make_shared<LeagueDataContainer>(LeagueDataContainer::MakeDefault());
    // Built on the league container from the line above, so the order matters. InstallProject
    // binds that same container too, which keeps both routes on one set of league data.
    a.initDataContainer = std::make_shared<ClientInitDataContainer>(a.leagueContainer);
    a.avatarSprites = UiKit::MakeAvatarSprites();
    // The term files are parsed once, for the terms and the chat-box pools alike.
    Localization::ChatBoxPoolsReader pools;
    // The callback holds the local reader by reference and feeds it each term file it is handed,
    // so the pools can be taken only after this load.
    a.localizationContainer = Localization::LocalizationFilesContainer::LoadDefault(
        [&pools](const nlohmann::json& termFile) { pools.Read(termFile); });
    a.chatBoxKeys =
        std::make_shared<Localization::ChatBoxActionsLocalizationKeysContainer>(pools.Take());
    a.particleContainer = UiKit::MakeParticleEffects();
    a.characterVisuals = std::make_shared<CharacterVisualContainer>();
    a.tutorialContainer = std::make_shared<TutorialContainer>();
    a.blockerPanelTemplate = UiKit::BlockerPanel::MakeTemplate();
    a.textToastTemplate = UiKit::TextToast::MakeTemplate();
    a.rewardViewTemplates = Rewards::MakeRewardViewTemplates();
    return a;
}

namespace {
// Copies a template under the persistent root and returns the T found on the copy's top node. A
// component on a child node does not count.
template <typename T>
std::shared_ptr<T> MadeFromTemplate(const Platform::Scene::Template& tmpl,
                                    Platform::Scene::SceneManager& scenes, const char* name) {
    auto& node = Platform::Scene::Instantiate(tmpl, scenes.Persistent().Root(), name);
    auto* component = node.GetComponent<T>();
    // Fails with the template's name in the message, so a wrong template shows up when the service
    // is resolved and not as a null pointer at some later use.
    if (!component)
        throw Platform::DI::ResolveError(std::string(name) + " template has no component");
    // Shares ownership with the component's existing owner instead of starting a second count on
    // the raw pointer, which would delete it twice. The static cast is enough because the lookup
    // was already by T.
    return std::static_pointer_cast<T>(component->shared_from_this());
}
} // namespace

// Takes the assets by non-const reference because a countdown manager made here is stored back
// into them, where the caller can reach it.
void InstallProject(Context& context, ProjectAssets& a, Platform::Scene::SceneManager& scenes) {
    // 1. The signal bus.
    if (!context.HasLocalBinding<Platform::DI::SignalBus>())
        context.BindInstance(std::make_shared<Platform::DI::SignalBus>());
    // 2.
    context.BindInstance(a.networkConfig);
    // 3. One countdown manager for the whole app.
    if (!a.remainTimeManager)
        a.remainTimeManager = std::make_shared<RemainTimeManager>([] {
            // The handler is looked up on every call and not captured, because it is made only in
            // step 5. Until it exists the main loop's clock gives the time.
            if (auto* t = TimeHandler::Instance()) return t->UtcNow();
            return Platform::Async::MainLoop::Current().Clock().UtcNow();
        });
    // Bound under the interface alone, so consumers ask for IRemainTimeManager and not for the
    // concrete class.
    context.BindInstance<IRemainTimeManager>(a.remainTimeManager);
    // 4.
    context.BindInstance(a.gameConfig);
    // 5. TimeHandler, at once, on a persistent object that follows the app's focus.
    auto serverTime = a.serverTime;
    // serverTime is captured by value, so the factory does not depend on the assets struct staying
    // alive.
    context.BindSingle<TimeHandler>([serverTime, &scenes](Context&) {
        auto handler = std::make_shared<TimeHandler>(serverTime);
        auto& node = scenes.Persistent().Root().CreateChild("TimeHandler");
        // The behaviour and the context share this one handler, so what the scene object does to
        // it is seen by everyone who resolves TimeHandler.
        node.AddComponent<TimeHandlerBehaviour>(handler);
        return handler;
    });
    // Without this the handler and its scene object would wait for the first resolve, and the
    // countdown clock would stay on its fallback until then.
    context.NonLazy<TimeHandler>();
    // 6.
    context.BindSingleAs<ClientInitDataContainer, ILeagueDataHandler>(a.initDataContainer);
    // 7-8.
    context.BindInstance<UiKit::IIdSpriteGetter>(a.avatarSprites);
    context.BindInstance(a.characterVisuals);
    // 9-10. The particle list is only for the particle manager.
    auto particles = a.particleContainer;
    context.BindSingleInto<UiKit::IdParticleContainer, UiKit::ParticleManager>(
        [particles](Context&) { return particles; });
    context.BindSingle<UiKit::ParticleManager>([&scenes](Context& c) {
        // ResolveFor names the particle manager as the consumer, to match the binding above that
        // offers the container to that type only.
        return std::make_shared<UiKit::ParticleManager>(
            c.ResolveFor<UiKit::IdParticleContainer, UiKit::ParticleManager>(), &scenes);
    });
    // 11.
    context.BindSingle<ScenesController>(
        [&scenes](Context&) { return std::make_shared<ScenesController>(scenes); });
    // 12.
    context.BindInstance<Localization::ILocalizationContainer>(a.localizationContainer);
    // 13-14. Made at once from their templates; they survive screen loads.
    auto blocker = a.blockerPanelTemplate;
    context.BindSingle<UiKit::BlockerPanel>([blocker, &scenes](Context&) {
        return MadeFromTemplate<UiKit::BlockerPanel>(blocker, scenes, "BlockerPanel");
    });
    // Builds the panel during installation, so a template without the component throws here and
    // not when a screen first needs to block touches.
    context.NonLazy<UiKit::BlockerPanel>();
    auto toast = a.textToastTemplate;
    context.BindSingle<UiKit::TextToast>([toast, &scenes](Context&) {
        return MadeFromTemplate<UiKit::TextToast>(toast, scenes, "TextToast");
    });
    context.NonLazy<UiKit::TextToast>();
    // 15.
    context.BindSingle<ClientOfflineDataContainer>(
        [](Context&) { return std::make_shared<ClientOfflineDataContainer>(); });
    // 16. One audio manager behind both interfaces.
    auto audio = a.audio;
    context.BindSingle<GameAudioManager>([audio](Context& c) {
        // A device supplied in the assets wins; otherwise one is created when the manager is first
        // resolved, not during installation.
        auto device = audio ? audio : std::make_shared<Platform::Audio::AudioManager>();
        return std::make_shared<GameAudioManager>(c.Resolve<ClientOfflineDataContainer>(), device);
    });
    // This binding and the next resolve the same GameAudioManager and only change its type, so a
    // setting changed through one interface acts on the object that plays through the other.
    context.BindSingle<IGameAudioPlayer>([](Context& c) {
        return std::static_pointer_cast<IGameAudioPlayer>(c.Resolve<GameAudioManager>());
    });
    context.BindSingle<IGameAudioSetting>([](Context& c) {
        return std::static_pointer_cast<IGameAudioSetting>(c.Resolve<GameAudioManager>());
    });
    // 17.
    context.BindSingleAs<Tavrosk::MultiBuild::MultiBuildConfig,
                         Tavrosk::MultiBuild::IMultiBuildConfig>(a.multiBuildConfig);
    // 18.
    context.BindInstance(a.chatBoxKeys);
    // 19.
    context.BindSingle<UiNoticeCenter>([](Context&) { return std::make_shared<UiNoticeCenter>(); });
    // Same pattern as the audio manager: both notice interfaces lead to the single UiNoticeCenter.
    // Constructing one here instead would split the notices between two objects.
    context.BindSingle<IUiNoticeGroupsManager>([](Context& c) {
        return std::static_pointer_cast<IUiNoticeGroupsManager>(c.Resolve<UiNoticeCenter>());
    });
    context.BindSingle<IUiNoticeManager>([](Context& c) {
        return std::static_pointer_cast<IUiNoticeManager>(c.Resolve<UiNoticeCenter>());
    });
    // 20-21.
    context.BindInstance(a.tutorialContainer);
    context.BindInstance(a.leagueContainer);
    // The reward labels' factory, for the room cards and the end-of-match panels.
    Rewards::InstallRewards(context, a.rewardViewTemplates);
}

} // namespace Foundation::Wiring
