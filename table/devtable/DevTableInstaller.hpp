#pragma once
// The developer table's screen (GuiEnvironment): what its context binds and what its build
// puts on the screen. Its context hangs below the game room's, and the room binds the match
// as contracts/rooms/TableBindings.hpp lists it; the developer table reads the agent, the deal,
// both time tables, the start time, the room type, the local participant and, online, the
// commands handler and the message sender. No dialogs: the developer table has none.

#include "platform/debuggui/DebugGui.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/SceneManager.hpp"
#include "table/devtable/GuiSkin.hpp"

namespace Scenes::GuiEnvironment {

// What the screen's template sets: the two backgrounds, the look, the developer's seat.
struct DevTableTemplates {
    Platform::DebugGui::GuiColor turnColor{0.15f, 0.55f, 0.25f, 1};
    Platform::DebugGui::GuiColor targetColor{0.65f, 0.2f, 0.2f, 1};
    GuiSkin defaultSkin;
    // Builds the object of the developer's decision handler; empty: one with `defaultSkin`.
    Platform::Scene::Template guiPlayerDecisionHandler;
};

// Binds, in order: the announcement bus (as IGameAnnouncementBus, IGameAnnouncement and
// itself, one instance), the handler's template, the decisions factory and the requirement
// solver factory, each a single instance made on first resolve.
void InstallDevTable(Platform::DI::Context& context, DevTableTemplates templates = {});

// Puts the game manager on the screen. Its debug GUI pass is GuiGameManager::OnGui.
void BuildDevTable(Platform::Scene::Screen& screen);

} // namespace Scenes::GuiEnvironment
