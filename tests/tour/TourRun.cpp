/*
 * Runs the whole app inside the test process for one walk, with a loopback server beside it when
 * the road is online. The constructor sets up storage, harness, server and app in that order, and
 * the destructor takes the server down first. Start boots the app; taps find their widget by path,
 * throw Blocked when they cannot go on, and then let frames pass. Stop checks the screen, saves
 * its picture and gathers findings. Finish, which works once, compares them with the list of known
 * ones and writes them out.
 */
#include "tests/tour/TourRun.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fmt/core.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "foundation/dialogs/DialogButton.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "foundation/localization/TermStore.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/startup/Application.hpp"
#include "menu/catalog/GameCatalogsPanel.hpp"
#include "menu/pages/PageController.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "realtime/event/EventSocketServices.hpp"
#include "screens/LoadingInstaller.hpp"
#include "screens/Screens.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/chat/ChatRelay.hpp"
#include "testing/fakeserver/event/Install.hpp"
#include "testing/fakeserver/event/ShopAnswers.hpp"
#include "testing/fakeserver/friends/FriendsServer.hpp"
#include "testing/fakeserver/match/MatchHost.hpp"
#include "testing/fakeserver/match/Matchmaker.hpp"
#include "testing/fakeserver/rest/Fixtures.hpp"
#include "testing/fakeserver/rest/Install.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"
#include "testing/support/TempFolder.hpp"

namespace Tour {

namespace FS = Testing::FakeServer;
using namespace std::chrono_literals;
using Foundation::Settings::ClientOfflineDataContainer;
using Platform::Scene::Node;

namespace {

// The rooms the loopback server offers: one of each mode, as a catalog shows them.
const char* const kRooms = R"([
 {"id": 1, "active": true, "name": "Classic", "entry": 50, "prize": 90, "per_match_sec": 30,
  "room_time_sec": 20, "min_user": 2, "max_user": 4, "other_settings": "", "display_order": 1,
  "Lock": false, "room_mode": 0},
 {"id": 2, "active": true, "name": "Plus", "entry": 100, "prize": 180, "per_match_sec": 30,
  "room_time_sec": 20, "min_user": 2, "max_user": 6, "other_settings": "", "display_order": 2,
  "Lock": false, "room_mode": 1}])";

// The shop's sale ends a day after the server's now (the app keeps the server's clock). A sale
// already over when the shop lists it makes the shop build its items anew while it adds them,
// and the item being added is gone (heap use after free): reported, and kept out of the walks.
std::string ADayFromNow() {
    // The closing Z in the format says UTC, hence gmtime and not the local time. The text takes 20
    // characters and its end mark, which fit in the 32.
    const std::time_t t =
        std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + 24h);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    return text;
}

// A file that is missing or cannot be read gives an empty string, not an error.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The environment variable wins unless it is empty; otherwise the pictures go beside the build, or
// into the temporary folder when the program's own place cannot be read.
std::string TourFolder() {
    if (const char* dir = std::getenv("ZELK_TOUR_DIR"); dir && *dir) return dir;
    // <build>/tests/tour/tests_tour
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return (std::filesystem::temp_directory_path() / "zelk-tour").string();
    // Three steps up from the program: /b/tests/tour/tests_tour gives /b/tests/tour, /b/tests and
    // then /b, so the folder is /b/tour.
    return (exe.parent_path().parent_path().parent_path() / "tour").string();
}

// Deletes the pictures and trees named "<walk>-NN-..." whose number the caller calls stale. The
// number must follow the walk's name at once, which keeps out a walk whose name merely starts the
// same.
void RemoveStopFiles(const std::filesystem::path& folder, std::string_view walk,
                     const std::function<bool(int)>& stale) {
    std::error_code error;
    // With the error code a folder that does not exist gives an empty range instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto name = entry.path().filename().string();
        const auto ext = entry.path().extension();
        if (ext != ".png" && ext != ".txt") continue;
        // The 4 is the length of "-NN-", so the four characters read below are sure to be in the
        // name.
        if (name.size() < walk.size() + 4 || name.compare(0, walk.size(), walk) != 0) continue;
        const char* n = name.c_str() + walk.size();
        // For "offline-table-two-03-deal.png" the character after the dash is a t, and for
        // "offline-table-045-deal.png" the fourth is a 5 and not a dash; both are passed over. The
        // casts are needed because isdigit is undefined for a negative char.
        if (n[0] != '-' || !std::isdigit(static_cast<unsigned char>(n[1])) ||
            !std::isdigit(static_cast<unsigned char>(n[2])) || n[3] != '-')
            continue;
        // The walk's other cases write into this folder too; a file already gone is fine.
        if (stale((n[1] - '0') * 10 + (n[2] - '0'))) std::filesystem::remove(entry.path(), error);
    }
}

struct TourRun::Environment {
    // Declared before the store, and so destroyed after it: the store's file lies in this folder.
    Testing::Support::TempFolder temp;
    std::shared_ptr<Platform::Storage::PreferenceStore> store;
};

// Every endpoint of the loopback server, as its program composes them, in this process.
struct TourRun::Server {
    // Declared first, so it is destroyed last, after the services that were installed on it.
    FS::FakeServer server;
    std::shared_ptr<FS::Room::RoomServer> rooms = std::make_shared<FS::Room::RoomServer>();
    std::shared_ptr<FS::Rest::RestServer> rest;
    std::shared_ptr<FS::Event::EventServer> events;
    std::shared_ptr<FS::Match::MatchHost> host;
    std::shared_ptr<FS::Chat::ChatRelay> chat = std::make_shared<FS::Chat::ChatRelay>();
    std::shared_ptr<FS::Match::Matchmaker> matchmaker;
    std::shared_ptr<FS::Friends::FriendsServer> friends =
        std::make_shared<FS::Friends::FriendsServer>();

    // Order matters: the rooms come before the host that runs on them, and the REST and event
    // servers before the matchmaker and the friends, which are installed with both. The server
    // starts last, when every endpoint is in place, so no request can meet a half-built one.
    explicit Server(const std::string& now) {
        rooms->SetTimeouts(60000, 3000000);
        rooms->Install(server);
        rest = FS::Rest::Install(server);
        events = FS::Event::Install(server);
        events->SetReply(3, FS::Event::ApiReply::Data(kRooms));
        FS::Match::HostOptions hosting;
        hosting.speed = 60;
        hosting.delayTime = 1;
        hosting.timeoutGrace = 0;
        host = std::make_shared<FS::Match::MatchHost>(rooms, hosting);
        // The chat is tied to the events and handed to the host before the host starts.
        chat->AttachLikes(*events);
        host->SetChat(chat);
        host->Start();
        // A match waits for a second person (the waiting view stays) until the walk seals it.
        FS::Match::MatchmakerOptions matchmaking;
        matchmaking.people = 2;
        matchmaking.fillAfter = 0ms;
        matchmaker = std::make_shared<FS::Match::Matchmaker>(host, matchmaking);
        matchmaker->Install(server, rest, events);
        // Mode, entry and prize repeat what kRooms tells the app: room 1 is Classic with 50 and
        // 90, room 2 Plus with 100 and 180. Change both together, or a match will not follow the
        // rules its catalog card shows.
        for (int room : {1, 2}) {
            FS::Match::MatchRules rules;
            rules.mode = room == 2 ? Scenes::GameRoom::RoomMode::Plus
                                   : Scenes::GameRoom::RoomMode::Classic;
            rules.entry = room == 2 ? 100 : 50;
            rules.prize = room == 2 ? 180 : 90;
            matchmaker->SetRoomRules(room, rules);
        }
        FS::Event::InstallShopAnswers(*events, now);
        friends->SetPlayer({"u-1", "Ava", 2, 900, true});
        friends->SetPlayer({"u-2", "Bo", 5, 850, false});
        friends->SetPlayer({"u-3", "Cyrus", 1, 400, true});
        // The third player is known to the server but starts as no friend, so a walk still has
        // someone to add.
        friends->SetStarterFriends({"u-1", "u-2"});
        // Known codes, so that every walk sees the same screens.
        friends->SetNextTokens({"AB12", "CD34", "EF56", "GH78"});
        friends->Install(server, rest, events, host);
        server.Start();
    }
    ~Server() {
        // Stopped in the reverse order of the start, and while all the services still exist, as
        // the members are destroyed only after this body.
        host->Stop();
        server.Stop();
    }
};

struct TourRun::App {
    std::unique_ptr<Foundation::Startup::Application> app;
};

// The folders and the store come first, since what is built after them may read them. They are set
// for the whole process, as is the store given to ClientOfflineDataContainer, so only one TourRun
// may live at a time.
TourRun::TourRun(RunOptions options) : _options(std::move(options)) {
    _environment = std::make_unique<Environment>();
    const auto folder = _environment->temp.Path();
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    auto& store = _environment->store;
    // A fresh file in the run's own folder, so no walk sees the settings another one left.
    store = std::make_shared<Platform::Storage::PreferenceStore>(folder / "prefs.json");
    ClientOfflineDataContainer::UseStore(store);
    // A player who knows the rules has seen the in-menu tutorial's last step.
    store->SetInt("InMenuTutorialStep", _options.newPlayer ? 0 : 8);
    // These two hold state for the whole class rather than for an object, so each run has to reset
    // it.
    ClientOfflineDataContainer::ResetRunState();
    Scenes::MainMenu::Catalog::GameCatalogsPanel::ResetRunState();
    // Only the language to start with: a walk may switch it, which is why Persian asks the app
    // later.
    store->SetString("CurrentLanguage", _options.persian ? "Fa" : "En");

    Platform::Testing::ScreenHarness::Options host;
    host.width = _options.width;
    host.height = _options.height;
    _harness = std::make_unique<Platform::Testing::ScreenHarness>(host);

    Foundation::Startup::ApplicationOptions o;
    o.appVersion = "1.0.0";
    // The audio runs as usual but into a device that plays nothing, so no sound hardware is
    // needed.
    o.audio = std::make_shared<Platform::Audio::AudioManager>(
        std::make_shared<Platform::Audio::NullAudioDevice>());
    o.registerScreens = Scenes::Installers::RegisterScreens;
    o.resumeBindings = Scenes::Installers::ResumeBindings;
    if (_options.road == Road::Online) {
        // Made only for an online walk; elsewhere in the class a null _server means offline. It is
        // already running when its address is asked for below.
        _server = std::make_unique<Server>(ADayFromNow());
        // The friends' invitations expire on the app's clock, not on the wall's.
        _server->friends->SetNow(_harness->Clock().UtcNow());
        o.serverType = Network::ServerType::Local;
        o.args = {"--server-url=" + _server->server.BaseUrl(),
                  "--gamecenter-url=" + _server->server.BaseUrl() + "/"};
        o.uniqueDeviceIdentifier = "tour-device";
    } else {
        o.serverType = Network::ServerType::Offline;
    }
    _app = std::make_unique<App>();
    // The app works on the harness's scenes, so the harness has to outlive it.
    _app->app = std::make_unique<Foundation::Startup::Application>(_harness->Scenes(), o);
}

TourRun::~TourRun() {
    if (_server) {
        // The server goes first: the client's sockets see it and their reads end, so no network
        // wait is left suspended when the loop goes.
        _server.reset();
        // Resolved with a try, because the walk may have ended before the sockets were set up.
        if (auto events =
                _harness->Project().TryResolve<Network::EventSocket::EventSocketServices>())
            events->StopSocket();
        // Thirty rounds of one frame and 2 ms of the loop, about 60 ms in all, let the closed
        // reads finish. The condition is never true, so each round lasts its full time.
        for (int i = 0; i < 30; ++i) {
            _harness->StepFrames(1);
            _harness->Loop().RunUntil([] { return false; }, 2ms);
        }
    }
    // The app goes before the harness whose scenes it uses, and the shared pointers are cleared
    // after both, so that nothing of this run is left for the next.
    _app.reset();
    _harness.reset();
    ClientOfflineDataContainer::UseStore(nullptr);
    Foundation::Localization::TermStore::SetCurrent(nullptr);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
}

// Asks the app for its present language, so the answer follows a switch during the walk. Before
// the localization exists the language chosen for the run is returned.
bool TourRun::Persian() const {
    auto localization =
        _harness->Project().TryResolve<Foundation::Localization::ILocalizationContainer>();
    return localization ? localization->GetLanguage() == Tavrosk::MultiBuild::LanguageType::Fa
                        : _options.persian;
}

std::string TourRun::Language() const { return Persian() ? "fa" : "en"; }

void TourRun::Start() {
    _app->app->Start();
    Frame();
}

// Moves the app on by one frame. Online the event loop also gets a millisecond of real time, as
// replies come over real sockets and frames alone would not bring them in.
void TourRun::Frame() {
    _harness->StepFrames(1);
    if (_server) _harness->Loop().RunUntil([] { return false; }, 1ms);
}

void TourRun::Wait(double seconds) {
    // Sixty frames make a second, and the half rounds to the nearest frame: 0.25 gives 15. Without
    // it a product just under a whole number would lose a frame.
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i)
        Frame();
}

// Returns as soon as the condition holds, or false when the time is up. It does not use Frame, so
// that the loop can end early on the condition itself. It asks once more at the end, so success in
// the last frame counts, and with zero seconds it only asks.
bool TourRun::WaitFor(const std::function<bool()>& done, double seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames && !done(); ++i) {
        _harness->StepFrames(1);
        if (_server) _harness->Loop().RunUntil(done, 2ms);
    }
    return done();
}

// Walks from a root down the path, one child at a time, and returns null when a part is missing or
// the widget is hidden. It reads the paths that PathOf writes.
Node* TourRun::Find(std::string_view path) const {
    std::vector<std::string> parts;
    size_t from = 0;
    // The equal sign lets an empty path give one empty part, so parts[0] below exists. For "A/B"
    // the start goes 0, 2, 4 and stops, as 4 is past the length of 3.
    while (from <= path.size()) {
        const auto slash = path.find('/', from);
        const auto end = slash == std::string_view::npos ? path.size() : slash;
        parts.emplace_back(path.substr(from, end - from));
        from = end + 1;
    }
    // "Name#3": the third sibling of that name.
    auto nameAndPlace = [](const std::string& part) -> std::pair<std::string, int> {
        // "Row#2" gives Row and 2, a name without the mark gives place 1. A mark without a number
        // gives 0, which matches no sibling, since counting starts at 1.
        const auto hash = part.rfind('#');
        if (hash == std::string::npos) return {part, 1};
        return {part.substr(0, hash), std::atoi(part.c_str() + hash + 1)};
    };
    Node* node = nullptr;
    // There is no early exit, so of several roots with this name the last one is taken.
    for (auto* root : _harness->Scenes().Roots())
        if (root->Name() == parts[0]) node = root;
    for (size_t i = 1; node && i < parts.size(); ++i) {
        const auto [name, place] = nameAndPlace(parts[i]);
        Node* next = nullptr;
        int seen = 0;
        // The count rises only for children of the right name, and hidden ones count too, so a
        // widget's place does not change with what is shown.
        for (const auto& child : node->Children())
            if (child->Name() == name && ++seen == place) next = child.get();
        node = next;
    }
    return node && node->ActiveInHierarchy() ? node : nullptr;
}

// Throws Blocked both when the widget is not shown and when another one would take the tap, with a
// message of its own for each. The first prints the widget tree, to show what the path should have
// been.
void TourRun::Tap(std::string_view path, double settle) {
    Node* node = Find(path);
    if (!node)
        throw Blocked(fmt::format("no widget shown at \"{}\" to tap; the screens:\n{}", path,
                                  _harness->DumpTree()));
    if (!_harness->Tap(*node))
        throw Blocked(fmt::format("something else lies on top of \"{}\" where a finger taps it",
                                  path));
    Wait(settle);
}

// The finger stays down through the settle time and until Release, which looks its widget up anew
// and is blocked if it has gone meanwhile.
void TourRun::Press(std::string_view path, double settle) {
    Node* node = Find(path);
    if (!node) throw Blocked(fmt::format("no widget shown at \"{}\" to hold", path));
    _harness->Press(*node);
    Wait(settle);
}

void TourRun::Release(std::string_view path, double settle) {
    Node* node = Find(path);
    if (!node) throw Blocked(fmt::format("no widget shown at \"{}\" to let go of", path));
    _harness->Release(*node);
    Wait(settle);
}

void TourRun::Type(std::string_view path, const std::string& text, double settle) {
    // The text below is sent to the UI and not to a widget, so the tap must first give the field
    // the focus; 0.2 seconds are 12 frames for that.
    Tap(path, 0.2);
    _harness->Ui().TextInput(text);
    Wait(settle);
}

Foundation::Dialogs::DialogsController* TourRun::Dialogs() const {
    // Searched from the last screen to the first, so a dialog on a later screen wins over one
    // beneath it. With none open the active screen's controller is returned, so callers must still
    // check for a current dialog.
    const auto& screens = _harness->Scenes().Scenes();
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
        if (auto* d = (*it)->FindComponent<Foundation::Dialogs::DialogsController>();
            d && d->CurrentDialog())
            return d;
    auto* active = _harness->Scenes().ActiveScene();
    return active ? active->FindComponent<Foundation::Dialogs::DialogsController>() : nullptr;
}

Node* TourRun::TopDialog() const {
    auto* dialogs = Dialogs();
    auto* dialog = dialogs ? dialogs->CurrentDialog() : nullptr;
    return dialog ? &dialog->GetNode() : nullptr;
}

// Used in the messages of blocked walks. A dialog without a message model has no title to give, so
// the name of its model's type stands in; how that reads depends on the compiler.
std::string TourRun::DialogTitle() const {
    auto* dialogs = Dialogs();
    auto* dialog = dialogs ? dialogs->CurrentDialog() : nullptr;
    if (!dialog) return "";
    if (auto m = std::dynamic_pointer_cast<Foundation::Dialogs::MessageDialogModel>(
            dialog->GetDialogBaseModel()))
        return m->Title();
    return typeid(*dialog->GetDialogBaseModel()).name();
}

// Gives -1 when no scene is active.
int TourRun::ActiveScreen() const {
    auto* active = _harness->Scenes().ActiveScene();
    return active ? active->Type() : -1;
}

void TourRun::TapDialogButton(const std::string& caption, double settle) {
    Node* dialog = TopDialog();
    if (!dialog) throw Blocked("no dialog open to tap \"" + caption + "\" on");
    // The first button with this caption is tapped. It goes through its path and Tap, so it gets
    // the same checks as any other tap, and the path's place number tells apart buttons that share
    // a name.
    for (auto* b : dialog->GetComponentsInChildren<Foundation::Dialogs::DialogButton>(false))
        if (b->Caption() == caption) return Tap(PathOf(b->GetNode()), settle);
    throw Blocked(fmt::format("the dialog \"{}\" has no button \"{}\"", DialogTitle(), caption));
}

void TourRun::TapDialogButton(int place, double settle) {
    Node* dialog = TopDialog();
    if (!dialog) throw Blocked(fmt::format("no dialog open to tap its button {} on", place));
    const auto buttons =
        dialog->GetComponentsInChildren<Foundation::Dialogs::DialogButton>(false);
    // Places count from 1, so the index below is one less; 0 and numbers past the last button are
    // blocked here.
    if (place < 1 || place > static_cast<int>(buttons.size()))
        throw Blocked(fmt::format("the dialog \"{}\" has {} buttons, not a button {}",
                                  DialogTitle(), buttons.size(), place));
    Tap(PathOf(buttons[static_cast<size_t>(place - 1)]->GetNode()), settle);
}

void TourRun::CloseDialog(double settle) {
    Node* dialog = TopDialog();
    if (!dialog) throw Blocked("no dialog open to close");
    // Looks depth first and skips hidden branches whole, so a close button that is not shown is
    // not taken. A node is tried before its children.
    std::function<Node*(Node&)> close = [&](Node& n) -> Node* {
        if (!n.ActiveInHierarchy()) return nullptr;
        if (n.Name() == "Close" || n.Name() == "CloseButton") return &n;
        for (const auto& child : n.Children())
            if (auto* found = close(*child)) return found;
        return nullptr;
    };
    Node* button = close(*dialog);
    if (!button) {
        // A message without a close button ends with its button.
        const auto buttons =
            dialog->GetComponentsInChildren<Foundation::Dialogs::DialogButton>(false);
        if (buttons.empty())
            throw Blocked(
                fmt::format("the dialog \"{}\" shows no button to close it", DialogTitle()));
        button = &buttons.back()->GetNode();
    }
    Tap(PathOf(*button), settle);
}

// Null on an offline walk, as are the three accessors after it.
Testing::FakeServer::Match::Matchmaker* TourRun::Matchmaker() const {
    return _server ? _server->matchmaker.get() : nullptr;
}

Testing::FakeServer::Rest::RestServer* TourRun::Rest() const {
    return _server ? _server->rest.get() : nullptr;
}

Testing::FakeServer::Friends::FriendsServer* TourRun::Friends() const {
    return _server ? _server->friends.get() : nullptr;
}

Testing::FakeServer::Chat::ChatRelay* TourRun::Chat() const {
    return _server ? _server->chat.get() : nullptr;
}

// Empty until the app has a user with an id.
std::string TourRun::UserId() const {
    auto data = _harness->Project().TryResolve<Foundation::InitData::ClientInitDataContainer>();
    return data && data->User() ? data->User()->user_id.value_or("") : "";
}

// Gathers afresh at each stop what the checks need, as panels and language may have changed since
// the last one.
CheckSettings TourRun::Settings() const {
    CheckSettings s;
    s.canvas = _harness->Scenes().CanvasSize();
    // Turns canvas units into pixels of the picture: a canvas 1920 high shown on 960 pixels gives
    // 0.5.
    s.pixelsPerUnit = static_cast<float>(_options.height) / s.canvas.y;
    s.persian = Persian();
    // Every screen is asked, not just the active one, so the open dialogs and pages of all loaded
    // screens are checked.
    for (const auto& screen : _harness->Scenes().Scenes()) {
        if (auto* d = screen->FindComponent<Foundation::Dialogs::DialogsController>();
            d && d->CurrentDialog())
            s.panels.push_back(&d->CurrentDialog()->GetNode());
        for (auto* page :
             screen->Root().GetComponentsInChildren<Scenes::MainMenu::PageController>(false))
            s.panels.push_back(&page->GetNode());
    }
    auto localization =
        _harness->Project().TryResolve<Foundation::Localization::ILocalizationContainer>();
    if (auto* files =
            dynamic_cast<Foundation::Localization::LocalizationFilesContainer*>(localization.get())) {
        // A key counts as raw only if it has a text in this language that is not empty and differs
        // from it, and if it holds a letter. A key that equals its text would otherwise be
        // reported wherever it is shown rightly.
        const auto& store = files->Store();
        // A key shown as it is; number keys ("3") read like what they stand for.
        for (const auto& key : store.Keys())
            if (auto text = store.TryTranslate(key); text && !text->empty() && *text != key &&
                std::any_of(key.begin(), key.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }))
                s.rawKeys.insert(key);
        if (auto it = files->DefaultsGiven().find(store.CurrentLanguage());
            it != files->DefaultsGiven().end())
            s.fallbacks = it->second;
    }
    return s;
}

// For example "offline-table/deal@en". The language is that of the moment, so one screen seen
// before and after a switch makes two names.
std::string TourRun::StopName(const std::string& screen) const {
    return _options.route + "/" + screen + "@" + Language();
}

void TourRun::Stop(const std::string& screen) {
    // Done first, so that the checks and the picture see the places after the latest changes.
    _harness->Ui().LayoutNow();
    const std::string name = StopName(screen);
    // Names tie findings to the known list, so a repeat would make them ambiguous. The failure is
    // noted and the walk goes on.
    if (!_stopNames.insert(name).second) ADD_FAILURE() << "the walk stops at " << name << " twice";
    std::set<std::string> seen; // one finding per check and widget at a stop
    for (auto& f : CheckScreen(_harness->Scenes(), Settings())) {
        if (!seen.insert(f.check + '\n' + f.path).second) continue;
        for (auto* s : {&f.text, &f.detail})
            for (auto& c : *s)
                if (c == '\n' || c == '\r') c = ' ';
        // Moved only after its line breaks are gone, since each finding is later written as one
        // line.
        _findings.push_back({name, std::move(f)});
    }
    // Raised before use, so the first stop is 01, as in "offline-table-01-info.png".
    ++_stops;
    const auto folder = std::filesystem::path(TourFolder()) /
                        fmt::format("{}-{}x{}", Language(), _options.width, _options.height);
    std::filesystem::create_directories(folder);
    // A renamed or shifted stop replaces the earlier run's picture at its number. Two cases of
    // one walk never write the same number into one folder (after a language switch each
    // writes into the other's), so this touches only this case's own files.
    RemoveStopFiles(folder, _options.route, [this](int n) { return n == _stops; });
    // A walk that switches language writes into two folders, and Finish has to clear old pictures
    // from both.
    _folders.insert(folder);
    const auto file = folder / fmt::format("{}-{:02}-{}.png", _options.route, _stops, screen);
    if (!_harness->SavePng(file.string())) ADD_FAILURE() << "cannot write " << file;
    // The widget tree beside the picture, for whoever writes the next walk.
    if (std::getenv("ZELK_TOUR_TREES"))
        std::ofstream(std::filesystem::path(file).replace_extension(".txt")) << _harness->DumpTree();
}

// Only the first call counts; a later one does nothing, whatever it says about the end.
void TourRun::Finish(bool reachedTheEnd) {
    if (_finished) return;
    _finished = true;
    // Pictures past the last stop are from a longer walk before. A walk stopped short leaves
    // them: past where it stopped, a folder it shares with its other language's case holds
    // that case's new pictures.
    if (reachedTheEnd)
        for (const auto& folder : _folders)
            RemoveStopFiles(folder, _options.route, [this](int n) { return n > _stops; });
    // Without the variable the list is looked for from the working directory.
    const char* source = std::getenv("ZELK_SOURCE_DIR");
    const auto listFile =
        std::filesystem::path(source ? source : ".") / "tests" / "tour" / "known-findings.txt";
    std::vector<KnownFinding> list;
    try {
        // If this throws, the list stays empty: besides the failure noted here, every finding then
        // shows up as new.
        list = ParseKnownFindings(Read(listFile));
    } catch (const KnownFindingsError& e) {
        ADD_FAILURE() << listFile.string() << ": " << e.what();
    }
    // One list serves all walks and languages, so the comparison also gets the names of the stops
    // made in this run.
    const auto result = Compare(_findings, list, _stopNames);
    std::ostringstream written;
    for (const auto& [f, entry] : result.known) {
        std::cout << "known: " << FormatEntry(f.stop, f.finding.check, f.finding.path,
                                              entry.reason)
                  << "\n";
        written << FormatEntry(f.stop, f.finding.check, f.finding.path, entry.reason) << "\n";
    }
    // An entry that is no longer found is only printed; it neither fails the walk nor goes into
    // the file.
    for (const auto& entry : result.gone)
        std::cout << "no longer found (line " << entry.line << " of the known list): "
                  << FormatEntry(entry.stop, entry.check, entry.path, entry.reason) << "\n";
    for (const auto& f : result.unknown) {
        // Has the form of the list's own entries, with the text and detail where the reason goes,
        // so the line can be copied there.
        const auto line = FormatEntry(f.stop, f.finding.check, f.finding.path,
                                      "new: \"" + f.finding.text + "\" " + f.finding.detail);
        ADD_FAILURE() << "a new finding (mend it, or list it in " << listFile.string()
                      << "):\n"
                      << line;
        written << line << "\n";
    }
    const auto folder = std::filesystem::path(TourFolder()) / "findings";
    std::filesystem::create_directories(folder);
    // Named by the language the walk began with, not the present one: the two language cases of a
    // walk that switches would otherwise write to the same file. It is written even when there is
    // nothing to report, and so replaces the one from an earlier run.
    std::ofstream(folder / fmt::format("{}-{}-{}x{}.txt", _options.route,
                                       _options.persian ? "fa" : "en", _options.width,
                                       _options.height))
        << written.str();
}

} // namespace Tour
