/*
 * Runs each countdown as a coroutine that redraws its text about once a second until the end time
 * passes, the text is gone or its token is cancelled. The map in State links a text's address to
 * the cancellation source of its countdown; StartTimer fills it and Cancel or the finished
 * coroutine empties it. Coroutines share ownership of State, so they can still use it while the
 * manager is being destroyed.
 */
#include "foundation/time/RemainTimeManager.hpp"

#include "platform/async/Awaitables.hpp"
#include "platform/async/Log.hpp"

namespace Foundation::Time {

using namespace Platform::Async;

namespace {
// The parameters are taken by value so that the coroutine owns them across its waits. The key
// serves only as a map key and is not dereferenced, since the text may be gone.
Task<void> RunCountdown(std::shared_ptr<RemainTimeManager::State> state, UtcTimePoint end,
                        std::weak_ptr<ICountdownText> weakText, const ICountdownText* key,
                        std::function<void()> onTimerEnd,
                        std::shared_ptr<CancellationTokenSource> source) {
    const auto token = source->Token();
    try {
        bool textGone = false;
        auto remaining = end - state->utcNow();
        while (remaining > UtcTimePoint::duration::zero()) {
            auto text = weakText.lock();
            if (!text) {
                textGone = true;
                break;
            }
            ShowCountdown(
                *text,
                FormatRemainTime(std::chrono::duration_cast<std::chrono::nanoseconds>(remaining)));
            // Let go before the wait: a strong reference held here would keep the text alive, and
            // the loop could not notice that its owner dropped it.
            text.reset();
            co_await DelayGameTime(1.0, token);
            // Read from the clock again rather than counted down, so late ticks do not add up and
            // a corrected server offset takes effect.
            remaining = end - state->utcNow();
        }
        // The source is compared because another countdown may have taken over this text. Erasing
        // before onTimerEnd lets the call-back start a new one on the same text.
        if (auto it = state->running.find(key); it != state->running.end() && it->second == source)
            state->running.erase(it);
        if (!textGone && onTimerEnd) onTimerEnd();
    } catch (const OperationCanceledException&) {
        // Replaced or cancelled: ends quietly, without onTimerEnd.
    } catch (const std::exception& e) {
        if (auto it = state->running.find(key); it != state->running.end() && it->second == source)
            state->running.erase(it);
        Platform::Log::Error("{}", e.what());
    }
}
} // namespace

RemainTimeManager::RemainTimeManager(std::function<UtcTimePoint()> utcNow)
    : _state(std::make_shared<State>()) {
    _state->utcNow = std::move(utcNow);
}

RemainTimeManager::~RemainTimeManager() { Cancel(); }

Task<void> RemainTimeManager::StartTimer(UtcTimePoint serverUtcEndDate,
                                         std::weak_ptr<ICountdownText> timerText,
                                         std::function<void()> onTimerEnd) {
    const ICountdownText* key = timerText.lock().get();
    Cancel(key);
    auto source = std::make_shared<CancellationTokenSource>();
    // Registered before the coroutine is created, so it finds its own entry however soon it ends.
    _state->running[key] = source;
    return RunCountdown(_state, serverUtcEndDate, std::move(timerText), key, std::move(onTimerEnd),
                        std::move(source));
}

void RemainTimeManager::Cancel() {
    // The map is emptied before any source is cancelled, so code that runs in response cannot
    // change the map being looped over.
    auto running = std::move(_state->running);
    _state->running.clear();
    for (auto& [key, source] : running)
        source->Cancel();
}

void RemainTimeManager::Cancel(const ICountdownText* timerText) {
    auto it = _state->running.find(timerText);
    if (it == _state->running.end()) return;
    // This copy keeps the source alive after its entry is erased.
    auto source = it->second;
    _state->running.erase(it);
    source->Cancel();
}

size_t RemainTimeManager::RunningCount() const { return _state->running.size(); }

} // namespace Foundation::Time
