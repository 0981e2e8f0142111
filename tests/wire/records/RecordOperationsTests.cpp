/*
 * Checks the small calculations and copies on the match and init records, with the borders of each
 * rule.
 */
#include <gtest/gtest.h>

#include "wire/records/InitDataRecords.hpp"
#include "wire/records/MatchRecords.hpp"

using namespace NetworkAdapter;
using namespace NetworkAdapter::Entities;
using namespace Json;

TEST(Json, SmallRecordOperations) {
    MatchMakingOptions options;
    options.offset = 9;
    // The results fit groups of offset + 1: with 9, 57 / 10 is 5, which gives 50. Division cuts
    // toward zero, so -57 gives -50.
    EXPECT_EQ(options.GetGroupNumber(57), 50);
    EXPECT_EQ(options.GetGroupNumber(-57), -50);
    EXPECT_EQ(options.GetGroupNumber(9), 0);
    // Here offset + 1 is 0, and the result is 0 instead of a division by zero.
    options.offset = -1;
    EXPECT_EQ(options.GetGroupNumber(57), 0);

    PlannedBot bot{DateTime::Utc(2026, 1, 1, 12), 3, "b"};
    // The number must match, however late the time is. The planned moment itself already counts.
    EXPECT_FALSE(bot.CanApply(4, DateTime::Utc(2027, 1, 1)));
    EXPECT_FALSE(bot.CanApply(3, DateTime::Utc(2026, 1, 1, 11, 59, 59)));
    EXPECT_TRUE(bot.CanApply(3, DateTime::Utc(2026, 1, 1, 12)));

    PrivateMatchMakingTracker tracker;
    tracker.id = "t";
    tracker.botUserIds = {"b1"};
    tracker.options.timeout = TimeSpan::FromSeconds(20);
    const auto clone = tracker.GetMatchMakingTrackerClone();
    EXPECT_EQ(clone.id, "t");
    EXPECT_EQ(clone.options.timeout, TimeSpan::FromSeconds(20));
    // The duration is written as text, not as a number.
    EXPECT_EQ(Json::Serialize(tracker).find("\"timeout\":\"00:00:20\"") != std::string::npos, true);

    EXPECT_EQ(Json::Deserialize<PackageDto>(R"({"type":3})").type, 3);
}
