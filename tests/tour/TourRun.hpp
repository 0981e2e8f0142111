#pragma once
// One walk through the real app as a person makes it: the app started on the headless harness
// (offline, or against the loopback game server in this process), moved on by taps only, and at
// every stop a screenshot saved and the screen checked. What the checks find is compared with
// the known findings at the end of the walk: a finding not listed fails the walk, a listed one
// is reported, and a listed one that no longer occurs is reported too.

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tour/KnownFindings.hpp"
#include "tests/tour/checks/ScreenChecks.hpp"

namespace Platform::Testing {
class ScreenHarness;
}
namespace Platform::Scene {
class Node;
}
namespace Foundation::Dialogs {
class DialogsController;
}
namespace Testing::FakeServer::Match {
class Matchmaker;
}
namespace Testing::FakeServer::Rest {
class RestServer;
}
namespace Testing::FakeServer::Friends {
class FriendsServer;
}
namespace Testing::FakeServer::Chat {
class ChatRelay;
}

namespace Tour {

enum class Road { Offline, Online };

struct RunOptions {
    std::string route;   // the walk's name: the first part of its stops' names
    Road road = Road::Offline;
    bool persian = true; // the language the app starts in
    int width = 540;     // of the output, in pixels
    int height = 960;
    // A first start on this device: the rules question comes before the menu.
    bool newPlayer = false;
};

class TourRun {
public:
    explicit TourRun(RunOptions options);
    ~TourRun();
    TourRun(const TourRun&) = delete;
    TourRun& operator=(const TourRun&) = delete;

    Platform::Testing::ScreenHarness& Harness() { return *_harness; }
    const RunOptions& Options() const { return _options; }
    bool Persian() const;
    // The language as stops name it: "fa" or "en".
    std::string Language() const;

    // Opens the loading screen; the start-up runs from there.
    void Start();
    // Time passes (with the loopback server's answers in between on the online road).
    void Wait(double seconds);
    // Waits until `done` holds, at most `seconds`; false when it never did.
    bool WaitFor(const std::function<bool()>& done, double seconds = 20);

    // The widget at this path from its screen's root ("MainMenu/TopBar/SettingButton"), active;
    // null when there is none.
    Platform::Scene::Node* Find(std::string_view path) const;
    // A finger on the widget's middle: the walk fails when the widget is missing, hidden, or
    // something else lies on top of it there. Then time passes for what the tap starts.
    void Tap(std::string_view path, double settle = 1.0);
    // A finger kept down on the widget (a card held to read it), and lifted again.
    void Press(std::string_view path, double settle = 0.3);
    void Release(std::string_view path, double settle = 0.3);
    // A tap on the text field at this path, then `text` typed into it as a keyboard sends it.
    void Type(std::string_view path, const std::string& text, double settle = 0.5);
    // The button of the top dialog that shows this caption.
    void TapDialogButton(const std::string& caption, double settle = 1.0);
    // The button of the top dialog at this place in its row (1 first).
    void TapDialogButton(int place, double settle = 1.0);
    // The top dialog's close button.
    void CloseDialog(double settle = 1.0);

    // The dialog stack of the screen drawn on top, and its top dialog's title.
    Foundation::Dialogs::DialogsController* Dialogs() const;
    Platform::Scene::Node* TopDialog() const;
    std::string DialogTitle() const;
    int ActiveScreen() const;

    // A stop: the screen checked and its picture saved as `screen` (a short name).
    void Stop(const std::string& screen);

    // The loopback server's matchmaking and REST interface (the online road only).
    Testing::FakeServer::Match::Matchmaker* Matchmaker() const;
    Testing::FakeServer::Rest::RestServer* Rest() const;
    Testing::FakeServer::Friends::FriendsServer* Friends() const;
    // The matches' chat: another player's line is sent through it.
    Testing::FakeServer::Chat::ChatRelay* Chat() const;
    // The player's user id as the server gave it ("" offline).
    std::string UserId() const;

    // The walk cannot go on (a widget to tap is missing or covered): thrown by the taps.
    struct Blocked : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Compares what the stops found with the known findings (gtest failures for new ones) and
    // writes the walk's findings beside its screenshots. A walk that reached its end also
    // removes an earlier run's pictures past its last stop.
    void Finish(bool reachedTheEnd = true);

private:
    struct Environment;
    struct Server;
    struct App;
    void Frame();
    std::string StopName(const std::string& screen) const;
    CheckSettings Settings() const;

    RunOptions _options;
    std::unique_ptr<Environment> _environment;
    std::unique_ptr<Platform::Testing::ScreenHarness> _harness;
    std::unique_ptr<Server> _server;
    std::unique_ptr<App> _app;
    int _stops = 0;
    std::vector<StopFinding> _findings;
    std::set<std::string> _stopNames;
    std::set<std::filesystem::path> _folders; // where the stops' pictures went
    bool _finished = false;
};

// Where the tour puts its pictures and findings: $ZELK_TOUR_DIR, else "tour" in the build tree
// that holds this test program.
std::string TourFolder();

// Removes from `folder` the pictures and trees of `walk`'s stops ("<walk>-NN-<screen>.png" or
// ".txt") whose number `stale` picks; every other file stays, another walk's whose name starts
// with this one's ("offline-table-two" for "offline-table") too.
void RemoveStopFiles(const std::filesystem::path& folder, std::string_view walk,
                     const std::function<bool(int)>& stale);

} // namespace Tour
