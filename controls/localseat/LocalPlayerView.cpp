#include "controls/localseat/LocalPlayerView.hpp"

#include "platform/scene/SceneManager.hpp"
#include "platform/scene/Screen.hpp"

namespace Scenes::Environment::LocalPlayer {

using namespace Platform;

void LocalPlayerView::Init(Services services) { _s = std::move(services); }

void LocalPlayerView::Inject(DI::Context& container) {
    Services s;
    s.gameManagerMediator = container.TryResolve<GameLogic::Agents::IGameManagerMediator>();
    s.dialogsController = container.TryResolve<Foundation::Dialogs::IDialogsController>();
    s.signalBus = container.TryResolve<DI::SignalBus>();
    if (auto type = container.TryResolve<Scenes::GameRoom::RoomType>()) s.roomType = *type;
    if (auto mode = container.TryResolve<Scenes::GameRoom::RoomMode>()) s.roomMode = *mode;
    s.dataContainer = container.TryResolve<Foundation::InitData::ClientInitDataContainer>();
    if (container.HasBinding<PlayerViewColorChangeService>())
        s.playerViewColorChangeService =
            container.ResolveFor<PlayerViewColorChangeService, IPlayerView>();
    if (!s.playerViewColorChangeService)
        s.playerViewColorChangeService = std::make_shared<PlayerViewColorChangeService>();
    s.localization = container.TryResolve<Foundation::Localization::ILocalizationContainer>();
    Init(std::move(s));
}

void LocalPlayerView::SetActionBar(ActionBar& actionBar) {
    _actionBar = ComponentRef<ActionBar>(actionBar);
    actionBar.Setup(_s.roomMode == Scenes::GameRoom::RoomMode::Plus);
}

void LocalPlayerView::Awake() { BindMenu(); }

void LocalPlayerView::Start() {
    // The seat stands on the bottom edge of the screen, in its middle, whatever its container's
    // place (a window may be wider or narrower than the design's 1080 units).
    auto& transform = GetNode().Transform();
    transform.SetPivot({0.5f, 0});
    transform.SetPosition({Platform::Scene::CanvasSizeOf(GetNode()).x / 2, 0});
    StartMenu();
    MinimizeLowerPanelImmediately();
    StartView();
}

void LocalPlayerView::OnDestroy() {
    ReleaseMenu();
    EndView();
    EndDecisions();
    // The local seat decides for itself, so the match holds this view as its handler: what the
    // view holds of the screen goes with the screen, or the two would keep each other for ever.
    SetDecisionHandler(nullptr);
    EndParts();
}

} // namespace Scenes::Environment::LocalPlayer
