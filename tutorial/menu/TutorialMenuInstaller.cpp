/*
 * Connects the tutorial to the main menu's context: both variants, the pointing hand, the tutorial
 * list and the tutorial's dialogs. A variant is bound as a small factory object, and its
 * presenter, with the progress handlers and services it needs, is built only when makePresenter is
 * called. The list presenter finds the tutorial manager through the context on each request, so
 * the installer does not depend on one existing yet. The context is kept by raw pointer in several
 * callbacks and has to outlive them.
 */
#include "tutorial/menu/TutorialMenuInstaller.hpp"

#include "contracts/menu/MenuDialogTemplates.hpp"
#include "contracts/tutorial/ITutorialList.hpp"
#include "foundation/analytics/Analytics.hpp"
#include "tutorial/game/TutorialContent.hpp"
#include "tutorial/game/TutorialDialogs.hpp"
#include "tutorial/game/TutorialHandManager.hpp"
#include "tutorial/menu/InMenuTutorialPresenters.hpp"

namespace Tutorial {

using Platform::DI::Context;
using namespace Scenes::MainMenu;

namespace {

// The side menu's list: a row per scripted game and the whole tutorial.
class TutorialListPresenter final : public ITutorialList {
public:
    explicit TutorialListPresenter(Context& context) : _context(&context) {}

    // Does nothing unless both the tutorial manager and the dialogs controller are bound. With
    // fewer than two scripted games there is no choice to offer, so the whole tutorial starts from
    // step 0 at once; from two on, the dialog is shown.
    void ShowTutorialList() override {
        auto tutorial = _context->TryResolve<InMenuTutorialManager>();
        auto dialogs = _context->TryResolve<Foundation::Dialogs::IDialogsController>();
        if (!tutorial || !dialogs) return;
        if (tutorial->GetInGameScenariosCount() < 2) {
            dialogs->CloseAllDialogs();
            tutorial->ResetInMenuTutorialToStepAndShow(0);
            return;
        }
        auto bus = _context->TryResolve<Platform::DI::SignalBus>();
        // Captures the bus by value, as the dialog's callbacks run long after this method returns.
        // Without a bus the events are simply dropped.
        auto fire = [bus](Foundation::Analytics::AnalyticsEventType type, std::string postfix) {
            if (!bus) return;
            auto event = std::make_shared<Foundation::Analytics::AnalyticsBaseEventModel>(type);
            if (!postfix.empty()) event->AddPostfixToEventName(postfix);
            Foundation::Analytics::FireEvent(*bus, event);
        };
        auto model = std::make_shared<TutorialDialogModel>();
        model->ScenariosCount = tutorial->GetInGameScenariosCount();
        // The dialog model holds weak references, so an open dialog does not keep the manager or
        // the controller alive once the menu lets them go.
        std::weak_ptr<InMenuTutorialManager> weak = tutorial;
        std::weak_ptr<Foundation::Dialogs::IDialogsController> weakDialogs = dialogs;
        model->OnShowFullTutorialClicked = [weak, weakDialogs] {
            // Dialogs are closed first, so the tutorial does not start underneath the list.
            if (auto d = weakDialogs.lock()) d->CloseAllDialogs();
            if (auto t = weak.lock()) t->ResetInMenuTutorialToStepAndShow(0);
        };
        model->ShowingTutorialRequest = [weak, fire](int32_t step) {
            // The click is reported even if the manager is gone; the step becomes the event's
            // postfix, "2" for step 2.
            if (auto t = weak.lock()) t->LoadTutorialScene(step);
            fire(Foundation::Analytics::AnalyticsEventType::TutorialStepClick,
                 std::to_string(step));
        };
        model->OnClosed = [fire] {
            fire(Foundation::Analytics::AnalyticsEventType::TutorialStepDialogClose, "");
        };
        dialogs->ShowDialog(model, false);
    }

private:
    Context* _context;
};

// Turns the variant into its number, which picks the contents, the presenter and the way of
// finishing: 1 makes the New presenter, anything else the Old one, and only 0 lets the online
// handler finish the tutorial with its pages. Changing the enum's values changes all of these.
InMenuTutorialVariant Variant(TutorialVariant variant) {
    const int32_t v = static_cast<int32_t>(variant);
    InMenuTutorialVariant made;
    // Writes to the same ReplayStep() that the settings handler below is given, which is how a
    // chosen step reaches a replay.
    made.setActiveStep = [](int32_t step) { Content::ReplayStep()->activeStep = step; };
    made.makePresenter = [v](Context& c) -> std::shared_ptr<InMenuTutorialManager> {
        auto data = c.Resolve<Foundation::InitData::ClientInitDataContainer>();
        BaseInMenuTutorialPresenter::Services s;
        s.onlineTutorialHandler = std::make_shared<OnlineTutorialHandler>(
            data, Content::InMenu(v), c.TryResolve<Network::Socket::IServerServices>(),
            c.TryResolve<Network::NetworkConfig>(), v == 0);
        s.settingsTutorialHandler =
            std::make_shared<SettingsTutorialHandler>(Content::InMenu(v), Content::ReplayStep());
        s.tutorialScenarioContainer = Content::InGame(v);
        s.scenesController = c.TryResolve<Foundation::SceneControl::ScenesController>();
        s.dataContainer = data;
        s.localizationContainer = c.TryResolve<Foundation::Localization::ILocalizationContainer>();
        s.signalBus = c.TryResolve<Platform::DI::SignalBus>();
        Context* context = &c;
        // Looks the controller up on each call instead of storing it, so one bound after the
        // presenter was made is still found.
        s.dialogs = [context] {
            return context->TryResolve<Foundation::Dialogs::IDialogsController>();
        };
        if (v == 1) return std::make_shared<NewInMenuGameTutorialPresenter>(std::move(s));
        return std::make_shared<OldInMenuGameTutorialPresenter>(std::move(s));
    };
    return made;
}

} // namespace

void InstallTutorialBindings(Context& context) {
    context.BindInstance(std::make_shared<InMenuTutorialVariant>(Variant(TutorialVariant::New)),
                         InMenuTutorialVariant::New);
    context.BindInstance(std::make_shared<InMenuTutorialVariant>(Variant(TutorialVariant::Old)),
                         InMenuTutorialVariant::Old);
    // A hand manager bound earlier is kept.
    if (!context.HasBinding<ITutorialHandManager>())
        context.BindSingle<ITutorialHandManager>(
            [](Context&) { return std::make_shared<TutorialHandManager>(); });
    Context* self = &context;
    context.BindSingle<ITutorialList>(
        [self](Context&) { return std::make_shared<TutorialListPresenter>(*self); });
    Scenes::MainMenu::MenuDialogTemplates::Of(context).Add(
        [](Foundation::Dialogs::DialogFactory& factory) { RegisterTutorialDialogs(factory); });
}

} // namespace Tutorial
