/*
 * Fills the scene manager with five screen definitions, each looked up later by its SceneType.
 */
#include "screens/Screens.hpp"

#include "foundation/scenes/SceneType.hpp"
#include "screens/EnvironmentSceneInstaller.hpp"
#include "screens/GameRoomInstaller.hpp"
#include "screens/GuiEnvironmentInstaller.hpp"
#include "screens/LoadingInstaller.hpp"
#include "screens/MainMenuInstaller.hpp"

namespace Scenes::Installers {

void RegisterScreens(Platform::Scene::SceneManager& scenes) {
    using Foundation::SceneControl::SceneType;
    scenes.Register(SceneType::Loading, LoadingScreen());
    scenes.Register(SceneType::MainMenu, MainMenuScreen());
    scenes.Register(SceneType::GameRoom, GameRoomScreen());
    // This definition and the next also carry SceneType::GameRoom, the screen they are added to,
    // which is registered just above.
    scenes.Register(SceneType::GuiEnvironment, GuiEnvironmentScreen());
    scenes.Register(SceneType::Environment, EnvironmentScreen());
}

} // namespace Scenes::Installers
