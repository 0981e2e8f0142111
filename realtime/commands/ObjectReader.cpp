/*
 * Converts date-times between the wire's ISO 8601 text and 100-nanosecond ticks, and builds the
 * error messages and indexed paths used while reading commands. Parsing goes by fixed character
 * positions, then applies the offset, then checks the range; every rejection goes through Fail,
 * which throws CommandReadError.
 */
#include "realtime/commands/ObjectReader.hpp"

#include <chrono>

namespace Network::Game::Room::Commands::Serializer {

namespace {
using Ticks = WireTime::duration;
// The wire's range: 0001-01-01T00:00:00 to 9999-12-31T23:59:59.9999999, in UTC.
constexpr std::chrono::sys_days kFirstDay{std::chrono::year{1} / 1 / 1};
// An exclusive bound, so each fraction of the last second still fits below it.
constexpr std::chrono::sys_days kDayAfterLast{std::chrono::year{10000} / 1 / 1};
} // namespace

std::string FormatUtc(WireTime time) {
    using namespace std::chrono;
    auto ticks = time.time_since_epoch();
    // Rounds down, not towards zero, so the rest of the day is not negative before 1970. One tick
    // before 1970 gives day -1 and prints as 1969-12-31T23:59:59.9999999Z.
    auto days = floor<std::chrono::days>(ticks);
    year_month_day ymd{sys_days{days}};
    auto rest = ticks - days;
    int64_t inDay = rest.count();
    int64_t secondsOfDay = inDay / 10'000'000;
    int64_t fraction = inDay % 10'000'000;
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", int(ymd.year()),
                                   unsigned(ymd.month()), unsigned(ymd.day()), secondsOfDay / 3600,
                                   secondsOfDay / 60 % 60, secondsOfDay % 60);
    if (fraction) {
        // Padding to seven digits keeps the leading zeros: 500,000 ticks become 0500000 and, once
        // stripped, .05.
        std::string digits = fmt::format("{:07}", fraction);
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        text += "." + digits;
    }
    return text + "Z";
}

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw CommandReadError("Cannot read the room command: " + (path.empty() ? "" : path + ": ") +
                           what + ".");
}

WireTime ParseUtc(const std::string& text, const std::string& path) {
    using namespace std::chrono;
    // The length is tested first, so a short text fails and is not read past its end.
    auto digits = [&](size_t at, size_t count) {
        if (at + count > text.size()) Fail(path, "not an ISO 8601 date-time");
        int value = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i])))
                Fail(path, "not an ISO 8601 date-time");
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    auto expect = [&](size_t at, char c) {
        if (at >= text.size() || text[at] != c) Fail(path, "not an ISO 8601 date-time");
    };
    int year = digits(0, 4);
    expect(4, '-');
    int month = digits(5, 2);
    expect(7, '-');
    int day = digits(8, 2);
    expect(10, 'T');
    int hour = digits(11, 2);
    expect(13, ':');
    int minute = digits(14, 2);
    expect(16, ':');
    int second = digits(17, 2);
    size_t at = 19;
    int64_t ticks = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        size_t start = at;
        int64_t scale = 1'000'000;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            // Digits after the seventh are skipped without rounding. For .25 the sum is 2 *
            // 1,000,000 + 5 * 100,000 = 2,500,000 ticks.
            if (at - start < 7) ticks += (text[at] - '0') * scale, scale /= 10;
            ++at;
        }
        if (at == start) Fail(path, "not an ISO 8601 date-time");
    }
    // Stays 0 for a text that ends without Z or an offset, which is thus taken as UTC.
    int offsetMinutes = 0;
    if (at < text.size()) {
        if (text[at] == 'Z' && at + 1 == text.size()) {
        } else if ((text[at] == '+' || text[at] == '-') && at + 6 == text.size()) {
            int sign = text[at] == '-' ? -1 : 1;
            int oh = digits(at + 1, 2);
            expect(at + 3, ':');
            int om = digits(at + 4, 2);
            if (oh > 14 || om > 59) Fail(path, "not an ISO 8601 date-time");
            offsetMinutes = sign * (oh * 60 + om);
        } else {
            Fail(path, "not an ISO 8601 date-time");
        }
    }
    year_month_day ymd{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                       std::chrono::day{unsigned(day)}};
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 59)
        Fail(path, "not an ISO 8601 date-time");
    // The offset is subtracted to reach UTC: 01:00 at +03:30 adds 0 - 210 minutes and lands on
    // 21:30 of the day before.
    const WireTime time{Ticks{sys_days{ymd}.time_since_epoch()} + hours{hour} +
                        minutes{minute - offsetMinutes} + seconds{second} + Ticks{ticks}};
    // An offset can carry the first or the last day across the wire's range.
    if (time < WireTime{Ticks{kFirstDay.time_since_epoch()}} ||
        time >= WireTime{Ticks{kDayAfterLast.time_since_epoch()}})
        Fail(path, "a date-time outside the years 1 to 9999 in UTC");
    return time;
}

// The article is fixed, so the message reads "a Tax is not a CounterAction" for those two names.
[[noreturn]] void WrongType(const std::string& path, std::string_view name,
                            std::string_view expected) {
    Fail(path, fmt::format("a {} is not a {}", name, expected));
}

std::string Indexed(const std::string& path, size_t index) {
    return fmt::format("{}[{}]", path, index);
}

} // namespace Network::Game::Room::Commands::Serializer
