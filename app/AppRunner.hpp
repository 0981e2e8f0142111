#pragma once
// Runs the app: a window with the frame loop at the target rate, or headless on the manual
// clock for a number of frames (taps from a script on the way, a screenshot of the last frame).

#include "app/AppOptions.hpp"

namespace App {

// The process exit code.
int Run(const AppOptions& options);
int RunHeadless(const AppOptions& options);

} // namespace App
