#pragma once
// The offset between the server's clock and this device's, measured at start-up and at every
// change of the app's focus, and the current time corrected by it. The offset is taken at the
// midpoint of the request, so a slow answer does not skew it by its round trip.

#include <functional>
#include <memory>

#include "platform/async/GameClock.hpp"
#include "platform/async/Task.hpp"

namespace Network::Game {
class GameApi;
}

namespace Foundation::Time {

class TimeHandler {
public:
    // The server's current UTC time (the REST call that needs no login).
    using ServerTimeSource = std::function<Platform::Async::Task<Platform::Async::UtcTimePoint>()>;

    explicit TimeHandler(ServerTimeSource serverTime);
    // Over the server API's time request (the one that needs no login).
    static ServerTimeSource FromGameApi(Network::Game::GameApi& gameApi);
    // A date of the wire (100-nanosecond ticks from the year 1) as a clock time; JsonReadError
    // outside the clock's years.
    static Platform::Async::UtcTimePoint ToUtcTimePoint(int64_t utcTicks);

    // The first handler made (the project context's).
    static TimeHandler* Instance();

    // Fails with the request's failure, leaving the offset as it was.
    Platform::Async::Task<void> UpdateServerTime();
    // Focus gained or lost: measures again; a failure is only logged.
    void OnApplicationFocus(bool focused);

    Platform::Async::UtcTimePoint UtcNow() const;
    // The device's local wall time plus the offset (a UTC time point moved by the zone's offset).
    Platform::Async::UtcTimePoint Now() const;
    Platform::Async::Duration Offset() const { return _localVsServerOffset; }

    ~TimeHandler();
    TimeHandler(const TimeHandler&) = delete;
    TimeHandler& operator=(const TimeHandler&) = delete;

private:
    ServerTimeSource _serverTime;
    Platform::Async::Duration _localVsServerOffset{0};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Foundation::Time
