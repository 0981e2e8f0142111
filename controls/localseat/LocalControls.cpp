/*
 * Registers what the local seat needs in the table's context, mostly as recipes that run when the
 * table first asks for them. The character visuals come first, because the seat's template
 * resolves them during installation. The seat itself is handed over as a LocalSeatBinding: a
 * template plus a function that, given the built view, adds its action bar and returns that same
 * view as the decision handler.
 */
#include "controls/localseat/LocalControls.hpp"

#include "controls/actionbars/ActionBarTemplates.hpp"
#include "controls/localseat/LocalPlayerView.hpp"
#include "table/screen/TableInstaller.hpp"

namespace Scenes::Environment::LocalPlayer {

using Platform::DI::Context;
using Platform::Scene::Template;

namespace {
inline constexpr const char* kActionBar = "Controls.ActionBar";
inline constexpr const char* kCounterActionButton = "Controls.CounterActionButton";
} // namespace

void InstallLocalControls(Context& context, Scenes::GameRoom::RoomType) {
    if (!context.HasBinding<CharacterVisualContainer>())
        context.BindSingle<CharacterVisualContainer>(
            [](Context&) { return CharacterVisualContainer::MakeGenerated(); });
    if (!context.HasBinding<Template>(TemplateIds::PlayerToken))
        context.BindInstance(std::make_shared<Template>(MakeTargetTokenTemplate()),
                             TemplateIds::PlayerToken);
    if (!context.HasBinding<Template>(kActionBar))
        context.BindInstance(std::make_shared<Template>(MakeActionBarTemplate()), kActionBar);
    context.BindInstance(std::make_shared<Template>(MakeCounterActionButtonTemplate()),
                         kCounterActionButton);
    // The lambdas below keep this plain pointer, so the context has to outlive the button factory
    // and the seat binding.
    Context* table = &context;
    context.BindSingle<CounterActionButton::Factory>([table](Context& c) {
        return std::make_shared<CounterActionButton::Factory>(
            table, *c.Resolve<Template>(kCounterActionButton));
    });
    // The toggles wait with the pooled card views.
    context.BindSingle<CardToggle::Factory>([](Context& c) {
        auto holder = c.Resolve<CardViewHolder>();
        // Resolving the toggle factory before the table has built its card view holder is an error
        // in the order of calls, so it throws instead of making toggles without a parent.
        if (!holder->node) throw std::logic_error("the table's card view holder is not built");
        auto factory = std::make_shared<CardToggle::Factory>(
            MakeCardToggleTemplate(c.Resolve<CardSpriteContainer>()), *holder->node,
            c.Resolve<CharacterVisualContainer>(),
            c.TryResolve<Foundation::Localization::ILocalizationContainer>());
        factory->Prepare();
        return factory;
    });

    LocalSeatBinding seat;
    seat.seatTemplate = MakeLocalPlayerViewTemplate(context.Resolve<CharacterVisualContainer>());
    seat.makeDecisions = [table](IPlayerView& view,
                                 Platform::Scene::Node* parent) -> IPlayerDecisionsHandlerPtr {
        auto* local = dynamic_cast<LocalPlayerView*>(&view);
        // Another kind of seat, or one without a parent node, gets no handler from here.
        if (!local || !parent) return nullptr;
        auto& node = Platform::Scene::InstantiateInjected(*table->Resolve<Template>(kActionBar),
                                                          *parent, "ActionBar", *table);
        auto* bar = node.GetComponent<ActionBar>();
        if (!bar) throw std::logic_error("the action bar template has no action bar");
        bar->SetPlayer(view.ZelkPlayer());
        // Runs the bar's Setup with the seat's room mode, so the seat must have been injected by
        // now.
        local->SetActionBar(*bar);
        // The handler shares ownership with the seat, which is why LocalPlayerView drops its
        // handler when destroyed.
        return std::static_pointer_cast<LocalPlayerView>(local->shared_from_this());
    };
    context.BindInstance(std::make_shared<LocalSeatBinding>(std::move(seat)));
}

} // namespace Scenes::Environment::LocalPlayer
