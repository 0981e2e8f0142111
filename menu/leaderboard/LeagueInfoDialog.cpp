/*
 * Builds the league dialog's node tree and drives it while it is open. MakeTemplate creates the
 * cells and detail rows and stores references to them, which Initialize then fills from the model,
 * starting with the player's own league. A tap travels from an item's button through a static
 * event to the dialog, which waits briefly before it moves the highlight and rewrites the details.
 * The items and the dialog listen from OnEnable to OnDisable, and closing also cancels a pending
 * tap. Because nodes can disappear during a wait or a fade, delayed code looks them up again
 * through references.
 */
#include "menu/leaderboard/LeagueInfoDialog.hpp"

#include <map>

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "menudialogs/profile/ProfileLook.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Layout.hpp"

namespace Scenes::MainMenu::Leaderboard {

namespace Look = Dialogs::Concretes::Profile::Look;
using Foundation::Localization::NumbersLocalizationUtils;
using Platform::Render::Color;
using Platform::Scene::Node;

namespace {
constexpr float CellWidth = 284;
// Numbers below are set as finished text, past the localizer, so their digits are converted to the
// current language's forms here first.
std::string Digits(const std::string& text) {
    return NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(text);
}
} // namespace

// --- item ---

void LeagueInfoItem::Setup(const LeagueData& league) {
    // Kept because EnableHighlight picks its sprite from this league and the dialog reads it again
    // when the item is tapped. Setup therefore has to run before the item is highlighted.
    data = league;
    if (auto* icon = _icon.Get()) icon->SetSprite(Look::LeagueEmblem(league));
    // The key doubles as the fallback text, so a league without a translation shows its key.
    if (auto* name = _name.Get()) name->SetDynamicText(league.LeagueNameKey, league.LeagueNameKey);
}

// The callback captures this, so the listener lives no longer than the enabled state. Its id is
// kept for the removal in OnDisable.
void LeagueInfoItem::OnEnable() {
    if (auto* b = button.Get())
        _clickListener = b->OnClick().Add([this] { OnLeagueInfoItemClicked::Invoke(*this); });
}

void LeagueInfoItem::OnDisable() {
    if (auto* b = button.Get()) b->OnClick().Remove(_clickListener);
    // Zero stands for no listener, so an old id is not used again after the item is disabled.
    _clickListener = 0;
}

void LeagueInfoItem::EnableHighlight() {
    _highlighted = true;
    // The node is activated before the fade starts, since DisableHighlight leaves it inactive and
    // the images under it would not be drawn.
    if (auto* go = highlightGo.Get()) go->SetActive(true);
    for (auto& ref : highlightImages)
        if (auto* image = ref.Get()) {
            image->SetSprite(Look::LeagueHighlight(data));
            // A fade-out may still be running on this image. It is stopped first so that two
            // tweens do not pull the alpha in opposite directions.
            Platform::Tween::KillTweens(*image);
            Platform::Tween::DOFade(*image, 1, 0.4f);
        }
}

// Fades the images to transparent over 0.3 seconds and switches the highlight node off when a fade
// completes. The node is hidden from that completion alone, so highlightImages needs at least one
// live image for the node to go inactive.
void LeagueInfoItem::DisableHighlight() {
    // Cleared before the fades start, because their completion reads this flag to decide whether
    // the node may be hidden.
    _highlighted = false;
    Platform::Scene::NodeRef go = highlightGo;
    for (auto& ref : highlightImages)
        if (auto* image = ref.Get()) {
            Platform::Tween::KillTweens(*image);
            auto fade = Platform::Tween::DOFade(*image, 0, 0.3f);
            // The callback holds references rather than this, as the item can be destroyed during
            // the fade. If the item is gone but the node is still there, the node is hidden all
            // the same.
            fade->OnComplete([go, this_ = Platform::Scene::ComponentRef<LeagueInfoItem>(this)] {
                auto* self = this_.Get();
                if (self && self->_highlighted) return; // highlighted again meanwhile
                if (auto* g = go.Get()) g->SetActive(false);
            });
        }
}

// --- dialog ---

void LeagueInfoDialog::Initialize(std::shared_ptr<LeagueInfoDialogModel> model) {
    // The model must not be null: the lines below read the league table and the player's league
    // from it unchecked.
    _model = std::move(model);
    // The first league at the reading start: the right in a right-to-left language.
    if (auto* grid = _grid.Get();
        grid && _model->LocalizationContainer && _model->LocalizationContainer->IsRtl())
        grid->SetStartCorner(Platform::UI::GridLayoutGroup::Corner::UpperRight);
    const auto* leagues = _model->LeagueDataContainer.get();
    // Items and leagues are paired by index. With nine items and seven leagues, items 7 and 8 are
    // hidden; without a table, all of them are.
    for (size_t i = 0; i < leagueInfoItems.size(); ++i)
        if (auto* item = leagueInfoItems[i].Get()) {
            if (leagues && i < leagues->Leagues().size())
                item->Setup(leagues->Leagues()[i]);
            else
                item->GetNode().SetActive(false);
        }
    // The details start with the player's own league, taken from the model rather than the table,
    // so they appear even if no item matches it.
    UpdateLeagueInfo(_model->YourLeagueData);
    LeagueInfoItem* current = nullptr;
    // The player's item is found by name key and the first match wins. If none matches, current
    // stays null and no item is highlighted.
    for (auto& ref : leagueInfoItems)
        if (auto* item = ref.Get();
            item && item->data.LeagueNameKey == _model->YourLeagueData.LeagueNameKey) {
            current = item;
            break;
        }
    // The others are dimmed whatever their flag says, so a repeated Initialize also clears a
    // highlight left by an earlier tap.
    for (auto& ref : leagueInfoItems)
        if (auto* item = ref.Get(); item && item != current) item->DisableHighlight();
    if (current) current->EnableHighlight();
}

// Rewrites the detail panel for one league, from Initialize and after each accepted tap. Each
// widget is checked on its own, so a missing one does not stop the rest from updating.
void LeagueInfoDialog::UpdateLeagueInfo(const LeagueData& data) {
    _shownLeagueId = data.LeagueId;
    // Without a model or a localization container the lambda below returns its fallback, which for
    // the league name is the key itself.
    auto texts = _model ? _model->LocalizationContainer : nullptr;
    auto text = [&](const std::string& key, const std::string& english) {
        return texts ? texts->GetLocalizedText(key, english) : english;
    };
    if (auto* t = currentLeagueNameText.Get())
        t->SetTextWithoutLocalization(text(data.LeagueNameKey, data.LeagueNameKey));
    // Both bounds are converted separately and joined afterwards: 400 and 799 become "400 - 799"
    // in a language with Latin digits.
    if (auto* t = currentLeagueTrophyRangeText.Get())
        t->SetTextWithoutLocalization(Digits(std::to_string(data.LeagueLowestTrophies)) + " - " +
                                      Digits(std::to_string(data.LeagueHighestTrophies)));
    // The plus sign is added here, so a stored 30 reads "+30". The penalty below gets no sign and
    // appears as it is stored.
    if (auto* t = currentLeagueTrophyPerWinText.Get())
        t->SetTextWithoutLocalization("+" + Digits(std::to_string(data.DefaultWinTrophy)));
    if (auto* t = currentLeagueTrophyPerLoseText.Get())
        t->SetTextWithoutLocalization(Digits(std::to_string(data.DefaultLoseTrophyPenalty)));
    if (auto* t = leagueNameText.Get()) {
        // The caption compares league ids, so tapping back to the player's own league restores
        // "Your League:".
        if (_model && data.LeagueId == _model->YourLeagueData.LeagueId)
            t->SetDynamicText("YourLeague", "Your League:");
        else
            t->SetDynamicText("LeagueInfoLeagueNameTitle", "League Name:");
    }
    if (auto* icon = leagueIcon.Get())
        icon->SetSprite(Dialogs::Concretes::Profile::Look::LeagueEmblem(data));
}

void LeagueInfoDialog::OnEnable() {
    if (auto* close = closeButton.Get()) _closeListener = close->OnClick().Add([this] { Close(); });
    // The event is static and shared by all items, so the handler stays registered only while the
    // dialog is enabled. The item arrives as a plain reference and is wrapped in a ComponentRef,
    // because the handler uses it after a delay.
    _tapListener = OnLeagueInfoItemClicked::Register([this](LeagueInfoItem& item) {
        Platform::Async::Forget(OnItemTapped(Platform::Scene::ComponentRef<LeagueInfoItem>(&item)));
    });
}

void LeagueInfoDialog::OnDisable() {
    if (auto* close = closeButton.Get()) close->OnClick().Remove(_closeListener);
    OnLeagueInfoItemClicked::UnRegister(_tapListener);
    _closeListener = _tapListener = 0;
    // Ends the wait of a tap that has not taken effect yet, so it cannot change the dialog after
    // closing.
    if (cts && !cts->IsCancellationRequested()) cts->Cancel();
    // A cancelled OnItemTapped returns without clearing this flag. Resetting it here lets the
    // dialog accept taps when it is enabled again.
    isInCooldown = false;
}

Platform::Async::Task<void>
LeagueInfoDialog::OnItemTapped(Platform::Scene::ComponentRef<LeagueInfoItem> item) {
    if (isInCooldown) co_return;
    isInCooldown = true;
    // Each accepted tap gets a new source, since a source cancelled by an earlier OnDisable stays
    // cancelled and would end the next wait at once.
    cts = std::make_shared<Platform::Async::CancellationTokenSource>();
    const auto token = cts->Token();
    // Taken before the wait, while this is certainly alive. After the wait members are reached
    // through dialog, not through this.
    Platform::Scene::ComponentRef<LeagueInfoDialog> self(this);
    try {
        co_await Platform::Async::DelayGameTime(0.2, token);
    } catch (const Platform::Async::OperationCanceledException&) {
        co_return; // closed meanwhile: touch nothing
    }
    auto* dialog = self.Get();
    auto* tapped = item.Get();
    if (!dialog) co_return;
    // Released before the item is checked, so a tapped item that has vanished does not leave the
    // dialog ignoring taps.
    dialog->isInCooldown = false;
    if (!tapped) co_return;
    dialog->HighlightOnly(*tapped);
    dialog->UpdateLeagueInfo(tapped->data);
}

void LeagueInfoDialog::HighlightOnly(LeagueInfoItem& item) {
    // Only items that are lit get a fade-out, so dark ones do not start needless tweens. The
    // tapped item is skipped, which keeps a second tap on it from flickering.
    for (auto& ref : leagueInfoItems)
        if (auto* other = ref.Get(); other && other != &item && other->IsHighlighted())
            other->DisableHighlight();
    item.EnableHighlight();
}

Platform::Scene::Template LeagueInfoDialog::MakeTemplate(size_t leagueCount) {
    // The count is captured by value because the template runs after MakeTemplate has returned.
    return [leagueCount](Node& root) {
        Node& safeArea = Look::Card(root, {960, 1500});
        Look::Title(safeArea, "LeagueInfoTitle", "Leagues");
        // The items in a grid of three columns.
        Node& grid = safeArea.CreateChild("Leagues");
        Look::PlaceTopWide(grid, 170, 560, 40);
        auto& layout = grid.AddComponent<Platform::UI::GridLayoutGroup>();
        // Three cells fill the grid's width: the longest name ("Champion") has room at the
        // smallest size inside the selection frame.
        layout.SetCellSize({CellWidth, 260});
        layout.SetSpacing({14, 20});
        layout.SetConstraint(Platform::UI::GridLayoutGroup::Constraint::FixedColumnCount, 3);
        layout.SetChildAlignment(Platform::UI::TextAnchor::UpperCenter);
        auto& dialog = root.AddComponent<LeagueInfoDialog>();
        // Initialize needs the layout to move the starting corner for right-to-left languages.
        dialog._grid = &layout;
        for (size_t i = 0; i < leagueCount; ++i) {
            Node& node = grid.CreateChild("League" + std::to_string(i));
            auto& back = Look::Panel(node, Look::Colors::Field, 28);
            Node& highlight = node.CreateChild("Highlight");
            highlight.Transform().Stretch();
            auto& glow = highlight.AddComponent<Platform::UI::Image>();
            // Starts transparent and inactive, so the first EnableHighlight fades in from nothing.
            glow.SetColor(Color(1, 1, 1, 0));
            // The glow covers the whole cell, so it must not catch the taps meant for the button
            // beneath it.
            glow.SetRaycastTarget(false);
            highlight.SetActive(false);
            Node& icon = node.CreateChild("Icon");
            Look::PlaceTop(icon, 20, {150, 150});
            auto& image = icon.AddComponent<Platform::UI::Image>();
            image.SetPreserveAspect(true);
            image.SetRaycastTarget(false);
            Node& name = node.CreateChild("Name");
            // The side margin follows the share of the cell that the highlight frame takes, plus
            // 6, so the name stays clear of the frame if the cell width changes.
            Look::PlaceTopWide(name, 180, 60, CellWidth * Look::LeagueHighlightFrameShare + 6);
            auto& nameText = Look::Label(name, {.size = Look::Sizes::Smallest,
                                                .color = Color::White(),
                                                .bold = true,
                                                .digits = true});
            auto& button = node.AddComponent<Platform::UI::Button>();
            button.SetTargetGraphic(&back);
            auto& item = node.AddComponent<LeagueInfoItem>();
            item.button = &button;
            item.highlightGo = highlight;
            item.highlightImages.emplace_back(&glow);
            item._icon = &image;
            item._name = &nameText;
            // The order of creation is the order of the table: Initialize gives league i to entry
            // i of this list.
            dialog.leagueInfoItems.emplace_back(&item);
        }
        // The details of the league shown.
        Node& details = safeArea.CreateChild("Details");
        Look::PlaceTopWide(details, 780, 640, 40);
        Look::Panel(details, Look::Colors::Field, 30);
        Node& icon = details.CreateChild("LeagueIcon");
        auto& it = icon.Transform();
        it.SetAnchors({0, 1}, {0, 1});
        it.SetPivot({0, 1});
        it.SetAnchoredPosition({30, -30});
        it.SetSizeDelta({200, 200});
        auto& leagueImage = icon.AddComponent<Platform::UI::Image>();
        leagueImage.SetPreserveAspect(true);
        // Adds one text line to the right of the league icon. Sizes below the smallest allowed one
        // are raised to it. Without a key the text stays unset until UpdateLeagueInfo fills it, as
        // with both lines made here.
        auto line = [&](const char* name, float y, float size, Color color, bool bold,
                        const char* key = nullptr,
                        const char* english =
                            nullptr) -> Foundation::Localization::RtlTmpLocalizer& {
            Node& node = details.CreateChild(name);
            Look::PlaceTopWide(node, y, 64, 0);
            auto& t = node.Transform();
            // The icon ends at 30 + 200 = 230, so a left edge of 260 leaves a gap of 30. The
            // vertical offsets are read back to keep the placement made just above.
            t.SetOffsetMin({260, t.OffsetMin().y});
            t.SetOffsetMax({-30, t.OffsetMax().y});
            auto& text = Look::Label(node, {.size = std::max(size, Look::Sizes::Smallest),
                                            .color = color,
                                            .bold = bold,
                                            .align = Platform::UI::HorizontalAlignment::Left,
                                            .digits = true});
            if (key) text.SetDynamicText(key, english);
            return text;
        };
        auto& caption = line("LeagueNameTitle", 40, 32, Look::Colors::Muted, false);
        auto& name = line("LeagueName", 100, 50, Look::Colors::Title, true);
        // Adds a row with a fixed, localized label on the left and returns the value text on the
        // right, which UpdateLeagueInfo fills in.
        auto row = [&](const char* name, float y, const char* key,
                       const char* english) -> Foundation::Localization::RtlTmpLocalizer& {
            Node& node = details.CreateChild(name);
            Look::PlaceTopWide(node, y, 80, 30);
            Node& label = node.CreateChild("Label");
            // The values are short: the longer labels get the larger share of the row.
            Look::Inset(label, {0, 0}, {0.65f, 1}, {10, 0}, {0, 0});
            Look::Label(label, {.size = Look::Sizes::Smallest,
                                .color = Look::Colors::Body,
                                .align = Platform::UI::HorizontalAlignment::Left,
                                .digits = true})
                .SetDynamicText(key, english);
            Node& value = node.CreateChild("Value");
            Look::Inset(value, {0.65f, 0}, {1, 1}, {0, 0}, {-10, 0});
            return Look::Label(value, {.size = Look::Sizes::Smallest,
                                       .color = Color::White(),
                                       .bold = true,
                                       .align = Platform::UI::HorizontalAlignment::Right,
                                       .digits = true});
        };
        auto& range = row("TrophyRange", 270, "LeagueTrophyRange", "Trophies");
        auto& win = row("TrophyPerWin", 370, "LeagueTrophyPerWin", "Trophies for a win");
        auto& lose = row("TrophyPerLose", 470, "LeagueTrophyPerLose", "Trophies lost per defeat");
        auto& close = Look::CloseButton(safeArea);
        // The two name fields are easily swapped: currentLeagueNameText holds the league's name,
        // while leagueNameText is the caption above it.
        dialog.currentLeagueNameText = &name;
        dialog.currentLeagueTrophyRangeText = &range;
        dialog.currentLeagueTrophyPerWinText = &win;
        dialog.currentLeagueTrophyPerLoseText = &lose;
        dialog.leagueNameText = &caption;
        dialog.closeButton = &close;
        dialog.leagueIcon = &leagueImage;
    };
}

} // namespace Scenes::MainMenu::Leaderboard
