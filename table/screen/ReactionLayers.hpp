#pragma once
// What the seats' reactions and the end of the match add to the table: the speech boxes'
// controller and the badges (bindings), the danger frame, the coin collector, the particles'
// place and the two end panels (objects). The table's installer calls each once.

#include "platform/di/Context.hpp"
#include "platform/scene/Screen.hpp"

namespace Scenes::Environment {

class GameViewPresenter;

void InstallReactions(Platform::DI::Context& context);
// After the presenter is made: the layers in draw order, handed to the presenter.
void BuildReactionLayers(Platform::Scene::Screen& screen, GameViewPresenter& presenter);

} // namespace Scenes::Environment
