#pragma once
// The chat's part of the table screen. InstallTableChat binds the chat rows' factory (from the
// match's participants) and the templates; BuildTableChat places the free-text chat view, the
// preset chat's side panel, the like notifications and the end-of-match endorsements (shown
// when the end panel of an online match opens, see ShowEndorsements). The screen's installer
// calls both; each piece switches itself off where the room has no use for it.

#include "platform/di/Context.hpp"
#include "platform/scene/Screen.hpp"
#include "rules/room/RoomMode.hpp"

namespace Scenes::Environment::LocalPlayer {

namespace ChatTemplateIds {
inline constexpr const char* ChatView = "Controls.ChatView";
inline constexpr const char* PresetChatPanel = "Controls.PresetChatPanel";
inline constexpr const char* LikeNotifications = "Table.LikeNotifications";
inline constexpr const char* Endorsements = "Table.Endorsements";
} // namespace ChatTemplateIds

void InstallTableChat(Platform::DI::Context& context, Scenes::GameRoom::RoomType roomType);
void BuildTableChat(Platform::Scene::Screen& screen);

} // namespace Scenes::Environment::LocalPlayer
