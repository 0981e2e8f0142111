/*
 * Splits the tab into a view that shows rows and raises wishes and a presenter that carries them
 * out, joined by one interface. The base view keeps the rows, ticks and row listeners; the final
 * view adds the buttons, the loading icon and the search dialog. The base presenter holds the
 * whole flow and leaves to its subclass what happens when a service call starts and ends. The view
 * needs its row factory before the first list arrives, and the presenter needs a view when it is
 * constructed.
 */
#pragma once
// The friends tab: the player's friends, highest trophies first, each with its online mark; an
// edit mode to tick friends and remove them; a search button that opens the friend search
// dialog. The presenter reads and changes the list through the friends service.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/uikit/LoadingIcon.hpp"
#include "platform/ui/Button.hpp"
#include "menu/friends/PwfFriendRows.hpp"
#include "menu/friends/PwfFriendsPresenter.hpp"
#include "menu/friends/PwfTab.hpp"
#include "menu/friends/SearchFriendDialog.hpp"

namespace Scenes::Pwf {

// What the presenter knows of the tab. The events carry wishes outward and change nothing by
// themselves; the other methods bring the results back in.
class IPwfFriendView {
public:
    virtual ~IPwfFriendView() = default;
    virtual Platform::Core::Event<const std::string&>& SearchFriend() = 0;
    virtual Platform::Core::Event<const std::string&>& AddFriend() = 0;
    virtual Platform::Core::Event<bool>& EnableEditMode() = 0;
    virtual Platform::Core::Event<const std::vector<std::string>&>& RemoveFriends() = 0;
    virtual bool EditMode() const = 0;
    // An empty result means that nobody was found, and is passed on so the dialog can say so.
    virtual void ShowSearched(const std::optional<FriendViewModel>& result) = 0;
    virtual void SetEditModeActive(bool active) = 0;
    virtual void UpdateFriends(const std::vector<FriendViewModel>& friends) = 0;
    // Returns a copy of the list, but the rows in it still belong to the page: a pointer kept past
    // the next UpdateFriends may name a destroyed row.
    virtual std::vector<IPwfFriendRow*> GetFriendsRows() const = 0;
    virtual void ShowLoading() = 0;
    virtual void HideLoading() = 0;
};

class BasePwfFriendView : public PwfTabView, public IPwfFriendView {
public:
    // The parent of new rows; while it is unset, UpdateFriends can remove rows but not add them.
    Platform::Scene::NodeRef _friendsRowContainer;

    PwfTabType TabType() const override { return PwfTabType::FriendsList; }
    Platform::Core::Event<const std::string&>& SearchFriend() override { return _searchFriend; }
    Platform::Core::Event<const std::string&>& AddFriend() override { return _addFriend; }
    Platform::Core::Event<bool>& EnableEditMode() override { return _enableEditMode; }
    Platform::Core::Event<const std::vector<std::string>&>& RemoveFriends() override {
        return _removeFriends;
    }
    bool EditMode() const override { return _editMode; }
    void SetEditModeActive(bool active) override;
    void UpdateFriends(const std::vector<FriendViewModel>& friends) override;
    std::vector<IPwfFriendRow*> GetFriendsRows() const override { return FriendRows; }
    void Init(std::shared_ptr<IPwfFriendRow::Factory> factory) {
        _friendRowFactory = std::move(factory);
    }

    // In trophy order, most first, which is also the order on screen; new rows must go in through
    // InsertByTrophy to keep the two alike.
    std::vector<IPwfFriendRow*> FriendRows;
    // The ticked rows, a subset of FriendRows. A row that is destroyed must leave both lists.
    std::vector<IPwfFriendRow*> SelectedRows;

protected:
    // Virtual because the row listeners call it, so a subclass can react to a changed tick, as the
    // final view does for its remove button.
    virtual void RowOnClicked(IPwfFriendRow* row);
    void SetFriendRowsEditModeActive(bool status);
    void DeselectSelectedRows();

    Platform::Core::Event<const std::string&> _searchFriend;
    Platform::Core::Event<const std::string&> _addFriend;
    Platform::Core::Event<bool> _enableEditMode;
    Platform::Core::Event<const std::vector<std::string>&> _removeFriends;

private:
    std::shared_ptr<IPwfFriendRow::Factory> _friendRowFactory;
    // Changed in SetFriendRowsEditModeActive alone, together with the listeners, so the flag tells
    // whether the rows are listening.
    bool _editMode = false;
    // Holds entries only during edit mode; outside it a click on a row does nothing here.
    FriendRowListeners _rowListeners;
};

class ZelkPwfFriendView final : public BasePwfFriendView, public Platform::Scene::IInjectable {
public:
    Platform::Scene::ComponentRef<Platform::UI::Button> _editButton;
    Platform::Scene::ComponentRef<Platform::UI::Button> _discardEditsButton;
    Platform::Scene::ComponentRef<Platform::UI::Button> _removeFriendsButton;
    Platform::Scene::ComponentRef<Platform::UI::Button> _searchFriendButton;
    Platform::Scene::ComponentRef<Foundation::UiKit::LoadingIcon> _loadingIcon;

    void Inject(Platform::DI::Context& context) override;
    // Either argument may be null: without dialogs the search button does nothing, and without
    // localization the rows do not follow a language change.
    void Init(std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogs,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization);

    void ShowSearched(const std::optional<FriendViewModel>& result) override;
    void ShowLoading() override;
    void HideLoading() override;
    void SetEditModeActive(bool active) override;
    void UpdateFriends(const std::vector<FriendViewModel>& friends) override;
    void OpenSearchFriendDialog();
    // Ends edit mode and then raises RemoveFriends with the ids that were ticked.
    void CallRemoveFriends();

    void Awake() override;

    // The tab's panel: the list, the edit, discard, remove and search buttons, the loading icon.
    static Platform::Scene::Template MakeTemplate();

protected:
    void RowOnClicked(IPwfFriendRow* row) override;

private:
    void SetButtonShown(Platform::Scene::ComponentRef<Platform::UI::Button>& button, bool shown);
    void ShowEditButton(bool shown);

    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogsController;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    // Set while the search dialog is open and empty otherwise; ShowSearched and UpdateFriends use
    // it to tell whether there is a dialog to fill or close.
    std::shared_ptr<SearchFriendDialogModel> _searchFriendDialogModel;
    // Not owned. It is cleared along with the model when the dialog closes, so that the pointer is
    // not used afterwards.
    Foundation::Dialogs::IDialogContent* _searchFriendDialog = nullptr;
    // Kept as a member because its callback uses this view and its rows.
    Platform::Core::Subscription _languageListener;
};

class PwfFriendsListPresenterBase : public PwfFriendsAccessor {
public:
    PwfFriendsListPresenterBase(std::shared_ptr<IPwfFriendView> friendView,
                                std::shared_ptr<Foundation::UiKit::BlockerPanel> blockerPanel,
                                std::shared_ptr<PwfFriendsPresenter> pwfFriendsPresenter);
    ~PwfFriendsListPresenterBase() override;

    Task<void> GetFriends(bool force) override;
    // The destructor calls it too, and there this class's version runs even if a subclass
    // overrides it.
    virtual void Dispose();
    // Both hooks are called from the service's events between Init and Dispose, around calls from
    // any source that uses the same service.
    virtual void ApiStart() = 0;
    virtual void ApiEnd() = 0;

    Task<void> Init();
    void CheckFriendsOnlineStatues(const std::map<std::string, bool>& statuses);
    Task<void> AddFriend(std::string userId);
    Task<void> RemoveFriends(std::vector<std::string> userIds);
    Task<void> SearchUser(std::string userId);
    void SetViewEditMode(bool active);

protected:
    std::shared_ptr<IPwfFriendView> _friendView;
    // May be null. Inside this class the bare name means the member, so the type has to be written
    // with its namespace.
    std::shared_ptr<Foundation::UiKit::BlockerPanel> BlockerPanel;

private:
    void SubscribeListenersToView();
    // One remover per view event, each holding the view and the id that Add returned.
    std::vector<std::function<void()>> _viewListeners;
    // Listener ids on the service's events; 0 stands for not subscribed.
    uint64_t _apiStarted = 0, _apiEnded = 0;
};

class PwfFriendsListPresenter final : public PwfFriendsListPresenterBase {
public:
    using PwfFriendsListPresenterBase::PwfFriendsListPresenterBase;
    void ApiStart() override { _friendView->ShowLoading(); }
    void ApiEnd() override {
        // The panel is optional, so it is checked, while the view is required and used directly.
        if (BlockerPanel) BlockerPanel->Hide();
        _friendView->HideLoading();
    }
};

} // namespace Scenes::Pwf
