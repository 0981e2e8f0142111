/*
 * Converts between JSON text, JSON values and the basic member types that records are built from.
 * On reading, ParseText turns text into a Value under a nesting limit, and the record templates in
 * the header find each member with FindMember and hand it to the FromJson overload of its type. On
 * writing, the ToJson overloads build a Value and Dump makes it compact text. Dates and durations
 * are counted in 100-nanosecond ticks and travel as strings with their own parsers and formatters.
 * Wrong shapes and malformed strings are reported as JsonReadError, to which the header's Reader
 * adds the member's name.
 */
#include "wire/json/Json.hpp"

#include <cctype>
#include <cmath>
#include <fmt/core.h>

namespace NetworkAdapter::Json {
namespace {

constexpr int64_t TicksPerDay = 24 * DateTime::TicksPerHour;
// 0001-01-01 to 1970-01-01 in ticks.
constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;
constexpr int64_t MaxTicks = 3'155'378'975'999'999'999; // 9999-12-31T23:59:59.9999999

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years run from March here, so January and February belong to the year before and the leap
    // day comes last, where it shifts no other month.
    y -= m <= 2;
    // Eras are blocks of 400 years. Subtracting 399 first makes the division round down for
    // negative years too, which keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01, era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
    int64_t y;
    unsigned m, d;
};
// The inverse of DaysFromCivil, with the same eras and March-based years; a change to one must be
// matched in the other.
constexpr Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing by 365. On an era's last day, doe
    // 146096, they give (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be year
    // 400, outside the era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month 0 is March, so 10 and 11 are January and February; the return below adds the year that
    // DaysFromCivil took off for them.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

// Negative, -719162: subtracting it moves a day number from the 1970 base to the year-one base
// that ticks use.
constexpr int64_t DaysBeforeYearOne = DaysFromCivil(1, 1, 1);

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// `m` must be 1 to 12, since it indexes the table.
unsigned DaysInMonth(int64_t y, unsigned m) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// A reading position over text owned by the caller. Take and Digits advance only when they
// succeed, so a failed attempt leaves the position for the next alternative.
struct Cursor {
    std::string_view text;
    size_t pos = 0;
    bool AtEnd() const { return pos >= text.size(); }
    bool Peek(char c) const { return !AtEnd() && text[pos] == c; }
    bool Take(char c) {
        if (!Peek(c)) return false;
        ++pos;
        return true;
    }
    // Exactly `count` digits.
    bool Digits(size_t count, int64_t& out) {
        if (pos + count > text.size()) return false;
        out = 0;
        for (size_t i = 0; i < count; ++i) {
            const char c = text[pos + i];
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
        }
        pos += count;
        return true;
    }
};

[[noreturn]] void BadDate(std::string_view text) {
    throw JsonReadError(fmt::format("Could not convert string to DateTime: {}.", text));
}
[[noreturn]] void BadSpan(std::string_view text) {
    throw JsonReadError(fmt::format("Could not convert string to TimeSpan: {}.", text));
}

const char* TypeName(const Value& json) { return json.type_name(); }

} // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts are needed because std::tolower is undefined for negative char values, which bytes
    // above 127 can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

DateTime DateTime::FromUtc(Platform::Async::UtcTimePoint time) {
    const auto since =
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch());
    DateTime result;
    // The clock's nanoseconds become ticks, dropping what is below 100 ns: 1.5 s after the epoch
    // adds 1,500,000,000 / 100 = 15,000,000.
    result.ticks = UnixEpochTicks + since.count() / 100;
    result.kind = Kind::Utc;
    return result;
}

// The parts are not checked, so the caller must pass a real date; Parse does its own checks for
// text.
DateTime DateTime::Utc(int year, int month, int day, int hour, int minute, int second) {
    DateTime result;
    result.ticks = (DaysFromCivil(year, month, day) - DaysBeforeYearOne) * TicksPerDay +
                   hour * TicksPerHour + minute * TicksPerMinute + second * TicksPerSecond;
    result.kind = Kind::Utc;
    return result;
}

int64_t DateTime::UtcTicks() const {
    // The offset is minutes east, so it is taken off: 12:00+02:00 is 10:00 UTC. That instant and
    // 10:00Z have equal UtcTicks but differ under ==, which compares the written reading, kind and
    // offset.
    if (kind == Kind::Local) return ticks - offsetMinutes * TicksPerMinute;
    return ticks;
}

Platform::Async::UtcTimePoint DateTime::ToUtcTimePoint() const {
    using Clock = Platform::Async::UtcTimePoint::duration;
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    // The clock's limits are brought down to ticks so that the comparison comes before the
    // conversion. Converting 0001-01-01 to 64-bit nanoseconds first would overflow.
    constexpr int64_t first = std::chrono::duration_cast<Ticks>(Clock::min()).count();
    constexpr int64_t last = std::chrono::duration_cast<Ticks>(Clock::max()).count();
    const int64_t since = UtcTicks() - UnixEpochTicks;
    if (since < first || since > last)
        throw JsonReadError(
            fmt::format("The date {} is outside the clock's years 1678 to 2262.", ToIsoString()));
    return Platform::Async::UtcTimePoint(std::chrono::duration_cast<Clock>(Ticks{since}));
}

// Formats the written reading without shifting it to UTC; the kind decides the suffix, and
// Unspecified gets none. `ticks` must not be negative.
std::string DateTime::ToIsoString() const {
    const int64_t days = ticks / TicksPerDay;
    int64_t rest = ticks % TicksPerDay;
    const Civil c = CivilFromDays(days + DaysBeforeYearOne);
    const int64_t hour = rest / TicksPerHour;
    rest %= TicksPerHour;
    const int64_t minute = rest / TicksPerMinute;
    rest %= TicksPerMinute;
    const int64_t second = rest / TicksPerSecond;
    int64_t fraction = rest % TicksPerSecond;
    std::string text =
        fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", c.y, c.m, c.d, hour, minute, second);
    if (fraction != 0) {
        // Padding to seven digits keeps the leading zeros that give the fraction its size: 50
        // ticks is "0000050", written as ".000005".
        std::string digits = fmt::format("{:07}", fraction);
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        text += "." + digits;
    }
    if (kind == Kind::Utc) {
        text += "Z";
    } else if (kind == Kind::Local) {
        // The sign is split off so that hours and minutes divide as positive numbers: -330 gives
        // "-05:30".
        const int32_t abs = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
        text += fmt::format("{}{:02}:{:02}", offsetMinutes < 0 ? '-' : '+', abs / 60, abs % 60);
    }
    return text;
}

// Reads from left to right and throws at the first part that does not fit. A date alone means
// midnight, and the seconds may be left out, as in 2024-05-01T10:30.
DateTime DateTime::Parse(std::string_view text) {
    Cursor cur{text};
    int64_t y, mo, d, h, mi, s;
    if (!cur.Digits(4, y) || !cur.Take('-') || !cur.Digits(2, mo) || !cur.Take('-') ||
        !cur.Digits(2, d))
        BadDate(text);
    // The month is tested first, as DaysInMonth may only be called with 1 to 12. Year 0000 is
    // refused because ticks start at year one.
    if (mo < 1 || mo > 12 || y < 1 || d < 1 || d > DaysInMonth(y, static_cast<unsigned>(mo)))
        BadDate(text);
    h = mi = s = 0;
    int64_t fraction = 0;
    if (cur.Take('T')) {
        if (!cur.Digits(2, h) || !cur.Take(':') || !cur.Digits(2, mi)) BadDate(text);
        if (cur.Take(':')) {
            if (!cur.Digits(2, s)) BadDate(text);
            if (cur.Take('.')) {
                int digits = 0;
                while (!cur.AtEnd() && std::isdigit(static_cast<unsigned char>(text[cur.pos]))) {
                    // Digits past the seventh are read but dropped, not rounded: ".123456789"
                    // gives 1,234,567 ticks.
                    if (digits < 7) fraction = fraction * 10 + (text[cur.pos] - '0');
                    ++digits;
                    ++cur.pos;
                }
                if (digits == 0) BadDate(text);
                // Scales a short fraction up to ticks: ".5" is 5 followed by six zeros, 5,000,000.
                for (int i = digits; i < 7; ++i)
                    fraction *= 10;
            }
        }
        if (h > 23 || mi > 59 || s > 59) BadDate(text);
    }
    DateTime result;
    result.ticks = (DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) -
                    DaysBeforeYearOne) *
                       TicksPerDay +
                   h * TicksPerHour + mi * TicksPerMinute + s * TicksPerSecond + fraction;
    if (cur.Take('Z')) {
        result.kind = Kind::Utc;
    } else if (cur.Peek('+') || cur.Peek('-')) {
        const bool negative = text[cur.pos] == '-';
        ++cur.pos;
        int64_t oh, om;
        if (!cur.Digits(2, oh)) BadDate(text);
        // The colon is optional, so +0200 reads like +02:00.
        cur.Take(':');
        if (!cur.Digits(2, om) || oh > 14 || om > 59) BadDate(text);
        // Any numeric offset gives Local, so +00:00 stays distinct from Z and is written back as
        // +00:00.
        result.kind = Kind::Local;
        result.offsetMinutes = static_cast<int32_t>((negative ? -1 : 1) * (oh * 60 + om));
    }
    // Refuses text left after the zone, or after the date and time if there is none.
    if (!cur.AtEnd()) BadDate(text);
    return result;
}

// Rounds to the nearest tick, so 1.5 gives 15,000,000. The input must be finite and below about
// 9.2e11 seconds in size, where 64-bit ticks end.
TimeSpan TimeSpan::FromSeconds(double seconds) {
    return TimeSpan{static_cast<int64_t>(std::llround(seconds * DateTime::TicksPerSecond))};
}

std::string TimeSpan::ToString() const {
    // INT64_MIN has no positive counterpart; it is far outside any duration the wire carries.
    const bool negative = ticks < 0;
    // Negating as unsigned is defined for each value, INT64_MIN included: its magnitude, 2^63,
    // fits in 64 unsigned bits.
    uint64_t t = negative ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    const uint64_t day = static_cast<uint64_t>(TicksPerDay);
    const uint64_t days = t / day;
    t %= day;
    std::string text = negative ? "-" : "";
    // Whole days appear only when there are some: 36 hours is "1.12:00:00", 12 hours is
    // "12:00:00".
    if (days) text += fmt::format("{}.", days);
    const uint64_t hours = t / DateTime::TicksPerHour;
    t %= DateTime::TicksPerHour;
    const uint64_t minutes = t / DateTime::TicksPerMinute;
    t %= DateTime::TicksPerMinute;
    text += fmt::format("{:02}:{:02}:{:02}", hours, minutes, t / DateTime::TicksPerSecond);
    // Unlike a date's, this fraction keeps all seven digits: 1.5 s is "00:00:01.5000000".
    if (t % DateTime::TicksPerSecond) text += fmt::format(".{:07}", t % DateTime::TicksPerSecond);
    return text;
}

TimeSpan TimeSpan::Parse(std::string_view text) {
    Cursor cur{text};
    const bool negative = cur.Take('-');
    auto number = [&](int64_t& out) {
        size_t start = cur.pos;
        out = 0;
        while (!cur.AtEnd() && std::isdigit(static_cast<unsigned char>(text[cur.pos]))) {
            out = out * 10 + (text[cur.pos] - '0');
            if (out > 100'000'000) BadSpan(text);
            ++cur.pos;
        }
        if (cur.pos == start) BadSpan(text);
    };
    int64_t first, days = 0, h, mi, s = 0, fraction = 0;
    number(first);
    // The first number's meaning depends on what follows it: in "1.12:00" the dot makes it a day,
    // in "12:00" it is the hour.
    if (cur.Take('.')) {
        days = first;
        number(h);
    } else {
        h = first;
    }
    if (!cur.Take(':')) BadSpan(text);
    number(mi);
    if (cur.Take(':')) {
        number(s);
        if (cur.Take('.')) {
            int digits = 0;
            while (!cur.AtEnd() && std::isdigit(static_cast<unsigned char>(text[cur.pos]))) {
                // An eighth digit is refused here, whereas DateTime::Parse drops it.
                if (digits >= 7) BadSpan(text);
                fraction = fraction * 10 + (text[cur.pos] - '0');
                ++digits;
                ++cur.pos;
            }
            if (digits == 0) BadSpan(text);
            for (int i = digits; i < 7; ++i)
                fraction *= 10;
        }
    }
    // Hours stop at 23 even without a day part, so a full day must be written "1.00:00".
    if (!cur.AtEnd() || h > 23 || mi > 59 || s > 59) BadSpan(text);
    const int64_t ticks = days * TicksPerDay + h * DateTime::TicksPerHour +
                          mi * DateTime::TicksPerMinute + s * DateTime::TicksPerSecond + fraction;
    // The sign covers the whole duration: "-1.12:00:00" is minus 36 hours.
    return TimeSpan{negative ? -ticks : ticks};
}

namespace detail {

void ThrowWrongType(const Value& json, std::string_view expected) {
    throw JsonReadError(fmt::format("expected {}, found {}", expected, TypeName(json)));
}

// Serves each integer width: the caller passes the limits and the type's name for messages.
// Strings, booleans and null are refused.
int64_t ReadInteger(const Value& json, int64_t min, int64_t max, std::string_view type) {
    int64_t value = 0;
    // is_number_integer is also true for unsigned values, which the JSON reader uses for numbers
    // without a minus sign; those go to the next branch.
    if (json.is_number_integer() && !json.is_number_unsigned()) {
        value = json.get<int64_t>();
    } else if (json.is_number_unsigned()) {
        const uint64_t u = json.get<uint64_t>();
        // Checked before the cast, which would turn larger values negative.
        if (u > static_cast<uint64_t>(INT64_MAX))
            throw JsonReadError(fmt::format("{} is out of range for {}", u, type));
        value = static_cast<int64_t>(u);
    } else if (json.is_number_float()) {
        // A number written with a fraction or exponent is accepted if it is whole: 3.0 reads as 3,
        // 3.5 is refused.
        const double d = json.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d) || d < static_cast<double>(min) ||
            d > static_cast<double>(max))
            throw JsonReadError(fmt::format("{} is not {}", d, type));
        value = static_cast<int64_t>(d);
    } else {
        ThrowWrongType(json, type);
    }
    // Applies the caller's limits to the integer branches: 3,000,000,000 gets this far but is
    // refused for an Int32.
    if (value < min || value > max)
        throw JsonReadError(fmt::format("{} is out of range for {}", value, type));
    return value;
}

// An exact name wins even if a variant in other letter case stands earlier; among variants the
// first wins. `object` must be a JSON object. The pointer leads into it and holds only while it is
// unchanged; null means absent, and Reader then leaves the field alone.
const Value* FindMember(const Value& object, std::string_view name) {
    auto exact = object.find(std::string(name));
    if (exact != object.end()) return &*exact;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (EqualsIgnoreCase(it.key(), name)) return &*it;
    return nullptr;
}

} // namespace detail

Value ToJson(bool value) { return Value(value); }
Value ToJson(int32_t value) { return Value(static_cast<int64_t>(value)); }
Value ToJson(int64_t value) { return Value(value); }
Value ToJson(double value) { return Value(value); }
Value ToJson(const std::string& value) { return Value(value); }
Value ToJson(const DateTime& value) { return Value(value.ToIsoString()); }
Value ToJson(const TimeSpan& value) { return Value(value.ToString()); }

void FromJson(const Value& json, bool& out) {
    if (!json.is_boolean()) detail::ThrowWrongType(json, "a boolean");
    out = json.get<bool>();
}
void FromJson(const Value& json, int32_t& out) {
    // ReadInteger has already held the value to the Int32 range, so the cast loses nothing.
    out = static_cast<int32_t>(detail::ReadInteger(json, INT32_MIN, INT32_MAX, "an Int32"));
}
void FromJson(const Value& json, int64_t& out) {
    out = detail::ReadInteger(json, INT64_MIN, INT64_MAX, "an Int64");
}
void FromJson(const Value& json, double& out) {
    if (!json.is_number()) detail::ThrowWrongType(json, "a number");
    out = json.get<double>();
}
// More lenient than the other types: null gives an empty string, and a number or boolean gives its
// JSON text, so 12 becomes "12". To keep null apart from empty, a member must be a Text, whose own
// overload handles null first.
void FromJson(const Value& json, std::string& out) {
    if (json.is_string())
        out = json.get<std::string>();
    else if (json.is_null())
        out.clear();
    else if (json.is_number() || json.is_boolean())
        out = json.dump();
    else
        detail::ThrowWrongType(json, "a string");
}
// Null is refused, so a date that may be missing must be an optional member.
void FromJson(const Value& json, DateTime& out) {
    if (!json.is_string()) detail::ThrowWrongType(json, "a date-time string");
    out = DateTime::Parse(json.get<std::string>());
    if (out.ticks > MaxTicks) BadDate(json.get<std::string>());
}
void FromJson(const Value& json, TimeSpan& out) {
    if (!json.is_string()) detail::ThrowWrongType(json, "a duration string");
    out = TimeSpan::Parse(json.get<std::string>());
}

JsonNestingError::JsonNestingError()
    : JsonReadError(fmt::format("The text nests deeper than {} levels.", MaxNestingDepth)) {}

Value ParseWithinDepth(std::string_view text) {
    // Called as each value is read; `depth` counts the containers open around it.
    const Value::parser_callback_t refuseDeep = [](int depth, nlohmann::json::parse_event_t event,
                                                   Value&) {
        using Event = nlohmann::json::parse_event_t;
        // The outermost container starts at depth 0, so 64 levels pass and the start of the 65th
        // throws, before its contents are read.
        if ((event == Event::object_start || event == Event::array_start) &&
            depth >= MaxNestingDepth)
            throw JsonNestingError();
        // True keeps the value; false would make the JSON reader drop it from the result.
        return true;
    };
    return Value::parse(text.begin(), text.end(), refuseDeep);
}

// JsonNestingError is no nlohmann exception, so it passes both handlers unchanged. The parse_error
// handler must come first, because the general one would catch those errors too and lose the byte
// position.
Value ParseText(std::string_view text) {
    try {
        return ParseWithinDepth(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The reader's own message quotes the text it read last, which may be a secret.
        if (text.empty()) throw JsonReadError("The text is empty, not JSON.");
        throw JsonReadError(
            fmt::format("The text is not valid JSON (parse error at byte {}).", e.byte));
    } catch (const nlohmann::json::exception&) {
        // Reached by errors other than bad syntax, such as a number too large for a double, like
        // 1e999.
        throw JsonReadError("The text is not valid JSON.");
    }
}

// -1 means no indentation, and false leaves non-ASCII characters as UTF-8 instead of escaping
// them. Without the replace handler, dump would throw on a string holding invalid UTF-8.
std::string Dump(const Value& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace NetworkAdapter::Json
