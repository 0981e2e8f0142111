// The offline walks: the start-up of a new player, the menu with its pages and dialogs, the
// side menu, the language switched live in the settings, and the table of an offline match.
#include "tests/tour/Routes.hpp"

#include <memory>

#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Random.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "rooms/offline/OfflineGameRoom.hpp"
#include "rooms/screen/GameRoomScreen.hpp"
#include "tests/tour/TableWalk.hpp"
#include "tests/tutorial/game/TutorialTaps.hpp"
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
    run.TapDialogButton(2, 0.5);
    const std::string footer = "MainMenu/InMenuTutorial/Footer/";
    // The first page is read once its buttons have faded in.
    const auto buttonsShown = [&] {
        auto* node = run.Find("MainMenu/InMenuTutorial/Footer");
        auto* group = node ? node->GetComponent<Platform::UI::CanvasGroup>() : nullptr;
        return group && group->Alpha() >= 1;
    };
    if (!run.WaitFor(buttonsShown, 10)) throw TourRun::Blocked("the tutorial's buttons never came");
    for (int page = 1; page <= 10 && Showing(run, SceneType::MainMenu); ++page) {
        run.Stop("page-" + std::to_string(page));
        // A page of cards: one held shows what the character does.
        const std::string card = "MainMenu/InMenuTutorial/Messages/Message" +
                                 std::to_string(page - 1) + "/Cards/CardDuke";
        if (run.Find(card)) {
            run.Press(card);
            run.Stop("page-" + std::to_string(page) + "-card-held");
            run.Release(card);
        }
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

// A player who replays the third lesson from the side menu's tutorial list and does what its
// messages say: the exchange's message beside the cards to keep, then the lesson's end.
void TutorialLesson(TourRun& run) {
    ToTheMenu(run);
    run.Tap("MainMenu/TopBar/SettingButton", 1.5);
    run.Tap(kDialog + "Rows/TutorialButton", 1.5);
    run.Tap("MainMenu/Dialogs/Container/Dialog#2/SafeArea/Rows/Row2", 1);
    if (!run.WaitFor([&] { return Showing(run, SceneType::GameRoom); }, 10))
        throw TourRun::Blocked("the lesson's game never came");
    auto table = [&] {
        return run.Harness().Scenes().FindScene(static_cast<int>(SceneType::Environment));
    };
    // The message shown while the cards to keep are raised.
    auto cardsMessage = [&] {
        auto* screen = table();
        if (!screen || TutorialTesting::Look(*screen) != TutorialTesting::Seen::Raised)
            return false;
        auto* raised = screen->Root().Find("TutorialHighlight/Raised");
        return raised->Child(0).GetComponent<Scenes::Environment::CardToggle>() &&
               TutorialTesting::TopDialog(*screen);
    };
    auto follow = [&](const std::function<bool()>& done, const char* what) {
        for (int tap = 0; tap < 200 && !done(); ++tap) {
            if (auto* screen = table()) TutorialTesting::Follow(run.Harness(), *screen);
            run.Wait(1.5);
        }
        if (!done()) throw TourRun::Blocked(what);
    };
    follow(cardsMessage, "the exchange's cards never came");
    run.Wait(0.5);
    run.Stop("lesson-exchange");
    follow([&] {
        auto* screen = table();
        return screen && TutorialTesting::Look(*screen) == TutorialTesting::Seen::EndOfStep;
    }, "the lesson never ended");
    run.Wait(1);
    run.Stop("lesson-end");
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

// How one match is dealt: the room, the seed of the deal and the bots' moves, and the seats
// (0: as the room deals).
struct Deal {
    bool otherRoom = false;
    uint64_t seed = 3;
    int seats = 0;
    // Two seats dealt by hand so that the player can win: the player holds the Ambassador and
    // the Duke, the bot a last Contessa (its Captain already lost).
    bool winnable = false;
    // Once out, the player leaves instead of watching the match to its end.
    bool leave = false;
};

// The offline room deals four seats at random; the tour's own deal gives the room another
// count, or a deal of its own.
void DealSeats(TourRun& run, const Deal& deal) {
    using namespace Scenes::GameRoom;
    using namespace GameLogic::DataModel;
    auto config = OfflineGameRoom::DefaultConfig();
    config.FillRandomlyOnStart = false;
    if (deal.winnable) {
        GameLogic::DataModel::PlayerData player, bot;
        player.Index = 0;
        player.Coins = 2;
        player.Cards = {Card(4, CardType::Ambassador), Card(1, CardType::Duke)};
        bot.Index = 1;
        bot.Coins = 2;
        bot.Cards = {Card(13, CardType::Contessa)};
        bot.BurnedCard = {Card(10, CardType::Captain)};
        config.GameData.Players = {player, bot};
        config.FillDeckCards();
    } else {
        config.FillGameDataRandomly(deal.seats, 2);
    }
    auto templates = std::make_shared<GameRoomTemplates>(GameRoomTemplates::Default());
    templates->offlineGameRoom = OfflineGameRoom::MakeTemplate(std::move(config));
    run.Harness().Project().BindInstance(templates);
}

// An offline match in the Plus room (the carousel's centre at the first visit) or in the Classic
// one, played to its end panel and back to the menu.
void Match(TourRun& run, Deal deal) {
    // The same deal and the same bots' moves at every run.
    Platform::Async::Random::SeedGlobal(deal.seed);
    if (deal.seats) DealSeats(run, deal);
    // A player who saw the Plus room freed on an earlier visit finds the Classic room in the
    // carousel's centre.
    if (deal.otherRoom) Foundation::Settings::ClientOfflineDataContainer::UnlockRoom(1);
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
    PlayOfflineMatch(run, 600, deal.leave);
    if (!run.WaitFor([&] { return Showing(run, SceneType::MainMenu); }, 10))
        throw TourRun::Blocked("the end panel did not lead back to the menu");
    run.Wait(2);
    run.Stop("menu-after");
}

void Table(TourRun& run) { Match(run, {}); }
void OtherTable(TourRun& run) { Match(run, {.otherRoom = true, .seed = 2, .leave = true}); }
void TwoSeats(TourRun& run) {
    Match(run, {.otherRoom = true, .seed = 2, .seats = 2, .winnable = true});
}
void SixSeats(TourRun& run) { Match(run, {.seed = 4, .seats = 6}); }

} // namespace

std::vector<Route> OfflineRoutes() {
    return {
        {"offline-start", Road::Offline, true, StartUp},
        {"offline-tutorial", Road::Offline, true, Tutorial},
        {"offline-tutorial-lesson", Road::Offline, false, TutorialLesson},
        {"offline-menu", Road::Offline, false, Menu},
        {"offline-side-menu", Road::Offline, false, SideMenu},
        {"offline-switch", Road::Offline, false, Switch},
        {"offline-table", Road::Offline, false, Table},
        {"offline-table-other", Road::Offline, false, OtherTable},
        {"offline-table-two", Road::Offline, false, TwoSeats},
        {"offline-table-six", Road::Offline, false, SixSeats},
    };
}

} // namespace Tour
