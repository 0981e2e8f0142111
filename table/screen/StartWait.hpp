#pragma once
// The wait before a match starts: the start's delay in game time, with the full-screen
// countdown outside the tutorial. A cancellation (a resynchronisation) ends the wait at once
// and normally, so that the snapshot is applied without waiting for the countdown.

#include "platform/async/CancellationToken.hpp"
#include "table/screen/TableServices.hpp"

namespace Scenes::Environment {

class StartWait {
public:
    explicit StartWait(const TableServices& services) : _s(services) {}

    GameLogic::Task<> Wait(double delayTime, Platform::Async::CancellationToken token);

private:
    static GameLogic::Task<> ShowCountDown(std::shared_ptr<FullscreenMessageView> view,
                                           double remainSecondsToStart,
                                           Platform::Async::CancellationToken token);

    const TableServices& _s;
};

} // namespace Scenes::Environment
