#include "app/AppRunner.hpp"

#include <SDL.h>
#include <fmt/core.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/DemoScreen.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/startup/Application.hpp"
#include "platform/async/Log.hpp"
#include "platform/debuggui/DebugGui.hpp"
#include "platform/host/ScreenHost.hpp"
#include "screens/LoadingInstaller.hpp"
#include "screens/Screens.hpp"

namespace App {

namespace {

using namespace Platform;

constexpr int kDefaultHeadlessFrames = 300;

// The settings are saved and let go when the run ends, however it ends: left to the destruction
// of statics, a save that fails would log after the log itself is gone.
struct SettingsRelease {
    ~SettingsRelease() { Foundation::Settings::ClientOfflineDataContainer::ReleaseStore(); }
};

std::vector<Host::ScriptStep> LoadScript(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(path);
    if (!in) throw std::invalid_argument("cannot read script " + path);
    std::stringstream text;
    text << in.rdbuf();
    return Host::ParseScript(text.str());
}

Foundation::Startup::ApplicationOptions GameOptions(const AppOptions& options) {
    Foundation::Startup::ApplicationOptions game;
    game.args = options.gameArgs;
    game.serverType = Foundation::Startup::ParseServerType(options.gameArgs);
    return game;
}

// Opens the game's first screen (or the demo) on the host; the returned object lives as long
// as the run.
std::unique_ptr<Foundation::Startup::Application> OpenFirstScreen(const AppOptions& options,
                                                                  Host::ScreenHost& host) {
    if (options.demo) {
        RegisterDemoScreen(host.Scenes());
        host.Load(kDemoScreenType);
        return nullptr;
    }
    auto game = GameOptions(options);
    game.registerScreens = Scenes::Installers::RegisterScreens;
    game.resumeBindings = Scenes::Installers::ResumeBindings;
    auto app = std::make_unique<Foundation::Startup::Application>(host.Scenes(), std::move(game));
    app->Start();
    return app;
}

// The demo also shows a developer's panel on the run's debug GUI.
void ShowDebugPanel(Host::ScreenHost& host) {
    const auto& frames = host.Loop().Frames();
    host.Debug().OnGui().Add([&frames, presses = 0](DebugGui::DebugGui& gui) mutable {
        gui.BeginArea({10, 10, 220, 110});
        gui.Box(fmt::format("frame {}", frames.Current().frame));
        if (gui.Button("Press")) ++presses;
        gui.Box(fmt::format("pressed {}", presses));
        gui.EndArea();
    });
}

// The process exit code: 1 when the picture asked for could not be written.
int SaveScreenshot(const std::string& path, const std::function<bool(const std::string&)>& save) {
    if (path.empty()) return 0;
    if (!save(path)) {
        Log::Error("could not write the screenshot {}", path);
        return 1;
    }
    Log::Info("screenshot written to {}", path);
    return 0;
}

Host::ScreenHost::Options HostOptions(const AppOptions& options) {
    Host::ScreenHost::Options host;
    host.width = options.width;
    host.height = options.height;
    host.framesPerSecond = options.fps;
    host.realTime = KeepsRealTime(options);
    return host;
}

} // namespace

bool KeepsRealTime(const AppOptions& options) {
    // The network's limits are on the loop's clock: frames made flat out would spend them
    // before a loopback answer arrives.
    return !options.demo && Foundation::Startup::TalksToServer(GameOptions(options));
}

int RunHeadless(const AppOptions& options) {
    SettingsRelease settings;
    auto script = LoadScript(options.script);
    Host::ScreenHost host(HostOptions(options));
    auto game = OpenFirstScreen(options, host);
    host.PlayScript(std::move(script));
    host.StepFrames(options.frames.value_or(kDefaultHeadlessFrames));
    return SaveScreenshot(options.screenshot,
                          [&](const std::string& path) { return host.SavePng(path); });
}

int Run(const AppOptions& options) {
    if (options.headless) return RunHeadless(options);
    SettingsRelease settings;
    std::string error;
    auto host = Host::ScreenHost::OpenWindow(HostOptions(options), &error);
    if (!host) {
        Log::Warning("no display ({}): running headless", error);
        return RunHeadless(options);
    }
    // Read before the game starts: a production configuration switches the log off, and a
    // script that cannot be read must still be reported.
    auto script = LoadScript(options.script);
    auto game = OpenFirstScreen(options, *host);
    host->PlayScript(std::move(script));
    if (options.demo) ShowDebugPanel(*host);
    host->RunWindow(options.frames);
    // The last frame shown in the window.
    const int code = SaveScreenshot(options.screenshot, [&](const std::string& path) {
        return host->Output().SaveScreenshot(path);
    });
    host->Scenes().UnloadAll();
    return code;
}

} // namespace App
