#pragma once
// The loading screen's parts, as its installer composes them: its bindings and its build (the
// view, the dialog layer, the notification manager and the start-up's controller).

#include "platform/di/Context.hpp"
#include "platform/scene/Screen.hpp"

namespace Foundation::Startup {

// The attribution provider for the controller and the local notifications.
void InstallLoading(Platform::DI::Context& context);
void BuildLoading(Platform::Scene::Screen& screen);

} // namespace Foundation::Startup
