#include "screens/EnvironmentSceneInstaller.hpp"

#include "controls/chat/TableChat.hpp"
#include "controls/localseat/LocalControls.hpp"
#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "menudialogs/profile/ProfileInstaller.hpp"
#include "rules/room/RoomMode.hpp"
#include "table/announcement/OverlayPresentations.hpp"
#include "table/intro/ShuffleIntro.hpp"
#include "table/screen/TableInstaller.hpp"
#include "tutorial/game/TutorialGameInstaller.hpp"

namespace Scenes::Installers {

namespace {

using Platform::DI::Context;
using Platform::Scene::Screen;
using Scenes::GameRoom::RoomType;

// One hook per folder: each holds that folder's one call.

// controls/: the local seat, the action bars and their buttons, the target bar's token.
void InstallControls(Context& context, RoomType roomType) {
    Scenes::Environment::LocalPlayer::InstallLocalControls(context, roomType);
    Scenes::Environment::LocalPlayer::InstallTableChat(context, roomType);
}
// table/: the table's controller (created at once), the session-recording handler for it, and
// the game view (presenter, seats, pools, factories, overlay states, badges).
void InstallGameView(Context& context, RoomType roomType) {
    Scenes::Environment::InstallCentreOverlay(context);
    Scenes::Environment::InstallShuffleIntro(context);
    Scenes::Environment::InstallGameView(context, roomType);
}
// menudialogs/: the settings side menu and the mini profile with its presenter.
void InstallDialogs(Context& context, RoomType roomType) {
    Dialogs::Concretes::Profile::InstallMiniProfileDialog(context, roomType);
}
// tutorial/game/: in Tutorial rooms the tutorial's controller and its variants of the
// announcement view, action bar, card panel and dialogs.
void InstallTutorial(Context& context, RoomType roomType) {
    Tutorial::InstallTutorial(context, roomType);
}
// table/: the table's objects.
void BuildTable(Screen& screen) {
    Scenes::Environment::BuildTable(screen);
    Scenes::Environment::LocalPlayer::BuildTableChat(screen);
}

// The room type comes from the game room's context, before anything is bound.
RoomType Init(Context& context) {
    auto roomType = context.TryResolve<RoomType>();
    return roomType ? *roomType : RoomType::Offline;
}

void InstallBindings(Context& context) {
    const RoomType roomType = Init(context);
    InstallControls(context, roomType);
    InstallGameView(context, roomType);
    InstallDialogs(context, roomType);
    InstallTutorial(context, roomType);
}

void Build(Screen& screen) {
    BuildTable(screen);
    Foundation::Dialogs::AddDialogLayer(screen.Root(), screen.Context());
}

} // namespace

Platform::Scene::ScreenDefinition EnvironmentScreen() {
    return {"Environment", InstallBindings, Build,
            static_cast<int>(Foundation::SceneControl::SceneType::GameRoom)};
}

} // namespace Scenes::Installers
