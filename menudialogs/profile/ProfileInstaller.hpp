#pragma once
// The profile's bindings: the main menu's (the own profile dialog with its presenters, the
// avatar dialog, the name prompt as a menu prompt, the mini profile) and the match table's
// (its own mini profile presenter and dialog).

#include <memory>

#include "platform/di/Context.hpp"
#include "rules/room/RoomMode.hpp"

namespace Dialogs::Concretes::Profile {

class MiniProfileDialogPresenter;

// Binds, one each for the menu screen: ProfileDialogPresenter (with its tabs, user bar,
// linking and avatar bar presenters), AvatarSelectDialogPresenter, UserInfoPresenter (also as
// the "UserInfoDialog" MenuConditionalFeature), MiniProfileDialogPresenter (also as
// IMiniProfileDialogPresenter); adds the four dialogs' templates to the menu's dialogs.
void InstallProfileDialogs(Platform::DI::Context& context);

// A mini-profile presenter over the screen's services (dialogs found on first use).
std::shared_ptr<MiniProfileDialogPresenter> MakeMiniProfileDialogPresenter(Platform::DI::Context&);

// The table screen's mini profile: its presenter as IMiniProfileDialogPresenter, the dialog's
// template registered on the screen's factory before the first opening.
void InstallMiniProfileDialog(Platform::DI::Context& context, Scenes::GameRoom::RoomType roomType);

} // namespace Dialogs::Concretes::Profile
