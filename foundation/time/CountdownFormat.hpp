#pragma once
// What a countdown shows for a remaining time: a localized "TimerDays"/"TimerHours" text with
// one number, or a plain clock text. Hours are counted in total, never within the day, so
// 1 day 5 hours is 29 hours and 90 minutes is 1 hour, not "30:00".

#include <chrono>
#include <cstdint>
#include <string>

namespace Foundation::Time {

struct CountdownDisplay {
    enum class Kind { Days, Hours, Clock };
    Kind kind = Kind::Clock;
    int64_t number = 0; // days or hours
    std::string clock;  // "hh:mm:ss" or "mm:ss"
    bool operator==(const CountdownDisplay&) const = default;
};

// The menu's and shop's countdowns: two days or more as days, else "hh:mm:ss" (total hours).
CountdownDisplay FormatRemainTime(std::chrono::nanoseconds remaining);
// The verification code's countdown: two days or more as days, one hour or more as hours,
// else "mm:ss".
CountdownDisplay FormatExpiryTime(std::chrono::nanoseconds remaining);

// Anything a countdown writes to (the localized text component).
class ICountdownText {
public:
    virtual ~ICountdownText() = default;
    virtual void SetDynamicTextWithNumber(const std::string& key, int64_t number) = 0;
    // A clock text, in the digits of the language it is shown in.
    virtual void SetNumberText(const std::string& text) = 0;
};

// Shows `display` on `text`.
void ShowCountdown(ICountdownText& text, const CountdownDisplay& display);

} // namespace Foundation::Time
