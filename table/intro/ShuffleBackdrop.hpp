#pragma once
// The picture behind the deck while a new match's deal is shuffled: the table darkens towards
// its edges around a warm light where the deck riffles. It is made hidden; the table presenter
// shows it for the intro and destroys it once the intro is over.

#include <memory>

#include "platform/render/Sprite.hpp"
#include "platform/scene/SceneManager.hpp"

namespace Scenes::Environment {

// Drawn at first use: straight alpha, 0 in the light's middle, darkest in the corners.
std::shared_ptr<Platform::Render::Sprite> ShuffleBackdropSprite();

// A full-screen image named "ShuffleBackdrop" under `parent`, inactive.
Platform::Scene::Node& BuildShuffleBackdrop(Platform::Scene::Node& parent);

} // namespace Scenes::Environment
