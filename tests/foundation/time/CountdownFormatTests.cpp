/*
 * Tables of durations pin down two countdown formats, which differ in where whole days give way to
 * smaller units. Each row pairs a remaining time with the display expected for it, built by the
 * small helpers. The loops format the time and compare the result by value.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/time/CountdownFormat.hpp"

using namespace Foundation::Time;
using namespace std::chrono_literals;

namespace {

CountdownDisplay Days(int64_t n) { return {CountdownDisplay::Kind::Days, n, {}}; }
CountdownDisplay Hours(int64_t n) { return {CountdownDisplay::Kind::Hours, n, {}}; }
CountdownDisplay Clock(const char* text) { return {CountdownDisplay::Kind::Clock, 0, text}; }

TEST(CountdownFormat, RemainTimeShowsDaysFromTwoAndTotalHoursBelow) {
    struct Case {
        std::chrono::nanoseconds remaining;
        CountdownDisplay expected;
    };
    // Days begin at 48h and round down, so 76h gives 3; below that the hours run on past 24.
    // Seconds round to the nearest, so 1500ms reads 00:00:02 and 1400ms reads 00:00:01.
    const Case cases[] = {
        {72h + 4h, Days(3)},
        {48h, Days(2)},
        {47h + 59min + 59s, Clock("47:59:59")},
        {24h + 5h, Clock("29:00:00")},
        {1h + 5min + 9s, Clock("01:05:09")},
        {90min, Clock("01:30:00")},
        {59s, Clock("00:00:59")},
        {1500ms, Clock("00:00:02")},
        {1400ms, Clock("00:00:01")},
        {0s, Clock("00:00:00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.clock + std::to_string(c.expected.number));
        EXPECT_EQ(FormatRemainTime(c.remaining), c.expected);
    }
}

TEST(CountdownFormat, ExpiryShowsDaysHoursThenMinutesAndSeconds) {
    struct Case {
        std::chrono::nanoseconds remaining;
        CountdownDisplay expected;
    };
    // Hours round down too, and the clock takes over only below 60min.
    const Case cases[] = {
        {48h + 3h, Days(2)}, {24h + 5h, Hours(29)},         {2h, Hours(2)},
        {90min, Hours(1)}, // never "30:00"
        {60min, Hours(1)},   {59min + 59s, Clock("59:59")}, {59s, Clock("00:59")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.clock + std::to_string(c.expected.number));
        EXPECT_EQ(FormatExpiryTime(c.remaining), c.expected);
    }
}

} // namespace
