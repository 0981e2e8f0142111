#pragma once
// How the developer table's debug widgets look: set on the screen's templates, any readable
// look serves.

#include "platform/debuggui/DebugGui.hpp"

namespace Scenes::GuiEnvironment {

struct GuiSkin {
    Platform::DebugGui::BoxStyle box{{0.16f, 0.18f, 0.22f, 0.95f}, {1, 1, 1, 1}, 0};
    Platform::DebugGui::BoxStyle textArea{{0, 0, 0, 0}, {1, 0.92f, 0.55f, 1}, 0};
};

} // namespace Scenes::GuiEnvironment
