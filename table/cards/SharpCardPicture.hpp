#pragma once
// Keeps the card picture of its object's image as sharp as the image is shown: a card that
// grows (the card choice, the dealt cards' reveal, the daily reward's won card) shows its face
// painted at its width instead of the standard one stretched (CardArt::Sharpest).

#include "platform/scene/Component.hpp"

namespace Scenes::Environment {

class SharpCardPicture final : public Platform::Scene::Component {
public:
    void LateUpdate(const Platform::Scene::FrameInfo& frame) override;
    // What is not shown holds no larger picture (a pooled card keeps its image's picture).
    void OnDisable() override;

private:
    const void* _checkedSprite = nullptr;
    int _checkedWidth = 0;
};

} // namespace Scenes::Environment
