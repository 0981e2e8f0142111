#pragma once
// The tutorial's part of the main menu. InstallTutorialBindings binds the in-menu tutorial of
// both variants (the menu picks the user's), the pointing hand, the tutorial list (ITutorialList,
// for the side menu) and the tutorial's dialogs on the menu's dialog factory.

#include "platform/di/Context.hpp"

namespace Tutorial {

void InstallTutorialBindings(Platform::DI::Context& context);

} // namespace Tutorial
