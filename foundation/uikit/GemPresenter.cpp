/*
 * Drives a coin image and its amount text, each reached through a reference that may be empty, in
 * which case that part is skipped. Init sets the text's spacing once; the other calls can come in
 * any order. The animating methods return their tween or sequence, so the caller can chain it or
 * wait for it.
 */
#include "foundation/uikit/GemPresenter.hpp"

#include <string>

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/tween/Tweens.hpp"

namespace Foundation::UiKit {

using namespace Platform::Render;

void GemPresenter::Init(const Localization::ILocalizationContainer& localization) {
    if (localization.IsRtl()) return;
    // Spacing follows the font size at this moment: at size 40 it is -25 / 100 * 40 = -10. A later
    // size change does not rescale it.
    if (auto* text = _amountText.Get())
        text->SetCharacterSpacing(kLeftToRightSpacing / 100 * text->FontSize());
}

std::shared_ptr<Platform::Tween::Sequence> GemPresenter::Move(Vector2 targetPos, float duration) {
    auto sequence = Platform::Tween::Sequence::Create();
    Platform::Scene::NodeRef self(GetNode());
    auto axis = [&](bool x, const Platform::Tween::EaseFunction& ease) {
        auto tween = Platform::Tween::Tweens::To<float>(
            [self, x]() -> float {
                auto* n = self.Get();
                if (!n) return 0;
                return x ? n->Transform().Position().x : n->Transform().Position().y;
            },
            [self, x](const float& v) {
                auto* n = self.Get();
                if (!n) return;
                // Each axis rereads the position and replaces only its own coordinate, so the two
                // joined tweens do not undo each other.
                auto p = n->Transform().Position();
                (x ? p.x : p.y) = v;
                n->Transform().SetPosition(p);
            },
            x ? targetPos.x : targetPos.y, duration);
        // Ends the tween with the node; until then the getter and setter tolerate a dead one.
        tween->SetLink([self] { return self.IsAlive(); });
        if (ease) tween->SetEase(ease);
        return tween;
    };
    sequence->Append(axis(true, _xMoveEase));
    sequence->Join(axis(false, _yMoveEase));
    return sequence;
}

void GemPresenter::SetAmount(int32_t amount) {
    if (auto* text = _amountText.Get())
        text->SetText(Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
            std::to_string(amount)));
}

Platform::Tween::TweenPtr GemPresenter::PunchScaleAmountText() {
    auto* text = _amountText.Get();
    // An empty sequence instead of null, so callers can chain the result unchecked.
    if (!text) return Platform::Tween::Sequence::Create();
    auto punch = Platform::Tween::DOPunchScale(text->GetNode(), {0.12f, 0.12f}, 0.2f, 1, 1);
    punch->SetEase(Platform::Tween::Ease::InOutExpo);
    return punch;
}

void GemPresenter::SetAmountTextScale(float scale) {
    if (auto* text = _amountText.Get()) text->GetNode().Transform().SetLocalScale(scale);
}

// Undimming sets white, not the colour held before dimming.
void GemPresenter::Dim(bool state) { SetColor(state ? kDimColor : Color::White()); }

void GemPresenter::SetColor(const Color& color) {
    if (auto* image = _gemImage.Get()) image->SetColor(color);
    if (auto* text = _amountText.Get()) text->SetColor(color);
}

Platform::Tween::TweenPtr GemPresenter::AnimateColor(const Color& color, float duration) {
    auto sequence = Platform::Tween::Sequence::Create();
    if (auto* image = _gemImage.Get())
        sequence->Join(Platform::Tween::DOColor(*image, color, duration));
    if (auto* text = _amountText.Get())
        sequence->Join(Platform::Tween::DOColor(*text, color, duration));
    return sequence;
}

} // namespace Foundation::UiKit
