#include "screens/GuiEnvironmentInstaller.hpp"

#include "foundation/scenes/SceneType.hpp"
#include "table/devtable/DevTableInstaller.hpp"

namespace Scenes::Installers {

namespace {

using Platform::DI::Context;
using Platform::Scene::Screen;

// table/devtable/: the developer table's announcement bus, seat template and factories.
void InstallDevTable(Context& context) { Scenes::GuiEnvironment::InstallDevTable(context); }
// table/devtable/: its game manager, which draws on the debug GUI.
void BuildDevTable(Screen& screen) { Scenes::GuiEnvironment::BuildDevTable(screen); }

} // namespace

Platform::Scene::ScreenDefinition GuiEnvironmentScreen() {
    return {"GuiEnvironment", InstallDevTable, BuildDevTable,
            static_cast<int>(Foundation::SceneControl::SceneType::GameRoom)};
}

} // namespace Scenes::Installers
