#pragma once
// The base of the fading widgets (claims, tokens, action-bar parts): a canvas group whose
// alpha each subclass fades in and out with its own end value and easing.

#include <functional>

#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/ui/CanvasGroup.hpp"

namespace Foundation::UiKit {

class Fadable : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Platform::UI::CanvasGroup> _canvasGroup;

    // Each starts the fade and returns it; `onComplete` runs when it ends.
    virtual Platform::Tween::TweenPtr FadeIn(float duration, std::function<void()> onComplete) = 0;
    virtual Platform::Tween::TweenPtr FadeOut(float duration, std::function<void()> onComplete) = 0;
    void SetOpacity(float opacity) {
        if (auto* group = _canvasGroup.Get()) group->SetAlpha(opacity);
    }
};

// The table's and the action bars' name for the same base.
using DoTweenFadable = Fadable;

} // namespace Foundation::UiKit
