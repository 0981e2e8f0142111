#pragma once
// The profile's and the leaderboards' own parts on top of the dialogs' look (which this
// namespace brings in whole): the framed avatar and the league pictures drawn at first use, and
// the opening and the foot buttons the menu's dialogs share.

#include <memory>
#include <string>

#include "foundation/dialogs/DialogLook.hpp"
#include "foundation/initdata/LeagueDataContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/topbar/TextBasedButton.hpp"
#include "foundation/uikit/AvatarView.hpp"
#include "platform/render/Color.hpp"
#include "platform/render/Geometry.hpp"
#include "platform/render/Sprite.hpp"
#include "platform/scene/Node.hpp"

namespace Dialogs::Concretes::Profile::Look {

using namespace Foundation::Dialogs::Parts;
using Platform::Render::Color;
using Platform::Render::Vector2;
using Platform::Scene::Node;

// A dialog's captioned button held by the menu's text button.
inline Foundation::TopBar::TextBasedButton& TextButton(Node& parent, const std::string& name,
                                                       Vector2 size, Color color) {
    return Foundation::Dialogs::TextButton<Foundation::TopBar::TextBasedButton>(parent, name, size,
                                                                                color);
}
// A captioned button, its caption the term `key`, `bottom` up from the card's foot and centred `x`
// from its middle.
Platform::UI::Button& FootButton(Node& safeArea, const std::string& name, Vector2 size, Color color,
                                 const std::string& key, float bottom, float x = 0);

// A text of the term `key` at the smallest readable size on a new child `name`, for the caller
// to place.
Foundation::Localization::RtlTmpLocalizer& Note(Node& parent, const std::string& name, Color color,
                                                const std::string& key, const std::string& english);

// A row's muted caption (the term `key`) and the bold white value beside it, on new children
// "Caption" and `valueName` for the caller to place; the value's text is set by code.
struct CaptionedValue {
    Node& caption;
    Node& value;
    Foundation::Localization::RtlTmpLocalizer& valueText;
};
CaptionedValue CaptionAndValue(Node& row, const std::string& key, const std::string& english,
                               const std::string& valueName,
                               Platform::UI::HorizontalAlignment valueAlign, bool valueDigits);

// A bold name of the term `key` on `node`, read from the start edge (a row's or a section's).
Foundation::Localization::RtlTmpLocalizer& RowName(Node& node, Color color, const std::string& key,
                                                   const std::string& english);

// A bold caption of the term `key` over the whole of `parent`, on a new child `name`.
Foundation::Localization::RtlTmpLocalizer& Caption(Node& parent, const std::string& name,
                                                   Color color, const std::string& key,
                                                   const std::string& english);

// A badge `size` across at `anchor` of the parent, `position` from it: its only child is the red
// dot, hidden until a notice shows it.
Node& NoticeBadge(Node& parent, Vector2 anchor, Vector2 position, float size);

// A player's level on `node`: a green disc, the level set by code in bold white digits over it.
Foundation::Localization::RtlTmpLocalizer& LevelBadge(Node& node);

// How a menu dialog's template opens: its component on `root`, the card, the title and the close
// button, before anything else the dialog puts on the card.
template <class DialogComponent> struct TitledCard {
    Node& safeArea;
    DialogComponent& dialog;
};
template <class DialogComponent>
TitledCard<DialogComponent> OpenTitledCard(Node& root, Vector2 size, const std::string& key,
                                           const std::string& english) {
    Node& safeArea = Card(root, size);
    auto& dialog = root.template AddComponent<DialogComponent>();
    Title(safeArea, key, english);
    dialog._closeButton = &CloseButton(safeArea);
    return {safeArea, dialog};
}

// "Name changes left: n" (n below 0 shows as 0) on a text that is shown by it.
void ShowChangesLeft(Foundation::Localization::RtlTmpLocalizer& text, int32_t remaining);

// A round avatar picture inside a silver or a gold ring, `size` across.
Foundation::UiKit::ProfileAvatar& FramedAvatar(Node& parent, const std::string& name, float size);
// "#RRGGBB" as a colour.
Color HexColor(const char* hex);

// League pictures by the league's sprite names, painted in its colour at first use.
std::shared_ptr<Platform::Render::Sprite> LeagueEmblem(const Foundation::InitData::LeagueData&);
std::shared_ptr<Platform::Render::Sprite> LeagueHeader(const Foundation::InitData::LeagueData&);
std::shared_ptr<Platform::Render::Sprite> LeagueHighlight(const Foundation::InitData::LeagueData&);
// How much of the highlight's width its frame covers on each side, to its inner line's edge.
inline constexpr float LeagueHighlightFrameShare = 14.0f / 192;

} // namespace Dialogs::Concretes::Profile::Look
