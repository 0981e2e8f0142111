/*
 * Builds three count cells and a league badge as one block and fills them in later. Build creates
 * the node tree once and stores references to the texts, icon and two nodes on the component it
 * returns; the setters then write through those references. Until a setter runs, the counts read 0
 * and the badge is hidden. The setters check each reference first, so an unset one is skipped
 * without an error.
 */
#include "menudialogs/profile/AchievementsView.hpp"

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "menudialogs/profile/ProfileLook.hpp"
#include "platform/render/Art.hpp"
#include "platform/ui/Layout.hpp"

namespace Dialogs::Concretes::Profile {

using namespace Foundation::Localization;
using Platform::Render::Color;
using Platform::Scene::Node;

namespace {
// The three count setters share this. SetNumberText receives plain decimal text, for example
// "1250", and an empty reference leaves everything as it was.
void WriteNumber(const Platform::Scene::ComponentRef<RtlTmpLocalizer>& text, int32_t count) {
    if (auto* t = text.Get())
        t->SetNumberText(std::to_string(count));
}
} // namespace

void AchievementsView::SetWinCount(int32_t count) { WriteNumber(_winCountText, count); }
void AchievementsView::SetTrophyCount(int32_t count) { WriteNumber(_trophyCountText, count); }
void AchievementsView::SetLoseCount(int32_t count) { WriteNumber(_loseCountText, count); }

// Switches the whole cell, with its icon, count and caption, and not just the number. The count
// can still be written while the cell is hidden.
void AchievementsView::SetLoseCountActive(bool active) {
    if (auto* cell = _loseCell.Get()) cell->SetActive(active);
}

void AchievementsView::SetUpLeague(const std::string& leagueName,
                                   std::shared_ptr<Platform::Render::Sprite> leagueIcon) {
    // Build leaves the badge inactive, so it has to be switched on here. A caller that never sets
    // a league therefore shows no empty badge.
    if (auto* badge = _leagueBadge.Get()) badge->SetActive(true);
    if (auto* text = _leagueText.Get()) text->SetTextWithoutLocalization(leagueName);
    if (auto* icon = _leagueIcon.Get()) icon->SetSprite(std::move(leagueIcon));
}

AchievementsView& AchievementsView::Build(Node& parent, float width) {
    Node& root = parent.CreateChild("Achievements");
    // The height is the row of 170, a gap of 20 and the badge of 140, which starts at 190:
    // together 330. Changing one of these means changing the others, and the room that callers
    // reserve.
    root.Transform().SetSizeDelta({width, 330});
    auto& view = root.AddComponent<AchievementsView>();
    // The cells in a centred row, so that a hidden one leaves no gap.
    Node& row = root.CreateChild("Counts");
    Look::PlaceTopWide(row, 0, 170, 0);
    auto& layout = row.AddComponent<Platform::UI::HorizontalLayoutGroup>();
    layout.SetSpacing(20);
    layout.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
    // The group neither resizes nor stretches the cells, so they keep the size set in the loop
    // below.
    layout.SetChildControl(false, false);
    layout.SetChildForceExpand(false, false);
    // Two gaps of 20 are taken off before dividing by three. At a width of 760 each cell is 240
    // wide, and 3 * 240 + 40 fills the row exactly.
    const float cellWidth = (width - 40) / 3;
    struct CellLook {
        const char* name;
        const char* icon;
        const char* key;
        const char* english;
    };
    const CellLook cells[] = {{"Trophies", "trophy", "Trophies", "Trophies"},
                              {"Wins", "star", "Wins", "Wins"},
                              {"Losses", "close", "Losses", "Losses"}};
    for (int i = 0; i < 3; ++i) {
        Node& cell = row.CreateChild(cells[i].name);
        cell.Transform().SetSizeDelta({cellWidth, 170});
        Look::Panel(cell, Look::Colors::Field, 26);
        Node& icon = cell.CreateChild("Icon");
        Look::PlaceTop(icon, 12, {52, 52});
        Look::Picture(icon, cells[i].icon);
        Node& count = cell.CreateChild("Count");
        Look::PlaceTop(count, 62, {cellWidth - 20, 56});
        auto& countText = Look::Label(
            count, {.size = 46, .color = Look::Colors::Title, .bold = true, .digits = true});
        countText.SetTextWithoutLocalization("0");
        Node& caption =
            Look::Note(cell, "Caption", Look::Colors::Muted, cells[i].key, cells[i].english)
                .GetNode();
        // Inside the cell, clear of its bottom edge.
        Look::PlaceTop(caption, 108, {cellWidth - 20, 56});
        // The index ties each cell to its field, so reordering the table above without changing
        // these tests would put counts under the wrong caption. Only the losses also keep their
        // node, because only that cell can be hidden.
        if (i == 0) view._trophyCountText = &countText;
        if (i == 1) view._winCountText = &countText;
        if (i == 2) {
            view._loseCountText = &countText;
            view._loseCell = cell;
        }
    }
    Node& badge = root.CreateChild("LeagueBadge");
    Look::PlaceTop(badge, 190, {width, 140});
    Look::Panel(badge, Look::Colors::Field, 26);
    Node& icon = Look::Box(badge, "LeagueIcon", {0, 0.5f}, {80, 0}, {112, 112});
    auto& leagueIcon = icon.AddComponent<Platform::UI::Image>();
    leagueIcon.SetPreserveAspect(true);
    leagueIcon.SetRaycastTarget(false);
    Node& name = badge.CreateChild("LeagueName");
    Look::Inset(name, {0, 0}, {1, 1}, {160, 10}, {-30, -10});
    auto& leagueText = Look::Label(name, {.size = 44,
                                          .color = Color::White(),
                                          .bold = true,
                                          .align = Platform::UI::HorizontalAlignment::Left,
                                          .digits = true});
    view._leagueBadge = badge;
    view._leagueIcon = &leagueIcon;
    view._leagueText = &leagueText;
    badge.SetActive(false);
    return view;
}

} // namespace Dialogs::Concretes::Profile
