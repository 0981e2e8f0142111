#pragma once
// The parts every dialog's template is built of, on top of the view kit: the card and its close
// button, the title, the row of buttons, captioned and round buttons, a text field and a loading
// ring. `Parts` gathers these with the kit's helpers and palette under one name, so a template
// reads `Look::Card(...)`, `Look::Label(...)`, `Look::Colors::Muted` alike.

#include <algorithm>
#include <string>

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/LoadingIcon.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/render/Color.hpp"
#include "platform/render/Geometry.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/InputField.hpp"

namespace Foundation::Dialogs {

// A dialog's buttons are at least this tall: a finger's height with room for its caption.
inline constexpr float ButtonHeight = 120;

// The card (a rim, the card and the safe-area rect that sizes it, mirrored in Persian) under a
// stretched `root`. Returns the safe area.
Platform::Scene::Node& Card(Platform::Scene::Node& root, Platform::Render::Vector2 size);
// A round close button at the card's top corner.
Platform::UI::Button& CloseButton(Platform::Scene::Node& safeArea);
// The row of buttons `bottom` up from the card's foot.
Platform::Scene::Node& ButtonRow(Platform::Scene::Node& safeArea, float bottom);
// The card's title, a localized key, `y` down from the card's top; a long one shrinks to its
// band (two lines if need be) instead of running out of it.
Localization::RtlTmpLocalizer& Title(Platform::Scene::Node& safeArea, const std::string& key,
                                     const std::string& english, float y = 44);

// A rounded button of `color` with a one-line caption that shrinks to fit, never below the
// smallest readable size.
struct CaptionedButton {
    Platform::Scene::Node& node;
    Platform::UI::Button& button;
    Localization::RtlTmpLocalizer& caption;
};
CaptionedButton CaptionButton(Platform::Scene::Node& parent, const std::string& name,
                              Platform::Render::Vector2 size, Platform::Render::Color color);
// The same, held by a text-button component of the caller's kind (the menu's text button lives
// above this folder); it is given the button and the caption.
template <class TextButtonComponent>
TextButtonComponent& TextButton(Platform::Scene::Node& parent, const std::string& name,
                                Platform::Render::Vector2 size, Platform::Render::Color color) {
    auto parts = CaptionButton(parent, name, {size.x, std::max(size.y, ButtonHeight)}, color);
    auto& component = parts.node.template AddComponent<TextButtonComponent>();
    component._button = &parts.button;
    component._text = &parts.caption;
    return component;
}

// A round button with an icon of the art set, `size` across.
Platform::UI::Button& IconButton(Platform::Scene::Node& parent, const std::string& name,
                                 const std::string& icon, float size,
                                 Platform::Render::Color color);
// A disc of `color` with an icon on it, `size` across, centred `x` in from the parent's start
// edge (the rows of a menu-like dialog).
Platform::Scene::Node& IconDisc(Platform::Scene::Node& parent, const char* icon,
                                Platform::Render::Color color, float x, float size);
// A one-line text field with a localized placeholder.
Platform::UI::InputField& Field(Platform::Scene::Node& parent, const std::string& name,
                                float fontSize, const std::string& placeholderKey,
                                const std::string& placeholderEnglish);
// The field's text on one line at its own size: a name longer than the box scrolls sideways,
// its end (where typing goes on) in sight and its start clipped by the field.
void KeepOnOneLine(Platform::UI::InputField& field);
// A turning loading ring, `size` across, hidden until it turns.
UiKit::LoadingIcon& Spinner(Platform::Scene::Node& parent, const std::string& name, float size,
                            Platform::Render::Color color);

// The kit and the dialogs' parts under one name (`namespace Look = Foundation::Dialogs::Parts`).
namespace Parts {
using namespace Foundation::UiKit::Look;
using Dialogs::ButtonHeight;
using Dialogs::ButtonRow;
using Dialogs::CaptionButton;
using Dialogs::Card;
using Dialogs::CloseButton;
using Dialogs::Field;
using Dialogs::IconButton;
using Dialogs::IconDisc;
using Dialogs::KeepOnOneLine;
using Dialogs::Spinner;
using Dialogs::TextButton;
using Dialogs::Title;
} // namespace Parts

} // namespace Foundation::Dialogs
