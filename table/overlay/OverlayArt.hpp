#pragma once
// The overlay's generated pictures: the arrow head, the claims' emblems and marks, and the
// Anarchist's bomb with its gears, dial and winding hand. Painted once at first use and cached
// (main loop only).

#include <memory>

#include "platform/render/Sprite.hpp"
#include "rules/gameactions/types/ActionTypes.hpp"

namespace Scenes::Environment::OverlayArt {

using SpritePtr = std::shared_ptr<Platform::Render::Sprite>;

// White shapes, tinted by their image's colour.
SpritePtr ArrowHead();
SpritePtr Coins(int count);
// The emblem of a main action's claim.
SpritePtr ActionEmblem(GameLogic::GameActions::MainActionType action);
// The claim's success tick and its block mark.
SpritePtr Tick();
SpritePtr BlockMark();
SpritePtr Bomb();
SpritePtr Gear(int teeth);
SpritePtr Dial();
SpritePtr Hand();
// A soft round glow (the bomb's armed and defused light).
SpritePtr Glow();
// A spark of the explosion.
SpritePtr Spark();

} // namespace Scenes::Environment::OverlayArt
