/*
 * Runs a friend search in two steps, find and then confirm, with the model as its only link to the
 * outside. A click on the search button passes the typed text to the model; the answer comes back
 * through SearchResulted, and ShowFriendBurger turns it into a row or the not-found mark. A plus
 * on the row stores the user id and opens the confirm panel, whose button passes that id to the
 * model.
 */
#include "menu/friends/SearchFriendDialog.hpp"

#include "foundation/localization/LanguageBaseRect.hpp"
#include "menu/friends/PwfLook.hpp"
#include "platform/ui/Image.hpp"

namespace Scenes::Pwf {

using Platform::Render::Color;
using Platform::Scene::Node;

// With no factory bound, Init does not run and the search button gets no handler.
void SearchFriendDialog::Inject(Platform::DI::Context& context) {
    if (auto factory = context.TryResolve<BasePwfSearchedFriendRow::Factory>()) Init(factory);
}

// Meant to run once for a dialog, since each call adds another click handler to the search button.
void SearchFriendDialog::Init(std::shared_ptr<IPwfSearchedFriendRow::Factory> factory) {
    _friendRowFactory = std::move(factory);
    if (auto* search = _searchButton.Get())
        search->OnClick().Add([this] { OnSearchButtonClicked(); });
}

// Wires the buttons before a model needs to be there: the confirm handler reads the model and the
// stored user id at the moment of the click, not now.
void SearchFriendDialog::OnCreated() {
    DialogContentDisplayHandler::OnCreated();
    if (auto* container = _searchedRowsContainer.Get()) container->SetActive(false);
    if (auto* confirm = _confirmPanel.Get()) confirm->SetActive(false);
    if (auto* close = _closeButton.Get()) close->OnClick().Add([this] { Close(); });
    if (auto* confirm = _confirmButton.Get())
        confirm->OnClick().Add([this] {
            if (_searchFriendBurgerDialogModel)
                _searchFriendBurgerDialogModel->Add(_potentialFriendUserId);
        });
}

// Needs a model that is not null, as its event is used at once. The listener id is kept so that
// OnDestroy can take the handler off again.
void SearchFriendDialog::Initialize(std::shared_ptr<SearchFriendDialogModel> model) {
    if (auto* error = _errorText.Get()) error->SetText("");
    _searchFriendBurgerDialogModel = std::move(model);
    _resultListener = _searchFriendBurgerDialogModel->SearchResulted().Add(
        [this](const std::optional<FriendViewModel>& result) { ShowFriendBurger(result); });
}

void SearchFriendDialog::OnDestroy() {
    // The model is shared and can outlive the dialog, while its handler holds a plain pointer to
    // the dialog. Left in place, the handler would run on a destroyed object at the next result.
    if (_searchFriendBurgerDialogModel && _resultListener)
        _searchFriendBurgerDialogModel->SearchResulted().Remove(_resultListener);
}

void SearchFriendDialog::OnSearchButtonClicked() {
    if (auto* error = _errorText.Get()) error->SetText("");
    auto* input = _inputField.Get();
    // The text goes on as typed, without trimming or a check; an absent input field counts as an
    // empty text.
    if (_searchFriendBurgerDialogModel)
        _searchFriendBurgerDialogModel->Search(input ? input->GetText() : std::string());
}

void SearchFriendDialog::ShowFriendBurger(const std::optional<FriendViewModel>& result) {
    // A new result withdraws the question about the user found before, so the confirm button is
    // not offered for a row that is about to go.
    if (auto* confirm = _confirmPanel.Get()) confirm->SetActive(false);
    auto* container = _searchedRowsContainer.Get();
    if (!container) return;
    container->SetActive(true);
    if (_row) {
        // Goes from the last child to the first, so that a child leaving the container does not
        // shift the ones still to be visited. The header and the not-found mark belong to the
        // template and are kept; anything else under the container is destroyed with the old row.
        for (size_t i = container->ChildCount(); i-- > 0;) {
            Node& child = container->Child(i);
            if (&child != _searchResultHeaderTransform.Get() &&
                &child != _friendNotFoundStatus.Get())
                child.Destroy();
        }
        // The row belongs to its node in the scene, so the pointer is cleared as soon as that node
        // is destroyed.
        _row = nullptr;
    }
    auto* notFound = _friendNotFoundStatus.Get();
    // Without a factory no row can be made, so even a found user ends in the not-found mark.
    if (!result || !_friendRowFactory) {
        if (notFound) notFound->SetActive(true);
        return;
    }
    _row = &_friendRowFactory->Create(*result, *container);
    _row->PlusClicked().Add([this](IPwfSearchedFriendRow* row) { RowOnPlusClicked(row); });
    if (notFound) notFound->SetActive(false);
}

// Remembers whom the confirm button will add. Nothing is sent yet: the row changes its look and
// the confirm panel opens.
void SearchFriendDialog::RowOnPlusClicked(IPwfSearchedFriendRow* row) {
    _potentialFriendUserId = row->UserId();
    row->SetPotentialFriend();
    if (auto* confirm = _confirmPanel.Get()) confirm->SetActive(true);
}

bool SearchFriendDialog::IsConfirmShown() const {
    auto* confirm = _confirmPanel.Get();
    return confirm && confirm->ActiveSelf();
}

bool SearchFriendDialog::IsNotFoundShown() const {
    auto* container = _searchedRowsContainer.Get();
    auto* notFound = _friendNotFoundStatus.Get();
    // Both nodes are checked, since the mark counts as shown only once a first result has opened
    // the container around it.
    return container && container->ActiveSelf() && notFound && notFound->ActiveSelf();
}

// Builds the dialog's nodes and binds each part to its field on the component as it is made. The
// error text, result header, mark and confirm panel are bound here for the methods above to show,
// hide or fill.
Platform::Scene::Template SearchFriendDialog::MakeTemplate() {
    return [](Node& root) {
        root.Transform().Stretch();
        Node& card = root.CreateChild("SafeArea");
        card.Transform().SetSizeDelta({900, 1100});
        Look::Panel(card, Look::Colors::Card, 40);
        auto& dialog = root.AddComponent<SearchFriendDialog>();

        Node& title = card.CreateChild("Title");
        Look::PlaceTop(title, 50, {640, 100});
        auto& titleText = Look::Label(title, 54, Look::Colors::Title, true);
        titleText.Widget().SetAutoSize(true, Foundation::UiKit::Look::Sizes::Body);
        titleText.SetDynamicText("SearchFriendTitle", "Find a friend");
        Node& input = card.CreateChild("Input");
        // Field and search button share the row at 190. Their centers are 390 apart (-90 and 300)
        // and half their widths come to 280 + 60 = 340, which leaves a gap of 50.
        Look::PlaceTop(input, 190, {560, 120}, -90);
        dialog._inputField = &Look::Input(input, "SearchFriendHint", "Player id");
        Node& searchPlace = card.CreateChild("SearchPlace");
        Look::PlaceTop(searchPlace, 190, {120, 120}, 300);
        dialog._searchButton = &Look::IconButton(searchPlace, "Search", Look::Blue, "friends");
        dialog._searchButton->GetNode().Transform().Stretch();

        Node& error = card.CreateChild("Error");
        Look::PlaceTop(error, 330, {780, 60});
        auto& errorText = error.AddComponent<Platform::UI::Text>();
        errorText.SetFontSize(32);
        errorText.SetColor(Look::Colors::Error);
        errorText.SetRaycastTarget(false);
        dialog._errorText = &errorText;

        Node& results = card.CreateChild("Results");
        Look::PlaceTop(results, 410, {760, 330});
        auto& layout = results.AddComponent<Platform::UI::VerticalLayoutGroup>();
        layout.SetSpacing(20);
        layout.SetChildAlignment(Platform::UI::TextAnchor::UpperCenter);
        // The layout sets positions but not sizes, so each child needs a size of its own, as the
        // header and the mark get below.
        layout.SetChildControl(false, false);
        layout.SetChildForceExpand(false, false);
        Node& header = results.CreateChild("Header");
        header.Transform().SetSizeDelta({700, 96});
        Look::Label(header, Foundation::UiKit::Look::Sizes::Body, Look::Colors::Body, false)
            .SetDynamicText("SearchFriendResult", "Search result");
        Node& notFound = results.CreateChild("NotFound");
        notFound.Transform().SetSizeDelta({700, 110});
        Look::Label(notFound, Foundation::UiKit::Look::Sizes::Body, Look::Colors::Error, true)
            .SetDynamicText("FriendNotFound", "No player has this id");
        notFound.SetActive(false);
        dialog._searchedRowsContainer = results;
        dialog._searchResultHeaderTransform = header;
        dialog._friendNotFoundStatus = notFound;

        // Stands beside the results and not inside them, because ShowFriendBurger destroys the
        // container's other children.
        Node& confirm = card.CreateChild("ConfirmPanel");
        Look::PlaceTop(confirm, 780, {760, 260});
        Node& ask = confirm.CreateChild("Question");
        Look::PlaceTop(ask, 0, {760, 100});
        Look::Label(ask, Foundation::UiKit::Look::Sizes::Body, Look::Colors::Body, false)
            .SetDynamicText("AddFriendQuestion", "Add this player to your friends?");
        Node& confirmPlace = confirm.CreateChild("ConfirmPlace");
        Look::PlaceTop(confirmPlace, 120, {360, 120});
        auto confirmButton = Look::TextButton(confirmPlace, "Confirm", Look::Green);
        confirmButton.caption.SetDynamicText("AddFriend", "Add friend");
        confirmButton.button.GetNode().Transform().Stretch();
        dialog._confirmButton = &confirmButton.button;
        dialog._confirmPanel = confirm;

        Node& closePlace = Look::Box(card, "ClosePlace", {1, 1}, {-70, -70}, {120, 120});
        dialog._closeButton = &Look::IconButton(closePlace, "Close", Look::Colors::Field, "close");
        dialog._closeButton->GetNode().Transform().Stretch();
        auto& mirror = card.AddComponent<Foundation::Localization::LanguageBaseRect>();
        // The card is laid out from left to right, and symmetryChildren has its children mirrored
        // for a right-to-left language.
        mirror.IsBaseArrangementRTL = false;
        mirror.symmetryChildren = true;
    };
}

} // namespace Scenes::Pwf
