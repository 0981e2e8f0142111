/*
 * Builds and drives two leaderboard dialogs: a recycling list of player rows, the local player's
 * row pinned under it, a top and a down arrow, and a bubble that leads to a player's profile.
 * BuildBase makes the nodes they share, and each MakeTemplate adds its title and, for the league,
 * a header. The rows come from a data source handed in from outside, and taps on the arrows, the
 * pinned row and the bubble go out as events. While _localPlayerIndex is set, each scroll step
 * decides whether the pinned row shows.
 */
#include "menu/leaderboard/LeaderboardDialogs.hpp"

#include <algorithm>

#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "menu/leaderboard/LeagueInfoDialog.hpp"
#include "menudialogs/profile/ProfileLook.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/TextCut.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"

namespace Scenes::MainMenu::Leaderboard {

namespace Look = Dialogs::Concretes::Profile::Look;
using namespace Foundation::Localization;
using namespace Platform::Render;
using Platform::Scene::Node;
using Platform::UI::HorizontalAlignment;

namespace {
// std::to_string gives plain digits without grouping, which are then changed to those of the
// current language. Labels filled by SetTextWithoutLocalization get their figures from here.
std::string Digits(int64_t number) {
    return NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(std::to_string(number));
}
} // namespace

// --- row ---

const LeaderboardItem::Style& LeaderboardItem::DefaultStyle() {
    // The colors are given by position, so their order must match the order of the fields in
    // Style; a field added or moved there shifts the colors after it. As a function-local static,
    // the style is built at the first call and then shared by the rows.
    static const Style style{Look::Colors::Field,  Color::Hex(0x2F5E48), Look::Colors::Slate,
                             Look::Colors::Green,  Color::Hex(0xC9A227), Color::Hex(0x3D6FD1),
                             Color::Hex(0xD9822B), Color::White(),       Color::Hex(0xFFE58A),
                             Color::Hex(0xCFE0FF), Color::Hex(0xFFD2A6), Color::White(),
                             Look::Colors::Title};
    return style;
}

namespace {

// A name too long for its place on the row keeps its first letters and ends in an ellipsis,
// rather than run over the trophies beside it.
void CutToWidth(RtlTmpLocalizer& text, const std::string& name) {
    // The label must already show the name, since the first check measures what is on it. A name
    // that fits is left alone.
    auto& widget = text.Widget();
    const float width = widget.GetNode().Transform().Size().x;
    if (widget.Layout().contentWidth <= width) return;
    size_t characters = 0;
    // Counts characters and not bytes: in UTF-8 a byte of the form 10xxxxxx continues a character
    // and is skipped. A name of four two-byte letters has eight bytes and counts as 4.
    for (unsigned char c : name)
        if ((c & 0xC0) != 0x80) ++characters;
    // Asks for one character less each time and measures again, so a name of 12 characters is
    // first cut to 11. The loop ends at the first cut that fits, or at one character, which then
    // stays even if it is still too wide.
    while (characters > 1) {
        text.SetTextWithoutLocalization(Platform::Core::CutText(name, --characters));
        if (widget.Layout().contentWidth <= width) return;
    }
}

// The room of a row's figure: its icon and its digits, never less than the template's.
constexpr float StatWidth = 150, StatIconRoom = 52, StatGap = 10, StatEnd = 20;
// The name begins after the avatar and a gap: 132 + 104 + 20 = 256. If the avatar moves in
// MakeTemplate, this has to follow, since the template and Setup both work out the name's width
// from it.
constexpr float NameStart = 256, NameRoom = 20;

// Widens the node around a figure's icon and digits, and returns the width so that Setup can place
// the neighbors. The text must be set first, because its preferred width is measured here. Digits
// 80 wide need 52 + 80 + 4 = 136 and keep the minimum of 150; digits 120 wide need 176 and get it.
// Without a label the minimum is returned, so the sums in Setup still work.
float FitStat(RtlTmpLocalizer* text) {
    if (!text) return StatWidth;
    auto* stat = text->GetNode().Parent();
    const float width = std::max(StatWidth, StatIconRoom + text->Widget().PreferredWidth() + 4);
    if (stat) stat->Transform().SetSizeDelta({width, stat->Transform().SizeDelta().y});
    return width;
}

} // namespace

// Writes colors, sizes and visibility anew from the model, the plain ones too, so a row that
// showed another player before keeps nothing of that player. The order counts: the figures are
// written, then measured, and the name gets the width they leave.
void LeaderboardItem::Setup(const LeaderboardItemModel& model) {
    _model = model;
    const auto& s = DefaultStyle();
    // Ranks 1 to 3 have their own text color even on a special row, while the backgrounds further
    // down test IsSpecial first. A special row at rank 2 therefore has blueText digits on
    // specialRankBackground.
    const Color rankText = model.Rank == 1   ? s.goldText
                           : model.Rank == 2 ? s.blueText
                           : model.Rank == 3 ? s.orangeText
                                             : s.rankText;
    if (auto* t = _rankText.Get()) {
        t->SetTextWithoutLocalization(Digits(model.Rank));
        t->SetColor(rankText);
    }
    if (auto* image = _avatarImage.Get()) image->SetSprite(model.Avatar);
    if (auto* t = _levelText.Get()) {
        // The answers carry no level: a row shows one only when it is known.
        t->GetNode().Parent()->SetActive(model.Level > 0);
        t->SetTextWithoutLocalization(Digits(model.Level));
    }
    if (auto* t = _trophiesText.Get()) t->SetTextWithoutLocalization(Digits(model.Trophies));
    if (auto* t = _winsText.Get()) t->SetTextWithoutLocalization(Digits(model.Wins));
    // Figures in the millions take the room they need from the name, which is cut to the rest.
    const float winsWidth = FitStat(_winsText.Get());
    // With both figures at their minimum this is 150 + 10 + 150 = 310. If the wins need 176 it
    // becomes 336, and the name loses those 26.
    const float stats = winsWidth + StatGap + FitStat(_trophiesText.Get());
    if (auto* t = _trophiesText.Get(); t && t->GetNode().Parent()) {
        // Before the wins, from the row's end on whichever side the language put it.
        auto& trophies = t->GetNode().Parent()->Transform();
        // The anchor tells which way is inward: -1 from the right edge, 1 from the left edge of a
        // mirrored row. Wins 150 wide put the trophies at -180 or 180, wins 176 wide at -206 or
        // 206.
        const float side = trophies.AnchorMin().x > 0.5f ? -1 : 1;
        trophies.SetAnchoredPosition(
            {side * (StatEnd + winsWidth + StatGap), trophies.AnchoredPosition().y});
    }
    if (auto* t = _usernameText.Get()) {
        auto& name = t->GetNode().Transform();
        const float row = GetNode().Transform().SizeDelta().x;
        // A row 866 wide with stats of 310 leaves 866 - 256 - 20 - 310 - 20 = 260 for the name,
        // the same width the template gives it. The max stops a narrow row from getting a negative
        // width. CutToWidth measures against this size, so it has to be set before that call.
        name.SetSizeDelta({std::max(0.0f, row - NameStart - StatEnd - stats - NameRoom),
                           name.SizeDelta().y});
        t->SetTextWithoutLocalization(model.Username);
        CutToWidth(*t, model.Username);
        t->SetColor(model.IsSpecial ? s.specialUserName : s.userName);
    }
    if (auto* b = _rankBackground.Get())
        b->SetColor(model.IsSpecial   ? s.specialRankBackground
                    : model.Rank == 1 ? s.goldRankBackground
                    : model.Rank == 2 ? s.blueRankBackground
                    : model.Rank == 3 ? s.orangeRankBackground
                                      : s.rankBackground);
    if (auto* b = _backgroundImage.Get())
        b->SetColor(model.IsSpecial ? s.specialBackground : s.background);
}

// Measures the row's own node, or falls back to the height the template starts from when no node
// is bound.
float LeaderboardItem::GetHeight() const {
    auto* rect = _itemRectTransform.Get();
    return rect ? rect->Transform().Size().y : Height;
}

// Hands the tap's position to the row's listener; a row without one ignores the tap.
void LeaderboardItem::OnPointerClick(Platform::UI::PointerEventData& e) {
    if (_onClick) _onClick(e.position);
}

// Returns a template for a row of the given width. Rank, avatar and name are placed from the left
// edge and the two figures from the right edge, and the last lines bind these parts to the
// LeaderboardItem that Setup writes to.
Platform::Scene::Template LeaderboardItem::MakeTemplate(float width) {
    return [width](Node& root) {
        root.Transform().SetSizeDelta({width, Height});
        auto& background = Look::Panel(root, Look::Colors::Field, 26);
        // Left to right as drawn; a row mirrors itself in a right-to-left language.
        auto place = [](Node& node, float x, float w, float h) {
            auto& t = node.Transform();
            t.SetAnchors({0, 0.5f}, {0, 0.5f});
            t.SetPivot({0, 0.5f});
            t.SetAnchoredPosition({x, 0});
            t.SetSizeDelta({w, h});
        };
        Node& rank = root.CreateChild("Rank");
        // With the pivot at the left, x is a part's left edge: the rank spans 20 to 116, the
        // avatar 132 to 236, and the name starts at 256.
        place(rank, 20, 96, 96);
        auto& rankBack = rank.AddComponent<Platform::UI::Image>();
        rankBack.SetShape(Platform::UI::ShapeKind::Circle);
        rankBack.SetRaycastTarget(false);
        Node& rankTextNode = rank.CreateChild("Text");
        rankTextNode.Transform().Stretch();
        auto& rankText = Look::Label(
            rankTextNode,
            {.size = Look::Sizes::Smallest, .color = Color::White(), .bold = true, .digits = true});
        rankText.Widget().SetWordWrap(false);
        Node& avatar = root.CreateChild("Avatar");
        place(avatar, 132, 104, 104);
        auto& avatarImage = avatar.AddComponent<Platform::UI::Image>();
        avatarImage.SetPreserveAspect(true);
        avatarImage.SetRaycastTarget(false);
        Node& level = avatar.CreateChild("Level");
        auto& lt = level.Transform();
        lt.SetAnchors({1, 0}, {1, 0});
        lt.SetSizeDelta({44, 44});
        auto& levelText = Look::LevelBadge(level);
        Node& name = root.CreateChild("Username");
        // A little room between a long name and the trophies (Setup narrows it for big figures).
        place(name, NameStart, width - NameStart - StatEnd - 2 * StatWidth - StatGap - NameRoom,
              100);
        auto& nameText = Look::Label(name, {.size = Look::Sizes::Smallest,
                                            .color = Color::White(),
                                            .bold = true,
                                            .align = HorizontalAlignment::Left});
        nameText.Widget().SetWordWrap(false);
        // The wins at the row's end and the trophies before them, each growing toward the name.
        auto stat = [&](const char* statName, const char* icon, float x) -> RtlTmpLocalizer& {
            Node& node = root.CreateChild(statName);
            auto& t = node.Transform();
            t.SetAnchors({1, 0.5f}, {1, 0.5f});
            t.SetPivot({1, 0.5f});
            t.SetAnchoredPosition({x, 0});
            t.SetSizeDelta({StatWidth, 100});
            Node& pic = node.CreateChild("Icon");
            auto& pt = pic.Transform();
            pt.SetAnchors({0, 0.5f}, {0, 0.5f});
            pt.SetPivot({0, 0.5f});
            pt.SetSizeDelta({44, 44});
            Look::Picture(pic, icon);
            Node& value = node.CreateChild("Value");
            // The digits start at 52, past the icon's 44 and a gap of 8. FitStat counts the same
            // 52 as StatIconRoom, so the two have to change together.
            Look::Inset(value, {0, 0}, {1, 1}, {52, 0}, {0, 0});
            auto& text = Look::Label(value, {.size = Look::Sizes::Smallest,
                                             .color = Look::Colors::Title,
                                             .bold = true,
                                             .align = HorizontalAlignment::Left,
                                             .digits = true});
            text.Widget().SetWordWrap(false);
            return text;
        };
        auto& wins = stat("Wins", "star", -StatEnd);
        // The trophies end at -(20 + 150 + 10) = -180, which is right while the wins have their
        // minimum width; Setup moves them when the wins are wider.
        auto& trophies = stat("Trophies", "trophy", -(StatEnd + StatWidth + StatGap));
        auto& mirror = root.AddComponent<Foundation::Localization::LanguageBaseRect>();
        mirror.IsBaseArrangementRTL = false;
        mirror.symmetryChildren = true;
        auto& item = root.AddComponent<LeaderboardItem>();
        item._rankText = &rankText;
        item._levelText = &levelText;
        item._usernameText = &nameText;
        item._trophiesText = &trophies;
        item._winsText = &wins;
        item._backgroundImage = &background;
        item._rankBackground = &rankBack;
        item._avatarImage = &avatarImage;
        item._itemRectTransform = root;
    };
}

// --- arrows ---

void LeaderboardArrowButton::Awake() {
    // Passes the click on as the component's own event, so the dialog listens to the arrow and
    // need not know the button inside it.
    if (auto* b = _button.Get())
        _listener = b->OnClick().Add([this] {
            if (_onClick.HasListeners()) _onClick.Raise();
        });
}

void LeaderboardArrowButton::OnDestroy() {
    if (auto* b = _button.Get()) b->OnClick().Remove(_listener);
    if (_fadeSequence) _fadeSequence->Kill();
}

// Starts a fade and keeps its tween, so that the next call can kill it; otherwise a fade in and a
// fade out could both be setting the alpha when one follows the other quickly. Without a canvas
// group it returns null and onComplete is not called.
Platform::Tween::TweenPtr LeaderboardArrowButton::Fade(float to, float duration,
                                                       std::function<void()> onComplete) {
    if (_fadeSequence) _fadeSequence->Kill();
    auto* group = _canvasGroup.Get();
    if (!group) return nullptr;
    _fadeSequence = Platform::Tween::DOFade(*group, to, duration);
    if (onComplete) _fadeSequence->OnComplete(std::move(onComplete));
    return _fadeSequence;
}

Platform::Tween::TweenPtr LeaderboardArrowButton::FadeIn(float duration,
                                                         std::function<void()> onComplete) {
    return Fade(1, duration, std::move(onComplete));
}

Platform::Tween::TweenPtr LeaderboardArrowButton::FadeOut(float duration,
                                                          std::function<void()> onComplete) {
    return Fade(0, duration, std::move(onComplete));
}

// --- header ---

void LeagueLeaderboardHeader::Setup(const LeagueData& current,
                                    const std::optional<LeagueData>& next) {
    if (auto* image = _leagueImage.Get()) image->SetSprite(Look::LeagueEmblem(current));
    if (auto* name = _leagueName.Get()) name->SetDynamicText(current.LeagueNameKey, "League");
    if (auto* range = _leagueTrophiesRangeText.Get())
        range->SetTextWithoutLocalization(Digits(current.LeagueLowestTrophies) + " - " +
                                          Digits(current.LeagueHighestTrophies));
    auto* panel = _nextLeaguePanel.Get();
    // The next league shows only when its id is above the current one: ids 3 and 4 show it, while
    // an empty next league, or one with id 3 or lower, hides the panel. The panel is turned on
    // again below because an earlier call may have hidden it.
    if (!next || current.LeagueId >= next->LeagueId) {
        if (panel) panel->SetActive(false);
        return;
    }
    if (panel) panel->SetActive(true);
    if (auto* name = _nextLeagueName.Get()) name->SetDynamicText(next->LeagueNameKey, "League");
}

// --- base dialog ---

void LeaderboardDialogBase::Inject(Platform::DI::Context& c) {
    // A service that cannot be resolved arrives as null. The dialog still opens then: Start leaves
    // the header images alone without the client data, and OpenLeagueInfo does nothing without the
    // data or the dialogs controller.
    Init(c.TryResolve<Foundation::Dialogs::IDialogsController>(),
         c.TryResolve<Foundation::InitData::ClientInitDataContainer>(),
         c.TryResolve<Foundation::Localization::ILocalizationContainer>(),
         c.TryResolve<Foundation::InitData::LeagueDataContainer>());
}

void LeaderboardDialogBase::Init(
    std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogs,
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> data,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> texts,
    std::shared_ptr<Foundation::InitData::LeagueDataContainer> leagues) {
    _dialogsController = std::move(dialogs);
    _dataContainer = std::move(data);
    _localizationContainer = std::move(texts);
    _leagueDataContainer = std::move(leagues);
}

// Puts the dialog in its resting state, with the bubble, the pinned row, the loading icon and the
// top arrow out of sight, and wires its controls. The listener ids are kept for OnDestroy; the
// info buttons are left to OnEnable and OnDisable.
void LeaderboardDialogBase::OnCreated() {
    if (auto* bubble = _bubbleButton.Get()) bubble->TryHide(0);
    if (auto* close = _closeButton.Get())
        _closeListener = close->OnClick().Add([this] { Close(); });
    SetLocalLeaderboardItemActive(false);
    HideLoading();
    if (auto* pinned = _localLeaderboardItem.Get())
        pinned->SetOnClickListener([this](Vector2) { OnLocalItemPressed(); });
    if (auto* top = _topArrowButton.Get())
        _topListener = top->OnClick().Add([this] {
            if (auto* bubble = _bubbleButton.Get()) bubble->TryHide(0);
            // The listeners hear of the tap first, and then vertical scrolling is turned on again,
            // which OnFakeDataAddedToLeaderboard turns off. After that the arrows swap: the top
            // one fades out and the down one fades in.
            if (TopButtonClicked.HasListeners()) TopButtonClicked.Raise();
            if (auto* list = _scroller.Get()) list->SetVerticalScrolling(true);
            FadeOutTopArrowButton(false);
            Platform::Log::Debug("down butt fade in from top button");
            if (auto* down = _downArrowButton.Get()) down->FadeIn(_buttonsFadeDuration, {});
        });
    if (auto* down = _downArrowButton.Get())
        _downListener = down->OnClick().Add([this] {
            if (auto* bubble = _bubbleButton.Get()) bubble->TryHide(0);
            if (DownButtonClicked.HasListeners()) DownButtonClicked.Raise();
            FadeOutDownArrowButton(false);
            if (auto* top = _topArrowButton.Get()) top->FadeIn(_buttonsFadeDuration, {});
        });
    FadeOutTopArrowButton(true);
    if (auto* list = _scroller.Get()) {
        _scrollingListener = list->OnScrollingChanged().Add(
            [this](bool scrolling) { OnScrollingChanged(scrolling); });
        _scrolledListener = list->OnScrolled().Add([this](float) {
            // Runs at each scroll step. Without an index the local player has no row in the list,
            // so the pinned row stays as SetupLocalLeaderboardItem left it.
            if (_localPlayerIndex)
                CheckInTopUsersLocalLeaderboardItemActivity(*_localPlayerIndex, false);
        });
    }
}

// The header artwork follows the local user's league. Without the client data the images stay as
// they were built.
void LeaderboardDialogBase::Start() {
    if (!_dataContainer) return;
    const auto header = Look::LeagueHeader(_dataContainer->LocalUserLeagueData());
    for (auto& ref : headerImages)
        if (auto* image = ref.Get()) image->SetSprite(header);
}

// These handlers last only while the dialog is enabled. OnDisable takes them off, so enabling it
// again does not leave two handlers that would open the league dialog twice for one tap.
void LeaderboardDialogBase::OnEnable() {
    if (auto* b = _infoButton.Get()) _infoListener = b->OnClick().Add([this] { OpenLeagueInfo(); });
    if (auto* b = openLeagueInfoBtn.Get())
        _openInfoListener = b->OnClick().Add([this] { OpenLeagueInfo(); });
}

void LeaderboardDialogBase::OnDisable() {
    if (auto* b = _infoButton.Get()) b->OnClick().Remove(_infoListener);
    if (auto* b = openLeagueInfoBtn.Get()) b->OnClick().Remove(_openInfoListener);
    _infoListener = _openInfoListener = 0;
}

void LeaderboardDialogBase::OnDestroy() {
    if (auto* close = _closeButton.Get()) close->OnClick().Remove(_closeListener);
    if (auto* top = _topArrowButton.Get()) top->OnClick().Remove(_topListener);
    if (auto* down = _downArrowButton.Get()) down->OnClick().Remove(_downListener);
    if (auto* list = _scroller.Get()) {
        list->OnScrollingChanged().Remove(_scrollingListener);
        list->OnScrolled().Remove(_scrolledListener);
        // The list holds its source as a plain pointer, so it is cleared here and the list cannot
        // ask a source that is already gone.
        list->SetDataSource(nullptr);
    }
    if (auto* icon = _loadingIcon.Get(); icon && icon->GetNode().ActiveSelf()) icon->StopRotation();
}

void LeaderboardDialogBase::OpenLeagueInfo() {
    if (!_dialogsController || !_dataContainer) return;
    // The dialog model takes a shared pointer. When no container was resolved, the aliasing
    // constructor wraps the table inside the client data with an empty owner: nothing is counted
    // or deleted, so the pointer is good only as long as the client data lives.
    std::shared_ptr<Foundation::InitData::LeagueDataContainer> leagues = _leagueDataContainer;
    if (!leagues) // the data's own table, not owned here
        leagues = std::shared_ptr<Foundation::InitData::LeagueDataContainer>(
            std::shared_ptr<void>(), &_dataContainer->GetLeagueDataContainer());
    const auto& yours = _dataContainer->LocalUserLeagueData();
    std::optional<LeagueData> next;
    // The found league is copied, so the model does not depend on the table's memory; when none is
    // found, next stays empty.
    if (auto* found = _dataContainer->GetLeagueDataContainer().FindNextLeague(yours)) next = *found;
    _dialogsController->ShowDialog(
        std::make_shared<LeagueInfoDialogModel>(yours, next, _localizationContainer, leagues),
        false);
}

// The rotation is started without waiting for it and goes on until HideLoading stops it.
void LeaderboardDialogBase::ShowLoading() {
    if (auto* icon = _loadingIcon.Get()) Platform::Async::Forget(icon->StartRotation());
}

void LeaderboardDialogBase::HideLoading() {
    if (auto* icon = _loadingIcon.Get()) icon->StopRotation();
}

bool LeaderboardDialogBase::IsLoading() const {
    auto* icon = _loadingIcon.Get();
    return icon && icon->IsLoading();
}

void LeaderboardDialogBase::SetDataSource(Platform::UI::IRecyclingListDataSource* source) {
    if (auto* list = _scroller.Get()) list->SetDataSource(source);
}

// Fills the pinned row and decides when it shows. A player outside the top users has no row in the
// list, so the pinned one stays on and the index is cleared, which keeps the scroll handler away
// from it. For a listed player the index is the rank less one, so rank 5 is data index 4; this
// relies on the list being in rank order from 1 without gaps.
void LeaderboardDialogBase::SetupLocalLeaderboardItem(const LeaderboardItemModel& model,
                                                      bool isInTopUsers) {
    if (auto* pinned = _localLeaderboardItem.Get()) pinned->Setup(model);
    // Reloaded before the check below, which looks for the local player's row among the list's
    // current views. A dialog that is not active in the scene skips the reload.
    if (GetNode().ActiveInHierarchy()) ReloadScrollerData();
    if (!isInTopUsers) {
        _localPlayerIndex.reset();
        SetLocalLeaderboardItemActive(true);
        return;
    }
    _localPlayerIndex = model.Rank - 1;
    CheckInTopUsersLocalLeaderboardItemActivity(*_localPlayerIndex, true);
}

// Shows the pinned row while the player's own row is still below the visible part of the list. A
// recycling list has views only for the rows around the viewport, so a lookup can find none; while
// scrolling, the pinned row then stays as it is, and on the first check, with checkOnAwake, it is
// shown.
void LeaderboardDialogBase::CheckInTopUsersLocalLeaderboardItemActivity(int localPlayerIndex,
                                                                        bool checkOnAwake) {
    auto* list = _scroller.Get();
    auto* row = list ? list->ViewForDataIndex(localPlayerIndex) : nullptr;
    if (!row) {
        if (checkOnAwake) SetLocalLeaderboardItemActive(true);
        return;
    }
    // Shown while the own row's bottom is below the viewport's bottom.
    const float rowBottom = row->Transform().WorldRect().yMin();
    const float viewportBottom = list->GetNode().Transform().WorldRect().yMin();
    // The half unit keeps a tiny difference from turning the pinned row on: with the viewport's
    // bottom at 100, a row bottom at 99.7 counts as inside and one at 99 as below. A row that went
    // out at the top has its bottom above that line, so the pinned row stays hidden.
    SetLocalLeaderboardItemActive(rowBottom < viewportBottom - 0.5f);
}

void LeaderboardDialogBase::ReloadScrollerData() {
    if (auto* list = _scroller.Get()) list->ReloadData(0);
}

// Moves the list to a data index, which is a rank less one; fastFakeScroll only picks the
// duration. Without a list it returns at once and onComplete is not called, so a caller cannot
// count on it in that case.
void LeaderboardDialogBase::AnimateScrollerToIndex(int index, bool fastFakeScroll,
                                                   std::function<void()> onComplete) {
    auto* list = _scroller.Get();
    if (!list) return;
    list->JumpToDataIndex(index, fastFakeScroll ? _fakeScrollDuration : _autoScrollDuration,
                          _tweenType, std::move(onComplete));
}

void LeaderboardDialogBase::SetLocalLeaderboardItemActive(bool active) {
    if (auto* pinned = _localLeaderboardItem.Get()) pinned->GetNode().SetActive(active);
}

bool LeaderboardDialogBase::IsLocalLeaderboardItemActive() const {
    auto* pinned = _localLeaderboardItem.Get();
    return pinned && pinned->GetNode().ActiveSelf();
}

// The last 10 units count as the end: with a scroll size of 1000, positions from 990 on. A list
// with nothing to scroll is at its end from the start, and so is an absent list.
bool LeaderboardDialogBase::HasScrollerReachedToEnd() const {
    auto* list = _scroller.Get();
    return !list || list->ScrollSize() <= list->ScrollPosition() + 10;
}

// An immediate fade still takes 0.001 seconds and goes through the same tween, so it also kills a
// fade that is running and ends at the same alpha.
void LeaderboardDialogBase::FadeOutDownArrowButton(bool immediately) {
    if (auto* down = _downArrowButton.Get())
        down->FadeOut(immediately ? 0.001f : _autoScrollDuration, {});
}

void LeaderboardDialogBase::FadeOutTopArrowButton(bool immediately) {
    if (auto* top = _topArrowButton.Get())
        top->FadeOut(immediately ? 0.001f : _autoScrollDuration, {});
}

// Holds the list at the added rows: vertical scrolling goes off and the pinned row hides. The top
// arrow has to fade in here, because its click handler is what turns scrolling on again.
void LeaderboardDialogBase::OnFakeDataAddedToLeaderboard() {
    Platform::Log::Debug("adding fake data to leaderboard");
    if (auto* top = _topArrowButton.Get()) top->FadeIn(_buttonsFadeDuration, {});
    FadeOutDownArrowButton(false);
    if (auto* list = _scroller.Get()) list->SetVerticalScrolling(false);
    SetLocalLeaderboardItemActive(false);
}

bool LeaderboardDialogBase::TryHidingBubbleButtonWithAnimation() {
    auto* bubble = _bubbleButton.Get();
    return bubble && bubble->TryHide(_bubbleButtonScaleDuration);
}

// Opens the bubble on a row, as the row's last child so that it is drawn over the other parts. The
// tap's position gives the x, and the y is then moved to the row's middle. SetPosition must come
// first, because the next call reads the local x that it produced.
void LeaderboardDialogBase::ShowBubbleButton(const std::string& text, Node& parent,
                                             Vector2 position, const std::string& userId) {
    auto* bubble = _bubbleButton.Get();
    if (!bubble) return;
    auto& node = bubble->GetNode();
    node.SetParent(&parent, false);
    node.SetAsLastSibling();
    node.Transform().SetPosition(position);
    // Across the row's middle: a row of the list hangs from its top edge.
    node.Transform().SetLocalPosition(
        {node.Transform().LocalPosition().x, parent.Transform().LocalRect().Center().y});
    Platform::Log::Debug("Show Bubble Button");
    // The action keeps a ComponentRef and not a plain pointer, so a tap after the dialog is gone
    // finds null and does nothing. The id is captured by value, since userId refers to a string of
    // the caller.
    Platform::Scene::ComponentRef<LeaderboardDialogBase> self(this);
    bubble->Show(
        text,
        [self, userId] {
            // Closing the bubble drops this very action: what it needs is copied first.
            const auto ref = self;
            const std::string id = userId;
            auto* dialog = ref.Get();
            if (!dialog) return;
            Platform::Log::Debug("Show User Mini-Profile For {}", id);
            if (auto* b = dialog->_bubbleButton.Get())
                b->TryHide(dialog->_bubbleButtonScaleDuration);
            if (dialog->UserMiniProfileRequested.HasListeners())
                dialog->UserMiniProfileRequested.Raise(id);
        },
        _bubbleButtonScaleDuration);
}

// The bubble sits on a row, so it hides once the list moves; the arrows are settled when the list
// stops. Within 10 units of the top the top arrow fades out, within 10 units of the end the down
// arrow does, and in between both fade in. A list with nothing to scroll ends up with neither.
void LeaderboardDialogBase::OnScrollingChanged(bool scrolling) {
    if (scrolling) {
        TryHidingBubbleButtonWithAnimation();
        return;
    }
    auto* list = _scroller.Get();
    if (auto* top = _topArrowButton.Get()) {
        if (list && list->ScrollPosition() <= 10)
            top->FadeOut(_autoScrollDuration, {});
        else
            top->FadeIn(_buttonsFadeDuration, {});
    }
    if (auto* down = _downArrowButton.Get()) {
        if (HasScrollerReachedToEnd())
            down->FadeOut(_autoScrollDuration, {});
        else
            down->FadeIn(_buttonsFadeDuration, {});
    }
}

void LeaderboardDialogBase::OnLocalItemPressed() {
    // A tap that closes an open bubble does nothing else: when TryHide reports true, neither the
    // arrow nor the event follows.
    if (auto* bubble = _bubbleButton.Get(); bubble && bubble->TryHide(0)) return;
    if (auto* top = _topArrowButton.Get()) top->FadeIn(_buttonsFadeDuration, {});
    if (LocalLeaderboardItemClicked.HasListeners()) LocalLeaderboardItemClicked.Raise();
}

// Builds under a card what both dialogs share, and returns the card so that the caller can add its
// title and header. The dialog component must exist already, since the parts are bound to it as
// they are made. listTop is the distance from the card's top to the list: 200 for the plain
// dialog, and 420 where the league header needs the room.
Node& LeaderboardDialogBase::BuildBase(Node& root, LeaderboardDialogBase& dialog, float listTop) {
    // Wide enough for the rows and, beside them, the two arrows.
    Node& safeArea = Look::Card(root, {1040, 1740});
    // The league's header artwork behind the top of the card.
    Node& banner = safeArea.CreateChild("Header");
    Look::PlaceTopWide(banner, 16, listTop - 36, 16);
    auto& bannerImage = banner.AddComponent<Platform::UI::Image>();
    bannerImage.SetType(Platform::UI::ImageType::Simple);
    bannerImage.SetColor(Color(1, 1, 1, 0.55f));
    bannerImage.SetRaycastTarget(false);
    dialog.headerImages.emplace_back(&bannerImage);

    const float rowWidth = 866;
    const float margin = 24;
    Node& viewport = safeArea.CreateChild("List");
    auto& vt = viewport.Transform();
    vt.SetAnchors({0, 0}, {0, 1});
    vt.SetPivot({0, 1});
    // The list stretches with the card, from 210 above its bottom, which leaves room for the
    // pinned row, to listTop below its top: 1740 - 210 - 200 = 1330 high in the plain dialog.
    // Across it spans 24 to 890, which leaves 150 of the card's 1040 for the arrows.
    vt.SetOffsetMin({margin, 210});
    vt.SetOffsetMax({margin + rowWidth, -listTop});
    viewport.AddComponent<Platform::UI::Image>().SetColor(Color(0, 0, 0, 0.01f));
    viewport.AddComponent<Platform::UI::Mask>().SetShowMaskGraphic(false);
    Node& content = viewport.CreateChild("Content");
    auto& ct = content.Transform();
    // The content hangs from the viewport's top edge with its pivot there, so added height grows
    // downward and the first row stays at the top.
    ct.SetAnchors({0, 1}, {1, 1});
    ct.SetPivot({0.5f, 1});
    ct.SetSizeDelta({0, 0});
    auto& list = viewport.AddComponent<Platform::UI::RecyclingList>();
    list.SetContent(&content);
    list.SetSpacing(10);
    dialog._scroller = &list;
    // The one template gives the list's rows and the pinned row the same width and look. It has to
    // be set before the pinned row is instantiated from it.
    dialog._leaderboardItemPrefab = LeaderboardItem::MakeTemplate(rowWidth);

    // The local player's row pinned under the list.
    Node& pinned =
        Platform::Scene::Instantiate(dialog._leaderboardItemPrefab, safeArea, "LocalItem");
    auto& pt = pinned.Transform();
    pt.SetAnchors({0, 0}, {0, 0});
    pt.SetPivot({0, 0});
    // The same margin as the list's, so the pinned row lines up with the rows above it.
    pt.SetAnchoredPosition({margin, 40});
    dialog._localLeaderboardItem = pinned.GetComponent<LeaderboardItem>();
    // A row mirrors its own children; the pinned one also takes its place under the list.
    if (auto* mirror = pinned.GetComponent<Foundation::Localization::LanguageBaseRect>())
        mirror->symmetryBaseTransform = true;

    auto arrow = [&](const char* name, float rotation, bool atTop) -> LeaderboardArrowButton& {
        auto& button =
            Look::IconButton(safeArea, name, "back", Look::ButtonHeight, Look::Colors::Slate);
        auto& t = button.GetNode().Transform();
        t.SetAnchors({1, atTop ? 1.0f : 0.0f}, {1, atTop ? 1.0f : 0.0f});
        t.SetPivot({1, atTop ? 1.0f : 0.0f});
        // The arrows stand beside the list, a little inside its ends: the top one 10 below the
        // upper edge, the down one at 220 against the list's lower edge at 210.
        t.SetAnchoredPosition({-margin, atTop ? -(listTop + 10) : 220});
        // Both arrows use the same icon. Only the button's first child is turned, by -90 or 90, so
        // the button's own anchors and offsets are not affected.
        button.GetNode().Child(0).Transform().SetLocalRotationZ(rotation);
        auto& group = button.GetNode().AddComponent<Platform::UI::CanvasGroup>();
        auto& view = button.GetNode().AddComponent<LeaderboardArrowButton>();
        view._button = &button;
        view._canvasGroup = &group;
        return view;
    };
    dialog._topArrowButton = &arrow("TopArrow", -90, true);
    dialog._downArrowButton = &arrow("DownArrow", 90, false);

    dialog._loadingIcon = &Look::Spinner(viewport, "LoadingIcon", 120, Look::Colors::Title);

    // The "Show profile" bubble, placed on a tapped row when it opens.
    Node& bubbleRoot = safeArea.CreateChild("Bubble");
    // The root starts with no height and the body stretches over it, so the body follows the
    // root's size; _openedSizeHeight below holds the height for the open bubble.
    bubbleRoot.Transform().SetSizeDelta({320, 0});
    Node& bubble = bubbleRoot.CreateChild("Body");
    bubble.Transform().Stretch();
    auto& bubbleBack = Look::Panel(bubble, Look::Colors::Title, 30);
    auto& bubbleClick = bubble.AddComponent<Platform::UI::Button>();
    bubbleClick.SetTargetGraphic(&bubbleBack);
    Node& bubbleText = bubble.CreateChild("Text");
    bubbleText.Transform().Stretch();
    auto& bubbleLabel = bubbleText.AddComponent<Platform::UI::Text>();
    bubbleLabel.SetFontSize(Look::Sizes::Body);
    bubbleLabel.SetAutoSize(true, Look::Sizes::Smallest);
    bubbleLabel.SetStyle(Platform::UI::FontStyle::Bold);
    bubbleLabel.SetColor(Look::Colors::Card);
    bubbleLabel.SetAlignment(HorizontalAlignment::Center);
    bubbleLabel.SetRaycastTarget(false);
    // The words are a term of the language of the moment (the dialog is built at each opening).
    const auto terms = RtlTmpLocalizer::Container();
    bubbleLabel.SetRightToLeft(terms && terms->IsRtl());
    auto& bubbleButton = bubbleRoot.AddComponent<Foundation::Rewards::BubbleButton>();
    bubbleButton.bubble = bubble;
    bubbleButton._text = &bubbleLabel;
    bubbleButton._openedSizeHeight = Look::ButtonHeight;
    // The reference gives null once the bubble is destroyed, so a late click does nothing.
    bubbleClick.OnClick().Add([ref = Platform::Scene::ComponentRef(bubbleButton)] {
        if (auto* b = ref.Get()) b->Click();
    });
    dialog._bubbleButton = &bubbleButton;

    auto& info =
        Look::IconButton(safeArea, "InfoButton", "info", Look::ButtonHeight, Look::Colors::Slate);
    auto& it = info.GetNode().Transform();
    it.SetAnchors({0, 1}, {0, 1});
    it.SetAnchoredPosition({76, -76});
    dialog._infoButton = &info;
    dialog._closeButton = &Look::CloseButton(safeArea);
    return safeArea;
}

Platform::Scene::Template LeaderboardDialog::MakeTemplate() {
    return [](Node& root) {
        auto& dialog = root.AddComponent<LeaderboardDialog>();
        Node& safeArea = BuildBase(root, dialog, 200);
        Look::Title(safeArea, "LeaderboardTitle", "Leaderboard");
    };
}

// Expects a model that is not null, because the header is filled from it right away. An empty
// NextLeagueData hides the header's panel for the next league.
void LeagueLeaderboardDialog::Initialize(std::shared_ptr<LeagueLeaderboardDialogModel> model) {
    _burgerDialogModel = std::move(model);
    if (auto* header = _header.Get())
        header->Setup(_burgerDialogModel->YourLeagueData, _burgerDialogModel->NextLeagueData);
}

// Adds the league header between the title and the list. The league's picture is a button as well,
// bound to openLeagueInfoBtn, so a tap on it opens the same league dialog as the info button.
Platform::Scene::Template LeagueLeaderboardDialog::MakeTemplate() {
    return [](Node& root) {
        auto& dialog = root.AddComponent<LeagueLeaderboardDialog>();
        Node& safeArea = BuildBase(root, dialog, 420);
        Look::Title(safeArea, "LeagueLeaderboardTitle", "League leaderboard");
        Node& headerNode = safeArea.CreateChild("LeagueHeader");
        Look::PlaceTopWide(headerNode, 160, 230, 60);
        Node& image = headerNode.CreateChild("LeagueImage");
        auto& imt = image.Transform();
        imt.SetAnchors({0, 0.5f}, {0, 0.5f});
        imt.SetPivot({0, 0.5f});
        imt.SetAnchoredPosition({10, 0});
        imt.SetSizeDelta({200, 200});
        auto& leagueImage = image.AddComponent<Platform::UI::Image>();
        leagueImage.SetPreserveAspect(true);
        auto& imageButton = image.AddComponent<Platform::UI::Button>();
        imageButton.SetTargetGraphic(&leagueImage);
        // The header's lines right of the league's picture, `y` down from the top, `h` tall.
        auto line = [&](const char* name, float y, float h) -> Node& {
            Node& node = headerNode.CreateChild(name);
            auto& t = node.Transform();
            t.SetAnchors({0, 1}, {1, 1});
            t.SetPivot({0.5f, 1});
            // Turns y and h into offsets from the top edge: the trophy range, with y 84 and h 56,
            // spans -84 to -140. The three lines take 10 to 80, 84 to 140 and 150 to 220, so they
            // do not overlap. The left offset of 240 clears the picture, which ends at 210.
            t.SetOffsetMin({240, -y - h});
            t.SetOffsetMax({-10, -y});
            return node;
        };
        auto text = [&](const char* name, float y, float h, float size, Color color,
                        bool bold) -> RtlTmpLocalizer& {
            // A size below Smallest is raised to it, so the sizes passed in are lower limits'
            // subjects and not exact promises.
            return Look::Label(line(name, y, h), {.size = std::max(size, Look::Sizes::Smallest),
                                                  .color = color,
                                                  .bold = bold,
                                                  .align = HorizontalAlignment::Left,
                                                  .digits = true});
        };
        auto& name = text("LeagueName", 10, 70, 52, Look::Colors::Title, true);
        auto& range = text("TrophyRange", 84, 56, 36, Color::White(), false);
        Node& next = line("NextLeague", 150, 70);
        Look::Panel(next, Look::Colors::Field, 22);
        auto nextRow = Look::CaptionAndValue(next, "NextLeague", "Next league:", "Name",
                                             HorizontalAlignment::Right, true);
        // Caption and value get one half of the panel each, with 20 of space at the outer ends, so
        // a long league name does not run under the caption's half.
        Look::Inset(nextRow.caption, {0, 0}, {0.5f, 1}, {20, 0}, {0, 0});
        Look::Inset(nextRow.value, {0.5f, 0}, {1, 1}, {0, 0}, {-20, 0});
        auto& nextText = nextRow.valueText;
        auto& header = headerNode.AddComponent<LeagueLeaderboardHeader>();
        header._leagueImage = &leagueImage;
        header._leagueName = &name;
        header._leagueTrophiesRangeText = &range;
        header._nextLeaguePanel = next;
        header._nextLeagueName = &nextText;
        dialog._header = &header;
        dialog.openLeagueInfoBtn = &imageButton;
    };
}

} // namespace Scenes::MainMenu::Leaderboard
