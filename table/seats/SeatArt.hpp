#pragma once
// Generated pictures of the seats: the avatar's plate (painted in its own colours, so that the
// seat's recolouring tints it rather than replacing it), the mark of an eliminated player and
// the countdown bar (and the bar drawn on a node).

#include <memory>

#include "platform/render/Color.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/Image.hpp"

namespace Scenes::Environment::SeatArt {

std::shared_ptr<Platform::Render::Sprite> AvatarPlate();
std::shared_ptr<Platform::Render::Sprite> Skull();
// A rounded bar (the slider's track and fill), nine-sliced.
std::shared_ptr<Platform::Render::Sprite> Bar();
// The bar on `node` in `color`, sliced so its round ends keep their size at any length.
Platform::UI::Image& BarImage(Platform::Scene::Node& node, Platform::Render::Color color);

} // namespace Scenes::Environment::SeatArt
