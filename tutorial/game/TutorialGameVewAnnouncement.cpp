/*
 * Wraps the table's announcements with the scenario's messages: the start message follows the base
 * start announcement, while a turn's message comes before the base turn announcement. Both
 * overrides are coroutines that fetch the controller and the dialogs, show a message if the
 * scenario has one, and finish only after it has been awaited. If the controller or the dialogs
 * are missing, the base announcement still runs alone. Inject must come first, because the
 * controller is found through the container it stores.
 */
#include "tutorial/game/TutorialGameVewAnnouncement.hpp"

#include "tutorial/game/TutorialDialogs.hpp"

namespace Tutorial {

using Foundation::Dialogs::ButtonSetPtr;
using GameLogic::Task;

// Either service may be null here: Dialogs() looks again later, and the localization is handed on
// as a plain pointer that may be null.
void TutorialGameVewAnnouncement::Init(
    std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization) {
    _dialogsController = std::move(dialogsController);
    _localizationContainer = std::move(localization);
}

void TutorialGameVewAnnouncement::Inject(Platform::DI::Context& container) {
    GameViewAnnouncement::Inject(container);
    // A plain pointer, used for later lookups, so the container must outlive this view.
    _container = &container;
    Init(container.TryResolve<Foundation::Dialogs::IDialogsController>(),
         container.TryResolve<Foundation::Localization::ILocalizationContainer>());
}

std::shared_ptr<InGameTutorialController> TutorialGameVewAnnouncement::Controller() {
    // The controller is cached weakly, so the view does not keep it alive. An expired or never
    // filled cache leads to a new lookup, which means a failed lookup is tried again on the next
    // call.
    if (auto controller = _controller.lock()) return controller;
    if (!_container) return nullptr;
    auto controller = _container->TryResolve<InGameTutorialController>();
    _controller = controller;
    return controller;
}

Foundation::Dialogs::IDialogsController* TutorialGameVewAnnouncement::Dialogs() {
    if (!_dialogsController && _container)
        _dialogsController = _container->TryResolve<Foundation::Dialogs::IDialogsController>();
    return _dialogsController.get();
}

Task<> TutorialGameVewAnnouncement::AnnounceStartGame(
    const GameLogic::DataModel::GameData& gameData, int32_t turnHolderIndex,
    GameLogic::Announcement::StartMode startMode, float seconds, GameLogic::CtsPtr ct) {
    // The coroutine's own reference keeps the view alive across the awaits, even if its node goes
    // away meanwhile.
    auto keep = shared_from_this();
    auto base =
        GameViewAnnouncement::AnnounceStartGame(gameData, turnHolderIndex, startMode, seconds, ct);
    co_await base;
    auto controller = Controller();
    auto* dialogs = Dialogs();
    if (!controller || !dialogs) co_return;
    const auto& scenario = controller->GetTutorialScenario();
    // An empty message key means the scenario has no start message, and the game goes on at once.
    if (scenario.StartDialogMessage.empty()) co_return;
    std::vector<ButtonSetPtr> buttons{std::make_shared<Foundation::Dialogs::PositiveButtonSet>(
        TutorialText(_localizationContainer.get(), "LetsGo", "Lets Go"), true, false, false,
        std::function<void()>{})};
    auto shown = ShowMessageAndWait(
        *dialogs,
        TutorialText(_localizationContainer.get(), scenario.StartDialogMessage, "Started"),
        std::move(buttons), GetDialogSetting(scenario.startMessageLength));
    // Drops the strong reference before the wait, so an open message does not hold the controller.
    // The scenario reference came from the controller and must not be read after this point.
    controller.reset();
    co_await shown;
}

Task<> TutorialGameVewAnnouncement::AnnounceTurnChanged(int32_t playerIndex, float seconds,
                                                        GameLogic::CtsPtr ct) {
    auto keep = shared_from_this();
    auto controller = Controller();
    auto* dialogs = Dialogs();
    if (controller && dialogs) {
        // Still the turn that has just ended: the controller moves on at TurnHolderChanged.
        if (const auto* turn = controller->GetTurnScenario();
            turn && !turn->DialogMessage.empty()) {
            std::vector<ButtonSetPtr> buttons{
                std::make_shared<Foundation::Dialogs::NeutralButtonSet>(
                    TutorialText(_localizationContainer.get(), "Ok", "Ok"), true, false, false,
                    std::function<void()>{})};
            auto shown = ShowMessageAndWait(
                *dialogs,
                TutorialText(_localizationContainer.get(), turn->DialogMessage, "Message"),
                std::move(buttons), GetDialogSetting(turn->messageLength));
            // As at the start of the game, the controller is released before waiting, and turn
            // must not be used afterwards.
            controller.reset();
            co_await shown;
        }
    }
    // Started only now so that the announcement of the new turn does not run behind the open
    // message; this line is also reached when there was no message.
    auto base = GameViewAnnouncement::AnnounceTurnChanged(playerIndex, seconds, ct);
    co_await base;
}

Platform::Scene::Template MakeTutorialAnnouncementTemplate() {
    // The table's own template builder does the layout; the callback only decides which view class
    // is added to the root.
    return Scenes::Environment::MakeGameViewAnnouncementTemplate(
        [](Platform::Scene::Node& root) -> Scenes::Environment::GameViewAnnouncement& {
            return root.AddComponent<TutorialGameVewAnnouncement>();
        });
}

} // namespace Tutorial
