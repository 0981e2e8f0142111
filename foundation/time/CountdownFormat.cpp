/*
 * Turns a remaining time into a display value and writes that value to a text. Both formatters
 * share Split, which does the rounding and clamping, and differ only in when they switch between
 * days, hours and a clock. ShowCountdown then picks the text call that fits the kind.
 */
#include "foundation/time/CountdownFormat.hpp"

#include <fmt/core.h>

namespace Foundation::Time {

namespace {
struct Parts {
    int64_t days, totalHours, minutes, seconds;
};
Parts Split(std::chrono::nanoseconds remaining) {
    // Whole seconds to the nearest, so a tick that wakes a hair early or late against the
    // end shows the second it stands for rather than skipping one.
    const auto total =
        std::chrono::floor<std::chrono::seconds>(remaining + std::chrono::milliseconds(500))
            .count();
    // A time already past counts as zero, so no negative number is shown.
    const int64_t s = total < 0 ? 0 : total;
    // Minutes and seconds wrap, total hours do not: 90061 seconds give 1 day, 25 total hours, 1
    // minute and 1 second.
    return {s / 86400, s / 3600, (s / 60) % 60, s % 60};
}
} // namespace

CountdownDisplay FormatRemainTime(std::chrono::nanoseconds remaining) {
    const auto p = Split(remaining);
    // The clock reaches 47:59:59 (172799 seconds); one second more shows 2 days. Days are rounded
    // down, so 2 days 23 hours still shows 2.
    if (p.days >= 2) return {CountdownDisplay::Kind::Days, p.days, {}};
    return {CountdownDisplay::Kind::Clock, 0,
            fmt::format("{:02}:{:02}:{:02}", p.totalHours, p.minutes, p.seconds)};
}

CountdownDisplay FormatExpiryTime(std::chrono::nanoseconds remaining) {
    const auto p = Split(remaining);
    if (p.days >= 2) return {CountdownDisplay::Kind::Days, p.days, {}};
    if (p.totalHours >= 1) return {CountdownDisplay::Kind::Hours, p.totalHours, {}};
    return {CountdownDisplay::Kind::Clock, 0, fmt::format("{:02}:{:02}", p.minutes, p.seconds)};
}

void ShowCountdown(ICountdownText& text, const CountdownDisplay& display) {
    switch (display.kind) {
    case CountdownDisplay::Kind::Days:
        text.SetDynamicTextWithNumber("TimerDays", display.number);
        break;
    case CountdownDisplay::Kind::Hours:
        text.SetDynamicTextWithNumber("TimerHours", display.number);
        break;
    case CountdownDisplay::Kind::Clock:
        text.SetNumberText(display.clock);
        break;
    }
}

} // namespace Foundation::Time
