#include "screens/MainMenuInstaller.hpp"

#include "foundation/dialogs/DialogTemplates.hpp"
#include "platform/ui/Image.hpp"

namespace Scenes::Installers {

namespace {

using Platform::DI::Context;
using Platform::Scene::Screen;

// Hooks of the folders still to come: each folder's engineer puts its one call in its hook.

// menu/: the general bindings (catalog, pages, top bar, prompts queue, presenters).
void InstallMainMenu(Context&) {}
// menudialogs/: the menu's dialog templates and their presenters.
void InstallDialogs(Context&) {}
// tutorial/menu/: the in-menu tutorial, its variant chosen from the init data.
void InstallTutorialBindings(Context&) {}
// menu/: the float buttons' factory, controller and templates.
void InstallFloatButtons(Context&) {}
// rooms/friends/: the play-with-friends page, tabs and rows.
void InstallPwf(Context&) {}
// menu/: the menu's objects. Until it builds them the menu is a plain background.
void BuildMainMenu(Screen& screen) {
    auto& background = screen.Root().CreateChild("Background");
    background.Transform().Stretch();
    background.AddComponent<Platform::UI::Image>().SetColor(Platform::Render::Color::Hex(0x0F5132));
}

void InstallBindings(Context& context) {
    InstallMainMenu(context);
    InstallDialogs(context);
    InstallTutorialBindings(context);
    InstallFloatButtons(context);
    InstallPwf(context);
}

void Build(Screen& screen) {
    BuildMainMenu(screen);
    // The screen's dialog stack, factory and button factory, above the rest.
    Foundation::Dialogs::AddDialogLayer(screen.Root(), screen.Context());
}

} // namespace

Platform::Scene::ScreenDefinition MainMenuScreen() { return {"MainMenu", InstallBindings, Build}; }

} // namespace Scenes::Installers
