// The known findings let a listed fault pass while it is mended, and nothing else: a finding
// matches only its own line, a line no longer found is told, and a list that would hide more
// than it names is refused.
#include <gtest/gtest.h>

#include "tests/tour/KnownFindings.hpp"

namespace {

using namespace Tour;

const char* const kList = R"(# stop | check | path | reason
offline-menu/settings@fa | small-control | MainMenu/Dialogs/Container/Dialog/SafeArea/Close | the close button is 38 px
offline-menu/settings@fa | latin-digit | MainMenu/Version | the version in Latin digits

offline-menu/shop@fa | overlap | MainMenu/A & MainMenu/B | on purpose: a shadow under its text
offline-menu/shop@en | clipped | MainMenu/Title | the heading runs out
offline-table/deal@fa | small-text | Table/Badge | the badge's lines
)";

StopFinding At(const std::string& stop, const std::string& check, const std::string& path) {
    return {stop, {check, path, "text", "detail"}};
}

TEST(KnownFindings, AFindingPassesOnlyOnItsOwnLineAndALineNoLongerFoundIsTold) {
    const auto list = ParseKnownFindings(kList);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[2].reason, "on purpose: a shadow under its text");
    EXPECT_EQ(list[2].line, 5);

    const std::vector<StopFinding> found = {
        At("offline-menu/settings@fa", "small-control",
           "MainMenu/Dialogs/Container/Dialog/SafeArea/Close"),
        // The same widget and check at another stop, or another check of the same widget.
        At("offline-menu/settings-after-switch@en", "small-control",
           "MainMenu/Dialogs/Container/Dialog/SafeArea/Close"),
        At("offline-menu/settings@fa", "clipped",
           "MainMenu/Dialogs/Container/Dialog/SafeArea/Close"),
        // A widget whose path only starts like a listed one.
        At("offline-menu/shop@fa", "overlap", "MainMenu/A & MainMenu/B2"),
    };
    const std::set<std::string> visited = {"offline-menu/settings@fa", "offline-menu/shop@fa",
                                           "offline-menu/settings-after-switch@en"};
    const auto result = Compare(found, list, visited);
    ASSERT_EQ(result.known.size(), 1u);
    EXPECT_EQ(result.known[0].second.line, 2);
    ASSERT_EQ(result.unknown.size(), 3u);
    EXPECT_EQ(result.unknown[0].stop, "offline-menu/settings-after-switch@en");

    // Gone: the listed version digits and shadow at stops the walk made. The English shop and
    // the table are other walks' stops.
    std::vector<int> gone;
    for (const auto& entry : result.gone)
        gone.push_back(entry.line);
    EXPECT_EQ(gone, (std::vector<int>{3, 5}));
}

TEST(KnownFindings, AListThatWouldHideMoreThanItNamesIsRefused) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"offline-menu/shop@fa | clipped | MainMenu/Title\n", "line 1"},
        {"offline-menu/shop | clipped | MainMenu/Title | no language\n", "line 1"},
        {"offline-menu/shop@fa | clipped | MainMenu/* | every title\n", "no wildcards"},
        {"offline-menu/*@fa | clipped | MainMenu/Title | every stop\n", "no wildcards"},
        {"offline-menu/shop@fa | clipped | MainMenu/Title | a\n\n"
         "offline-menu/shop@fa | clipped | MainMenu/Title | b\n",
         "line 3: the finding of line 1 again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseKnownFindings(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const KnownFindingsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

} // namespace
