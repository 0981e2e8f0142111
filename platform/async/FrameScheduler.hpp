#pragma once
// Frames: the app's loop (or a test) calls Tick once per frame. Frame waits and game-time
// delays resume from here; game time follows the global time scale, real time does not.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/async/GameClock.hpp"

namespace Platform::Async {

class MainLoop;

struct FrameInfo {
    uint64_t frame = 0;
    float deltaTime = 0;         // scaled seconds since the previous frame
    float unscaledDeltaTime = 0; // real seconds since the previous frame
    double time = 0;             // scaled seconds since start
    double unscaledTime = 0;
};

class FrameScheduler {
public:
    using WaitId = uint64_t;
    using SubscriptionId = uint64_t;

    explicit FrameScheduler(MainLoop& loop);

    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }
    const FrameInfo& Current() const { return _info; }

    // One frame: next-frame waits, due game-time delays, per-frame subscribers, end-of-frame
    // waits, in that order. Waits registered during a frame resume in a later one.
    void Tick(Duration unscaledDelta);

    // Ticks by itself on the loop's clock at `framesPerSecond` until StopDriving.
    void StartDriving(double framesPerSecond);
    void StopDriving();
    bool Driving() const { return _driveTimer != 0; }
    Duration FrameInterval() const { return _interval; }

    // Driven frames that may rest while nothing moves (a window at an idle screen). After
    // `quietFrames` frames in a row that `quiet` calls quiet (asked at the end of each, with no
    // next-frame or end-of-frame wait pending), the next frame comes up to `longest` later, or
    // when the next game-time wait is due if that is sooner. Any other work the loop runs in
    // the meantime (a timer, a network completion, work from another thread, input the host
    // watches for) brings the next frame back to its normal time (MainLoop::Poll calls Wake),
    // and that frame counts at most one frame interval, so that what starts in it does not
    // jump. Without a policy (headless runs, tests) frames tick at their rate as before.
    struct RestPolicy {
        std::function<bool()> quiet;
        Duration longest{};
        int quietFrames = 3;
    };
    void SetRestPolicy(std::optional<RestPolicy> policy);
    bool Resting() const { return _resting; }
    // The loop's work count when the rest began (MainLoop::WorkDone).
    uint64_t RestedAtWork() const { return _restedAtWork; }
    // Ends a rest: the next frame comes at its normal time, or now if that has passed.
    void Wake();

    WaitId AddNextFrame(std::function<void()> fire, std::function<void()> abort);
    WaitId AddEndOfFrame(std::function<void()> fire, std::function<void()> abort);
    // Resumes once `seconds` of scaled game time have passed.
    WaitId AddGameTime(double seconds, std::function<void()> fire, std::function<void()> abort);
    bool Cancel(WaitId id);

    SubscriptionId Subscribe(std::function<void(const FrameInfo&)> onFrame);
    void Unsubscribe(SubscriptionId id);

    // Ends every pending wait through its abort (loop shutdown); returns how many.
    size_t AbortAll();
    size_t PendingWaits() const;

private:
    struct Wait {
        std::function<void()> fire;
        std::function<void()> abort;
    };
    WaitId Add(std::map<WaitId, Wait>& waits, std::function<void()> fire,
               std::function<void()> abort);
    void ScheduleNextDrive();
    void DriveAt(TimePoint at);
    void Drive();
    // After a driven frame: rest when the policy allows it.
    void ConsiderRest();

    MainLoop& _loop;
    float _timeScale = 1.0f;
    FrameInfo _info;
    uint64_t _nextId = 1;
    std::map<WaitId, Wait> _nextFrame;
    std::map<WaitId, Wait> _endOfFrame;
    std::multimap<std::pair<double, WaitId>, Wait> _gameTime;
    std::map<WaitId, std::pair<double, WaitId>> _gameTimeKeys;
    std::map<SubscriptionId, std::function<void(const FrameInfo&)>> _subscribers;
    std::vector<SubscriptionId> _subscriberIds;
    uint64_t _driveTimer = 0;
    Duration _interval{};
    TimePoint _lastDrive{};
    std::optional<RestPolicy> _rest;
    int _quietRun = 0;
    bool _resting = false;
    bool _woken = false;
    uint64_t _restedAtWork = 0;
};

} // namespace Platform::Async
