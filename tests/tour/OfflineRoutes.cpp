// The offline walks: the start-up of a new player, the menu with its pages and dialogs, the
// side menu, the language switched live in the settings, and the table of an offline match.
#include "tests/tour/Routes.hpp"

#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "tests/tour/Walks.hpp"

namespace Tour {

namespace {

using Foundation::SceneControl::SceneType;

// A new player: the loading screen, the rules question, and the menu after "I know them".
void StartUp(TourRun& run) {
    run.Start();
    run.Wait(0.3);
    run.Stop("loading");
    if (!run.WaitFor([&] { return Showing(run, SceneType::MainMenu) && run.TopDialog(); }))
        throw TourRun::Blocked("the rules question never came");
    run.Wait(1);
    run.Stop("rules-question");
    run.TapDialogButton(1, 2);
    run.Stop("menu");
}

// A new player who asks for the tutorial at the rules question: its pages in the menu.
void Tutorial(TourRun& run) {
    run.Start();
    if (!run.WaitFor([&] { return Showing(run, SceneType::MainMenu) && run.TopDialog(); }))
        throw TourRun::Blocked("the rules question never came");
    run.Wait(1);
    run.TapDialogButton(2, 2.5);
    const std::string footer = "MainMenu/InMenuTutorial/Footer/";
    for (int page = 1; page <= 10 && Showing(run, SceneType::MainMenu); ++page) {
        run.Stop("page-" + std::to_string(page));
        if (run.TopDialog()) {
            run.TapDialogButton(1, 2.5);
            continue;
        }
        if (!run.Find(footer + "Lower")) break;
        run.Tap(footer + "Lower", 2.5);
    }
    // The last page's button plays the tutorial's first game at the table.
    if (!run.WaitFor([&] { return Showing(run, SceneType::GameRoom); }, 10))
        throw TourRun::Blocked("the tutorial's game never came");
    run.Wait(2.5);
    run.Stop("game-start");
    if (run.TopDialog()) {
        run.TapDialogButton(1, 3);
        run.Stop("game-first-turn");
    }
}

void Menu(TourRun& run) {
    ToTheMenu(run);
    MenuPages(run);
}

void SideMenu(TourRun& run) {
    ToTheMenu(run);
    SideMenuDialogs(run);
}

void Switch(TourRun& run) {
    ToTheMenu(run);
    SwitchLanguage(run);
}

void Table(TourRun& run) {
    ToTheMenu(run);
    run.Tap(CentredCard(run) + "/Body/StartButton", 1);
    // The first Plus room tells of the Anarchist first.
    if (run.TopDialog()) {
        run.Stop("anarchist-info");
        run.TapDialogButton(1, 0.2);
    }
    if (!run.WaitFor([&] { return Showing(run, SceneType::GameRoom); }, 10))
        throw TourRun::Blocked("the game room never came");
    run.Wait(0.5);
    run.Stop("countdown");
    run.Wait(7);
    run.Stop("deal");
    run.Wait(3);
    run.Stop("action-bar");
}

} // namespace

std::vector<Route> OfflineRoutes() {
    return {
        {"offline-start", Road::Offline, true, StartUp},
        {"offline-tutorial", Road::Offline, true, Tutorial},
        {"offline-menu", Road::Offline, false, Menu},
        {"offline-side-menu", Road::Offline, false, SideMenu},
        {"offline-switch", Road::Offline, false, Switch},
        {"offline-table", Road::Offline, false, Table},
    };
}

} // namespace Tour
