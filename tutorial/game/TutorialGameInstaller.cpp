/*
 * Fills a table's container with the tutorial's bindings in two tiers: the pointing hand whatever
 * the room type, and the rest only for Tutorial rooms. The templates are built while installing,
 * whereas the highlighter and the controller come from factories that run when they are resolved.
 * The controller's factory collects its services from the same context and registers the
 * tutorial's dialogs on the way. The highlighter's factory adds its layers next to the table's
 * presenter, so the presenter must already hang under a screen root.
 */
#include "tutorial/game/TutorialGameInstaller.hpp"

#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/ui/Canvas.hpp"
#include "table/screen/TableInstaller.hpp"
#include "tutorial/game/TutorialActionBar.hpp"
#include "tutorial/game/TutorialCardPanelPresenter.hpp"
#include "tutorial/game/TutorialDialogs.hpp"
#include "tutorial/game/TutorialGameVewAnnouncement.hpp"
#include "tutorial/game/TutorialHandManager.hpp"

namespace Tutorial {

using Platform::DI::Context;
using Platform::Scene::Template;

namespace {

// The action bar template's id of the local controls.
inline constexpr const char* kActionBar = "Controls.ActionBar";

// Moves a template returned by value into shared ownership, the form in which BindInstance is
// given it below.
template <typename T> std::shared_ptr<T> Shared(T value) {
    return std::make_shared<T>(std::move(value));
}

// Over the whole table, above the dialog layer: the raised controls stay reachable while a
// message is open.
std::shared_ptr<Foundation::UiKit::UiHighlighter> MakeHighlighter(Context& c) {
    auto presenter = c.Resolve<Scenes::Environment::GameViewPresenter>();
    // The layers become siblings of the presenter's node, not children, so they span the screen
    // root.
    Platform::Scene::Node* root = presenter->GetNode().Parent();
    if (!root) throw std::logic_error("the table's presenter has no screen root");
    auto& layer = root->CreateChild("TutorialHighlight");
    layer.Transform().Stretch();
    auto& sorting = layer.AddComponent<Platform::UI::Canvas>();
    sorting.SetOverrideSorting(true);
    // With the dialog layer at order N, the dim sits at N - 1 and the raised controls at N + 10;
    // keep the dialogs between the two when changing either number.
    sorting.SetSortingOrder(Foundation::Dialogs::kDialogLayerOrder + 10);
    // The dim lies under the dialogs, on a layer of its own (a sorting canvas inside this one
    // would still draw above them): the message beside the raised cards stays readable and its
    // buttons reachable.
    auto& obstacle = root->CreateChild("TutorialDim");
    obstacle.Transform().Stretch();
    auto& under = obstacle.AddComponent<Platform::UI::Canvas>();
    under.SetOverrideSorting(true);
    under.SetSortingOrder(Foundation::Dialogs::kDialogLayerOrder - 1);
    obstacle.AddComponent<Platform::UI::Image>().SetColor(
        Platform::Render::Color(0.02f, 0.03f, 0.06f, 0.55f));
    // The dim starts switched off, so building the highlighter does not darken the table by
    // itself.
    obstacle.SetActive(false);
    auto& raised = layer.CreateChild("Raised");
    raised.Transform().Stretch();
    auto& highlighter = layer.AddComponent<Foundation::UiKit::UiHighlighter>();
    highlighter._obstacle = Platform::Scene::NodeRef(obstacle);
    highlighter._container = Platform::Scene::NodeRef(raised);
    // Only the address is kept: the factory has to run where a main loop is current, and that loop
    // must outlive the highlighter.
    highlighter._frames = &Platform::Async::MainLoop::Current().Frames();
    // Shares ownership with the component already on the node instead of starting a second owner;
    // the cast brings the base pointer back to the highlighter's type.
    return std::static_pointer_cast<Foundation::UiKit::UiHighlighter>(
        highlighter.shared_from_this());
}

} // namespace

void InstallTutorial(Context& context, Scenes::GameRoom::RoomType roomType) {
    // A hand manager that is already bound is kept, so installing on such a context does not
    // replace the hand in use.
    if (!context.HasBinding<ITutorialHandManager>())
        context.BindSingle<ITutorialHandManager>(
            [](Context&) { return std::make_shared<TutorialHandManager>(); });
    if (roomType != Scenes::GameRoom::RoomType::Tutorial) return;

    context.BindInstance(Shared(MakeTutorialAnnouncementTemplate()),
                         Scenes::Environment::TemplateIds::AnnouncementView);
    context.BindInstance(Shared(MakeTutorialCardPanelTemplate()),
                         Scenes::Environment::TemplateIds::TutorialCardPanel);
    context.BindInstance(Shared(MakeTutorialActionBarTemplate()), kActionBar);
    context.BindSingle<Foundation::UiKit::UiHighlighter>(MakeHighlighter);

    context.BindSingle<InGameTutorialController>([](Context& c) {
        InGameTutorialController::Services s;
        s.tutorialScenarioContainer = c.TryResolve<TutorialScenarioContainer>();
        s.localizationContainer = c.TryResolve<Foundation::Localization::ILocalizationContainer>();
        // The presenter is the one service fetched with Resolve; the others go through TryResolve
        // and may be absent, so the controller has to cope with nulls.
        s.gameViewPresenter = c.Resolve<Scenes::Environment::GameViewPresenter>();
        s.dialogsController = c.TryResolve<Foundation::Dialogs::IDialogsController>();
        // The list is copied out of the bound vector; without a binding, participants keeps its
        // default.
        if (auto participants = c.TryResolve<std::vector<InGameTutorialController::Participant>>())
            s.participants = *participants;
        s.scenesController = c.TryResolve<Foundation::SceneControl::ScenesController>();
        s.clientInitDataContainer = c.TryResolve<Foundation::InitData::ClientInitDataContainer>();
        s.serverServices = c.TryResolve<Network::Socket::IServerServices>();
        s.networkConfig = c.TryResolve<Network::NetworkConfig>();
        // The screen's factory exists once the table is built, before anything resolves this.
        if (auto factory = c.TryResolve<Foundation::Dialogs::DialogFactory>()) {
            // Registration is a side effect of making the controller: until something resolves it,
            // these dialogs are not added to the factory here.
            RegisterTutorialDialogs(*factory);
            RegisterTutorialMessageDialog(*factory);
        }
        return std::make_shared<InGameTutorialController>(std::move(s));
    });
    // Resolves the concrete binding instead of constructing anything, so the interface and the
    // class lead to the same controller.
    context.BindSingle<IInGameTutorialController>(
        [](Context& c) -> std::shared_ptr<IInGameTutorialController> {
            return c.Resolve<InGameTutorialController>();
        });
}

} // namespace Tutorial
