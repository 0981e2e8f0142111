// The online walks against the loopback game server: the start-up of a tester's build, the
// menu with what the server fills in, the friends page, the waiting view and the table.
#include "tests/tour/Routes.hpp"

#include <chrono>

#include "foundation/dialogs/DialogButton.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "platform/ui/Text.hpp"
#include "realtime/commands/ChatCommands.hpp"
#include "testing/fakeserver/chat/ChatRelay.hpp"
#include "testing/fakeserver/friends/FriendsServer.hpp"
#include "testing/fakeserver/match/Matchmaker.hpp"
#include "testing/fakeserver/rest/Fixtures.hpp"
#include "testing/fakeserver/rest/RestServer.hpp"
#include "tests/tour/Walks.hpp"
#include "tests/tutorial/game/TutorialTaps.hpp"

namespace Tour {

namespace {

using Foundation::SceneControl::SceneType;

// The start-up's dialogs: the testers' user question, then the server's notices.
void StartOnline(TourRun& run, bool stops) {
    run.Start();
    if (!run.WaitFor([&] { return run.DialogTitle().rfind("User Creation", 0) == 0; }))
        throw TourRun::Blocked("the user question never came: " + run.DialogTitle());
    run.Wait(1);
    if (stops) run.Stop("user-creation");
    run.TapDialogButton("New", 0.1);
    for (int i = 0; i < 4; ++i) {
        if (!run.WaitFor([&] { return Showing(run, SceneType::MainMenu) || run.TopDialog(); }))
            throw TourRun::Blocked("neither the menu nor a notice came");
        if (Showing(run, SceneType::MainMenu)) break;
        run.Wait(1);
        if (stops) run.Stop("notice-" + std::to_string(i + 1));
        // The notice's button that goes on.
        Foundation::Dialogs::DialogButton* next = nullptr;
        for (auto* b : run.TopDialog()->GetComponentsInChildren<Foundation::Dialogs::DialogButton>(
                 false))
            if (!b->IsPositive()) next = b;
        if (!next) throw TourRun::Blocked("the notice \"" + run.DialogTitle() + "\" has no way on");
        run.Tap(PathOf(next->GetNode()), 0.1);
    }
    if (!run.WaitFor([&] { return Showing(run, SceneType::MainMenu); }))
        throw TourRun::Blocked("the menu never came; the dialog: " + run.DialogTitle());
    run.Wait(3);
}

void StartUp(TourRun& run) {
    StartOnline(run, true);
    run.Stop("menu");
    for (int i = 0; i < 4 && run.TopDialog(); ++i) {
        run.Stop("prompt-" + std::to_string(i + 1));
        run.CloseDialog(1.5);
    }
}

void Menu(TourRun& run) {
    StartOnline(run, false);
    AnswerPrompts(run);
    MenuPages(run);
}

void SideMenu(TourRun& run) {
    StartOnline(run, false);
    AnswerPrompts(run);
    SideMenuDialogs(run);
}

const std::string kPwf = "MainMenu/Pages/PageRoot/PwfPage/";
const std::string kWaiting = "GameRoom/MatchMakingParent/MatchMakingView/";

// The people the waiting view shows in its seats.
int Seated(TourRun& run) {
    Platform::Scene::Node* seats = run.Find(kWaiting + "Seats");
    if (!seats) return 0;
    int seated = 0;
    for (const auto& seat : seats->Children())
        if (auto* name = seat->Find("Player/Username"); name && name->ActiveInHierarchy())
            if (auto* text = name->GetComponent<Platform::UI::Text>(); text && !text->GetText().empty())
                ++seated;
    return seated;
}

// The waiting view once it shows everybody the server has put in the match.
void WaitForSeats(TourRun& run, int people) {
    if (!run.WaitFor([&] { return Showing(run, SceneType::GameRoom) && Seated(run) >= people; }))
        throw TourRun::Blocked("the waiting view never showed its " + std::to_string(people) +
                               " people");
    run.Wait(1.5);
}

// A player who replays the whole tutorial from the side menu's list: the New variant's pages
// (each once its buttons have faded in), its game, and the seat's menu opened there, whose leave
// button may not leave.
void Tutorial(TourRun& run) {
    StartOnline(run, false);
    AnswerPrompts(run);
    run.Tap("MainMenu/TopBar/SettingButton", 1.5);
    run.Tap(kDialog + "Rows/TutorialButton", 1.5);
    // The list's last row: the whole tutorial.
    run.Tap("MainMenu/Dialogs/Container/Dialog#2/SafeArea/Rows/Row4", 1);
    const std::string messages = "MainMenu/InMenuTutorial/Messages/Message";
    auto shown = [&](const std::string& path) {
        auto* node = run.Find(path);
        return node && node->ActiveInHierarchy();
    };
    for (int page = 0; page < 10; ++page) {
        const std::string buttons = messages + std::to_string(page) + "/Buttons/";
        if (!run.WaitFor([&] { return shown(buttons + "Next") || shown(buttons + "GoToGame"); },
                         10))
            throw TourRun::Blocked("page " + std::to_string(page + 1) + " never came");
        run.Wait(1);
        run.Stop("page-" + std::to_string(page + 1));
        if (shown(buttons + "GoToGame")) {
            run.Tap(buttons + "GoToGame", 0.1);
            break;
        }
        run.Tap(buttons + "Next", 0.1);
    }
    if (!run.WaitFor([&] { return Showing(run, SceneType::GameRoom); }, 10))
        throw TourRun::Blocked("the tutorial's game never came");
    auto table = [&] {
        return run.Harness().Scenes().FindScene(static_cast<int>(SceneType::Environment));
    };
    // Its messages followed up to the first control it raises; that one's message closed.
    for (int tap = 0; tap < 20; ++tap) {
        auto* screen = table();
        if (screen && TutorialTesting::Look(*screen) == TutorialTesting::Seen::Raised) break;
        if (screen) TutorialTesting::Follow(run.Harness(), *screen);
        run.Wait(1.5);
    }
    auto* screen = table();
    if (!screen || TutorialTesting::Look(*screen) != TutorialTesting::Seen::Raised)
        throw TourRun::Blocked("the game raised nothing to press");
    if (auto* dialog = TutorialTesting::TopDialog(*screen))
        if (auto* close = dialog->Find("SafeArea/Close")) run.Harness().Tap(*close);
    run.Wait(1);
    run.Tap("Environment/LocalPlayer/Seat0/LowerPanel/Profile/MenuButton", 3);
    run.Stop("game-seat-menu");
}

void Friends(TourRun& run) {
    StartOnline(run, false);
    AnswerPrompts(run);
    run.Tap("MainMenu/BottomBar/Toggles/TogglePageFriends", 2);
    run.Stop("friends");
    run.Tap(kPwf + "FriendsTab/Panel/Buttons/SearchPlace/Search", 1.5);
    run.Stop("search");
    run.Tap("MainMenu/Dialogs/Container/Dialog/SafeArea/SearchPlace/Search", 1.5);
    run.Stop("search-nobody");
    run.CloseDialog(1);
    run.Tap(kPwf + "FriendsTab/Panel/Buttons/EditPlace/Edit", 1);
    run.Stop("edit");
    run.Tap(kPwf + "FriendsTab/Panel/Buttons/DiscardPlace/Discard", 1);
    run.Tap(kPwf + "Tabs/CreateTab", 1.5);
    run.Stop("create");
    run.Tap(kPwf + "Tabs/JoinTab", 1.5);
    run.Stop("join");
    run.Tap(kPwf + "JoinTab/Panel/JoinPlace/Join", 1.5);
    run.Stop("join-without-code");
    run.Type(kPwf + "JoinTab/Panel/CodeInput", "7K2Q");
    run.Stop("join-code");
    // No friendly match has that code: the server's refusal under the button.
    run.Tap(kPwf + "JoinTab/Panel/JoinPlace/Join", 1.5);
    run.Stop("join-unknown-code");
}

// A friend's invitation picked in the join tab: the joiner's waiting view.
void Invitation(TourRun& run) {
    StartOnline(run, false);
    AnswerPrompts(run);
    run.Friends()->CreateMatchFor("u-1", 4, {run.UserId()});
    run.Tap("MainMenu/BottomBar/Toggles/TogglePageFriends", 2);
    // The join tab's badge shows where the invitation is.
    if (!run.WaitFor([&] { return run.Find(kPwf + "Tabs/JoinTab/InvitationBadge/Dot"); }))
        throw TourRun::Blocked("the join tab never showed the invitation's badge");
    run.Stop("invited");
    run.Tap(kPwf + "Tabs/JoinTab", 1);
    const std::string list = kPwf + "JoinTab/Panel/Invitations";
    if (!run.WaitFor([&] {
            auto* rows = run.Find(list);
            return rows && rows->ChildCount() > 0 && rows->Child(0).ActiveInHierarchy();
        }))
        throw TourRun::Blocked("the invitation never came to the join tab");
    run.Wait(1);
    run.Stop("invitation");
    run.Tap(list + "/Invitation_AB12/Buttons/Select", 1);
    run.Stop("invitation-picked");
    run.Tap(kPwf + "JoinTab/Panel/JoinPlace/Join", 0.1);
    WaitForSeats(run, 2);
    run.Stop("waiting");
}

// A catalog room against the server: the waiting view, then the table once the match is made.
void OnlineTable(TourRun& run) {
    StartOnline(run, false);
    AnswerPrompts(run);
    run.Tap(CentredCard(run) + "/Body/StartButton", 1);
    if (run.TopDialog()) {
        run.Stop("room-info-first");
        run.TapDialogButton(1, 0.5);
    }
    WaitForSeats(run, 1);
    run.Stop("waiting");
    // Nobody else comes: the server's bots take the seats.
    const auto matches = run.Matchmaker()->Matches();
    if (matches.empty()) throw TourRun::Blocked("the server holds no match to make");
    run.Matchmaker()->Seal(matches.back());
    if (!run.WaitFor([&] {
            return run.Harness().Scenes().FindScene(static_cast<int>(SceneType::Environment));
        }))
        throw TourRun::Blocked("the table never came");
    // The local turn: the server waits for the player's decision, so the table holds still.
    const std::string bar = "Environment/LocalPlayer/Seat0/LowerPanel/ActionBar/MainActionBar";
    if (!run.WaitFor([&] { return run.Find(bar) != nullptr; }, 30))
        throw TourRun::Blocked("the local action bar never came");
    run.Wait(2);
    run.Stop("action-bar");
    // The free-text chat: another player's line, then the player's own, typed and sent.
    std::string other;
    for (const auto& p : run.Matchmaker()->Participants(matches.back()))
        if (p.userId.value_or("") != run.UserId()) other = p.userId.value_or("");
    namespace Chat = Network::Game::Room::Commands::Chat::ClientCommands;
    run.Chat()->Handle(matches.back(), other,
                       Chat::PushMessageClientCommand(
                           other, run.Persian() ? "کی دوک دارد؟" : "Who has the Duke?"));
    const std::string chat = "Environment/ChatView/SidePanel/";
    run.Tap(chat + "SideButton", 1);
    run.Type(chat + "Input", run.Persian() ? "من دارم" : "I do");
    run.Tap(chat + "Send", 1.5);
    run.Stop("chat");
}

// A guest without a name and without coins: the menu's prompts (the name, the earn-coin prompt),
// then a room the coins do not pay for.
void NewGuest(TourRun& run) {
    std::string data = Testing::FakeServer::Rest::Fixtures::InitData;
    for (auto [from, to] : {std::pair{"\"name\": \"Player\"", "\"name\": \"\""},
                            std::pair{"\"coins\": 500", "\"coins\": 0"}}) {
        const std::string was = from;
        data.replace(data.find(was), was.size(), to);
    }
    run.Rest()->SetInitData(data);
    StartOnline(run, false);
    for (int i = 1; i <= 4 && run.TopDialog(); ++i) {
        run.Stop("prompt-" + std::to_string(i));
        run.CloseDialog(2);
    }
    run.Stop("menu");
    run.Tap(CentredCard(run) + "/Body/StartButton", 0.1);
    // The first Plus room tells of the Anarchist before the coins are looked at.
    if (!run.WaitFor([&] { return run.TopDialog() != nullptr; }))
        throw TourRun::Blocked("the room's button opened nothing");
    run.Wait(1.5);
    run.Stop("room-info-first");
    run.TapDialogButton(1, 0.1);
    if (!run.WaitFor([&] { return run.TopDialog() != nullptr; }))
        throw TourRun::Blocked("too few coins, and no prompt to earn more");
    run.Wait(1.5);
    run.Stop("too-few-coins");
    AnswerPrompts(run);
}

// A player with two wins is asked to rate the game at the menu's start.
void RateUs(TourRun& run) {
    std::string data = Testing::FakeServer::Rest::Fixtures::InitData;
    const std::string wins = "\"wins\": 3";
    data.replace(data.find(wins), wins.size(), "\"wins\": 2");
    run.Rest()->SetInitData(data);
    StartOnline(run, false);
    for (int i = 0; i < 4 && run.TopDialog(); ++i) {
        if (run.Find("MainMenu/Dialogs/Container/Dialog/SafeArea/Stars")) break;
        run.CloseDialog(1);
    }
    run.Stop("rate-us");
    const std::string dialog = "MainMenu/Dialogs/Container/Dialog/SafeArea/";
    run.Tap(dialog + "Stars/Star2", 0.5);
    run.Stop("rate-us-two-stars");
    run.Tap(dialog + "Submit", 2);
    run.Stop("feedback");
    // A prompt still open when the app goes keeps the app's objects alive (the sanitizer build
    // reports them as leaked), so the walk answers it as a person would before leaving.
    AnswerPrompts(run);
}

// A friendly match made by the player: the creator's waiting view.
void FriendlyMatch(TourRun& run) {
    StartOnline(run, false);
    AnswerPrompts(run);
    run.Tap("MainMenu/BottomBar/Toggles/TogglePageFriends", 2);
    run.Tap(kPwf + "Tabs/CreateTab", 1.5);
    run.Tap(kPwf + "CreateTab/Panel/CreatePlace/Create", 0.1);
    WaitForSeats(run, 1);
    run.Stop("waiting");
}

// Names at their longest and figures in the millions from the server: the profile bar and the
// top bar, the profile, the leaderboard, the friends page and a search's result, the waiting
// view and a table of six whose seats, tokens and local seat name such players.
void LongNames(TourRun& run) {
    const std::string persian = "\u0634\u0647\u0631\u06cc\u0627\u0631 \u0645\u062d\u0645\u062f"
                                "\u062d\u0633\u06cc\u0646\u200c\u0632\u0627\u062f\u0647 \u06a9"
                                "\u0631\u0645\u0627";
    const std::string wide(32, 'W');
    std::string data = Testing::FakeServer::Rest::Fixtures::InitData;
    for (auto [from, to] : {std::pair{"\"name\": \"Player\"", "\"name\": \"" + persian + "\""},
                            std::pair{"\"coins\": 500", std::string("\"coins\": 12345678")},
                            std::pair{"\"trophy\": 40", std::string("\"trophy\": 9876543")},
                            std::pair{"\"exp\": 120", std::string("\"exp\": 8765432")},
                            std::pair{"\"wins\": 3", std::string("\"wins\": 1234567")},
                            std::pair{"\"loses\": 2", std::string("\"loses\": 7654321")}}) {
        const std::string was = from;
        data.replace(data.find(was), was.size(), to);
    }
    run.Rest()->SetInitData(data);
    run.Friends()->SetPlayer({"u-1", persian, 2, 9876543, true});
    run.Friends()->SetPlayer({"u-2", "Maximilian Wolfeschlegels", 5, 850, false});
    run.Friends()->SetPlayer({"u-3", wide, 1, 400, true});
    Testing::FakeServer::Match::MatchmakerOptions matchmaking;
    matchmaking.seats = 6;
    matchmaking.people = 2;
    matchmaking.fillAfter = std::chrono::milliseconds(0);
    matchmaking.botNames = {wide, persian, "Maximilian Wolfeschlegels",
                            "\u0645\u0647\u0633\u0627 \U0001F409\u2603 1234567"};
    // The player sits at the table with the long name the init data gives them.
    Testing::FakeServer::Match::SeatInfo me;
    me.name = persian;
    me.avatar = 3;
    matchmaking.profile = me;
    run.Matchmaker()->SetOptions(matchmaking);
    StartOnline(run, false);
    AnswerPrompts(run);
    run.Stop("main");
    run.Tap(kMain + "ProfileBar/Profile", 1.5);
    run.Stop("profile");
    run.CloseDialog(1);
    run.Tap(kMain + "PageLeaderboardButton", 1.5);
    run.Stop("leaderboard");
    run.CloseDialog(1);
    run.Tap("MainMenu/BottomBar/Toggles/TogglePageFriends", 2);
    run.Stop("friends");
    run.Tap(kPwf + "FriendsTab/Panel/Buttons/SearchPlace/Search", 1.5);
    run.Type(kDialog + "Input", "u-3");
    run.Tap(kDialog + "SearchPlace/Search", 1.5);
    run.Stop("search-found");
    run.CloseDialog(1);
    run.Tap("MainMenu/BottomBar/Toggles/TogglePageMain", 2);
    run.Tap(CentredCard(run) + "/Body/StartButton", 1);
    if (run.TopDialog()) run.TapDialogButton(1, 0.5);
    WaitForSeats(run, 1);
    run.Stop("waiting");
    const auto matches = run.Matchmaker()->Matches();
    if (matches.empty()) throw TourRun::Blocked("the server holds no match to make");
    run.Matchmaker()->Seal(matches.back());
    const std::string bar = "Environment/LocalPlayer/Seat0/LowerPanel/ActionBar/MainActionBar";
    if (!run.WaitFor([&] { return run.Find(bar) != nullptr; }, 30))
        throw TourRun::Blocked("the local action bar never came");
    run.Wait(2);
    run.Stop("table");
}

} // namespace

std::vector<Route> OnlineRoutes() {
    return {
        {"online-start", Road::Online, false, StartUp},
        {"online-menu", Road::Online, false, Menu},
        {"online-side-menu", Road::Online, false, SideMenu},
        {"online-tutorial", Road::Online, false, Tutorial},
        {"online-friends", Road::Online, false, Friends},
        {"online-friendly", Road::Online, false, FriendlyMatch},
        {"online-invitation", Road::Online, false, Invitation},
        {"online-table", Road::Online, false, OnlineTable},
        {"online-rate-us", Road::Online, false, RateUs},
        {"online-new-guest", Road::Online, false, NewGuest},
        {"online-long-names", Road::Online, false, LongNames},
    };
}

} // namespace Tour
