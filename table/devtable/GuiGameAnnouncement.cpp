/*
 * Supplies the bus's timed wait as a coroutine: cancellation ends it with an exception, and a wait
 * of no length still yields once.
 */
#include "table/devtable/GuiGameAnnouncement.hpp"

#include "platform/async/Awaitables.hpp"

namespace Scenes::GuiEnvironment {

using namespace GameLogic;

Task<> GuiGameAnnouncement::Delay(float seconds, CtsPtr ct) {
    const auto token = TokenOf(ct);
    if (token.IsCancellationRequested()) throw Platform::Async::OperationCanceledException();
    // Negated so that NaN, for which `seconds <= 0` is false, also lands here.
    if (!(seconds > 0)) {
        auto step = Platform::Async::Yield();
        co_await step;
        // The yield was given no token, so a cancellation during that step has to be checked by
        // hand.
        if (token.IsCancellationRequested()) throw Platform::Async::OperationCanceledException();
        co_return;
    }
    auto wait = Platform::Async::DelayGameTime(seconds, token);
    co_await wait;
}

} // namespace Scenes::GuiEnvironment
