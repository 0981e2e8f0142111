#pragma once
// The building blocks of the profile's and the leaderboards' dialog templates, in the look of
// the dialog framework (a dark card with a gold title): cards, labels, fields, buttons of at
// least 120 units, and the league and avatar pictures drawn at first use.

#include <memory>
#include <string>

#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/initdata/LeagueDataContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/topbar/TextBasedButton.hpp"
#include "foundation/uikit/AvatarView.hpp"
#include "foundation/uikit/LoadingIcon.hpp"
#include "platform/render/Color.hpp"
#include "platform/render/Geometry.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"

namespace Dialogs::Concretes::Profile::Look {

using Platform::Render::Color;
using Platform::Render::Vector2;
using Platform::Scene::Node;

inline constexpr float ButtonHeight = 120;
inline const Color Accent = Color::Hex(0x2E8B57);
inline const Color Muted = Color::Hex(0x9AA3C0);
inline const Color Slate = Color::Hex(0x4A5478);
inline const Color CardColor = Foundation::Dialogs::Look::Card;
inline const Color FieldColor = Foundation::Dialogs::Look::Field;
inline const Color TitleColor = Foundation::Dialogs::Look::Title;
inline const Color BodyColor = Foundation::Dialogs::Look::Body;
inline const Color ErrorColor = Foundation::Dialogs::Look::Error;

Platform::UI::Image& Panel(Node& node, Color color, float radius);
// A text that follows the language (direction, digits when `digits`).
Foundation::Localization::RtlTmpLocalizer&
Label(Node& node, float size, Color color, bool bold,
      Platform::UI::HorizontalAlignment align = Platform::UI::HorizontalAlignment::Center,
      bool digits = true);
// Anchored to the parent's top edge, centred, `y` down from it.
void PlaceTop(Node& node, float y, Vector2 size);
// Across the parent's width less `margin` on each side, `y` down from the top.
void PlaceTopWide(Node& node, float y, float height, float margin);
// Anchored between `anchorMin` and `anchorMax` of the parent, inset by the two offsets.
void Inset(Node& node, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax);
// A turning loading ring, `size` across, hidden until it turns.
Foundation::UiKit::LoadingIcon& Spinner(Node& parent, const std::string& name, float size,
                                        Color color);
// "Name changes left: n" (n below 0 shows as 0) on a text that is shown by it.
void ShowChangesLeft(Foundation::Localization::RtlTmpLocalizer& text, int32_t remaining);

// The dialog's card: root stretched, a "SafeArea" of `size` with rim and card, mirrored in
// right-to-left languages. Returns the safe area.
Node& Card(Node& root, Vector2 size);
// The card's title, a localized key.
Foundation::Localization::RtlTmpLocalizer& Title(Node& safeArea, const std::string& key,
                                                 const std::string& english, float y = 44);
// A round 120-unit close button at the card's top corner.
Platform::UI::Button& CloseButton(Node& safeArea);
// A rounded button with a localized caption (a text button of the top bar's kind).
Foundation::TopBar::TextBasedButton& TextButton(Node& parent, const std::string& name, Vector2 size,
                                                Color color);
// A one-line text field with a placeholder.
Platform::UI::InputField& Field(Node& parent, const std::string& name, float fontSize,
                                const std::string& placeholderKey,
                                const std::string& placeholderEnglish);
// A round icon button (copy, edit, info), `size` across.
Platform::UI::Button& IconButton(Node& parent, const std::string& name, const std::string& icon,
                                 float size, Color color);

// A round avatar picture inside a silver or a gold ring, `size` across.
Foundation::UiKit::ProfileAvatar& FramedAvatar(Node& parent, const std::string& name, float size);
// "#RRGGBB" as a colour.
Color HexColor(const char* hex);

// League pictures by the league's sprite names, painted in its colour at first use.
std::shared_ptr<Platform::Render::Sprite> LeagueEmblem(const Foundation::InitData::LeagueData&);
std::shared_ptr<Platform::Render::Sprite> LeagueHeader(const Foundation::InitData::LeagueData&);
std::shared_ptr<Platform::Render::Sprite> LeagueHighlight(const Foundation::InitData::LeagueData&);

} // namespace Dialogs::Concretes::Profile::Look
