/*
 * Draws the backdrop pixel by pixel from the distance to the table's middle and hangs it,
 * stretched and hidden, under a given parent. The sprite is built once and shared by later calls.
 */
#include "table/intro/ShuffleBackdrop.hpp"

#include <algorithm>
#include <cmath>

#include "foundation/uikit/ViewKit.hpp"
#include "platform/render/Bitmap.hpp"
#include "platform/ui/Image.hpp"

namespace Scenes::Environment {

using Platform::Render::Color;

std::shared_ptr<Platform::Render::Sprite> ShuffleBackdropSprite() {
    static const auto sprite = [] {
        // A fifth of the portrait screen; drawn stretched, the gradient stays smooth.
        constexpr int kWidth = 216, kHeight = 384;
        // Where the deck riffles: the middle of the table, 1050 units up a 1920 screen.
        constexpr float kCentreX = kWidth / 2.0f, kCentreY = kHeight * (1 - 1050.0f / 1920);
        // Both are distances in bitmap pixels. The centre lies at (108, 174), as rows count from
        // the top while the 1050 counts from the bottom.
        constexpr float kLight = 62, kDark = 200;
        const Color dusk = Color::Hex(0x050B12), warm(1, 0.85f, 0.55f, 1);
        Platform::Render::Bitmap bitmap(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const float d = std::hypot(x + 0.5f - kCentreX, y + 0.5f - kCentreY);
                Color c = warm;
                if (d < kLight) {
                    // Warm alpha falls from 0.12 to 0 at the rim, where the dark begins at 0 too,
                    // so the change of colour leaves no visible edge.
                    c.a = 0.12f * (1 - d / kLight);
                } else {
                    const float t = std::clamp((d - kLight) / (kDark - kLight), 0.0f, 1.0f);
                    c = dusk;
                    // A smooth step up to 0.7: at d = 131, t is 0.5 and alpha 0.35; from 200 on it
                    // stays at 0.7.
                    c.a = 0.7f * t * t * (3 - 2 * t);
                }
                bitmap.SetPixel(x, y, c);
            }
        return Platform::Render::Sprite::Create("shuffle-backdrop", std::move(bitmap));
    }();
    return sprite;
}

Platform::Scene::Node& BuildShuffleBackdrop(Platform::Scene::Node& parent) {
    auto& node = parent.CreateChild("ShuffleBackdrop");
    node.Transform().Stretch();
    Foundation::UiKit::Look::Picture(node, ShuffleBackdropSprite());
    node.SetActive(false);
    return node;
}

} // namespace Scenes::Environment
