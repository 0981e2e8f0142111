/*
 * Carries actions from any thread to the frame update through a deque guarded by a mutex. The lock
 * is held for a single queue operation and never while an action runs, so an action may itself
 * enqueue without a deadlock. The component's methods compare themselves with _instance, so a
 * duplicate neither drains the queue nor clears the pointer when it is destroyed.
 */
#include "foundation/scenes/ExecuteOnMainThread.hpp"

#include <stdexcept>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Task.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"

namespace Foundation::SceneControl {

MainThreadQueue ExecuteOnMainThread::RunOnMainThread;
ExecuteOnMainThread* ExecuteOnMainThread::_instance = nullptr;

void MainThreadQueue::Enqueue(std::function<void()> action) {
    {
        std::lock_guard lock(_mutex);
        _actions.push_back(std::move(action));
    }
    // The queue is drained in a frame: a window's resting frames come back for it at once.
    try {
        Platform::Async::MainLoop::Main().Post([] {});
    } catch (const std::logic_error&) {
        // No loop yet: the first frame drains it.
    }
}

bool MainThreadQueue::TryDequeue(std::function<void()>& action) {
    std::lock_guard lock(_mutex);
    if (_actions.empty()) return false;
    action = std::move(_actions.front());
    _actions.pop_front();
    return true;
}

bool MainThreadQueue::IsEmpty() const {
    std::lock_guard lock(_mutex);
    return _actions.empty();
}

size_t MainThreadQueue::Count() const {
    std::lock_guard lock(_mutex);
    return _actions.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(_mutex);
    _actions.clear();
}

size_t ExecuteOnMainThread::Drain() {
    // Counts an action before calling it, so one that throws is included, while an empty one is
    // skipped uncounted. If the second of three throws, the result is 2 and the third stays
    // queued.
    size_t ran = 0;
    std::function<void()> action;
    while (RunOnMainThread.TryDequeue(action)) {
        if (!action) continue;
        ++ran;
        try {
            action();
        } catch (...) {
            Platform::Log::Error("main-thread action failed: {}",
                                 Platform::Async::DescribeException(std::current_exception()));
            break;
        }
    }
    return ran;
}

void ExecuteOnMainThread::Awake() {
    // A duplicate must leave before the lines below, or it would take over _instance.
    if (_instance && _instance != this) {
        Destroy();
        return;
    }
    _instance = this;
    auto& node = GetNode();
    // A node without a screen or a parent, or already in the persistent screen, is not moved.
    if (auto* screen = node.GetScene();
        screen && node.Parent() && &screen->Manager().Persistent() != screen)
        screen->Manager().DontDestroyOnLoad(node);
}

void ExecuteOnMainThread::Update(const Platform::Scene::FrameInfo&) {
    if (_instance == this) Drain();
}

void ExecuteOnMainThread::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

} // namespace Foundation::SceneControl
