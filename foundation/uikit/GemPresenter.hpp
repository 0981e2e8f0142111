#pragma once
// The coin counter of the action bars and seats: a coin image and its amount, moved with an
// easing per axis, punched, dimmed and recoloured.

#include <cstdint>
#include <memory>

#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/uikit/ColorChangable.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/tween/Ease.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::UiKit {

class GemPresenter final : public Platform::Scene::Component, public IColorChangable {
public:
    // Character spacing of the amount in left-to-right languages, in hundredths of an em.
    static constexpr float kLeftToRightSpacing = -25;
    static constexpr Platform::Render::Color kDimColor{0.3f, 0.3f, 0.3f, 1};

    Platform::Scene::ComponentRef<Platform::UI::Text> _amountText;
    // The curves of the x and y moves; empty is the default ease.
    Platform::Tween::EaseFunction _xMoveEase;
    Platform::Tween::EaseFunction _yMoveEase;
    Platform::Scene::ComponentRef<Platform::UI::Image> _gemImage;

    void Init(const Localization::ILocalizationContainer& localization);

    std::shared_ptr<Platform::Tween::Sequence> Move(Platform::Render::Vector2 targetPos,
                                                    float duration);
    void SetAmount(int32_t amount);
    Platform::Tween::TweenPtr PunchScaleAmountText();
    void SetAmountTextScale(float scale);
    void Dim(bool state);

    void SetColor(const Platform::Render::Color& color) override;
    Platform::Tween::TweenPtr AnimateColor(const Platform::Render::Color& color,
                                           float duration) override;
};

} // namespace Foundation::UiKit
