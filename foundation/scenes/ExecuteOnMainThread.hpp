#pragma once
// Runs on the main loop the actions other threads hand over (socket events, pushes, room
// messages). Any thread enqueues on RunOnMainThread; the one live component drains it every
// frame, in enqueue order, including actions enqueued while it drains. An action that throws
// ends that frame's drain (the failure goes to the log); the rest run on the next frame.
// The component survives screen loads; a second one removes itself at once.

#include <deque>
#include <functional>
#include <mutex>

#include "platform/scene/Component.hpp"

namespace Foundation::SceneControl {

// A first-in first-out queue of actions, safe from any thread.
class MainThreadQueue {
public:
    void Enqueue(std::function<void()> action);
    bool TryDequeue(std::function<void()>& action);
    bool IsEmpty() const;
    size_t Count() const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::deque<std::function<void()>> _actions;
};

class ExecuteOnMainThread final : public Platform::Scene::Component {
public:
    static MainThreadQueue RunOnMainThread;
    // The live component, or null.
    static ExecuteOnMainThread* Instance() { return _instance; }

    // Runs queued actions until the queue is empty or one throws; returns how many ran.
    static size_t Drain();

    void Awake() override;
    void Update(const Platform::Scene::FrameInfo&) override;
    void OnDestroy() override;

private:
    static ExecuteOnMainThread* _instance;
};

} // namespace Foundation::SceneControl
