#pragma once
// Live countdowns to a server-given end time, shown in a text, with a call-back when the time
// has run out. Each text has its own countdown: starting one on a text ends only the one that
// text was showing, so the menu and the shop can count down several things at once.
// Remaining time is measured on the server's clock (TimeHandler), not the device's.

#include <functional>
#include <map>
#include <memory>

#include "foundation/time/CountdownFormat.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/GameClock.hpp"
#include "platform/async/Task.hpp"

namespace Foundation::Time {

class IRemainTimeManager {
public:
    virtual ~IRemainTimeManager() = default;
    // Completes when the countdown ends: at the end time (after onTimerEnd), or quietly when
    // it is cancelled, replaced on its text, or its text is gone.
    virtual Platform::Async::Task<void> StartTimer(Platform::Async::UtcTimePoint serverUtcEndDate,
                                                   std::weak_ptr<ICountdownText> timerText,
                                                   std::function<void()> onTimerEnd) = 0;
};

class RemainTimeManager final : public IRemainTimeManager {
public:
    // `utcNow`: the corrected clock (TimeHandler::UtcNow).
    explicit RemainTimeManager(std::function<Platform::Async::UtcTimePoint()> utcNow);
    ~RemainTimeManager() override;

    Platform::Async::Task<void> StartTimer(Platform::Async::UtcTimePoint serverUtcEndDate,
                                           std::weak_ptr<ICountdownText> timerText,
                                           std::function<void()> onTimerEnd) override;
    // Ends every running countdown.
    void Cancel();
    // Ends the countdown of one text.
    void Cancel(const ICountdownText* timerText);
    size_t RunningCount() const;

    struct State {
        std::function<Platform::Async::UtcTimePoint()> utcNow;
        std::map<const ICountdownText*, std::shared_ptr<Platform::Async::CancellationTokenSource>>
            running;
    };

private:
    std::shared_ptr<State> _state;
};

} // namespace Foundation::Time
