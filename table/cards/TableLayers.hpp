#pragma once
// The table's draw layers, lowest first. Each is a sorting canvas on an object of the table's
// screen, so that what must stay above the table does so whatever order its objects were made
// in; the screen's dialogs sort above all of them (Foundation::Dialogs::kDialogLayerOrder).

#include "platform/scene/Node.hpp"
#include "platform/ui/Canvas.hpp"

namespace Scenes::Environment::TableLayers {

// The seats, the centre overlay, the local seat and its bars draw in the screen's own order
// (layer 0). The other seats' profiles while the local hand is chosen from.
inline constexpr int SeatsOnTop = 10;
// The chat's side buttons and panels at the screen's edges.
inline constexpr int Chat = 20;
// The card choice (lose a card, exchange, the deal's showcase): a modal overlay over the
// whole table, its dimmed background included.
inline constexpr int CardChoice = 30;
// The winning and losing panels.
inline constexpr int EndOfMatch = 40;
// What the end of the match adds over its panels: the endorsements and the like notices.
inline constexpr int OverEndOfMatch = 45;

// Puts `node` and everything under it on `layer`.
inline Platform::UI::Canvas& PutOnLayer(Platform::Scene::Node& node, int layer) {
    auto* canvas = node.GetComponent<Platform::UI::Canvas>();
    if (!canvas) canvas = &node.AddComponent<Platform::UI::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(layer);
    return *canvas;
}

} // namespace Scenes::Environment::TableLayers
