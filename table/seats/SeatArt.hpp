#pragma once
// Generated pictures of the seats: the seat's panel (nine-sliced, painted in its own colours so
// that the seat's recolouring tints it rather than replacing it), the avatar's plate and the
// mark of an eliminated player.

#include <memory>

#include "platform/render/Sprite.hpp"

namespace Scenes::Environment::SeatArt {

std::shared_ptr<Platform::Render::Sprite> Panel();
std::shared_ptr<Platform::Render::Sprite> AvatarPlate();
std::shared_ptr<Platform::Render::Sprite> Skull();
// A rounded bar (the slider's track and fill), nine-sliced.
std::shared_ptr<Platform::Render::Sprite> Bar();

} // namespace Scenes::Environment::SeatArt
