/*
 * Feeds small tap scripts to ParseScript and checks the steps it returns and the line number its
 * errors carry.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/host/TapScript.hpp"

namespace {

using namespace Platform::Host;

TEST(TapScript, ParsesScriptsAndNamesTheBadLine) {
    const auto steps = ParseScript("# comment\n\n10 tap Panel\n  20 hold Menu/Card 1.5\n");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0], (ScriptStep{10, ScriptStep::Kind::Tap, "Panel", 0}));
    EXPECT_EQ(steps[1], (ScriptStep{20, ScriptStep::Kind::Hold, "Menu/Card", 1.5}));
    for (const char* bad : {"x tap A", "5 jump A", "5 tap", "5 hold A"}) {
        try {
            ParseScript(std::string("1 tap ok\n") + bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos);
        }
    }
}

} // namespace
