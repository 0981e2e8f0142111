/*
 * Corrects the device's clock by an offset measured against the server. UpdateServerTime and focus
 * changes both run Measure, which writes the offset only after a plausible answer; UtcNow and Now
 * add it to the device's time. Until a first measurement succeeds the offset is zero, so both give
 * plain device time.
 */
#include "foundation/time/TimeHandler.hpp"

#include <chrono>
#include <ctime>
#include <stdexcept>

#include "api/facade/GameApi.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "wire/json/Json.hpp"

namespace Foundation::Time {

using namespace Platform::Async;

namespace {
// Set by the first handler and cleared only by that same one. A second handler that already exists
// does not move up; the next one constructed does.
TimeHandler* g_instance = nullptr;

UtcTimePoint DeviceUtcNow() {
    if (auto* loop = MainLoop::TryCurrent()) return loop->Clock().UtcNow();
    return std::chrono::system_clock::now();
}

Task<void> Measure(TimeHandler::ServerTimeSource source, std::shared_ptr<bool> alive,
                   Duration* offset) {
    const auto sent = DeviceUtcNow();
    const auto server = co_await source();
    // The handler may have been destroyed during the request, and the offset pointer leads into
    // it. The shared flag outlives the handler and tells.
    if (!*alive) co_return;
    const auto received = DeviceUtcNow();
    // Sent at 10:00:00 and received at 10:00:04, the midpoint is 10:00:02; a server time of
    // 10:00:12 then gives an offset of +10 seconds.
    const auto midpoint = sent + (received - sent) / 2;
    // Further apart, the offset would not fit the clock's nanoseconds; no server is that wrong.
    constexpr auto kFarthest = std::chrono::years(100);
    if (server < midpoint - kFarthest || server > midpoint + kFarthest)
        throw std::out_of_range("the server's time is more than 100 years from this device's");
    *offset = std::chrono::duration_cast<Duration>(server - midpoint);
}
Task<UtcTimePoint> ConvertServerTime(Task<NetworkAdapter::Json::DateTime> request) {
    const auto date = co_await request;
    co_return TimeHandler::ToUtcTimePoint(date.UtcTicks());
}
} // namespace

UtcTimePoint TimeHandler::ToUtcTimePoint(int64_t utcTicks) {
    NetworkAdapter::Json::DateTime date;
    date.ticks = utcTicks;
    date.kind = NetworkAdapter::Json::DateTime::Kind::Utc;
    return date.ToUtcTimePoint();
}

TimeHandler::ServerTimeSource TimeHandler::FromGameApi(Network::Game::GameApi& gameApi) {
    // The source holds a reference, so the GameApi must outlive each handler that uses it.
    return
        [&gameApi]() -> Task<UtcTimePoint> { return ConvertServerTime(gameApi.GetUtcTimeAsync()); };
}

TimeHandler::TimeHandler(ServerTimeSource serverTime) : _serverTime(std::move(serverTime)) {
    if (!g_instance) g_instance = this;
}

TimeHandler::~TimeHandler() {
    *_alive = false;
    if (g_instance == this) g_instance = nullptr;
}

TimeHandler* TimeHandler::Instance() { return g_instance; }

Task<void> TimeHandler::UpdateServerTime() {
    return Measure(_serverTime, _alive, &_localVsServerOffset);
}

void TimeHandler::OnApplicationFocus(bool) {
    // Nobody awaits this measurement, so its failure has to be taken up here; the old offset stays
    // in use.
    Forget(UpdateServerTime(), [](std::exception_ptr error) {
        Platform::Log::Debug("server time not updated: {}", DescribeException(error));
    });
}

UtcTimePoint TimeHandler::UtcNow() const {
    return DeviceUtcNow() +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(_localVsServerOffset);
}

UtcTimePoint TimeHandler::Now() const {
    const auto utc = UtcNow();
    const std::time_t t = std::chrono::system_clock::to_time_t(utc);
    std::tm local{};
    localtime_r(&t, &local);
    // The zone's offset is the one valid at that moment, daylight saving included. At UTC+3:30 it
    // is 12600 seconds, so 12:00 becomes 15:30. Do not compare the result with true UTC times.
    return utc + std::chrono::seconds(local.tm_gmtoff);
}

} // namespace Foundation::Time
