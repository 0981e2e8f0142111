#pragma once
// The table's part of its screen: InstallGameView binds what the table makes (templates,
// pools, factories, the seats' colour services) into the table screen's context, and
// BuildTable places the table's objects and binds the ones found on the screen (presenter,
// countdowns, announcement view, full-screen message, controller). The screen's installer
// calls both.
//
// Other folders plug in by binding before or after InstallGameView:
//   LocalSeatBinding              the local seat (the local controls; kept when bound first)
//   Template ids below            a template of their own (the tutorial's announcement view
//                                 and card panel, bound after)
//   IPhasePresentations           the centre overlay's presentations
//   ShuffleIntroMaker             the deal's shuffle intro
//   PlayerTokenSelected           the signal, declared here when nobody did

#include "platform/di/Context.hpp"
#include "platform/scene/Screen.hpp"
#include "rules/room/RoomMode.hpp"
#include "table/screen/GameViewPresenter.hpp"

namespace Scenes::Environment {

namespace TemplateIds {
inline constexpr const char* RemoteSeat = "Table.RemoteSeat";
inline constexpr const char* CardView = "Table.CardView";
inline constexpr const char* CardContainer = "Table.CardContainer";
inline constexpr const char* CardPanel = "Table.CardPanel";
inline constexpr const char* TutorialCardPanel = "Table.TutorialCardPanel";
inline constexpr const char* AnnouncementView = "Table.AnnouncementView";
inline constexpr const char* PlayerToken = "Table.PlayerToken";
} // namespace TemplateIds

// Where pooled card views wait while nobody uses them.
struct CardViewHolder {
    Platform::Scene::NodeRef node;
};

// The placeholder local seat: a plain seat laid out at the bottom, deciding through a bot.
LocalSeatBinding PlainLocalSeat(Platform::DI::Context& context);

void InstallGameView(Platform::DI::Context& context, Scenes::GameRoom::RoomType roomType);
void BuildTable(Platform::Scene::Screen& screen);

} // namespace Scenes::Environment
