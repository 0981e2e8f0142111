#pragma once
// The spinning loading icon: ten steps of 36 degrees a turn, one step per delay of game time
// (so it follows the time scale), until it is stopped, hidden or destroyed.

#include <cstdint>
#include <memory>

#include "platform/async/CancellationToken.hpp"
#include "platform/async/Task.hpp"
#include "platform/scene/Component.hpp"

namespace Foundation::UiKit {

class LoadingIcon final : public Platform::Scene::Component {
public:
    bool _playOnEnable = false;
    int32_t _loadingRotationDelayInMilliseconds = 100;

    // Shows the icon and turns it until StopRotation (or hiding or destroying it); callers
    // usually do not await it.
    Platform::Async::Task<void> StartRotation();
    void StopRotation();
    bool IsLoading() const { return _isLoading; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool _isLoading = false;
    std::shared_ptr<Platform::Async::CancellationTokenSource> _cancellationTokenSource;
};

} // namespace Foundation::UiKit
