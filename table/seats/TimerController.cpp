/*
 * Counts a seat's time down on screen from detached coroutines. StartTimer picks the seat and
 * returns a cancellation source linked to the caller's; Run then drives the display from switching
 * it on to switching it off. The coroutine shares only the running count with the controller and
 * holds its seat weakly, so it prolongs the life of neither.
 */
#include "table/seats/TimerController.hpp"

#include <algorithm>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/MainLoop.hpp"
#include "rules/Errors.hpp"

namespace Scenes::Environment {

using Platform::Async::CancellationTokenSource;

void TimerController::Init(std::vector<IPlayerViewPtr> playerViews) {
    _playerViews.clear();
    for (auto& view : playerViews)
        _playerViews.push_back(view);
}

// The negated comparison also catches NaN. With 5 of 20 seconds left the share is 0.25, and an
// overrun timer of -0.1 clamps to 0.
float TimerController::Fill(float timer, float seconds) {
    if (!(seconds > 0)) return 0;
    return std::clamp(timer / seconds, 0.0f, 1.0f);
}

GameLogic::CtsPtr TimerController::StartTimer(bool isCircular, int32_t playerIndex, float seconds,
                                              GameLogic::CtsPtr ct) {
    std::weak_ptr<IPlayerView> found;
    for (auto& weak : _playerViews)
        if (auto view = weak.lock();
            view && view->ZelkPlayer() && view->ZelkPlayer()->GetIndex() == playerIndex) {
            found = weak;
            break;
        }
    // A weak pointer that was never assigned counts as expired, so this covers both an unknown
    // index and an empty list of views.
    if (found.expired())
        throw GameLogic::InvalidOperation("There is no seat view with index " +
                                          std::to_string(playerIndex) + ".");
    auto source = CancellationTokenSource::CreateLinkedTokenSource(GameLogic::TokenOf(ct));
    Platform::Async::Forget(Run(found, isCircular, seconds, source, _running));
    return source;
}

Platform::Async::Task<> TimerController::Run(std::weak_ptr<IPlayerView> weakView, bool isCircular,
                                             float seconds, GameLogic::CtsPtr source,
                                             std::shared_ptr<size_t> running) {
    const auto token = source->Token();
    ++*running;
    // Takes the count back on every way out of the coroutine, exceptions included.
    struct Done {
        std::shared_ptr<size_t> running;
        ~Done() { --*running; }
    } done{running};
    auto show = [&](bool on) {
        auto view = weakView.lock();
        if (!view || !view->IsViewAlive()) return false;
        if (isCircular)
            view->SetTurnTimerActive(on);
        else
            view->SetSliderTimerActive(on);
        return true;
    };
    try {
        co_await Platform::Async::DelayFrames(2, token);
    } catch (const Platform::Async::OperationCanceledException&) {
        co_return; // cancelled before anything was shown
    }
    if (!show(true)) co_return;
    float timer = seconds;
    auto& frames = Platform::Async::MainLoop::Current().Frames();
    // The first end-of-frame wait can fall in the frame the display appeared in: one step of
    // time per frame all the same.
    uint64_t counted = 0;
    while (true) {
        if (token.IsCancellationRequested()) {
            show(false);
            co_return;
        }
        if (frames.Current().frame != counted) {
            counted = frames.Current().frame;
            // The first pass normally takes off a frame already: 10 seconds with a delta of 0.5
            // start at a share of 0.95.
            timer -= frames.Current().deltaTime;
        }
        const float fill = Fill(timer, seconds);
        {
            // The strong reference ends with this block; held across the wait below, it would keep
            // a removed seat alive for another frame.
            auto view = weakView.lock();
            if (!view || !view->IsViewAlive()) co_return;
            if (isCircular)
                view->SetTurnTimerAmount(fill);
            else
                view->StartSliderAmount(fill);
        }
        try {
            co_await Platform::Async::EndOfFrame(token);
        } catch (const Platform::Async::OperationCanceledException&) {
            show(false);
            co_return;
        }
    }
}

} // namespace Scenes::Environment
