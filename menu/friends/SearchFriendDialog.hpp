#pragma once
// The friend search dialog: the player types a user id and searches; the one user found shows as
// a row (or a not-found mark shows); a plus on a user who is not yet a friend asks for
// confirmation, and the confirm button adds the friend. The dialog does no network work: its
// model's two actions go to the friends tab, which closes the dialog when it gets the list again.

#include <memory>
#include <optional>
#include <string>

#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "platform/core/Event.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"
#include "menu/friends/PwfFriendRows.hpp"

namespace Scenes::Pwf {

class SearchFriendDialogModel final : public Foundation::Dialogs::DialogBaseModel {
public:
    SearchFriendDialogModel(StringHandler searchDelegate, StringHandler addFriendDelegate)
        : _searchDelegate(std::move(searchDelegate)),
          _addFriendDelegate(std::move(addFriendDelegate)) {}
    void Search(const std::string& text) const {
        if (_searchDelegate) _searchDelegate(text);
    }
    void Add(const std::string& userId) const {
        if (_addFriendDelegate) _addFriendDelegate(userId);
    }
    Platform::Core::Event<const std::optional<FriendViewModel>&>& SearchResulted() {
        return _searchResulted;
    }
    void SetSearchResult(const std::optional<FriendViewModel>& result) {
        _searchResulted.Raise(result);
    }

private:
    StringHandler _searchDelegate;
    StringHandler _addFriendDelegate;
    Platform::Core::Event<const std::optional<FriendViewModel>&> _searchResulted;
};

class SearchFriendDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    Platform::Scene::ComponentRef<Platform::UI::InputField> _inputField;
    Platform::Scene::ComponentRef<Platform::UI::Button> _searchButton;
    Platform::Scene::NodeRef _searchedRowsContainer;
    Platform::Scene::NodeRef _friendNotFoundStatus;
    Platform::Scene::ComponentRef<Platform::UI::Text> _errorText;
    Platform::Scene::ComponentRef<Platform::UI::Button> _closeButton;
    Platform::Scene::NodeRef _searchResultHeaderTransform;
    Platform::Scene::NodeRef _confirmPanel;
    Platform::Scene::ComponentRef<Platform::UI::Button> _confirmButton;

    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _searchFriendBurgerDialogModel;
    }
    void Inject(Platform::DI::Context& context) override;
    void Init(std::shared_ptr<IPwfSearchedFriendRow::Factory> factory);
    void Initialize(std::shared_ptr<SearchFriendDialogModel> model);
    void OnCreated() override;
    void OnDestroy() override;

    void OnSearchButtonClicked();
    void ShowFriendBurger(const std::optional<FriendViewModel>& result);
    IPwfSearchedFriendRow* ShownRow() const { return _row; }
    bool IsConfirmShown() const;
    bool IsNotFoundShown() const;

    static Platform::Scene::Template MakeTemplate();

private:
    void RowOnPlusClicked(IPwfSearchedFriendRow* row);

    std::shared_ptr<SearchFriendDialogModel> _searchFriendBurgerDialogModel;
    std::shared_ptr<IPwfSearchedFriendRow::Factory> _friendRowFactory;
    std::string _potentialFriendUserId;
    IPwfSearchedFriendRow* _row = nullptr;
    uint64_t _resultListener = 0;
};

} // namespace Scenes::Pwf
