#pragma once
// The queue of the menu's automatic prompts. A run walks the queued prompts in the order they
// were added, asks each whether it wants to be shown when the walk reaches it, shows it and,
// when it is awaitable, waits (checking once a frame) until it is complete; then the queue is
// emptied. A prompt is shown by one runner only: a run or a single prompt asked for while
// another is showing waits its turn, so two walks never open the same prompts side by side.
//
// One instance per menu screen; Dispose (or the end of the screen) ends a waiting run.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "contracts/menu/IMenuConditionalFeatureAdder.hpp"
#include "contracts/menu/IMenuEvents.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/Task.hpp"

namespace Scenes::MainMenu::ConditionalFeatures {

class MenuConditionalFeaturesHandler final : public IMenuConditionalFeatureAdder {
public:
    explicit MenuConditionalFeaturesHandler(
        std::shared_ptr<IMenuEventsManipulator> menuEventsManipulator);
    ~MenuConditionalFeaturesHandler() override;
    MenuConditionalFeaturesHandler(const MenuConditionalFeaturesHandler&) = delete;
    MenuConditionalFeaturesHandler& operator=(const MenuConditionalFeaturesHandler&) = delete;

    // Appends the feature unless that same object is queued.
    void AddConditionalFeature(std::shared_ptr<MenuConditionalFeature> feature) override;
    // The queue run; callers start it without awaiting it. Completes when this request is done.
    Platform::Async::Task<void> ShowConditionalFeatures();
    // Shows the first queued feature of that type when it meets its requirements, then drops
    // it from the queue; a type that is not queued is logged.
    Platform::Async::Task<void> ShowConditionalFeature(std::string featureType);
    void ClearConditionalFeatures() { _conditionalFeatures.clear(); }
    // Stops listening to the menu event, ends a waiting run and drops the queued features.
    void Dispose();

    const std::vector<std::shared_ptr<MenuConditionalFeature>>& Features() const {
        return _conditionalFeatures;
    }
    bool IsRunning() const { return _running; }

private:
    struct Request {
        bool all = true;
        std::string featureType;
        Platform::Async::TaskCompletionSource<void> done;
    };
    Platform::Async::Task<void> Enqueue(Request request);
    Platform::Async::Task<void> Drain();
    Platform::Async::Task<void> Walk();
    Platform::Async::Task<void> ShowOne(std::string featureType);
    Platform::Async::Task<void> Show(std::shared_ptr<MenuConditionalFeature> feature);

    std::shared_ptr<IMenuEventsManipulator> _menuEventsManipulator;
    uint64_t _menuEventListener = 0;
    std::vector<std::shared_ptr<MenuConditionalFeature>> _conditionalFeatures;
    std::deque<Request> _requests;
    bool _running = false;
    Platform::Async::CancellationTokenSource _disposed;
};

} // namespace Scenes::MainMenu::ConditionalFeatures
