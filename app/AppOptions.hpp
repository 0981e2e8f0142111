#pragma once
// The command line of the app, and the tap script used to look at it without a display.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace App {

struct ScriptStep {
    int frame = 0;
    enum class Kind { Tap, Hold } kind = Kind::Tap;
    std::string path;
    double seconds = 0; // Hold
    bool operator==(const ScriptStep&) const = default;
};

struct AppOptions {
    bool headless = false;
    std::optional<int> frames;
    std::string screenshot;
    std::string script;
    int width = 540;
    int height = 960;
    double fps = 60;
    bool help = false;
    // The engine's demo screen instead of the game (for looking at the engine alone).
    bool demo = false;
    // Passed to the game: --server=offline|local|dev|staging|production, --server-url=URL,
    // --gamecenter-url=URL.
    std::vector<std::string> gameArgs;
};

// Throws std::invalid_argument with a message for the user on a bad command line.
AppOptions ParseOptions(const std::vector<std::string>& args);
std::string Usage();

// One step a line: "<frame> tap <path>" or "<frame> hold <path> <seconds>"; blank lines and
// lines starting with '#' are skipped. Throws std::invalid_argument naming the bad line.
std::vector<ScriptStep> ParseScript(std::string_view text);

} // namespace App
