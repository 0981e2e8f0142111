#pragma once
// The command line of the app.

#include <optional>
#include <string>
#include <vector>

namespace App {

struct AppOptions {
    bool headless = false;
    std::optional<int> frames;
    std::string screenshot;
    std::string script; // a tap script (platform/host/TapScript.hpp)
    int width = 540;
    int height = 960;
    double fps = 60;
    // --renderer accelerated: a window shows its frames through GL instead of SDL's software
    // renderer (the default: the frame is composed in memory, and without a GPU GL is a
    // software driver that costs more to start and to show).
    bool acceleratedWindow = false;
    bool help = false;
    // The engine's demo screen instead of the game (for looking at the engine alone).
    bool demo = false;
    // Passed to the game: --server=offline|local|dev|staging|production, --server-url=URL,
    // --gamecenter-url=URL, --gui-game-view (the developer table for matches).
    std::vector<std::string> gameArgs;
};

// Throws std::invalid_argument with a message for the user on a bad command line.
AppOptions ParseOptions(const std::vector<std::string>& args);
std::string Usage();

} // namespace App
