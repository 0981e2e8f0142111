#pragma once
// Every screen of the app, each as its installer composes it (one file per screen), registered
// under its SceneType.

#include "platform/scene/SceneManager.hpp"

namespace Scenes::Installers {

void RegisterScreens(Platform::Scene::SceneManager& scenes);

} // namespace Scenes::Installers
