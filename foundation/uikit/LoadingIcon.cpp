#include "foundation/uikit/LoadingIcon.hpp"

#include <cmath>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/scene/Node.hpp"

namespace Foundation::UiKit {

Platform::Async::Task<void> LoadingIcon::StartRotation() {
    // The frame keeps the component alive; the node is only touched after a wait that a
    // destroy would have cancelled.
    auto keep = shared_from_this();
    if (!_cancellationTokenSource || _cancellationTokenSource->IsCancellationRequested())
        _cancellationTokenSource = std::make_shared<Platform::Async::CancellationTokenSource>();
    const auto token = _cancellationTokenSource->Token();
    GetNode().SetActive(true);
    _isLoading = true;
    while (!token.IsCancellationRequested()) {
        try {
            co_await Platform::Async::DelayGameTime(_loadingRotationDelayInMilliseconds / 1000.0,
                                                    token);
            if (!_isLoading) co_return;
            auto euler = GetNode().Transform().LocalEulerAngles();
            float z = std::fmod(euler.z, 360.0f);
            if (z < 0) z += 360;
            euler.z = z + 36;
            GetNode().Transform().SetLocalEulerAngles(euler);
        } catch (...) {
            // A cancelled wait (or any failure of one step) ends at the check above.
        }
    }
}

void LoadingIcon::StopRotation() {
    if (_cancellationTokenSource && !_cancellationTokenSource->IsCancellationRequested())
        _cancellationTokenSource->Cancel();
    GetNode().SetActive(false);
    _isLoading = false;
}

void LoadingIcon::OnEnable() {
    if (_playOnEnable) Platform::Async::Forget(StartRotation());
}

void LoadingIcon::OnDisable() { StopRotation(); }

void LoadingIcon::OnDestroy() {
    if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
}

} // namespace Foundation::UiKit
