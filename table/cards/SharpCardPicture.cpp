/*
 * Swaps an image's sprite for the one CardArt offers at the width shown. LateUpdate remembers the
 * sprite and width it last settled, so an unchanged frame stops early; OnDisable forgets both and
 * asks for width 0.
 */
#include "table/cards/SharpCardPicture.hpp"

#include <cmath>

#include "platform/ui/Image.hpp"
#include "table/cards/CardArt.hpp"

namespace Scenes::Environment {

void SharpCardPicture::LateUpdate(const Platform::Scene::FrameInfo&) {
    auto* image = GetNode().GetComponent<Platform::UI::Image>();
    if (!image || !image->GetSprite()) return;
    // The width it stands at, scales included but not a turn about y (a card flipping keeps
    // its picture).
    float scale = 1;
    for (auto* t = &GetNode().Transform(); t; t = t->Parent())
        scale *= std::abs(t->LocalScale().x);
    const int width = CardArt::SharpWidth(GetNode().Transform().Size().x * scale);
    if (image->GetSprite().get() == _checkedSprite && width == _checkedWidth) return;
    auto sharp = CardArt::Sharpest(image->GetSprite(), GetNode().Transform().Size().x * scale);
    if (sharp != image->GetSprite()) image->SetSprite(std::move(sharp));
    // Recorded after the swap, so the next frame compares against the sprite just set. A sprite
    // assigned elsewhere or a new width makes the check run again.
    _checkedSprite = image->GetSprite().get();
    _checkedWidth = width;
}

void SharpCardPicture::OnDisable() {
    _checkedSprite = nullptr;
    auto* image = GetNode().GetComponent<Platform::UI::Image>();
    if (!image || !image->GetSprite()) return;
    auto standard = CardArt::Sharpest(image->GetSprite(), 0);
    if (standard != image->GetSprite()) image->SetSprite(std::move(standard));
}

} // namespace Scenes::Environment
