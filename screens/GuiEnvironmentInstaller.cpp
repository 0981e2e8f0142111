#include "screens/GuiEnvironmentInstaller.hpp"

#include "foundation/scenes/SceneType.hpp"

namespace Scenes::Installers {

namespace {

using Platform::DI::Context;
using Platform::Scene::Screen;

// Hooks of the folders still to come: each folder's engineer puts its one call in its hook.

// table/devtable/: the developer table's announcement bus, game manager and decision handler.
void InstallDevTable(Context&) {}
// table/devtable/: its object, which draws on the debug GUI.
void BuildDevTable(Screen&) {}

} // namespace

Platform::Scene::ScreenDefinition GuiEnvironmentScreen() {
    return {"GuiEnvironment", InstallDevTable, BuildDevTable,
            static_cast<int>(Foundation::SceneControl::SceneType::GameRoom)};
}

} // namespace Scenes::Installers
