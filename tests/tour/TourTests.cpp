// The tour: every walk in Persian and in English, at the phone's size and at the design size.
#include <gtest/gtest.h>

#include <string>

#include "tests/tour/Routes.hpp"

namespace {

// Expands the offline and online route lists into one gtest case per route, language and output
// size, four for each route. A case copies its parameters into the run's options, lets the route's
// function drive the run, then has Finish judge the findings.
struct Walk {
    Tour::Route route;
    bool persian;
    int width;
    int height;
};

std::vector<Walk> Walks() {
    std::vector<Walk> walks;
    auto routes = Tour::OfflineRoutes();
    for (const auto& r : Tour::OnlineRoutes())
        routes.push_back(r);
    for (const auto& route : routes)
        for (bool persian : {true, false})
            for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}})
                walks.push_back({route, persian, w, h});
    return walks;
}

void PrintTo(const Walk& w, std::ostream* out) {
    *out << w.route.name << (w.persian ? " in Persian at " : " in English at ") << w.width << "x"
         << w.height;
}

// From here on this class hides the namespace of the same name, so the test body needs the leading
// :: to reach it.
class Tour : public ::testing::TestWithParam<Walk> {};

TEST_P(Tour, Walk) {
    const Walk& w = GetParam();
    ::Tour::RunOptions options;
    options.route = w.route.name;
    options.road = w.route.road;
    options.newPlayer = w.route.newPlayer;
    options.persian = w.persian;
    options.width = w.width;
    options.height = w.height;
    ::Tour::TourRun run(options);
    bool reachedTheEnd = true;
    try {
        w.route.walk(run);
    } catch (const ::Tour::TourRun::Blocked& blocked) {
        // Records the failure without leaving the test, so Finish still compares what the earlier
        // stops found; false makes it keep an earlier run's later pictures.
        ADD_FAILURE() << "the walk stopped: " << blocked.what();
        reachedTheEnd = false;
    }
    run.Finish(reachedTheEnd);
}

INSTANTIATE_TEST_SUITE_P(Routes, Tour, ::testing::ValuesIn(Walks()),
                         [](const ::testing::TestParamInfo<Walk>& info) {
                             std::string name;
                             // gtest allows only letters, digits and underscores here:
                             // "offline-table" gives offline_table_fa_540x960.
                             for (const char* p = info.param.route.name; *p; ++p)
                                 name += *p == '-' ? '_' : *p;
                             return name + (info.param.persian ? "_fa_" : "_en_") +
                                    std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
