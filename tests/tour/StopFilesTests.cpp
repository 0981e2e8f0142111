// A walk's earlier pictures are cleared by name: its own stops only, never a file of a walk whose
// name starts with this one's, nor anything else in the folder.
#include <gtest/gtest.h>

#include <fstream>

#include "testing/support/TempFolder.hpp"
#include "tests/tour/TourRun.hpp"

namespace {

TEST(StopFiles, OnlyTheWalksOwnStaleStopsAreRemoved) {
    struct Case {
        const char* file;
        bool removed;
    };
    // The walk "offline-table", its stops from 2 on stale.
    const Case cases[] = {
        {"offline-table-02-deal.png", true},
        {"offline-table-02-deal.txt", true},
        {"offline-table-12-end-panel.png", true},
        {"offline-table-01-info.png", false},     // a stop it still makes
        {"offline-table-two-03-deal.png", false}, // another walk sharing the name's start
        {"offline-table-045-deal.png", false},    // not two digits and a dash
        {"offline-table-3-deal.png", false},
        {"offline-table-02-deal.json", false},    // neither a picture nor a tree
        {"my-offline-table-02-deal.png", false},
        {"offline-table-02", false},
    };
    Testing::Support::TempFolder temp;
    for (const auto& c : cases)
        std::ofstream(temp.Path() / c.file) << "x";
    Tour::RemoveStopFiles(temp.Path(), "offline-table", [](int n) { return n >= 2; });
    for (const auto& c : cases)
        EXPECT_EQ(!std::filesystem::exists(temp.Path() / c.file), c.removed) << c.file;
}

} // namespace
