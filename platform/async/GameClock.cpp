/*
 * Converts between fractional seconds and clock durations, and keeps a manual clock whose calendar
 * time follows its monotonic time.
 */
#include "platform/async/GameClock.hpp"

#include <stdexcept>

namespace Platform::Async {

// Cut toward zero to whole nanoseconds.
Duration Seconds(double seconds) {
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
}

Duration Milliseconds(double milliseconds) {
    return std::chrono::duration_cast<Duration>(
        std::chrono::duration<double, std::milli>(milliseconds));
}

double ToSeconds(Duration duration) { return std::chrono::duration<double>(duration).count(); }

ManualGameClock::ManualGameClock()
    : _start(TimePoint{} + std::chrono::hours(1)), _now(_start),
      // 2026-01-01T00:00:00Z
      _utcAtStart(UtcTimePoint{} + std::chrono::seconds(1767225600)) {}

UtcTimePoint ManualGameClock::UtcNow() const {
    return _utcAtStart + std::chrono::duration_cast<UtcTimePoint::duration>(_now - _start);
}

// Shifts the anchor rather than the time: 10 s after the start it becomes `utc` minus 10 s, so
// UtcNow returns `utc` while Now stays put.
void ManualGameClock::SetUtcNow(UtcTimePoint utc) {
    _utcAtStart = utc - std::chrono::duration_cast<UtcTimePoint::duration>(_now - _start);
}

void ManualGameClock::MoveTo(TimePoint now) {
    if (now < _now) throw std::logic_error("the manual clock cannot go back");
    _now = now;
}

} // namespace Platform::Async
