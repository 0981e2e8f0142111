#pragma once
// The friends page's building blocks: panels, labels, buttons, inputs and placements, in the
// dialogs' colours, so every tab, row and the search dialog look alike.

#include <string>

#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/render/Color.hpp"
#include "platform/render/Geometry.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::Pwf::Look {

using Colors = Foundation::Dialogs::Look;

using Foundation::UiKit::Look::Label;
using Foundation::UiKit::Look::Panel;
using Foundation::UiKit::Look::Picture;
using Foundation::UiKit::Look::PlaceTop;

// A rounded button with a caption (key and English default) or an icon.
Platform::UI::Button& TextButton(Platform::Scene::Node& parent, const char* name,
                                 Platform::Render::Color color, const char* key,
                                 const char* english);
Platform::UI::Button& IconButton(Platform::Scene::Node& parent, const char* name,
                                 Platform::Render::Color color, const char* icon);
// A one-line entry with its shown text and a placeholder key.
Platform::UI::InputField& Input(Platform::Scene::Node& node, const char* placeholderKey,
                                const char* placeholderEnglish);

inline const Platform::Render::Color Green = Foundation::UiKit::Look::Colors::Green;
inline const Platform::Render::Color Red = Foundation::UiKit::Look::Colors::Red;
inline const Platform::Render::Color Blue = Foundation::UiKit::Look::Colors::Blue;
inline const Platform::Render::Color Row = Foundation::UiKit::Look::Colors::Row;

} // namespace Scenes::Pwf::Look
