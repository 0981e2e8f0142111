#pragma once
// Runs the app: a window with the frame loop at the target rate, or headless for a number of
// frames (taps from a script on the way, a screenshot of the last frame): on the manual clock,
// or in real time when the run talks to a server.

#include "app/AppOptions.hpp"

namespace App {

// The process exit code.
int Run(const AppOptions& options);
int RunHeadless(const AppOptions& options);
// Whether a headless run keeps real time: the game (not the demo) talks to a server.
bool KeepsRealTime(const AppOptions& options);

} // namespace App
