/*
 * Registers the bindings that the reactions need, then builds their screen objects and stores
 * references to them in the presenter. Creation order matters, because the nodes are siblings
 * under one root: the danger frame is moved down next to the background, while the coins and end
 * panels are added later. The presenter has to exist before the build step, as its fields are
 * filled there.
 */
#include "table/screen/ReactionLayers.hpp"

#include "foundation/uikit/ViewKit.hpp"
#include "platform/ui/Image.hpp"
#include "table/cards/Badges.hpp"
#include "table/cards/TableLayers.hpp"
#include "table/endmatch/EndPanels.hpp"
#include "table/screen/GameViewPresenter.hpp"
#include "table/screen/SceneAnimator.hpp"
#include "table/seats/SpeechBoxes.hpp"

namespace Scenes::Environment {

using Platform::DI::Context;
using Platform::Scene::Node;
namespace Look = Foundation::UiKit::Look;

void InstallReactions(Context& context) {
    InstallBadges(context);
    InstallEndPanels(context);
    // A controller that is already bound is kept, so a context can bring its own before this runs.
    if (!context.HasBinding<ChatBoxStatesController>())
        context.BindSingle<ChatBoxStatesController>([](Context& c) {
            // The keys, the mediator and the localization are optional and are looked up with
            // TryResolve, while the announcements are required and use Resolve.
            auto keys =
                c.TryResolve<Foundation::Localization::ChatBoxActionsLocalizationKeysContainer>();
            auto agent = c.TryResolve<GameLogic::Agents::IGameManagerMediator>();
            // The controller keeps the mediator it is given; the room keeps the agent for the
            // whole screen.
            return std::make_shared<ChatBoxStatesController>(
                c.Resolve<GameLogic::Announcement::IGameAnnouncement>(),
                c.TryResolve<Foundation::Localization::ILocalizationContainer>(), agent.get(),
                keys);
        });
}

void BuildReactionLayers(Platform::Scene::Screen& screen, GameViewPresenter& presenter) {
    Node& root = screen.Root();
    Node* background = root.Find("Background");

    // The danger frame over the background, under the seats.
    Node& danger = root.CreateChild("DangerZone");
    danger.Transform().Stretch();
    auto& dangerImage = danger.AddComponent<Platform::UI::Image>();
    // Fully transparent until SceneAnimator starts the danger zone, and back to this colour when
    // it stops.
    dangerImage.SetColor(Platform::Render::Color(0, 0, 0, 0));
    // The image is stretched over the whole screen, so it must not catch clicks meant for what
    // lies beneath.
    dangerImage.SetRaycastTarget(false);
    // With the background at index 0 the frame moves to index 1, directly above it. Without a
    // background it stays where it was created.
    if (background) danger.SetSiblingIndex(background->SiblingIndex() + 1);
    auto& animator = danger.AddComponent<SceneAnimator>();
    animator.dangerZoneImage = Platform::Scene::ComponentRef<Platform::UI::Image>(dangerImage);
    if (background) animator.backgroundTransform = Platform::Scene::NodeRef(*background);
    presenter._sceneAnimator = Platform::Scene::ComponentRef<SceneAnimator>(animator);

    // The coins fly above the seats and the centre overlay.
    Node& coins = Platform::Scene::Instantiate(Foundation::Rewards::CoinCollector::MakeTemplate(),
                                               root, "CoinCollector");
    if (auto* collector = coins.GetComponentInChildren<Foundation::Rewards::CoinCollector>(true)) {
        // GemFlights holds a reference to this very field, so the assignment reaches it although
        // it was constructed earlier. While the field is empty, coin moves change the counters at
        // once.
        presenter.gemCollector = Platform::Scene::ComponentRef(*collector);
        if (auto* fx = collector->collectorParticleFx.Get())
            fx->Init(screen.Context().TryResolve<Foundation::Audio::IGameAudioPlayer>());
    }
    Node& zelk = Look::Box(root, "ZelkParticles", {0.5f, 0.5f}, {0, 90}, {0, 0});
    presenter._zelkParticleContainer = Platform::Scene::NodeRef(zelk);

    // The end panels over everything but the dialogs.
    Node& winning = Platform::Scene::Instantiate(MakeWinningViewTemplate(), root, "WinningView");
    Node& losing = Platform::Scene::Instantiate(MakeLosingViewTemplate(), root, "LosingView");
    TableLayers::PutOnLayer(winning, TableLayers::EndOfMatch);
    TableLayers::PutOnLayer(losing, TableLayers::EndOfMatch);
    // MatchEnd refers to these two fields in the same way, and skips showing a panel whose
    // reference is empty.
    if (auto* panel = winning.GetComponent<WinningView>())
        presenter._winningView = Platform::Scene::ComponentRef<WinningView>(*panel);
    if (auto* panel = losing.GetComponent<LosingView>())
        presenter._losingView = Platform::Scene::ComponentRef<LosingView>(*panel);
}

} // namespace Scenes::Environment
