#pragma once
// The tour's walks: each a road (offline or online) and the taps from the start to its last
// stop. Each walk runs in both languages and at both sizes, as a test case of its own.

#include <vector>

#include "tests/tour/TourRun.hpp"

namespace Tour {

struct Route {
    const char* name;
    Road road;
    bool newPlayer;
    void (*walk)(TourRun&);
};

std::vector<Route> OfflineRoutes();
std::vector<Route> OnlineRoutes();

} // namespace Tour
