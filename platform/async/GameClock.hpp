#pragma once
// Every timer of the program reads one clock: the real steady clock in the app, a manual clock
// in tests, so that a ten-second time-out costs microseconds and is exact.

#include <chrono>

namespace Platform::Async {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::steady_clock::time_point;
using UtcTimePoint = std::chrono::system_clock::time_point;

// Seconds as the game's code counts them (floats), to and from the clock's durations.
Duration Seconds(double seconds);
Duration Milliseconds(double milliseconds);
double ToSeconds(Duration duration);

class GameClock {
public:
    virtual ~GameClock() = default;
    // Monotonic time for durations and deadlines.
    virtual TimePoint Now() const = 0;
    // Calendar time in UTC, for what the server or a stored record compares with.
    virtual UtcTimePoint UtcNow() const = 0;
    // A manual clock only moves when the loop advances it.
    virtual bool IsManual() const = 0;
};

class SteadyGameClock final : public GameClock {
public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
    UtcTimePoint UtcNow() const override { return std::chrono::system_clock::now(); }
    bool IsManual() const override { return false; }
};

class ManualGameClock final : public GameClock {
public:
    // Starts at a fixed calendar time so that tests are repeatable.
    ManualGameClock();
    TimePoint Now() const override { return _now; }
    UtcTimePoint UtcNow() const override;
    bool IsManual() const override { return true; }

    void SetUtcNow(UtcTimePoint utc);
    // Only the loop moves time, so that due timers fire on the way.
    void MoveTo(TimePoint now);

private:
    TimePoint _start;
    TimePoint _now;
    UtcTimePoint _utcAtStart;
};

} // namespace Platform::Async
