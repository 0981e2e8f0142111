/*
 * Prepares a table screen in two passes over one DI context. InstallGameView records templates and
 * recipes; BuildTable then creates the objects, resolving the announcement template from the first
 * pass and binding the live views that recipes look up. The recipes for the card pool and the
 * decision factory depend on such live objects, so they must not be resolved before BuildTable has
 * bound them. The order in which BuildTable adds children to the root also decides much of what is
 * drawn over what.
 */
#include "table/screen/TableInstaller.hpp"

#include "client/GameLogger.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "client/players/ThirdGenerationBot.hpp"
#include "contracts/rooms/IConnectionEvent.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/ui/Image.hpp"
#include "table/cards/TableLayers.hpp"
#include "table/intro/ShuffleBackdrop.hpp"
#include "table/screen/GameEnvironmentController.hpp"
#include "table/screen/ReactionLayers.hpp"
#include "table/seats/PlayerView.hpp"

namespace Scenes::Environment {

using Platform::DI::Context;
using namespace Platform::Render;
using namespace Platform::Scene;
namespace Look = Foundation::UiKit::Look;

namespace {

template <typename T> std::shared_ptr<T> Shared(T value) {
    return std::make_shared<T>(std::move(value));
}

// Leaves a template already bound under this id in place, so a folder that binds its own first
// wins.
void BindTemplate(Context& context, const char* id, Template tmpl) {
    if (!context.HasBinding<Template>(id)) context.BindInstance(Shared(std::move(tmpl)), id);
}

// Hands out a reference into the bound instance, so it is valid as long as the context keeps that
// instance.
Template& TemplateOf(Context& context, const char* id) { return *context.Resolve<Template>(id); }

// A child stretched over its whole parent, which the caller may resize afterwards, as BuildTable
// does with the other players' area.
Node& Area(Node& parent, const char* name) {
    Node& node = parent.CreateChild(name);
    node.Transform().Stretch();
    return node;
}

} // namespace

LocalSeatBinding PlainLocalSeat(Context& context) {
    LocalSeatBinding binding;
    binding.seatTemplate = MakePlayerViewTemplate(SeatLook::Local());
    // The handler keeps a plain pointer to the context, so the context must outlive the binding.
    Context* table = &context;
    // Agent and announcement are looked up at each call and not captured here, because BuildTable
    // binds the announcement after this binding is made. The action bar parent goes unused, since
    // the bot needs no buttons.
    binding.makeDecisions = [table](IPlayerView& seat, Node*) -> IPlayerDecisionsHandlerPtr {
        auto agent = table->Resolve<ClientGame::ClientGameAgent>();
        auto announcement = table->Resolve<GameViewAnnouncement>();
        return std::make_shared<ClientGame::Players::ThirdGenerationBot>(
            seat.ZelkPlayer(), *agent, *announcement, *table->Resolve<std::vector<Participant>>());
    };
    return binding;
}

void InstallGameView(Context& context, Scenes::GameRoom::RoomType roomType) {
    if (auto bus = context.TryResolve<Platform::DI::SignalBus>())
        bus->DeclareSignal<PlayerTokenSelected>();
    if (!context.HasBinding<LocalSeatBinding>())
        context.BindInstance(Shared(PlainLocalSeat(context)));
    if (!context.HasBinding<GameLogic::Agents::IGameLogger>())
        context.BindSingle<GameLogic::Agents::IGameLogger>(
            [](Context&) { return std::make_shared<ClientGame::GameLogger>(); });
    if (!context.HasBinding<CharacterVisualContainer>())
        context.BindSingle<CharacterVisualContainer>(
            [](Context&) { return CharacterVisualContainer::MakeGenerated(); });
    context.BindSingle<CardSpriteContainer>(
        [](Context&) { return std::make_shared<CardSpriteContainer>(); });

    auto sprites = std::make_shared<CardSpriteContainer>();
    BindTemplate(context, TemplateIds::RemoteSeat, MakePlayerViewTemplate(SeatLook::Remote()));
    BindTemplate(context, TemplateIds::CardView, MakeCardViewTemplate(sprites));
    BindTemplate(context, TemplateIds::CardContainer, MakeCardSlotTemplate());
    BindTemplate(context, TemplateIds::CardPanel, MakeCardPanelTemplate());
    BindTemplate(context, TemplateIds::AnnouncementView, MakeGameViewAnnouncementTemplate());
    BindTemplate(context, TemplateIds::PlayerToken, MakePlayerTokenTemplate());

    InstallReactions(context);
    // Every seat view its own colours.
    context.BindFactoryInto<PlayerViewColorChangeService, IPlayerView>(
        [](Context&) { return std::make_shared<PlayerViewColorChangeService>(); });

    // The card view pool, made under its holder with 13 views up front.
    context.BindSingle<CardView::Factory>([](Context& c) {
        // The pool parks its views under the holder that BuildTable creates and binds, so asking
        // for the pool too early fails here instead of leaving views without a parent.
        auto holder = c.Resolve<CardViewHolder>();
        if (!holder->node) throw std::logic_error("the table's card view holder is not built");
        auto factory = std::make_shared<CardView::Factory>(
            TemplateOf(c, TemplateIds::CardView), *holder->node,
            TemplateOf(c, TemplateIds::CardContainer), c.Resolve<CharacterVisualContainer>(),
            c.TryResolve<Foundation::Localization::ILocalizationContainer>());
        factory->Prepare();
        return factory;
    });
    context.BindSingle<CardPanelPresenter::Factory>([](Context& c) {
        // Looked up when the factory is made, so the tutorial can bind its panel after
        // InstallGameView; without one, an empty template is passed.
        auto tutorial = c.TryResolve<Template>(TemplateIds::TutorialCardPanel);
        return std::make_shared<CardPanelPresenter::Factory>(TemplateOf(c, TemplateIds::CardPanel),
                                                             tutorial ? *tutorial : Template{}, c);
    });

    // The room type is captured by value because the recipe outlives this call.
    context.BindSingle<ClientGame::GameRequirementSolverFactory>([roomType](Context& c) {
        ClientGame::GameRequirementSolverFactory::Inputs inputs;
        inputs.localParticipant = *c.Resolve<Participant>();
        inputs.logger = c.Resolve<GameLogic::Agents::IGameLogger>();
        inputs.roomType = roomType;
        // The countdowns, the commands handler and the send function are optional and stay empty
        // when unbound. BuildTable binds the countdowns, so a solver factory made earlier would go
        // without them.
        inputs.controllerController = c.TryResolve<TimerController>();
        inputs.commandsHandler = c.TryResolve<ClientGame::OnlineCommandsHandler>();
        if (auto send = c.TryResolve<ClientGame::SendMessage>()) inputs.sendMessage = *send;
        inputs.mediator = c.Resolve<ClientGame::ClientGameAgent>().get();
        return std::make_shared<ClientGame::GameRequirementSolverFactory>(std::move(inputs));
    });
    context.BindSingle<EnvironmentDecisionFactory>([](Context& c) {
        EnvironmentDecisionFactory::Inputs inputs;
        auto agent = c.Resolve<ClientGame::ClientGameAgent>();
        // Agent and announcement are passed as plain pointers, so the context must keep them alive
        // while the factory and its bots are in use.
        inputs.gameManagerMediator = agent.get();
        inputs.localParticipant = *c.Resolve<Participant>();
        // Both seat factories get the same binding, so the local seat's template and its handler
        // belong together.
        inputs.localSeat = c.Resolve<LocalSeatBinding>();
        inputs.inGameTutorialController = c.TryResolve<Tutorial::IInGameTutorialController>();
        inputs.gameAnnouncement = c.Resolve<GameViewAnnouncement>().get();
        inputs.participants = *c.Resolve<std::vector<Participant>>();
        inputs.dialogsController = c.TryResolve<Foundation::Dialogs::IDialogsController>();
        inputs.localizationContainer =
            c.TryResolve<Foundation::Localization::ILocalizationContainer>();
        return std::make_shared<EnvironmentDecisionFactory>(std::move(inputs));
    });
    context.BindSingle<PlayerViewFactory>([roomType](Context& c) {
        PlayerViewFactory::Inputs inputs;
        inputs.participants = *c.Resolve<std::vector<Participant>>();
        inputs.localSeat = c.Resolve<LocalSeatBinding>();
        inputs.remoteSeatTemplate = TemplateOf(c, TemplateIds::RemoteSeat);
        inputs.spriteGetter = c.TryResolve<Foundation::UiKit::IIdSpriteGetter>();
        inputs.decisionFactory = c.Resolve<EnvironmentDecisionFactory>();
        inputs.roomType = roomType;
        // A plain pointer again: each new seat is injected from this context, so the factory must
        // not be used after the context is gone.
        inputs.container = &c;
        return std::make_shared<PlayerViewFactory>(std::move(inputs));
    });
}

// Needs InstallGameView to have run on the same context, since the announcement template is
// resolved from there. Later children of the root draw over earlier ones unless a layer says
// otherwise, so moving a block here can change what covers what.
void BuildTable(Platform::Scene::Screen& screen) {
    Context& context = screen.Context();
    Node& root = screen.Root();

    // Opaque fills: the whole screen is drawn every frame.
    Node& background = Area(root, "Background");
    background.AddComponent<Platform::UI::Image>().SetColor(Color::Hex(0x10263A));
    // The table's middle: 1050 units up the design's 1920, in the middle of a taller screen.
    Node& ring = Look::Box(background, "Ring", {0.5f, 0.5f}, {0, 90}, {700, 700});
    auto& rim = ring.AddComponent<Platform::UI::Image>();
    rim.SetShape(Platform::UI::ShapeKind::Ring);
    rim.SetRingThickness(0.012f);
    rim.SetColor(Color(1, 0.85f, 0.55f, 0.18f));
    // The rim is decoration and must not catch touches meant for the table.
    rim.SetRaycastTarget(false);
    // Above the table's background, below the seats.
    Node& shuffleBackdrop = BuildShuffleBackdrop(root);

    // The announcement view first: every other object may ask for it.
    Node& announcementNode = Platform::Scene::Instantiate(
        TemplateOf(context, TemplateIds::AnnouncementView), root, "Announcement");
    auto* announcement = announcementNode.GetComponent<GameViewAnnouncement>();
    if (!announcement) throw std::logic_error("the announcement view template has no view");
    // Shares ownership with the component on the node, so the bindings below all lead to the one
    // view on the screen and create no second owner.
    auto view = std::static_pointer_cast<GameViewAnnouncement>(announcement->shared_from_this());
    context.BindInstance<GameViewAnnouncement>(view);
    context.BindInstance<GameLogic::Announcement::IGameAnnouncementBus>(view->AsBus());
    // The pointer aliases the view: it shares the view's ownership but points at its
    // IGameAnnouncement base.
    context.BindInstance<GameLogic::Announcement::IGameAnnouncement>(
        std::shared_ptr<GameLogic::Announcement::IGameAnnouncement>(
            view, static_cast<GameLogic::Announcement::IGameAnnouncement*>(view.get())));

    // The seats' places are the design's: in a window of another shape, they stay in the
    // middle of the screen.
    Node& others = Area(root, "OtherPlayers");
    // Replaces the stretch from Area with a fixed 1080 by 1920 box around the screen's centre.
    others.Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    others.Transform().SetPivot({0.5f, 0.5f});
    others.Transform().SetSizeDelta({1080, 1920});
    others.AddComponent<SeatLayout>();
    Node& local = Look::Box(root, "LocalPlayer", {0.5f, 0}, {0, 250}, {760, 360});
    // Same anchor and offset as the ring, 960 + 90 = 1050 units up the 1920 design, but with no
    // size: the bank is a point at the ring's centre.
    Node& bank = Look::Box(root, "Bank", {0.5f, 0.5f}, {0, 90}, {0, 0});
    // The centre overlay draws above the seats.
    announcementNode.SetSiblingIndex(static_cast<int>(root.ChildCount()));

    // The card choice is modal: over the whole table, whatever is made after it.
    Node& cardPanel = Area(root, "CardPanelContainer");
    TableLayers::PutOnLayer(cardPanel, TableLayers::CardChoice);
    Node& holder = root.CreateChild("CardViewHolder");
    // Inactive, so the pooled views parked under it are not shown.
    holder.SetActive(false);
    context.BindInstance(Shared(CardViewHolder{Platform::Scene::NodeRef(holder)}));

    Node& message =
        Platform::Scene::Instantiate(MakeFullscreenMessageTemplate(), root, "FullscreenMessage");
    auto* fullscreen = message.GetComponent<FullscreenMessageView>();
    context.BindInstance(
        std::static_pointer_cast<FullscreenMessageView>(fullscreen->shared_from_this()));

    auto& timers = root.CreateChild("TimerController").AddComponent<TimerController>();
    auto timerController = std::static_pointer_cast<TimerController>(timers.shared_from_this());
    // One object bound under two types, so whoever asks for either gets the same countdowns.
    context.BindInstance<TimerController>(timerController);
    context.BindInstance<ClientGame::ITimerController>(timerController);

    auto& presenter = root.CreateChild("GameViewPresenter").AddComponent<GameViewPresenter>();
    // The presenter gets its areas before it is bound and before the reaction layers are built
    // with it.
    presenter._bankTransform = Platform::Scene::NodeRef(bank);
    presenter._localPlayersContainer = Platform::Scene::NodeRef(local);
    presenter._otherPlayersContainer = Platform::Scene::NodeRef(others);
    presenter._cardPanelContainer = Platform::Scene::NodeRef(cardPanel);
    presenter._shuffleBackdrop = Platform::Scene::NodeRef(shuffleBackdrop);
    auto presenterPtr = std::static_pointer_cast<GameViewPresenter>(presenter.shared_from_this());
    context.BindInstance<GameViewPresenter>(presenterPtr);
    context.BindInstance<IGameViewMediator>(presenterPtr);
    BuildReactionLayers(screen, presenter);

    // The controller on an object of its own, last: the screen's injection gives everything
    // above its services first.
    root.CreateChild("GameEnvironmentController").AddComponent<GameEnvironmentController>();
}

} // namespace Scenes::Environment
