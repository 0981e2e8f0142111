/*
 * Shows the catalog's avatars as a list of items and lets the user buy or equip them, either in a
 * grid dialog or in a snapping bar with arrows. The items presenter sorts the catalog, creates a
 * view per avatar and listens to its clicks, which carry the avatar's id back. A click starts a
 * server call; a successful answer is written to the shared user data first, and the views are
 * updated after that. The bar's presenter also listens to the user data, so an avatar change
 * reported there moves the highlight and the scroll position. A list presenter keeps one list at a
 * time, and the bar has to be set before avatars are added to it.
 */
#include "menudialogs/profile/ProfileAvatars.hpp"

#include <algorithm>

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "menudialogs/profile/ProfileLook.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/render/Art.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Canvas.hpp"

namespace Dialogs::Concretes::Profile {

using Foundation::Analytics::AnalyticsEventType;
using Foundation::InitData::ClientInitDataContainer;
using Foundation::Localization::NumbersLocalizationUtils;
using Platform::Async::Task;
using Platform::Render::Color;
using Platform::Scene::Node;
using namespace Scenes::MainMenu::ConditionalFeatures;

// --- item view ---

ProfileAvatarItemView& ProfileAvatarItemView::Factory::Create(int32_t avatarId, bool bought,
                                                              bool selected, Node& parent) {
    // The injected path matters for the picture: the sprite getter comes from the container, so
    // with a null container the item is created without one. Injection has to come before
    // Initialize, which asks the getter for the sprite.
    const std::string name = "Avatar" + std::to_string(avatarId);
    Node& node = _container
                     ? Platform::Scene::InstantiateInjected(_template, parent, name, *_container)
                     : Platform::Scene::Instantiate(_template, parent, name);
    auto* view = node.GetComponent<ProfileAvatarItemView>();
    if (!view) throw std::logic_error("the avatar item template has no item view");
    view->Initialize(avatarId, bought, selected);
    return *view;
}

// The getter is optional; without one Initialize leaves the picture as the template made it.
void ProfileAvatarItemView::Inject(Platform::DI::Context& container) {
    if (auto getter = container.TryResolve<Foundation::UiKit::IIdSpriteGetter>())
        Init(std::move(getter));
}

// Hides every optional part, so it has to run before Initialize: afterwards it would hide again
// the buttons or the label that Initialize turned on.
void ProfileAvatarItemView::Awake() {
    if (auto* label = _selectedLabel.Get()) label->SetActive(false);
    if (auto* select = _selectButton.Get()) select->GetNode().SetActive(false);
    SetBuyButtonActive(false);
    if (auto* frame = _itemFrame.Get()) frame->SetActive(false);
    if (auto* select = _selectButton.Get())
        _selectListener = select->OnClick().Add([this] { OnSelectButtonClick(); });
}

void ProfileAvatarItemView::Start() {
    // The buy button answers from the first frame on, as every view with a buy button does.
    if (auto* buy = _buyButton.Get())
        _buyListener = buy->Clicked().Add([this] { OnBuyButtonClick(); });
}

// Both listeners capture this view, so they are taken off before it goes. An id of 0 means the
// listener was not added, as for the buy button when Start has not run.
void ProfileAvatarItemView::OnDestroy() {
    if (auto* select = _selectButton.Get(); select && _selectListener)
        select->OnClick().Remove(_selectListener);
    if (auto* buy = _buyButton.Get(); buy && _buyListener) buy->Clicked().Remove(_buyListener);
}

// Sets the item to one of three states: owned and selected, owned and selectable, or for sale. An
// avatar that is not owned is shown as unselected even if `selected` is true.
void ProfileAvatarItemView::Initialize(int32_t avatarId, bool bought, bool selected) {
    Id = avatarId;
    if (_idSpriteGetter) SetSprite(_idSpriteGetter->GetSprite(avatarId));
    if (bought) {
        SetBuyButtonActive(false);
        if (selected)
            Select();
        else
            Deselect();
    } else {
        // Deselect turns the select button on, and the buy button then covers it. Hiding the buy
        // button after a purchase is therefore enough to offer selection.
        Deselect();
        SetBuyButtonActive(true);
    }
}

// Label and select button share one place at the item's foot, so exactly one of them is active
// after this call. The buy button is left alone; its state depends on ownership and not on
// selection.
void ProfileAvatarItemView::ShowSelected(bool selected) {
    _selected = selected;
    ScaleContent(selected ? 1.04f : 1);
    if (auto* avatar = _profileAvatar.Get()) avatar->SetFrame(!selected);
    if (auto* label = _selectedLabel.Get()) label->SetActive(selected);
    if (auto* select = _selectButton.Get()) select->GetNode().SetActive(!selected);
    if (auto* frame = _itemFrame.Get()) frame->SetActive(selected);
}

void ProfileAvatarItemView::ScaleContent(float scale) {
    auto* content = _content.Get();
    if (!content) return;
    // A quick change of selection can start a new scale while the last 0.1 second tween still
    // runs. Without the kill, the two would pull the content towards 1.04 and 1 at once.
    Platform::Tween::KillTweens(*content);
    auto tween = Platform::Tween::DOScale(*content, scale, 0.1f);
    tween->SetEase(Platform::Tween::Ease::OutBack);
}

void ProfileAvatarItemView::SetPriceText(const std::string& text, Color color) {
    auto* buy = _buyButton.Get();
    if (!buy) return;
    buy->SetText(text, false);
    if (auto* label = buy->_text.Get()) label->SetColor(color);
}

void ProfileAvatarItemView::SetSprite(std::shared_ptr<Platform::Render::Sprite> sprite) {
    if (auto* avatar = _profileAvatar.Get()) avatar->SetAvatar(std::move(sprite));
}

void ProfileAvatarItemView::SetBuyButtonActive(bool active) {
    if (auto* buy = _buyButton.Get()) buy->GetNode().SetActive(active);
}

// An item without a buy button counts as not for sale.
bool ProfileAvatarItemView::IsBuyButtonActive() const {
    auto* buy = _buyButton.Get();
    return buy && buy->GetNode().ActiveSelf();
}

void ProfileAvatarItemView::OnBuyButtonClick() {
    if (BuyButtonClicked.HasListeners()) BuyButtonClicked.Raise(Id);
}

void ProfileAvatarItemView::OnSelectButtonClick() {
    if (SelectButtonClicked.HasListeners()) SelectButtonClicked.Raise(Id);
}

Platform::Scene::Template ProfileAvatarItemView::MakeTemplate(float size) {
    return [size](Node& root) {
        // The extra 90 units make room for the foot. With the default size of 240 the item is 330
        // high, and the square picture's side is 304 minus the button height: it is derived from
        // the height, not from the width.
        const float height = size + 90;
        root.Transform().SetSizeDelta({size, height});
        Node& content = root.CreateChild("Content");
        content.Transform().Stretch();
        Node& frame = content.CreateChild("ItemFrame");
        frame.Transform().Stretch();
        Look::Panel(frame, Color(0.96f, 0.78f, 0.33f, 0.28f), 30).SetRaycastTarget(false);
        // The picture stands clear above the button at the item's foot (8 units between them).
        const float picture = height - 10 - 8 - (Look::ButtonHeight + 8);
        auto& avatar = Look::FramedAvatar(content, "ProfileAvatar", picture);
        Look::PlaceTop(avatar.GetNode(), 10, {picture, picture});
        // Label, select button and buy button get the same bottom placement and so overlap. Which
        // of them the user sees is decided by switching the nodes on and off in ShowSelected and
        // SetBuyButtonActive.
        Node& label = content.CreateChild("SelectedLabel");
        Look::PlaceBottomWide(label, 8, Look::ButtonHeight, 10);
        Look::Panel(label, Look::Colors::Green, 26).SetRaycastTarget(false);
        auto& selected = Look::Caption(label, "Text", Color::White(), "Selected", "Selected");
        // Clear of the plate's edges by as much as a button's caption, on one line.
        selected.GetNode().Transform().SetOffsetMin({16, 8});
        selected.GetNode().Transform().SetOffsetMax({-16, -8});
        selected.Widget().SetWordWrap(false);
        // The select button, with the price button over it for avatars not owned.
        // Both as wide as the selected label: the grid's cell is wider than the item's own size,
        // and the Persian price with its coin needs nearly all of it.
        auto& select = Look::FootButton(content, "SelectButton", {size - 20, Look::ButtonHeight},
                                        Look::Colors::Slate, "Select", 8);
        Look::PlaceBottomWide(select.GetNode(), 8, Look::ButtonHeight, 10);
        auto& buy = Look::TextButton(content, "BuyButton", {size - 20, Look::ButtonHeight},
                                     Color::Hex(0xF4D58D));
        Look::PlaceBottomWide(buy.GetNode(), 8, Look::ButtonHeight, 10);
        if (auto* text = buy._text.Get()) {
            // The coin's round edge leads the price: it may come closer to the button's end.
            text->GetNode().Transform().SetOffsetMin({8, 8});
            text->GetNode().Transform().SetOffsetMax({-8, -8});
            text->Widget().SetRichText(true);
            // The price text names its coin by index, as in <sprite=3>, so the list needs at least
            // four entries. The same coin in each slot gives the same picture for indices 0 to 3.
            text->Widget().SetSprites({Platform::Render::Art::Coin(), Platform::Render::Art::Coin(),
                                       Platform::Render::Art::Coin(),
                                       Platform::Render::Art::Coin()});
        }
        auto& view = root.AddComponent<ProfileAvatarItemView>();
        // The view finds its parts through these references and quietly skips an empty one. A part
        // not assigned here would still be drawn but would not answer clicks or change state.
        view._content = content;
        view._profileAvatar = &avatar;
        view._itemFrame = frame;
        view._selectedLabel = label;
        view._selectButton = &select;
        view._buyButton = &buy;
        // A default for an item used on its own; AddProfileAvatarItems replaces it, even with
        // null.
        view.CoinAnimationParent = root;
    };
}

// --- menu services ---

AvatarMenuServices AvatarMenuServices::Resolve(Platform::DI::Context& c) {
    AvatarMenuServices s;
    s.coinAnimator = c.TryResolve<Foundation::TopBar::ICoinAnimator>();
    s.menuEventsTrigger = c.TryResolve<IMenuEventsTrigger>();
    s.featureAdder = c.TryResolve<IMenuConditionalFeatureAdder>();
    s.earnCoinPrompt = c.TryResolve<MenuConditionalFeature>("EarnCoinDialog");
    return s;
}

// Also 0 when there is no user yet. The list then has no selected item, unless the catalog holds
// an avatar with id 0.
int32_t EquippedAvatarId(const ClientInitDataContainer& data) {
    const auto& user = data.User();
    return user && user->EquiptedItems ? user->EquiptedItems->avatar : 0;
}

std::vector<BuyableItemsDto> CatalogAvatars(const ClientInitDataContainer& data, bool freeOnly) {
    std::vector<BuyableItemsDto> avatars;
    for (const auto& item : data.BuyableItems()) {
        if (item.type != 0) continue; // BuyableTypes.Avatar
        // A missing price and a price of 0 both count as free. The limit of 1 is the same one that
        // decides between a price and "Claim" on the buy button.
        if (freeOnly && item.coins_for_unlock && *item.coins_for_unlock >= 1) continue;
        avatars.push_back(item);
    }
    return avatars;
}

// --- items presenter ---

ProfileAvatarItemsPresenter::ProfileAvatarItemsPresenter(
    ProfileServices services, std::shared_ptr<ProfileAvatarItemView::Factory> avatarItemFactory,
    AvatarMenuServices menu)
    : _services(std::move(services)), _avatarItemFactory(std::move(avatarItemFactory)),
      _menu(std::move(menu)) {}

// Builds the list anew and returns the views in display order. The presenter must be owned by a
// shared_ptr: otherwise the weak pointer taken here is empty and clicks do nothing.
std::vector<ProfileAvatarItemView*>
ProfileAvatarItemsPresenter::AddProfileAvatarItems(const std::vector<BuyableItemsDto>& avatars,
                                                   int32_t selectedAvatarId, Node& container,
                                                   Node* coinAnimationParent) {
    _avatarsContainer = container;
    // Kept for BuyAvatar, which looks up the price by id; display order does not matter there, so
    // the unsorted list will do.
    _profileModelAvatars = avatars;
    _avatarItems.clear();
    _selectedProfileAvatarItemView = nullptr;
    auto sorted = avatars;
    // Items without an index first; equal keys keep the catalog's order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const BuyableItemsDto& a, const BuyableItemsDto& b) {
                         // Two items without an index compare as equal, which keeps the ordering
                         // valid for the sort. Items with indices none, 2, none, 1 come out as
                         // none, none, 1, 2.
                         if (!a.display_index || !b.display_index)
                             return !a.display_index && b.display_index;
                         return *a.display_index < *b.display_index;
                     });
    const auto& user = _services.data->User();
    // The views hold these listeners and can outlive the presenter, so they must not keep it alive
    // or use it after its end. A click that comes too late finds the lock empty and is dropped.
    std::weak_ptr<ProfileAvatarItemsPresenter> weak = weak_from_this();
    std::vector<ProfileAvatarItemView*> views;
    for (const auto& avatar : sorted) {
        // Without a user or a list of owned items, each avatar is treated as not owned and gets a
        // buy button.
        bool bought = false;
        if (user && user->OwnedItems)
            bought = std::find(user->OwnedItems->begin(), user->OwnedItems->end(), avatar.id) !=
                     user->OwnedItems->end();
        auto& view =
            _avatarItemFactory->Create(avatar.id, bought, avatar.id == selectedAvatarId, container);
        view.SetCoinAnimationParent(coinAnimationParent);
        if (!bought) {
            view.BuyButtonClicked.Add([weak](int32_t id) {
                if (auto self = weak.lock()) Platform::Async::Forget(self->BuyAvatar(id));
            });
            if (avatar.coins_for_unlock && *avatar.coins_for_unlock >= 1) {
                const std::string price = NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
                    std::to_string(*avatar.coins_for_unlock));
                std::string text = _services.Text("CoinAmount", "<sprite=3> 000");
                // The text is assigned only when formatting succeeds. If the translated pattern is
                // malformed, the button shows it unformatted and the rest of the list is still
                // built.
                try {
                    text = Foundation::Localization::FormatComposite(text, {price});
                } catch (const std::exception&) {
                }
                view.SetPriceText(text, Look::HexColor(PriceHexColor));
            } else {
                view.SetPriceText(_services.Text("Claim", "Claim"), Look::HexColor(ClaimHexColor));
            }
        }
        if (avatar.id == selectedAvatarId) _selectedProfileAvatarItemView = &view;
        // Added for avatars that are not owned as well: a purchase only uncovers the select button
        // of the existing view, which must then already answer.
        view.SelectButtonClicked.Add([weak](int32_t id) {
            if (auto self = weak.lock()) Platform::Async::Forget(self->SelectAvatar(id));
        });
        // Stored in display order, so a position in this list equals the item's place in the grid
        // or its page in the bar.
        _avatarItems.emplace_back(&view);
        views.push_back(&view);
    }
    return views;
}

// Gives the selected item's position in display order, or -1 if there is none. Callers handle -1
// in their own ways: the bar starts at its first page, while a later snap and the dialog's scroll
// do nothing.
int32_t ProfileAvatarItemsPresenter::GetSelectedAvatarIndex() const {
    auto* selected = _selectedProfileAvatarItemView.Get();
    if (!selected) return -1;
    for (size_t i = 0; i < _avatarItems.size(); ++i)
        if (_avatarItems[i].Get() == selected) return static_cast<int32_t>(i);
    return -1;
}

ProfileAvatarItemView* ProfileAvatarItemsPresenter::GetAvatarItemIndexByID(int32_t id) const {
    for (const auto& item : _avatarItems)
        if (auto* view = item.Get(); view && view->Id == id) return view;
    return nullptr;
}

// Moves the highlight without touching the server or the user data. If the id is not in this list,
// the reference stays as it is, so the old item is deselected and selected again and keeps the
// highlight. Repeating the call with the same id ends in the same state.
void ProfileAvatarItemsPresenter::ChangeProfileAvatarSelectBar(int32_t avatarId) {
    if (auto* selected = _selectedProfileAvatarItemView.Get()) selected->Deselect();
    if (auto* view = GetAvatarItemIndexByID(avatarId)) _selectedProfileAvatarItemView = view;
    if (auto* selected = _selectedProfileAvatarItemView.Get()) selected->Select();
}

// Equips an avatar on the server and changes data and views only after a successful answer. On
// failure the old highlight stays, because nothing was changed ahead of the call.
Task<void> ProfileAvatarItemsPresenter::SelectAvatar(int32_t avatarId) {
    // Holds the presenter until the coroutine ends: the listener's own lock is released once the
    // click is handled, which can be long before the server answers.
    auto self = shared_from_this();
    std::optional<NetworkAdapter::Entities::EquiptedItems> result;
    if (_services.gameApi) {
        auto equip = _services.gameApi->EquipItem(avatarId, _services.Started(), _services.Ended());
        result = co_await equip;
    }
    // An absent game API ends here too, since the result was left empty.
    if (!result) {
        ShowFailMessageDialog();
        co_return;
    }
    // The user data takes the id that the server confirmed. The highlight then follows the
    // requested id, which is the one the clicked view carries.
    _services.data->UpdateUserAvatar(result->avatar);
    ChangeProfileAvatarSelectBar(avatarId);
    _services.Fire(AnalyticsEventType::InventoryItemEquipped, std::to_string(result->avatar));
    Platform::Log::Info("Avatar changed successfully (New ID is {})", result->avatar);
}

// Buys an avatar and then equips it. An unknown id or too few coins ends the attempt before any
// server call, and a failed call leaves coins, ownership and buttons untouched.
Task<void> ProfileAvatarItemsPresenter::BuyAvatar(int32_t avatarId) {
    auto self = shared_from_this();
    // This iterator is used only before the await. The list can be rebuilt while the call is
    // pending, which would leave it dangling, so the code after the answer works with the id
    // alone.
    const auto avatar = std::find_if(_profileModelAvatars.begin(), _profileModelAvatars.end(),
                                     [&](const BuyableItemsDto& a) { return a.id == avatarId; });
    if (avatar == _profileModelAvatars.end()) {
        ShowFailMessageDialog();
        co_return;
    }
    const auto& user = _services.data->User();
    const int32_t coins = user ? user->coins : 0;
    // With a price of 100 and 30 coins, the missing 70 are reported. An avatar without a price
    // skips the check, and a missing user counts as having 0 coins.
    if (avatar->coins_for_unlock && coins < *avatar->coins_for_unlock) {
        // Too few coins never reaches the server: the menu answers with the earn-coin prompt.
        Foundation::Settings::ClientOfflineDataContainer::OnNotEnoughMoney(
            *avatar->coins_for_unlock - coins);
        co_return;
    }
    std::optional<NetworkAdapter::Entities::ConsumeBuyableResult> result;
    if (_services.gameApi) {
        auto buy =
            _services.gameApi->BuyBuyableItem(avatarId, _services.Started(), _services.Ended());
        result = co_await buy;
    }
    // An answer can arrive and still refuse the purchase, so both the result and its success flag
    // are tested.
    if (!result || !result->IsSuccess) {
        ShowFailMessageDialog();
        co_return;
    }
    if (_menu.featureAdder && _menu.earnCoinPrompt)
        _menu.featureAdder->AddConditionalFeature(_menu.earnCoinPrompt);
    // The user is read again because the data may have changed during the await. Only the owned
    // items are replaced in the copy; the coins follow separately below, with the amounts before
    // and after that the server sent.
    if (auto& owner = _services.data->User()) {
        auto updated = *owner;
        updated.OwnedItems = result->OwnedItems;
        _services.data->SetUser(updated);
    }
    _services.data->UpdateUserCoins(result->CoinsBefor, result->CoinsAfter);
    // The list may have been replaced while the call ran. Without a matching view the button and
    // the coin animation are skipped, but the purchase is still recorded and the avatar still
    // equipped.
    if (auto* view = GetAvatarItemIndexByID(avatarId)) {
        view->SetBuyButtonActive(false);
        if (_menu.coinAnimator) {
            // The animation is placed at the container's parent, not at the bought item. If there
            // is no such parent, the position stays at the origin.
            Platform::Render::Vector3 position{};
            if (auto* container = _avatarsContainer.Get(); container && container->Parent()) {
                const auto p = container->Parent()->Transform().Position();
                position = {p.x, p.y, 0};
            }
            _menu.coinAnimator->ShowCoinAnimation(
                position, result->CoinsBefor, result->CoinsAfter, view->CoinAnimationParent.Get(),
                Foundation::TopBar::RenderMode::ScreenSpaceCamera, 1.5f);
        }
    }
    // Equipping runs on its own and is not awaited, so the purchase is reported whatever comes of
    // it. If equipping fails, the avatar stays owned and its uncovered select button allows
    // another try.
    Platform::Async::Forget(SelectAvatar(avatarId));
    _services.Fire(AnalyticsEventType::InventoryItemBought,
                   "Avatar:Avatar_" + std::to_string(avatarId));
}

// BuyAvatar only queues the earn-coin prompt. Triggering the menu's events is a separate step,
// left to whoever holds this presenter.
void ProfileAvatarItemsPresenter::TryTriggerEarnCoinEvent() {
    if (_menu.menuEventsTrigger) _menu.menuEventsTrigger->TriggerMenuEvents();
}

void ProfileAvatarItemsPresenter::ShowFailMessageDialog() { _services.ShowSomethingWentWrong(); }

// --- the name prompt's bar ---

void ProfileAvatarSelectBar::SetScrollStartingIndex(int32_t index) {
    // With no selected avatar the index is -1, which becomes 0, so the bar starts at the first
    // one.
    if (auto* snap = _horizontalScrollSnap.Get()) snap->SetStartingScreen(std::max(0, index));
}

void ProfileAvatarSelectBar::SnapAvatarScroll(int32_t index) {
    // Here -1 is ignored instead of raised to 0: when the selection is unknown, the bar stays
    // where the user left it.
    if (auto* snap = _horizontalScrollSnap.Get(); snap && index >= 0)
        snap->GoToScreen(index, false);
}

// The nodes must come in display order, because the list index is later used as the page number.
// Null entries are skipped and get no page.
void ProfileAvatarSelectBar::AddToScrollSnapChildObjects(const std::vector<Node*>& objects) {
    auto* snap = _horizontalScrollSnap.Get();
    if (!snap) return;
    for (auto* object : objects)
        if (object) snap->AddChild(*object);
}

ProfileAvatarSelectBar& ProfileAvatarSelectBar::Build(Node& parent,
                                                      Platform::Render::Vector2 size) {
    // The strip between a previous and a next arrow; the caller places the whole picker (the
    // bar's parent).
    Node& picker = parent.CreateChild("AvatarPicker");
    // Each side gets one arrow's width and 20 units of gap. A strip 600 wide gives a picker of 640
    // plus two button heights.
    picker.Transform().SetSizeDelta({size.x + 2 * (Look::ButtonHeight + 20), size.y});
    Node& root = picker.CreateChild("AvatarSelectBar");
    root.Transform().SetSizeDelta(size);
    Look::Panel(root, Color(0, 0, 0, 0.18f), 30);
    root.AddComponent<Platform::UI::Mask>().SetShowMaskGraphic(true);
    Node& content = root.CreateChild("AvatarContainer");
    // Fixed to the left edge and stretched over the full height, with the pivot on the left, so a
    // wider content extends to the right and its first page keeps its place.
    content.Transform().SetAnchors({0, 0}, {0, 1});
    content.Transform().SetPivot({0, 0.5f});
    content.Transform().SetSizeDelta({size.x, 0});
    auto& snap = root.AddComponent<Platform::UI::HorizontalScrollSnap>();
    snap.SetContent(&content);
    // Anchor and pivot share one x value, so 0 puts the arrow flush with the picker's left edge
    // and 1 flush with its right. Both use the "back" icon; a flip of -1 mirrors it for the next
    // button.
    auto arrow = [&](const char* name, float anchorX, float flip) -> Platform::UI::Button& {
        auto& button =
            Look::IconButton(picker, name, "back", Look::ButtonHeight, Look::Colors::Slate);
        auto& t = button.GetNode().Transform();
        t.SetAnchors({anchorX, 0.5f}, {anchorX, 0.5f});
        t.SetPivot({anchorX, 0.5f});
        t.SetAnchoredPosition({0, 0});
        button.GetNode().Child(0).Transform().SetLocalScale({flip, 1});
        return button;
    };
    auto& previous = arrow("Previous", 0, 1);
    auto& next = arrow("Next", 1, -1);
    auto& bar = root.AddComponent<ProfileAvatarSelectBar>();
    bar._avatarContainer = content;
    bar._horizontalScrollSnap = &snap;
    bar._previousButton = &previous;
    bar._nextButton = &next;
    return bar;
}

void ProfileAvatarSelectBar::Awake() {
    // The card mirrors the arrows' places in a right-to-left language; they keep pointing out.
    const auto texts = Foundation::Localization::RtlTmpLocalizer::Container();
    if (texts && texts->IsRtl())
        for (auto* b : {_previousButton.Get(), _nextButton.Get()})
            if (b && b->GetNode().ChildCount() > 0) {
                // Negating the current scale works for both arrows: the previous one goes from 1
                // to -1 and the next one from -1 to 1.
                auto& icon = b->GetNode().Child(0).Transform();
                icon.SetLocalScale({-icon.LocalScale().x, icon.LocalScale().y});
            }
    auto step = [this](int by) {
        if (auto* snap = _horizontalScrollSnap.Get()) snap->GoToScreen(snap->CurrentPage() + by);
    };
    if (auto* b = _previousButton.Get()) _previousListener = b->OnClick().Add([step] { step(-1); });
    if (auto* b = _nextButton.Get()) _nextListener = b->OnClick().Add([step] { step(1); });
}

// The click listeners capture this bar, so they must not stay on the buttons after it is
// destroyed.
void ProfileAvatarSelectBar::OnDestroy() {
    if (auto* b = _previousButton.Get()) b->OnClick().Remove(_previousListener);
    if (auto* b = _nextButton.Get()) b->OnClick().Remove(_nextListener);
}

ProfileAvatarSelectBarPresenter::ProfileAvatarSelectBarPresenter(
    std::shared_ptr<ClientInitDataContainer> dataContainer,
    std::shared_ptr<ProfileAvatarItemsPresenter> itemsPresenter)
    : _dataContainer(std::move(dataContainer)), _avatarItemsPresenter(std::move(itemsPresenter)) {}

// The subscription's handler holds a bare pointer to this presenter, so it has to end with it; the
// data container is shared and may live on.
ProfileAvatarSelectBarPresenter::~ProfileAvatarSelectBarPresenter() { RemoveViewListeners(); }

// Can be called again for a new bar. The old subscription is dropped first, so a change of avatar
// is handled once and goes to the latest bar.
void ProfileAvatarSelectBarPresenter::SetSelectBar(ProfileAvatarSelectBar& bar) {
    _avatarSelectBar = &bar;
    RemoveViewListeners();
    _avatarListener = _dataContainer->UserAvatarChanged.Subscribe(
        [this](int32_t id) { OnUserAvatarChanged(id); });
}

// Does nothing until SetSelectBar has supplied a bar that still has its container.
void ProfileAvatarSelectBarPresenter::AddProfileAvatarItems(
    const std::vector<BuyableItemsDto>& avatars) {
    auto* bar = _avatarSelectBar.Get();
    if (!bar || !bar->AvatarContainer()) return;
    auto views = _avatarItemsPresenter->AddProfileAvatarItems(
        avatars, EquippedAvatarId(*_dataContainer), *bar->AvatarContainer(), &bar->GetNode());
    // The views already sit inside the container, but the snapping component has to be told about
    // its pages. The starting index is set after that, since it refers to one of them.
    std::vector<Node*> objects;
    for (auto* view : views)
        objects.push_back(&view->GetNode());
    bar->AddToScrollSnapChildObjects(objects);
    bar->SetScrollStartingIndex(_avatarItemsPresenter->GetSelectedAvatarIndex());
}

// The highlight moves first because the index is read from the selected view. In the other order
// the bar would snap to the previous avatar.
void ProfileAvatarSelectBarPresenter::OnUserAvatarChanged(int32_t avatarId) {
    _avatarItemsPresenter->ChangeProfileAvatarSelectBar(avatarId);
    if (auto* bar = _avatarSelectBar.Get())
        bar->SnapAvatarScroll(_avatarItemsPresenter->GetSelectedAvatarIndex());
}

void ProfileAvatarSelectBarPresenter::RemoveViewListeners() {
    _avatarListener.Reset();
}

// --- the avatar dialog ---

void AvatarSelectDialog::OnCreated() {
    if (auto* close = _closeButton.Get()) close->OnClick().Add([this] { Close(); });
    // The first avatar at the reading start: the right in a right-to-left language.
    const auto texts = Foundation::Localization::RtlTmpLocalizer::Container();
    if (auto* grid = _gridLayoutGroup.Get(); grid && texts && texts->IsRtl())
        grid->SetStartCorner(Platform::UI::GridLayoutGroup::Corner::UpperRight);
}

// Scrolls by moving the content up. It relies on the content hanging from the viewport's top edge,
// where a positive y brings lower rows into view.
void AvatarSelectDialog::GoToSelectedAvatarTransform(int32_t selectedAvatarIndex) {
    auto* container = _avatarsContainer.Get();
    auto* grid = _gridLayoutGroup.Get();
    if (!container || !grid || selectedAvatarIndex < 0) return;
    const float cell = grid->CellSize().y;
    const float spacing = grid->Spacing().y;
    // The lower bound of 1 prevents a division by zero if the column count was not set.
    const int32_t row = selectedAvatarIndex / std::max(1, _constraintCount);
    // Leaves the row one cell below the top, so most of the row before it stays visible. With
    // cells of 340, gaps of 24 and 3 columns, index 7 is in row 2 and gives 388 plus the top
    // padding. Row 0 comes out negative with a small padding and is held at 0.
    const float y = (cell + spacing) * static_cast<float>(row) + grid->GetPadding().top - cell;
    container->Transform().SetAnchoredPosition({0, std::max(0.0f, y)});
}

Platform::Scene::Template AvatarSelectDialog::MakeTemplate() {
    return [](Node& root) {
        Node& safeArea = Look::Card(root, {960, 1500});
        Look::Title(safeArea, "AvatarSelectTitle", "Choose your avatar");
        Node& view = safeArea.CreateChild("Viewport");
        Look::Inset(view, {0, 0}, {1, 1}, {40, 40}, {-40, -180});
        view.AddComponent<Platform::UI::Image>().SetColor(Color(0, 0, 0, 0.01f));
        view.AddComponent<Platform::UI::Mask>().SetShowMaskGraphic(false);
        Node& content = view.CreateChild("AvatarsContainer");
        auto& ct = content.Transform();
        // Spans the viewport's width and hangs from its top, so the content grows downwards. The
        // height starts at 0 and is set by the size fitter from the grid's rows.
        ct.SetAnchors({0, 1}, {1, 1});
        ct.SetPivot({0.5f, 1});
        ct.SetSizeDelta({0, 0});
        auto& grid = content.AddComponent<Platform::UI::GridLayoutGroup>();
        // Three columns of 260 with two gaps of 20 take 820 units before padding, which fits the
        // 880 that the insets of 40 leave of the 960 wide card.
        grid.SetCellSize({260, 340});
        grid.SetSpacing({20, 24});
        grid.SetPadding({14, 14, 16, 16});
        // Must equal the `_constraintCount` set on the dialog below, or the scroll to the selected
        // avatar would compute the wrong row.
        grid.SetConstraint(Platform::UI::GridLayoutGroup::Constraint::FixedColumnCount, 3);
        grid.SetChildAlignment(Platform::UI::TextAnchor::UpperCenter);
        auto& fitter = content.AddComponent<Platform::UI::ContentSizeFitter>();
        fitter.SetVerticalFit(Platform::UI::ContentSizeFitter::FitMode::PreferredSize);
        auto& scroll = view.AddComponent<Platform::UI::ScrollRect>();
        scroll.SetContent(&content);
        scroll.SetHorizontal(false);
        auto& close = Look::CloseButton(safeArea);
        auto& dialog = root.AddComponent<AvatarSelectDialog>();
        dialog._gridLayoutGroup = &grid;
        dialog._avatarsContainer = content;
        dialog._closeButton = &close;
        dialog._constraintCount = 3;
    };
}

AvatarSelectDialogPresenter::AvatarSelectDialogPresenter(
    ProfileServices services, std::shared_ptr<ProfileAvatarItemsPresenter> itemsPresenter)
    : _services(std::move(services)), _avatarItemsPresenter(std::move(itemsPresenter)) {}

// Opens the dialog, fills it with all avatars, free or not, and scrolls to the equipped one. The
// scroll comes last because the index exists only once the items have been created.
void AvatarSelectDialogPresenter::ShowAvatarSelectDialog() {
    auto* shown = _services.dialogs->ShowDialog(std::make_shared<AvatarSelectDialogModel>(), false);
    auto* dialog = dynamic_cast<AvatarSelectDialog*>(shown);
    // Stored before the check, so Dialog() returns null, not an earlier dialog, when none of the
    // expected type was shown.
    _dialog = dialog;
    if (!dialog || !dialog->GetAvatarsContainer()) return;
    auto* container = dialog->GetAvatarsContainer();
    _avatarItemsPresenter->AddProfileAvatarItems(CatalogAvatars(*_services.data, false),
                                                 EquippedAvatarId(*_services.data), *container,
                                                 container);
    dialog->GoToSelectedAvatarTransform(_avatarItemsPresenter->GetSelectedAvatarIndex());
}

} // namespace Dialogs::Concretes::Profile
