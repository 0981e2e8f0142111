/*
 * Declares the views and presenters in layers: events rise from the tabs to the presenters, and
 * calls go down from the presenters to the views. The dialog's nodes own the views, while
 * presenters and parent views keep refs to them that can become empty. ProfileDialogPresenter has
 * to be created with a shared_ptr and can open the dialog repeatedly, reusing the same presenters.
 */
#pragma once
// The own profile dialog: two pages picked by tabs, the profile page (the user bar, the
// achievements and the account-linking panel) and the showcase; and the presenter that opens it
// and attaches the user bar's, the avatars' and the linking panel's presenters to its views.

#include <memory>
#include <vector>

#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "menudialogs/profile/AchievementsView.hpp"
#include "menudialogs/profile/ProfileAvatars.hpp"
#include "menudialogs/profile/ProfileConnection.hpp"
#include "menudialogs/profile/ProfileUserBar.hpp"
#include "platform/core/Event.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Toggle.hpp"

namespace Dialogs::Concretes::Profile {

// Links a tab to its page: GetTabToggle finds the tab by this value and OpenPage picks the page by
// it. A new value needs a tab in the template and a branch in OpenPage, or choosing it hides both
// pages.
enum class ProfileTabType : int32_t { Profile = 0, Vitrin = 1 };

// One tab button. It turns its toggle's on and off reports into a typed click, and makes its
// tweens without keeping them, leaving it to the selector to run or stop them.
class ProfileTab final : public Platform::Scene::Component {
public:
    ProfileTabType _tabType = ProfileTabType::Profile;
    Platform::Scene::ComponentRef<Platform::UI::Toggle> _toggle;
    Platform::Scene::ComponentRef<Platform::UI::LayoutElement> _layoutElement;
    Platform::Scene::ComponentRef<Platform::UI::Graphic> _textGraphic;

    // Raised when the toggle goes on, never when it goes off.
    Platform::Core::Event<ProfileTabType> ToggleClicked;

    void OnToggleClicked(bool isOn);
    Platform::Tween::TweenPtr AnimateRectSize(Platform::Render::Vector2 size);
    Platform::Tween::TweenPtr AnimateTextAlpha(float alpha);
    void SetToggleOnWithoutNotify(bool on);
    ProfileTabType GetTabType() const { return _tabType; }

    void Awake() override;
    void OnDestroy() override;

private:
    // The id given by the toggle's event, needed to remove the listener in OnDestroy.
    uint64_t _toggleListener = 0;
};

// Treats the tabs as one group: it merges their clicks into TabClicked and keeps a single running
// animation for all of them.
class ProfileTabSelector final : public Platform::Scene::Component {
public:
    std::vector<Platform::Scene::ComponentRef<ProfileTab>> _ProfileTabs;
    // The template also reads this size for the tabs' first layout, so the starting look and the
    // deselected state stay equal.
    Platform::Render::Vector2 _deselectedSize{280, 120};
    Platform::Render::Vector2 _selectedSize{330, 130};
    Platform::Core::Event<ProfileTabType> TabClicked;

    void PageToggleClicked(ProfileTabType type);
    void ResetPageSelectorToggles(ProfileTabType selected);
    // For selecting a tab from code; throws like GetTabToggle when the type has no tab.
    void SelectPageWithoutNotify(ProfileTabType type);
    // The first tab of that type; an ArgumentOutOfRange when there is none.
    ProfileTab& GetTabToggle(ProfileTabType type) const;

    void Awake() override;
    void OnDestroy() override;

private:
    // The animation of the latest selection, kept so that the next selection or the destruction of
    // the selector can stop it.
    std::shared_ptr<Platform::Tween::Sequence> _toggleSequence;
    std::vector<std::pair<Platform::Scene::ComponentRef<ProfileTab>, uint64_t>> _listeners;
};

// Stands between the selector, which is new with each dialog, and listeners that subscribe once:
// they stay on TabSelected while SetTabSelector changes the source behind it.
class ProfileTabsPresenter {
public:
    ~ProfileTabsPresenter();
    // Raised for each reported tab click and also by SetTabSelector itself, so a listener hears of
    // the first page without a click.
    Platform::Core::Event<ProfileTabType> TabSelected;
    void SetTabSelector(ProfileTabSelector& selector);
    void ProfileTabSelectorOnTabClicked(ProfileTabType type);
    ProfileTabType ActiveTabType() const { return _activeTabType; }

private:
    Platform::Scene::ComponentRef<ProfileTabSelector> _profileTabSelector;
    uint64_t _tabListener = 0;
    ProfileTabType _activeTabType = ProfileTabType::Profile;
};

// The single entry to the profile page's parts, so the dialog need not know which child view shows
// which value. The getters return null when the part is missing.
class UserProfilePanel final : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<ProfileDialogUserBar> _profileDialogUserBar;
    // Part of the page's template; this dialog never fills it.
    Platform::Scene::ComponentRef<ProfileAvatarSelectBar> _profileAvatarSelectBar;
    Platform::Scene::ComponentRef<AchievementsView> _achievements;
    Platform::Scene::ComponentRef<ProfileConnectionPanel> _profileConnectionPanel;

    void SetWinCount(int32_t count);
    void SetLoseCount(int32_t count);
    void SetTrophyCount(int32_t count);
    void SetLeagueText(const std::string& name, std::shared_ptr<Platform::Render::Sprite> icon);
    void SetAvatarSprite(int32_t avatarId);
    void SetUsername(const std::string& name);
    void SetRemainingUsernameChangeTimes(int32_t remaining);
    void SetCellphoneRecoveryPanelActive(bool active);
    ProfileDialogUserBar* GetUserBar() const { return _profileDialogUserBar.Get(); }
    ProfileConnectionPanel* GetConnectionPanel() const { return _profileConnectionPanel.Get(); }
};

// The view of the whole dialog. It reads the achievements' values from the injected containers,
// while the presenter supplies what depends on the model, the region and the tabs.
class ProfileDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    Platform::Scene::ComponentRef<ProfileTabSelector> _tabSelector;
    Platform::Scene::ComponentRef<UserProfilePanel> _profilePage;
    // A plain node without a view class, since the page is just shown or hidden.
    Platform::Scene::NodeRef _vitrinPage;
    Platform::Scene::ComponentRef<Platform::UI::Button> _closeButton;

    void Inject(Platform::DI::Context& container) override;
    void Init(std::shared_ptr<Foundation::InitData::ClientInitDataContainer> dataContainer,
              std::shared_ptr<Foundation::InitData::LeagueDataContainer> leagueDataContainer,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization);
    // Null until Initialize has handed over the model.
    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _burgerDialogModel;
    }
    void Initialize(std::shared_ptr<ProfileDialogModel> model) {
        _burgerDialogModel = std::move(model);
    }
    void OpenPage(ProfileTabType type);
    ProfileDialogUserBar* GetUserBar() const;
    ProfileTabSelector* GetTabSelector() const { return _tabSelector.Get(); }
    ProfileConnectionPanel* GetConnectionPanel() const;
    void SetCellphoneRecoveryPanelActive(bool active);

    void OnCreated() override;
    void OnDestroy() override;

    static Platform::Scene::Template MakeTemplate();

private:
    std::shared_ptr<ProfileDialogModel> _burgerDialogModel;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _dataContainer;
    std::shared_ptr<Foundation::InitData::LeagueDataContainer> _leagueDataContainer;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    uint64_t _closeListener = 0;
    // Kept as members because their callbacks capture this dialog and use its page.
    Platform::Core::Subscription _avatarListener, _nameListener, _changesListener;
};

// Joins the tabs, the user bar, the avatars and the linking panel for as long as a dialog is open,
// and lets go of them when it closes.
class ProfileDialogPresenter final : public std::enable_shared_from_this<ProfileDialogPresenter> {
public:
    // The tabs, user bar, avatar and connection presenters are used without null checks and must
    // be given. Region detection may be null.
    ProfileDialogPresenter(ProfileServices services,
                           std::shared_ptr<ProfileConnectionPanelPresenter> connectionPanel,
                           std::shared_ptr<ProfileAvatarSelectBarPresenter> avatarSelectBar,
                           std::shared_ptr<ProfileTabsPresenter> tabs,
                           std::shared_ptr<SarvoGateway::IRegionDetection> regionDetection,
                           std::shared_ptr<ProfileUserBarPresenter> userBar);
    ~ProfileDialogPresenter();

    void ShowProfileDialog();
    void ProfileTabsPresenterOnTabSelected(ProfileTabType type);
    // Null before the first opening and again after closing.
    ProfileDialog* Dialog() const { return _profileDialog.Get(); }

private:
    void OnDialogClosed();

    ProfileServices _services;
    std::shared_ptr<ProfileConnectionPanelPresenter> _profileConnectionPanelPresenter;
    // This class uses it on closing only, to remove its view listeners and to reach the items
    // presenter.
    std::shared_ptr<ProfileAvatarSelectBarPresenter> _profileAvatarSelectBarPresenter;
    std::shared_ptr<ProfileTabsPresenter> _profileTabsPresenter;
    std::shared_ptr<SarvoGateway::IRegionDetection> _regionDetection;
    std::shared_ptr<ProfileUserBarPresenter> _profileUserBarPresenter;
    Platform::Scene::ComponentRef<ProfileDialog> _profileDialog;
    // Belongs to the tabs presenter's TabSelected; added in the constructor and removed in the
    // destructor, not once per dialog.
    uint64_t _tabListener = 0;
};

} // namespace Dialogs::Concretes::Profile
