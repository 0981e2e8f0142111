/*
 * Turns clock time into frames: a tick advances scaled and real time, then runs the waits, delays
 * and subscribers whose turn it is. Driven frames are a chain of one-shot loop timers: Drive books
 * the next one, ticks, then may swap it for a later one once the rest policy has seen enough quiet
 * frames. Wake undoes such a rest, and adding a wait calls it. Waits and subscriptions share one
 * rising id counter, so ids are unique across the maps.
 */
#include "platform/async/FrameScheduler.hpp"

#include <algorithm>

#include "platform/async/MainLoop.hpp"

namespace Platform::Async {

FrameScheduler::FrameScheduler(MainLoop& loop) : _loop(loop) {}

void FrameScheduler::Tick(Duration unscaledDelta) {
    const float unscaled = static_cast<float>(ToSeconds(unscaledDelta));
    _info.frame += 1;
    _info.unscaledDeltaTime = unscaled;
    _info.deltaTime = unscaled * _timeScale;
    _info.unscaledTime += unscaled;
    _info.time += static_cast<double>(_info.deltaTime);

    // Taken out before its callbacks run, so a next-frame wait added by one of them lands in the
    // emptied map and fires on the next tick.
    auto nextFrame = std::move(_nextFrame);
    _nextFrame.clear();
    for (auto& [id, wait] : nextFrame)
        if (wait.fire) wait.fire();

    // Only delays registered before this frame started are due now.
    while (!_gameTime.empty() && _gameTime.begin()->first.first <= _info.time) {
        auto it = _gameTime.begin();
        // Moved out and erased before the call: the callback may add or cancel delays, and the
        // loop looks up the earliest one afresh each time.
        auto fire = std::move(it->second.fire);
        _gameTimeKeys.erase(it->first.second);
        _gameTime.erase(it);
        if (fire) fire();
    }

    // Ids first: a subscriber may unsubscribe itself or others. The buffer is kept between
    // frames so that a steady frame allocates nothing here.
    _subscriberIds.clear();
    for (auto& [id, _] : _subscribers)
        _subscriberIds.push_back(id);
    for (size_t i = 0; i < _subscriberIds.size(); ++i) {
        auto it = _subscribers.find(_subscriberIds[i]);
        if (it != _subscribers.end()) {
            // A copy, since a subscriber that unsubscribes itself would otherwise destroy the
            // function it is running in.
            auto callback = it->second;
            callback(_info);
        }
    }

    auto endOfFrame = std::move(_endOfFrame);
    _endOfFrame.clear();
    for (auto& [id, wait] : endOfFrame)
        if (wait.fire) wait.fire();
}

// `framesPerSecond` must be above zero, as it divides: 50 gives an interval of 20 ms. Stopping
// first keeps a second call from leaving two timer chains.
void FrameScheduler::StartDriving(double framesPerSecond) {
    StopDriving();
    _interval =
        std::chrono::duration_cast<Duration>(std::chrono::duration<double>(1.0 / framesPerSecond));
    _lastDrive = _loop.Clock().Now();
    ScheduleNextDrive();
}

void FrameScheduler::ScheduleNextDrive() {
    auto next = _lastDrive + _interval;
    const auto now = _loop.Clock().Now();
    // A real clock that fell behind skips frames rather than running a burst of them.
    if (next < now) next = now;
    DriveAt(next);
}

void FrameScheduler::DriveAt(TimePoint at) {
    _driveTimer = _loop.ScheduleAt(at, [this] { Drive(); });
}

void FrameScheduler::Drive() {
    _driveTimer = 0;
    _resting = false;
    const auto now = _loop.Clock().Now();
    // A rest that ended on its own timer counts in full, which a game-time delay due at its end
    // relies on.
    auto delta = now - _lastDrive;
    // The first frame after a rest that work ended: what that work started moves from here
    // on, by one frame's time (the rest itself showed nothing moving).
    if (_woken && delta > _interval) delta = _interval;
    _woken = false;
    _lastDrive = now;
    // Booked before the tick, so that a callback can call StopDriving and leave no timer behind.
    ScheduleNextDrive();
    Tick(delta);
    if (_rest) ConsiderRest();
}

void FrameScheduler::ConsiderRest() {
    if (_driveTimer == 0) return; // stopped during the frame
    const bool quiet = _nextFrame.empty() && _endOfFrame.empty() && _rest->quiet && _rest->quiet();
    // With `quietFrames` at 3, two quiet frames return below and the third goes on. The count
    // outlives a rest that ends by itself, so one more quiet frame can rest again at once.
    _quietRun = quiet ? _quietRun + 1 : 0;
    if (_quietRun < _rest->quietFrames) return;
    auto until = _lastDrive + _rest->longest;
    if (!_gameTime.empty() && _timeScale > 0) {
        // A microsecond past it, so that the frame's rounded time does not fall just short.
        const double seconds = (_gameTime.begin()->first.first - _info.time) / _timeScale;
        // Scaled time left becomes clock time: 1 s of game time at scale 0.5 is due 2 s after this
        // frame.
        const auto due = _lastDrive + std::chrono::microseconds(1) +
                         std::chrono::duration_cast<Duration>(
                             std::chrono::duration<double>(std::max(0.0, seconds)));
        if (due < until) until = due;
    }
    if (until <= _lastDrive + _interval) return;
    _loop.CancelTimer(_driveTimer);
    DriveAt(until);
    _resting = true;
    _restedAtWork = _loop.WorkDone();
}

// With a 20 ms interval and the last frame at 100 ms, a wake at 110 brings the next frame at 120,
// a wake at 300 brings it at once.
void FrameScheduler::Wake() {
    if (!_resting) return;
    _resting = false;
    _quietRun = 0;
    _woken = true;
    _loop.CancelTimer(_driveTimer);
    ScheduleNextDrive();
}

void FrameScheduler::SetRestPolicy(std::optional<RestPolicy> policy) {
    _rest = std::move(policy);
    _quietRun = 0;
    if (!_rest && _resting) Wake();
}

void FrameScheduler::StopDriving() {
    if (_driveTimer != 0) _loop.CancelTimer(_driveTimer);
    _driveTimer = 0;
    _resting = false;
    _woken = false;
    _quietRun = 0;
}

FrameScheduler::WaitId FrameScheduler::Add(std::map<WaitId, Wait>& waits,
                                           std::function<void()> fire,
                                           std::function<void()> abort) {
    if (_resting) Wake(); // something new to wait for: the frames move again
    const auto id = _nextId++;
    waits.emplace(id, Wait{std::move(fire), std::move(abort)});
    return id;
}

FrameScheduler::WaitId FrameScheduler::AddNextFrame(std::function<void()> fire,
                                                    std::function<void()> abort) {
    return Add(_nextFrame, std::move(fire), std::move(abort));
}

FrameScheduler::WaitId FrameScheduler::AddEndOfFrame(std::function<void()> fire,
                                                     std::function<void()> abort) {
    return Add(_endOfFrame, std::move(fire), std::move(abort));
}

FrameScheduler::WaitId FrameScheduler::AddGameTime(double seconds, std::function<void()> fire,
                                                   std::function<void()> abort) {
    if (_resting) Wake(); // something new to wait for: the frames move again
    const auto id = _nextId++;
    // Ordered by due time, then id: at time 10 a delay of 2.5 gets 12.5. A negative delay counts
    // as zero.
    std::pair<double, WaitId> key{_info.time + (seconds > 0 ? seconds : 0), id};
    _gameTime.emplace(key, Wait{std::move(fire), std::move(abort)});
    _gameTimeKeys.emplace(id, key);
    return id;
}

bool FrameScheduler::Cancel(WaitId id) {
    if (_nextFrame.erase(id) || _endOfFrame.erase(id)) return true;
    auto it = _gameTimeKeys.find(id);
    if (it == _gameTimeKeys.end()) return false;
    auto range = _gameTime.equal_range(it->second);
    // The id in the key leaves at most one match, and the erased iterator must not be advanced.
    for (auto r = range.first; r != range.second; ++r) {
        _gameTime.erase(r);
        break;
    }
    _gameTimeKeys.erase(it);
    return true;
}

FrameScheduler::SubscriptionId
FrameScheduler::Subscribe(std::function<void(const FrameInfo&)> onFrame) {
    const auto id = _nextId++;
    _subscribers.emplace(id, std::move(onFrame));
    return id;
}

void FrameScheduler::Unsubscribe(SubscriptionId id) { _subscribers.erase(id); }

size_t FrameScheduler::AbortAll() {
    StopDriving();
    size_t count = 0;
    // Empties each map before its aborts run, so they may add waits without disturbing the loop.
    auto run = [&](auto& waits) {
        auto taken = std::move(waits);
        waits.clear();
        for (auto& [key, wait] : taken) {
            ++count;
            if (wait.abort) wait.abort();
        }
    };
    run(_nextFrame);
    run(_endOfFrame);
    _gameTimeKeys.clear();
    run(_gameTime);
    return count;
}

size_t FrameScheduler::PendingWaits() const {
    return _nextFrame.size() + _endOfFrame.size() + _gameTime.size();
}

} // namespace Platform::Async
