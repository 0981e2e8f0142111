#pragma once
// The root of every room command: the application messages of the room socket. Each concrete
// command names itself with its short class name, which is its "$type" on the wire.

#include <chrono>
#include <cstdint>
#include <memory>
#include <ratio>
#include <string>
#include <string_view>

namespace Network::Game::Room::Commands {

// A date-time as the wire carries it: UTC in 100-nanosecond ticks, which holds the wire's
// whole range, 0001-01-01 to 9999-12-31 (the clock's nanoseconds reach only 1678 to 2262, and
// 0001-01-01T00:00:00Z is a server's usual "no date").
using WireTime = std::chrono::time_point<std::chrono::system_clock,
                                         std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>;

// The clock's time of a wire date; a date beyond the clock's years (1678 to 2262) is held at
// the clock's first or last instant, so a "no date" comes before every other.
inline std::chrono::system_clock::time_point ToClockTime(WireTime time) {
    using Clock = std::chrono::system_clock::time_point;
    constexpr auto first = std::chrono::time_point_cast<WireTime::duration>(Clock::min());
    constexpr auto last = std::chrono::time_point_cast<WireTime::duration>(Clock::max());
    if (time <= first) return Clock::min();
    if (time >= last) return Clock::max();
    return std::chrono::time_point_cast<Clock::duration>(time);
}

class Command {
public:
    virtual ~Command() = default;
    // The short class name, without namespace: the command's "$type".
    virtual std::string_view TypeName() const = 0;
    virtual std::string ToString() const { return std::string(TypeName()); }

protected:
    Command() = default;
    Command(const Command&) = default;
    Command& operator=(const Command&) = default;
};

using CommandPtr = std::shared_ptr<Command>;

} // namespace Network::Game::Room::Commands
