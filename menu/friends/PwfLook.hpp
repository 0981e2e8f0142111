#pragma once
// The friends page's building blocks: panels, labels, buttons, inputs and placements, in the
// dialogs' colours, so every tab, row and the search dialog look alike.

#include <string>

#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "platform/render/Color.hpp"
#include "platform/render/Geometry.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::Pwf::Look {

using Colors = Foundation::Dialogs::Look;

Platform::UI::Image& Panel(Platform::Scene::Node& node, Platform::Render::Color color,
                           float radius);
// A text that follows the language: `key` with its English default (or empty).
Foundation::Localization::RtlTmpLocalizer&
Label(Platform::Scene::Node& node, float size, Platform::Render::Color color, bool bold,
      Platform::UI::HorizontalAlignment align = Platform::UI::HorizontalAlignment::Center);
// Anchored to the parent's top edge, `y` down, centred horizontally at `x` from the centre.
void PlaceTop(Platform::Scene::Node& node, float y, Platform::Render::Vector2 size, float x = 0);
// A rounded button with a caption (key and English default) or an icon.
Platform::UI::Button& TextButton(Platform::Scene::Node& parent, const char* name,
                                 Platform::Render::Color color, const char* key,
                                 const char* english);
Platform::UI::Button& IconButton(Platform::Scene::Node& parent, const char* name,
                                 Platform::Render::Color color, const char* icon);
// A one-line entry with its shown text and a placeholder key.
Platform::UI::InputField& Input(Platform::Scene::Node& node, const char* placeholderKey,
                                const char* placeholderEnglish);
// A plain image (avatar, mark) that takes no touches.
Platform::UI::Image& Picture(Platform::Scene::Node& node, const char* icon);

inline const Platform::Render::Color Green = Platform::Render::Color::Hex(0x2E8B57);
inline const Platform::Render::Color Red = Platform::Render::Color::Hex(0xB4436C);
inline const Platform::Render::Color Blue = Platform::Render::Color::Hex(0x3D6FD1);
inline const Platform::Render::Color Row = Platform::Render::Color::Hex(0x252B45);

} // namespace Scenes::Pwf::Look
