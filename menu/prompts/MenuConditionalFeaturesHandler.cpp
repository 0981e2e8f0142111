/*
 * Serves prompt requests one at a time. The public calls build a Request and hand it to Enqueue,
 * which starts Drain when no runner is active; Drain takes requests from the front and answers
 * each through its own completion source. A whole run goes through Walk and a single type through
 * ShowOne, and both end in Show, which opens the prompt and waits for it. The _running flag keeps
 * a second Drain from starting, and the _disposed token ends the waits and tells a resumed Drain
 * to leave the members alone.
 */
#include "menu/prompts/MenuConditionalFeaturesHandler.hpp"

#include <algorithm>
#include <exception>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"

namespace Scenes::MainMenu::ConditionalFeatures {

using namespace Platform::Async;

namespace {

// A prompt that fails to answer or to show is skipped; the rest of the queue still runs.
bool Qualifies(MenuConditionalFeature& feature) {
    try {
        return feature.MeetsRequirements();
    } catch (const std::exception& e) {
        Platform::Log::Error("conditional feature {}: {}", feature.Type(), e.what());
        return false;
    }
}

bool TryShow(MenuConditionalFeature& feature) {
    try {
        feature.ShowConditionalFeature();
        return true;
    } catch (const std::exception& e) {
        Platform::Log::Error("conditional feature {}: {}", feature.Type(), e.what());
        return false;
    }
}

} // namespace

MenuConditionalFeaturesHandler::MenuConditionalFeaturesHandler(
    std::shared_ptr<IMenuEventsManipulator> menuEventsManipulator)
    : _menuEventsManipulator(std::move(menuEventsManipulator)) {
    // The listener captures this, so it has to be removed before the handler goes; the destructor
    // does that through Dispose.
    if (_menuEventsManipulator)
        _menuEventListener = _menuEventsManipulator->OnMenuEventsTriggered().Add(
            [this] { Platform::Async::Forget(ShowConditionalFeatures()); });
}

MenuConditionalFeaturesHandler::~MenuConditionalFeaturesHandler() { Dispose(); }

void MenuConditionalFeaturesHandler::AddConditionalFeature(
    std::shared_ptr<MenuConditionalFeature> feature) {
    if (!feature) return;
    // Pointers are compared, not types: two objects with the same Type() can both be queued, and
    // ShowOne then takes the earlier one.
    if (std::find(_conditionalFeatures.begin(), _conditionalFeatures.end(), feature) !=
        _conditionalFeatures.end())
        return;
    _conditionalFeatures.push_back(std::move(feature));
}

Task<void> MenuConditionalFeaturesHandler::ShowConditionalFeatures() {
    Request request;
    request.all = true;
    return Enqueue(std::move(request));
}

Task<void> MenuConditionalFeaturesHandler::ShowConditionalFeature(std::string featureType) {
    Request request;
    request.all = false;
    request.featureType = std::move(featureType);
    return Enqueue(std::move(request));
}

Task<void> MenuConditionalFeaturesHandler::Enqueue(Request request) {
    // After disposal a request counts as done at once, so an awaiting caller neither hangs nor
    // gets an exception.
    if (_disposed.IsCancellationRequested()) return Task<void>::CompletedTask();
    // A whole run already waiting its turn covers this one too.
    if (request.all)
        for (auto& pending : _requests)
            if (pending.all) return pending.done.GetTask();
    // The task is taken before the move, because afterwards request is empty and Drain may already
    // have popped the queued one.
    auto task = request.done.GetTask();
    _requests.push_back(std::move(request));
    if (!_running) Platform::Async::Forget(Drain());
    return task;
}

Task<void> MenuConditionalFeaturesHandler::Drain() {
    _running = true;
    // A copy in the coroutine's own frame, still readable after a wait during which the handler
    // was destroyed.
    const CancellationToken token = _disposed.Token();
    while (!_requests.empty()) {
        // Once popped, the request is out of reach of both Dispose and the merging in Enqueue.
        // With run A showing and run B queued, a third run gets B's task, not A's; and Drain has
        // to cancel A itself on disposal.
        Request request = std::move(_requests.front());
        _requests.pop_front();
        // Kept until the disposal check is made, so a wait that disposal broke off is reported as
        // canceled and not as a failure.
        std::exception_ptr failure;
        try {
            if (request.all) {
                auto walk = Walk();
                co_await walk;
            } else {
                auto one = ShowOne(request.featureType);
                co_await one;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // Disposed while waiting: the handler may be gone, touch nothing of it.
        if (token.IsCancellationRequested()) {
            request.done.TrySetCanceled();
            co_return;
        }
        if (failure)
            request.done.TrySetException(failure);
        else
            request.done.TrySetResult();
    }
    _running = false;
}

Task<void> MenuConditionalFeaturesHandler::Show(std::shared_ptr<MenuConditionalFeature> feature) {
    if (!TryShow(*feature)) co_return;
    if (feature->IsAwaitable()) {
        // The condition holds its own reference to the feature, so clearing the queue during the
        // wait cannot destroy it.
        auto completed = Platform::Async::WaitUntilFrame(
            [feature] { return feature->IsComplete(); }, _disposed.Token());
        co_await completed;
    }
    feature->UnComplete();
}

// Features queued while the walk runs are walked too; then the queue is emptied, skipped
// features included.
Task<void> MenuConditionalFeaturesHandler::Walk() {
    // An index and a fresh size() each round, because a feature added or a queue cleared during
    // the wait would invalidate iterators.
    for (size_t i = 0; i < _conditionalFeatures.size(); ++i) {
        auto feature = _conditionalFeatures[i];
        if (!Qualifies(*feature)) continue;
        auto show = Show(feature);
        co_await show;
    }
    _conditionalFeatures.clear();
}

Task<void> MenuConditionalFeaturesHandler::ShowOne(std::string featureType) {
    auto it = std::find_if(_conditionalFeatures.begin(), _conditionalFeatures.end(),
                           [&](const auto& f) { return f->Type() == featureType; });
    if (it == _conditionalFeatures.end()) {
        Platform::Log::Error("There is no such conditional feature added : {}", featureType);
        co_return;
    }
    auto feature = *it;
    if (!Qualifies(*feature)) co_return;
    auto show = Show(feature);
    co_await show;
    // The feature is looked up again by pointer, since the iterator found above may be stale after
    // the wait. A prompt that failed to show is dropped too, while one that did not qualify stays
    // queued.
    _conditionalFeatures.erase(
        std::remove(_conditionalFeatures.begin(), _conditionalFeatures.end(), feature),
        _conditionalFeatures.end());
}

void MenuConditionalFeaturesHandler::Dispose() {
    if (_menuEventsManipulator && _menuEventListener)
        _menuEventsManipulator->OnMenuEventsTriggered().Remove(_menuEventListener);
    _menuEventListener = 0;
    if (_disposed.IsCancellationRequested()) return;
    // Canceled before the pending requests are answered: a continuation that asks for another run
    // is then turned away by Enqueue and does not change _requests during the loop.
    _disposed.Cancel();
    for (auto& pending : _requests)
        pending.done.TrySetCanceled();
    _requests.clear();
    // A walk still waiting on an open prompt never reaches its own clear, and a queued
    // presenter may hold this queue (to add to it later): keeping them would be a cycle.
    _conditionalFeatures.clear();
}

} // namespace Scenes::MainMenu::ConditionalFeatures
