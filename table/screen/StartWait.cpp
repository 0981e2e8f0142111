/*
 * Waits out the start delay while a separate countdown task counts whole seconds on the
 * full-screen message; both tasks watch the same token, so one cancellation ends both.
 */
#include "table/screen/StartWait.hpp"

#include <cmath>

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"

namespace Scenes::Environment {

using GameLogic::Task;
using Platform::Async::OperationCanceledException;

Task<> StartWait::Wait(double delayTime, Platform::Async::CancellationToken token) {
    if (_s.roomType != Scenes::GameRoom::RoomType::Tutorial && _s.fullscreenMessageView)
        Platform::Async::Forget(ShowCountDown(_s.fullscreenMessageView, delayTime, token),
                                [](std::exception_ptr) {});
    try {
        auto wait = Platform::Async::DelayGameTime(delayTime, token);
        co_await wait;
    } catch (const OperationCanceledException&) {
    }
}

Task<> StartWait::ShowCountDown(std::shared_ptr<FullscreenMessageView> view,
                                double remainSecondsToStart,
                                Platform::Async::CancellationToken token) {
    // Rounds up, so a delay of 2.3 shows 3, 2, 1, and a delay of zero or less skips the loop.
    int i = static_cast<int>(std::ceil(remainSecondsToStart));
    try {
        while (i > 0) {
            if (view->IsDestroyed()) co_return;
            view->Show(
                Foundation::Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
                    std::to_string(i)));
            auto second = Platform::Async::DelaySeconds(1, token);
            co_await second;
            --i;
        }
    } catch (const OperationCanceledException&) {
    }
    // Reached after the last number and after a cancellation alike, so no number stays on the
    // screen; the view may have been destroyed during the last second.
    if (!view->IsDestroyed()) view->Hide();
}

} // namespace Scenes::Environment
