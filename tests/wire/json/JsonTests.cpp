/*
 * Checks the text forms of DateTime and TimeSpan in both directions: parsing, writing back and
 * refusing bad input with JsonReadError.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "wire/json/Json.hpp"

using namespace NetworkAdapter;
using namespace Json;

TEST(Json, DateTimesRoundTripWithTheirKind) {
    struct Case {
        const char* text;
        int64_t utcTicksFromEpochSeconds; // seconds since 1970 in UTC
        const char* written;
    };
    // The first four texts name one instant: 03:30 at +03:30 and 20:00 the evening before at
    // -04:00 are both midnight UTC, and a text without a zone is counted as UTC. Each is written
    // back with the zone form it came with.
    for (const Case& c : {
             Case{"2026-01-01T00:00:00Z", 1767225600, "2026-01-01T00:00:00Z"},
             Case{"2026-01-01T03:30:00+03:30", 1767225600, "2026-01-01T03:30:00+03:30"},
             Case{"2025-12-31T20:00:00-04:00", 1767225600, "2025-12-31T20:00:00-04:00"},
             Case{"2026-01-01T00:00:00", 1767225600, "2026-01-01T00:00:00"},
             Case{"2026-01-01T00:00:00.1200000Z", 1767225600, "2026-01-01T00:00:00.12Z"},
         }) {
        const auto parsed = DateTime::Parse(c.text);
        const auto utc = DateTime::FromUtc(std::chrono::system_clock::time_point(
            std::chrono::seconds(c.utcTicksFromEpochSeconds)));
        // Dividing down to whole seconds lets the case with .12 seconds match the same epoch
        // value.
        EXPECT_EQ(parsed.UtcTicks() / DateTime::TicksPerSecond,
                  utc.UtcTicks() / DateTime::TicksPerSecond)
            << c.text;
        EXPECT_EQ(parsed.ToIsoString(), c.written);
    }
    // Seven fraction digits are kept in full, while the trailing zeros of .1200000 were dropped
    // above.
    EXPECT_EQ(DateTime::Parse("2026-01-01T00:00:00.1234567Z").ToIsoString(),
              "2026-01-01T00:00:00.1234567Z");
    EXPECT_EQ(DateTime::MinValue().ToIsoString(), "0001-01-01T00:00:00");
    EXPECT_EQ(DateTime::Utc(2024, 2, 29, 23, 59, 59).ToIsoString(), "2024-02-29T23:59:59Z");
    // 2025 is not a leap year, so its 29 February is refused, while that of 2024 is accepted
    // above. A space instead of T and text after the Z are refused too.
    for (const char* bad :
         {"", "2026-13-01T00:00:00Z", "2025-02-29T00:00:00Z", "2026-01-01T24:00:00Z",
          "2026-01-01 00:00:00", "2026-01-01T00:00:00Zjunk", "yesterday"})
        EXPECT_THROW(DateTime::Parse(bad), Json::JsonReadError) << bad;
}

TEST(Json, DurationsUseTheDayDotHourForm) {
    struct Case {
        const char* text;
        double seconds;
        const char* written;
    };
    // 1.02:03:04 is 86400 + 7200 + 180 + 4 = 93784 seconds. A fraction is written with all seven
    // digits, unlike in a DateTime.
    for (const Case& c :
         {Case{"00:00:30", 30, "00:00:30"}, Case{"1.02:03:04", 93784, "1.02:03:04"},
          Case{"-00:01:00", -60, "-00:01:00"}, Case{"00:00:00.5", 0.5, "00:00:00.5000000"}}) {
        const auto span = TimeSpan::Parse(c.text);
        EXPECT_EQ(span, TimeSpan::FromSeconds(c.seconds)) << c.text;
        EXPECT_EQ(span.ToString(), c.written);
    }
    // Minutes stop at 59 and a fraction at seven digits, so 60 and the eight-digit fraction fail.
    for (const char* bad : {"", "10", "00:60:00", "1.2.3", "00:00:00.12345678"})
        EXPECT_THROW(TimeSpan::Parse(bad), Json::JsonReadError) << bad;
}
