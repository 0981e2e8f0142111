#pragma once
// The engine's demo screen (--demo), to look at the engine without the game: generated cards,
// an avatar, coins, a Persian and English text, and a button that counts taps.

#include "platform/scene/SceneManager.hpp"

namespace App {

constexpr int kDemoScreenType = 0;

void RegisterDemoScreen(Platform::Scene::SceneManager& scenes);

} // namespace App
