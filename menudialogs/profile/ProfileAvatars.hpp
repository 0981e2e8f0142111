#pragma once
// The avatars: one item view per catalog avatar (its picture and a buy button with the price,
// "Claim" when free, or a select button when owned; the equipped one highlighted), the logic
// that lists, buys and equips them (one instance per list), the avatar dialog's grid, and the
// name prompt's snapping bar of free avatars.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contracts/menu/IMenuConditionalFeatureAdder.hpp"
#include "contracts/menu/IMenuEvents.hpp"
#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "foundation/topbar/MenuTopBar.hpp"
#include "foundation/topbar/TextBasedButton.hpp"
#include "foundation/uikit/AvatarView.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "menudialogs/profile/ProfileServices.hpp"
#include "platform/async/Task.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "wire/records/InitDataRecords.hpp"

namespace Dialogs::Concretes::Profile {

using BuyableItemsDto = NetworkAdapter::Entities::BuyableItemsDto;

class ProfileAvatarItemView final : public Platform::Scene::Component,
                                    public Platform::Scene::IInjectable {
public:
    class Factory {
    public:
        Factory(Platform::DI::Context* container, Platform::Scene::Template itemTemplate)
            : _container(container), _template(std::move(itemTemplate)) {}
        ProfileAvatarItemView& Create(int32_t avatarId, bool bought, bool selected,
                                      Platform::Scene::Node& parent);

    private:
        Platform::DI::Context* _container;
        Platform::Scene::Template _template;
    };

    Platform::Scene::NodeRef _content;
    Platform::Scene::ComponentRef<Foundation::UiKit::ProfileAvatar> _profileAvatar;
    Platform::Scene::NodeRef _itemFrame;
    Platform::Scene::NodeRef _selectedLabel;
    Platform::Scene::ComponentRef<Platform::UI::Button> _selectButton;
    Platform::Scene::ComponentRef<Foundation::TopBar::TextBasedButton> _buyButton;
    int32_t Id = 0;
    Platform::Scene::NodeRef CoinAnimationParent;

    Platform::Core::Event<int32_t> SelectButtonClicked;
    Platform::Core::Event<int32_t> BuyButtonClicked;

    void Inject(Platform::DI::Context& container) override;
    void Init(std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter) {
        _idSpriteGetter = std::move(idSpriteGetter);
    }
    void Initialize(int32_t avatarId, bool bought, bool selected);
    void Select() { ShowSelected(true); }
    void Deselect() { ShowSelected(false); }
    // The selected one stands larger in its frame, with a label where its select button was.
    void ShowSelected(bool selected);
    bool IsSelected() const { return _selected; }
    void ScaleContent(float scale);
    void SetPriceText(const std::string& text, Platform::Render::Color color);
    void SetSprite(std::shared_ptr<Platform::Render::Sprite> sprite);
    void SetCoinAnimationParent(Platform::Scene::Node* parent) { CoinAnimationParent = parent; }
    void SetBuyButtonActive(bool active);
    bool IsBuyButtonActive() const;
    void OnBuyButtonClick();
    void OnSelectButtonClick();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A square item: the framed avatar, a select button and a price button over it.
    static Platform::Scene::Template MakeTemplate(float size = 240);

private:
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _idSpriteGetter;
    uint64_t _selectListener = 0, _buyListener = 0;
    bool _selected = false;
};

// What the avatar logic reaches of the menu; each may be absent (tests, other screens).
struct AvatarMenuServices {
    std::shared_ptr<Foundation::TopBar::ICoinAnimator> coinAnimator;
    std::shared_ptr<Scenes::MainMenu::ConditionalFeatures::IMenuEventsTrigger> menuEventsTrigger;
    std::shared_ptr<Scenes::MainMenu::ConditionalFeatures::IMenuConditionalFeatureAdder>
        featureAdder;
    // The earn-coin prompt, queued after a purchase.
    std::shared_ptr<Scenes::MainMenu::ConditionalFeatures::MenuConditionalFeature> earnCoinPrompt;

    static AvatarMenuServices Resolve(Platform::DI::Context& context);
};

class ProfileAvatarItemsPresenter final
    : public std::enable_shared_from_this<ProfileAvatarItemsPresenter> {
public:
    static constexpr const char* PriceHexColor = "#704025";
    static constexpr const char* ClaimHexColor = "#22491E";

    ProfileAvatarItemsPresenter(ProfileServices services,
                                std::shared_ptr<ProfileAvatarItemView::Factory> avatarItemFactory,
                                AvatarMenuServices menu);

    // Earlier views belong to a closed list and are forgotten, not touched.
    std::vector<ProfileAvatarItemView*>
    AddProfileAvatarItems(const std::vector<BuyableItemsDto>& avatars, int32_t selectedAvatarId,
                          Platform::Scene::Node& container,
                          Platform::Scene::Node* coinAnimationParent);
    int32_t GetSelectedAvatarIndex() const;
    ProfileAvatarItemView* GetAvatarItemIndexByID(int32_t avatarId) const;
    void ChangeProfileAvatarSelectBar(int32_t avatarId);
    Platform::Async::Task<void> SelectAvatar(int32_t avatarId);
    Platform::Async::Task<void> BuyAvatar(int32_t avatarId);
    void TryTriggerEarnCoinEvent();
    void ShowFailMessageDialog();

    const std::vector<Platform::Scene::ComponentRef<ProfileAvatarItemView>>& Items() const {
        return _avatarItems;
    }

private:
    ProfileServices _services;
    std::shared_ptr<ProfileAvatarItemView::Factory> _avatarItemFactory;
    AvatarMenuServices _menu;
    std::vector<Platform::Scene::ComponentRef<ProfileAvatarItemView>> _avatarItems;
    Platform::Scene::ComponentRef<ProfileAvatarItemView> _selectedProfileAvatarItemView;
    std::vector<BuyableItemsDto> _profileModelAvatars;
    Platform::Scene::NodeRef _avatarsContainer;
};

// The user's equipped avatar, 0 without an equipment record.
int32_t EquippedAvatarId(const Foundation::InitData::ClientInitDataContainer& data);
// Every catalog item of the avatar type; with `freeOnly`, those without a price of 1 or more.
std::vector<BuyableItemsDto> CatalogAvatars(const Foundation::InitData::ClientInitDataContainer&,
                                            bool freeOnly);

class ProfileAvatarSelectBar final : public Platform::Scene::Component {
public:
    Platform::Scene::NodeRef _avatarContainer;
    Platform::Scene::ComponentRef<Platform::UI::HorizontalScrollSnap> _horizontalScrollSnap;
    // One avatar back and forth (a drag works as well).
    Platform::Scene::ComponentRef<Platform::UI::Button> _previousButton;
    Platform::Scene::ComponentRef<Platform::UI::Button> _nextButton;

    Platform::Scene::Node* AvatarContainer() const { return _avatarContainer.Get(); }
    void SetScrollStartingIndex(int32_t index);
    void SnapAvatarScroll(int32_t index);
    void AddToScrollSnapChildObjects(const std::vector<Platform::Scene::Node*>& objects);

    void Awake() override;
    void OnDestroy() override;

    // A snapping strip `size` large, one avatar at a time, between two arrows.
    static ProfileAvatarSelectBar& Build(Platform::Scene::Node& parent,
                                         Platform::Render::Vector2 size);

private:
    uint64_t _previousListener = 0, _nextListener = 0;
};

class ProfileAvatarSelectBarPresenter {
public:
    ProfileAvatarSelectBarPresenter(std::shared_ptr<Foundation::InitData::ClientInitDataContainer>,
                                    std::shared_ptr<ProfileAvatarItemsPresenter> itemsPresenter);
    ~ProfileAvatarSelectBarPresenter();

    void SetSelectBar(ProfileAvatarSelectBar& bar);
    void AddProfileAvatarItems(const std::vector<BuyableItemsDto>& avatars);
    void OnUserAvatarChanged(int32_t avatarId);
    void RemoveViewListeners();
    ProfileAvatarItemsPresenter& ItemsPresenter() const { return *_avatarItemsPresenter; }

private:
    Platform::Scene::ComponentRef<ProfileAvatarSelectBar> _avatarSelectBar;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _dataContainer;
    std::shared_ptr<ProfileAvatarItemsPresenter> _avatarItemsPresenter;
    Platform::Core::Subscription _avatarListener;
};

class AvatarSelectDialogModel final : public Foundation::Dialogs::DialogBaseModel {};

class AvatarSelectDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    Platform::Scene::ComponentRef<Platform::UI::GridLayoutGroup> _gridLayoutGroup;
    Platform::Scene::NodeRef _avatarsContainer;
    Platform::Scene::ComponentRef<Platform::UI::Button> _closeButton;
    int32_t _constraintCount = 3;

    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _model;
    }
    void Initialize(std::shared_ptr<AvatarSelectDialogModel> model) { _model = std::move(model); }
    Platform::Scene::Node* GetAvatarsContainer() const { return _avatarsContainer.Get(); }
    // Brings the row of that item into view.
    void GoToSelectedAvatarTransform(int32_t selectedAvatarIndex);

    void OnCreated() override;

    static Platform::Scene::Template MakeTemplate();

private:
    std::shared_ptr<AvatarSelectDialogModel> _model;
};

class AvatarSelectDialogPresenter {
public:
    AvatarSelectDialogPresenter(ProfileServices services,
                                std::shared_ptr<ProfileAvatarItemsPresenter> itemsPresenter);
    void ShowAvatarSelectDialog();
    AvatarSelectDialog* Dialog() const { return _dialog.Get(); }
    ProfileAvatarItemsPresenter& ItemsPresenter() const { return *_avatarItemsPresenter; }

private:
    ProfileServices _services;
    std::shared_ptr<ProfileAvatarItemsPresenter> _avatarItemsPresenter;
    Platform::Scene::ComponentRef<AvatarSelectDialog> _dialog;
};

} // namespace Dialogs::Concretes::Profile
