#pragma once
// Generated pictures of the seats: the avatar's plate (painted in its own colours, so that the
// seat's recolouring tints it rather than replacing it), the mark of an eliminated player and
// the countdown bar.

#include <memory>

#include "platform/render/Sprite.hpp"

namespace Scenes::Environment::SeatArt {

std::shared_ptr<Platform::Render::Sprite> AvatarPlate();
std::shared_ptr<Platform::Render::Sprite> Skull();
// A rounded bar (the slider's track and fill), nine-sliced.
std::shared_ptr<Platform::Render::Sprite> Bar();

} // namespace Scenes::Environment::SeatArt
