/*
 * Fills the profile page from the user's data and switches pages when a tab is clicked. A click
 * climbs from the toggle through ProfileTab, ProfileTabSelector and ProfileTabsPresenter to
 * ProfileDialogPresenter, which tells the dialog which page to show, while the selector animates
 * the tabs on its own. ShowProfileDialog is the way in: it makes the model, shows the dialog and
 * then hands its views to the other presenters. Views are held through refs that can come back
 * empty, so they are checked before use.
 */
#include "menudialogs/profile/ProfileDialog.hpp"

#include <algorithm>

#include "menudialogs/profile/ProfileLook.hpp"
#include "platform/core/Errors.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/tween/Tweens.hpp"

namespace Dialogs::Concretes::Profile {

using namespace Platform::Render;
using Platform::Scene::Node;

// --- tabs ---

void ProfileTab::Awake() {
    // The toggle ref has to be filled before this runs. An empty one is passed over without an
    // error, and the tab would then never report a click.
    if (auto* toggle = _toggle.Get())
        _toggleListener = toggle->OnValueChanged().Add([this](bool on) { OnToggleClicked(on); });
}

void ProfileTab::OnDestroy() {
    if (auto* toggle = _toggle.Get()) toggle->OnValueChanged().Remove(_toggleListener);
}

// A toggle also reports being switched off, as when its group moves the choice to the other tab.
// Dropping the off case leaves one ToggleClicked for a change of tab instead of two.
void ProfileTab::OnToggleClicked(bool isOn) {
    if (isOn && ToggleClicked.HasListeners()) ToggleClicked.Raise(_tabType);
}

// Animates the layout element's minimum size, not the rectangle itself, because the row's layout
// group sets the tab's size from the element. Returns null without an element, so the caller must
// check before joining it to a sequence.
Platform::Tween::TweenPtr ProfileTab::AnimateRectSize(Vector2 size) {
    auto* element = _layoutElement.Get();
    if (!element) return nullptr;
    Platform::Scene::ComponentRef<Platform::UI::LayoutElement> ref(element);
    // Both lambdas hold the ref, not the raw pointer, and look the element up again at each call,
    // since the tab may be destroyed during the 0.2 seconds. The getter gives the tween the
    // current size to start from.
    auto tween = Platform::Tween::Tweens::To<Vector2>(
        [ref] {
            auto* e = ref.Get();
            return e ? Vector2{e->MinWidth(), e->MinHeight()} : Vector2{};
        },
        [ref](const Vector2& v) {
            if (auto* e = ref.Get()) {
                e->SetMinWidth(v.x);
                e->SetMinHeight(v.y);
            }
        },
        size, 0.2f);
    // Ties the tween to the element's lifetime through a weak pointer, which does not keep the
    // element alive.
    tween->SetLink(std::weak_ptr<const void>(element->weak_from_this()));
    return tween;
}

Platform::Tween::TweenPtr ProfileTab::AnimateTextAlpha(float alpha) {
    auto* graphic = _textGraphic.Get();
    if (!graphic) return nullptr;
    return Platform::Tween::DOFade(*graphic, alpha, 0.2f);
}

// Changes the look of the toggle without raising OnValueChanged, so no ToggleClicked follows and
// no page is switched.
void ProfileTab::SetToggleOnWithoutNotify(bool on) {
    if (auto* toggle = _toggle.Get()) toggle->SetIsOnWithoutNotify(on);
}

// Listens to the tabs present in the list at this moment; a tab added later would not be heard.
// The ids are kept beside their tabs because Remove needs both.
void ProfileTabSelector::Awake() {
    for (auto& ref : _ProfileTabs)
        if (auto* tab = ref.Get())
            _listeners.emplace_back(
                tab, tab->ToggleClicked.Add([this](ProfileTabType t) { PageToggleClicked(t); }));
}

// The tab listeners capture this selector's raw pointer, so they must go before it does. The
// running sequence is stopped too, as nobody is left to replace it.
void ProfileTabSelector::OnDestroy() {
    for (auto& [tab, id] : _listeners)
        if (auto* t = tab.Get()) t->ToggleClicked.Remove(id);
    _listeners.clear();
    if (_toggleSequence) _toggleSequence->Kill();
}

// Listeners hear of the click first, so the page is already switched when the tab animation is set
// up.
void ProfileTabSelector::PageToggleClicked(ProfileTabType type) {
    if (TabClicked.HasListeners()) TabClicked.Raise(type);
    ResetPageSelectorToggles(type);
}

void ProfileTabSelector::ResetPageSelectorToggles(ProfileTabType selected) {
    // Stops the animation of the previous click first. Otherwise two sequences would write
    // different sizes and alphas to the same tabs when the user clicks quickly.
    if (_toggleSequence) _toggleSequence->Kill();
    _toggleSequence = Platform::Tween::Sequence::Create();
    for (auto& ref : _ProfileTabs) {
        auto* tab = ref.Get();
        if (!tab) continue;
        // With the default sizes, choosing Vitrin takes its tab to 330 x 130 at full text alpha
        // and the Profile tab to 280 x 120 at alpha 0.2. The joined tweens run side by side.
        const bool on = tab->GetTabType() == selected;
        if (auto size = tab->AnimateRectSize(on ? _selectedSize : _deselectedSize))
            _toggleSequence->Join(size);
        if (auto fade = tab->AnimateTextAlpha(on ? 1.0f : 0.2f)) _toggleSequence->Join(fade);
    }
}

// Moves the selection on the tabs alone: TabClicked is not raised, so the caller has to show the
// matching page itself. A type without a tab throws from GetTabToggle before anything has changed.
void ProfileTabSelector::SelectPageWithoutNotify(ProfileTabType type) {
    GetTabToggle(type).SetToggleOnWithoutNotify(true);
    ResetPageSelectorToggles(type);
}

ProfileTab& ProfileTabSelector::GetTabToggle(ProfileTabType type) const {
    for (const auto& ref : _ProfileTabs)
        if (auto* tab = ref.Get(); tab && tab->GetTabType() == type) return *tab;
    throw Platform::Core::ArgumentOutOfRange("type");
}

// The selector may already be gone along with its dialog, hence the check. If it still lives, its
// event must not keep a callback into this presenter.
ProfileTabsPresenter::~ProfileTabsPresenter() {
    if (auto* selector = _profileTabSelector.Get()) selector->TabClicked.Remove(_tabListener);
}

// Called once per opened dialog. The old selector, if it still exists, is released first so that
// it can no longer drive the page of the new dialog.
void ProfileTabsPresenter::SetTabSelector(ProfileTabSelector& selector) {
    if (auto* old = _profileTabSelector.Get()) old->TabClicked.Remove(_tabListener);
    _profileTabSelector = &selector;
    _tabListener =
        selector.TabClicked.Add([this](ProfileTabType t) { ProfileTabSelectorOnTabClicked(t); });
    // Every dialog begins on the profile page, whatever tab was active in the last one. The event
    // is raised at once, inside this call, so its listeners must be ready to open a page by now.
    _activeTabType = ProfileTabType::Profile;
    if (TabSelected.HasListeners()) TabSelected.Raise(ProfileTabType::Profile);
}

void ProfileTabsPresenter::ProfileTabSelectorOnTabClicked(ProfileTabType type) {
    _activeTabType = type;
    if (TabSelected.HasListeners()) TabSelected.Raise(type);
}

// --- the profile page ---

void UserProfilePanel::SetWinCount(int32_t count) {
    // Like the setters below, this passes the value to a child view and silently drops it when
    // that view is missing.
    if (auto* a = _achievements.Get()) a->SetWinCount(count);
}
void UserProfilePanel::SetLoseCount(int32_t count) {
    if (auto* a = _achievements.Get()) a->SetLoseCount(count);
}
void UserProfilePanel::SetTrophyCount(int32_t count) {
    if (auto* a = _achievements.Get()) a->SetTrophyCount(count);
}
void UserProfilePanel::SetLeagueText(const std::string& name,
                                     std::shared_ptr<Platform::Render::Sprite> icon) {
    if (auto* a = _achievements.Get()) a->SetUpLeague(name, std::move(icon));
}
void UserProfilePanel::SetAvatarSprite(int32_t avatarId) {
    if (auto* bar = _profileDialogUserBar.Get()) bar->SetAvatarSprite(avatarId);
}
void UserProfilePanel::SetUsername(const std::string& name) {
    if (auto* bar = _profileDialogUserBar.Get()) bar->SetUsername(name);
}
void UserProfilePanel::SetRemainingUsernameChangeTimes(int32_t remaining) {
    if (auto* bar = _profileDialogUserBar.Get()) bar->SetRemainingUsernameChangeTimes(remaining);
}
void UserProfilePanel::SetCellphoneRecoveryPanelActive(bool active) {
    if (auto* panel = _profileConnectionPanel.Get()) panel->SetCellphoneRecoveryPanelActive(active);
}

// --- the dialog ---

void ProfileDialog::Inject(Platform::DI::Context& c) {
    // TryResolve lets the dialog be built where some of these services are not registered;
    // OnCreated has a way on for each one that is null.
    Init(c.TryResolve<Foundation::InitData::ClientInitDataContainer>(),
         c.TryResolve<Foundation::InitData::LeagueDataContainer>(),
         c.TryResolve<Foundation::Localization::ILocalizationContainer>());
}

void ProfileDialog::Init(std::shared_ptr<Foundation::InitData::ClientInitDataContainer> data,
                         std::shared_ptr<Foundation::InitData::LeagueDataContainer> leagues,
                         std::shared_ptr<Foundation::Localization::ILocalizationContainer> texts) {
    _dataContainer = std::move(data);
    _leagueDataContainer = std::move(leagues);
    _localizationContainer = std::move(texts);
}

// Fills the achievements from the user's data and follows later changes of avatar, name and
// remaining name changes. The starting values of those three are not set here: they travel in the
// model that the presenter gives to the user bar's presenter.
void ProfileDialog::OnCreated() {
    if (auto* close = _closeButton.Get())
        _closeListener = close->OnClick().Add([this] { Close(); });
    // Without the data container the dialog can still be closed, because the close button is wired
    // up before this check.
    if (!_dataContainer) return;
    // Subscribed before the user is checked, so later changes reach the page even when there is no
    // user record yet.
    _avatarListener = _dataContainer->UserAvatarChanged.Subscribe([this](int32_t id) {
        if (auto* page = _profilePage.Get()) page->SetAvatarSprite(id);
    });
    _nameListener = _dataContainer->UsernameChanged.Subscribe([this](const std::string& name) {
        if (auto* page = _profilePage.Get()) page->SetUsername(name);
    });
    _changesListener = _dataContainer->RemainingUsernameChangeTimesChanged.Subscribe([this](int32_t n) {
        if (auto* page = _profilePage.Get()) page->SetRemainingUsernameChangeTimes(n);
    });
    auto* page = _profilePage.Get();
    const auto& user = _dataContainer->User();
    if (!page || !user) return;
    page->SetWinCount(user->wins);
    page->SetLoseCount(user->loses);
    page->SetTrophyCount(user->trophy.value_or(0));
    // Falls back to the league container held by the client data when none was injected.
    auto& leagues =
        _leagueDataContainer ? *_leagueDataContainer : _dataContainer->GetLeagueDataContainer();
    // A user without trophy level information is shown the default league.
    const auto& league = user->UserTrophyLevelInfo
                             ? leagues.GetDataById(user->UserTrophyLevelInfo->LevelId)
                             : leagues.GetDefaultLeagueData();
    // The literal is the English text handed along with the key, and the whole name when there is
    // no localization container.
    const std::string name =
        _localizationContainer
            ? _localizationContainer->GetLocalizedText(league.LeagueNameKey, "League")
            : "League";
    page->SetLeagueText(name, Look::LeagueEmblem(league));
}

void ProfileDialog::OnDestroy() {
    if (auto* close = _closeButton.Get()) close->OnClick().Remove(_closeListener);
}

// Sets both pages from the one type, so showing one always hides the other.
void ProfileDialog::OpenPage(ProfileTabType type) {
    if (auto* page = _profilePage.Get()) page->GetNode().SetActive(type == ProfileTabType::Profile);
    if (auto* vitrin = _vitrinPage.Get()) vitrin->SetActive(type == ProfileTabType::Vitrin);
}

ProfileDialogUserBar* ProfileDialog::GetUserBar() const {
    auto* page = _profilePage.Get();
    return page ? page->GetUserBar() : nullptr;
}

ProfileConnectionPanel* ProfileDialog::GetConnectionPanel() const {
    auto* page = _profilePage.Get();
    return page ? page->GetConnectionPanel() : nullptr;
}

void ProfileDialog::SetCellphoneRecoveryPanelActive(bool active) {
    if (auto* page = _profilePage.Get()) page->SetCellphoneRecoveryPanelActive(active);
}

Platform::Scene::Template ProfileDialog::MakeTemplate() {
    return [](Node& root) {
        Node& safeArea = Look::Card(root, {960, 1580});
        // The tabs, side by side, centred at the top.
        Node& tabs = safeArea.CreateChild("Tabs");
        // The row is wide enough for a selected tab beside a deselected one: 330 + 20 + 280 = 630
        // of 680, and 130 of 140 in height. Larger tab sizes in the selector need a larger row
        // here.
        Look::PlaceTop(tabs, 40, {680, 140});
        auto& row = tabs.AddComponent<Platform::UI::HorizontalLayoutGroup>();
        row.SetSpacing(20);
        row.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
        row.SetChildControl(true, true);
        row.SetChildForceExpand(false, false);
        auto& selector = tabs.AddComponent<ProfileTabSelector>();
        auto makeTab = [&](const char* name, ProfileTabType type, const char* key,
                           const char* english) {
            Node& tab = tabs.CreateChild(name);
            auto& element = tab.AddComponent<Platform::UI::LayoutElement>();
            element.SetMinWidth(selector._deselectedSize.x);
            element.SetMinHeight(selector._deselectedSize.y);
            auto& back = Look::Panel(tab, Look::Colors::Field, 30);
            Node& on = tab.CreateChild("Selected");
            on.Transform().Stretch();
            // The green panel lies over the tab's background and takes no raycasts, so it does not
            // come between the pointer and the toggle's target graphic.
            Look::Panel(on, Look::Colors::Green, 30).SetRaycastTarget(false);
            auto& text = Look::Caption(tab, "Label", Color::White(), key, english);
            auto& toggle = tab.AddComponent<Platform::UI::Toggle>();
            toggle.SetTargetGraphic(&back);
            toggle.SetGraphic(&on);
            auto& view = tab.AddComponent<ProfileTab>();
            view._tabType = type;
            view._toggle = &toggle;
            view._layoutElement = &element;
            view._textGraphic = &text.Widget();
            selector._ProfileTabs.emplace_back(&view);
            return &toggle;
        };
        auto* profileToggle =
            makeTab("ProfileTab", ProfileTabType::Profile, "ProfileTab", "Profile");
        auto* vitrinToggle = makeTab("VitrinTab", ProfileTabType::Vitrin, "VitrinTab", "Showcase");
        // The group is attached after both toggles exist, and the first one is then switched on
        // silently, to agree with the page that is visible at the start.
        auto& group = tabs.AddComponent<Platform::UI::ToggleGroup>();
        profileToggle->SetGroup(&group);
        vitrinToggle->SetGroup(&group);
        profileToggle->SetIsOnWithoutNotify(true);

        Node& page = safeArea.CreateChild("ProfilePage");
        page.Transform().Stretch();
        // The three blocks are stacked by fixed offsets: 200 to 560, 590 to 920 and 930 to 1560,
        // inside the card's height of 1580. A taller block means moving those below it.
        auto& userBar = ProfileDialogUserBar::Build(page, 880);
        Look::PlaceTop(userBar.GetNode(), 200, {880, 360});
        auto& achievements = AchievementsView::Build(page, 880);
        Look::PlaceTop(achievements.GetNode(), 590, {880, 330});
        auto& connection = ProfileConnectionPanel::Build(page, 880);
        Look::PlaceTop(connection.GetNode(), 930, {880, 630});
        auto& panel = page.AddComponent<UserProfilePanel>();
        panel._profileDialogUserBar = &userBar;
        panel._achievements = &achievements;
        panel._profileConnectionPanel = &connection;

        Node& vitrin = safeArea.CreateChild("VitrinPage");
        vitrin.Transform().Stretch();
        Node& empty = Look::Note(vitrin, "Empty", Look::Colors::Muted, "VitrinEmpty",
                                 "Nothing in your showcase yet")
                          .GetNode();
        Look::PlaceTopWide(empty, 700, 200, 100);
        // Hidden from the start, so that the two pages do not overlap before a tab has been
        // selected.
        vitrin.SetActive(false);

        auto& close = Look::CloseButton(safeArea);
        auto& dialog = root.AddComponent<ProfileDialog>();
        dialog._tabSelector = &selector;
        dialog._profilePage = &panel;
        dialog._vitrinPage = vitrin;
        dialog._closeButton = &close;
    };
}

// --- presenter ---

ProfileDialogPresenter::ProfileDialogPresenter(
    ProfileServices services, std::shared_ptr<ProfileConnectionPanelPresenter> connectionPanel,
    std::shared_ptr<ProfileAvatarSelectBarPresenter> avatarSelectBar,
    std::shared_ptr<ProfileTabsPresenter> tabs,
    std::shared_ptr<SarvoGateway::IRegionDetection> regionDetection,
    std::shared_ptr<ProfileUserBarPresenter> userBar)
    : _services(std::move(services)), _profileConnectionPanelPresenter(std::move(connectionPanel)),
      _profileAvatarSelectBarPresenter(std::move(avatarSelectBar)),
      _profileTabsPresenter(std::move(tabs)), _regionDetection(std::move(regionDetection)),
      _profileUserBarPresenter(std::move(userBar)) {
    // Subscribed once, before any tab selector is attached.
    _tabListener = _profileTabsPresenter->TabSelected.Add(
        [this](ProfileTabType type) { ProfileTabsPresenterOnTabSelected(type); });
}

// The tabs presenter is shared and may live longer, and its listener holds a raw pointer to this
// object. The member is used unchecked, so it must not be null.
ProfileDialogPresenter::~ProfileDialogPresenter() {
    _profileTabsPresenter->TabSelected.Remove(_tabListener);
}

void ProfileDialogPresenter::ShowProfileDialog() {
    const auto& user = _services.data->User();
    if (!user) {
        _services.ShowSomethingWentWrong();
        return;
    }
    // With 3 changes allowed and 1 used, 2 remain; with 5 used the result is 0, not -2. A user
    // record without a count also gives 0.
    int32_t remaining = 0;
    if (user->name_changes)
        remaining =
            std::max(0, _services.data->AppConfigDtoData.AllowedNameChanges - *user->name_changes);
    auto model = std::make_shared<ProfileDialogModel>(
        user->user_id.value_or(""), user->name.value_or(""), user->exp.value_or(0),
        user->avatar_enum.value_or(0), remaining);
    // The cast gives null when no dialog was shown or it is of another class, and the presenters
    // are then left unattached.
    auto* dialog = dynamic_cast<ProfileDialog*>(_services.dialogs->ShowDialog(model, false));
    // Must be stored before SetTabSelector below, which raises TabSelected at once; its handler
    // opens the page through this ref.
    _profileDialog = dialog;
    if (!dialog) return;
    // The closing callback holds a weak pointer, so an open dialog does not keep the presenter
    // alive. This needs the presenter to be owned by a shared_ptr; otherwise the pointer is empty
    // and closing cleans up nothing.
    std::weak_ptr<ProfileDialogPresenter> weak = weak_from_this();
    dialog->Closed().Add([weak] {
        if (auto self = weak.lock()) self->OnDialogClosed();
    });
    // The cellphone recovery part is hidden in one case: region detection exists and IsInParadise
    // returns true.
    dialog->SetCellphoneRecoveryPanelActive(!_regionDetection || !_regionDetection->IsInParadise());
    if (auto* selector = dialog->GetTabSelector()) _profileTabsPresenter->SetTabSelector(*selector);
    if (auto* bar = dialog->GetUserBar()) {
        // The bar is attached first, then filled from the same model that the dialog was shown
        // with.
        _profileUserBarPresenter->SetUserBar(*bar);
        _profileUserBarPresenter->InitializeBar(*model);
    }
    if (auto* panel = dialog->GetConnectionPanel())
        _profileConnectionPanelPresenter->SetupConnectionPanel(*panel);
}

void ProfileDialogPresenter::ProfileTabsPresenterOnTabSelected(ProfileTabType type) {
    if (auto* dialog = _profileDialog.Get()) dialog->OpenPage(type);
}

// Releases the presenters that were attached to this dialog's views, so they can be attached again
// at the next opening. The tabs presenter is not among them: SetTabSelector drops its old listener
// itself.
void ProfileDialogPresenter::OnDialogClosed() {
    _profileAvatarSelectBarPresenter->RemoveViewListeners();
    _profileUserBarPresenter->Dispose();
    _profileConnectionPanelPresenter->Dispose();
    // The prompt queue runs again: an avatar purchase queued the earn-coin prompt.
    _profileAvatarSelectBarPresenter->ItemsPresenter().TryTriggerEarnCoinEvent();
    _profileDialog = nullptr;
}

} // namespace Dialogs::Concretes::Profile
