#pragma once
// Runs the app: a window with the frame loop at the target rate, or headless for a number of
// frames (taps from a script on the way, a screenshot of the last frame): on the manual clock,
// or in real time when the run talks to a server.

#include <string>

#include "app/AppOptions.hpp"

namespace App {

// The process exit code.
int Run(const AppOptions& options);
int RunHeadless(const AppOptions& options);
// Whether a headless run keeps real time: the game (not the demo) talks to a server.
bool KeepsRealTime(const AppOptions& options);

// The program's cache of what it makes from code (pictures, sounds) in the user's cache folder,
// for this build and these fonts; Save writes what this run made new. The program itself uses
// it, around Run; tests make everything every time. Other programs (benchmarks) name a file
// of their own, so that they do not take turns making the app's again.
void UseGeneratedCache(const std::string& fileName = "generated.bin");
void SaveGeneratedCache();

} // namespace App
