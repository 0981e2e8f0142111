#pragma once
// The bottom bar: one toggle per page. The selected toggle grows and shows its name; a page's
// toggle can be disabled, and a tap on it then shows why in a toast. It also carries the shop's
// sale badge.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "menu/pages/PageController.hpp"
#include "platform/core/Event.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Toggle.hpp"

namespace Scenes::MainMenu {

// How a page's toggle looks: its icon, its name and the toast a disabled toggle shows.
struct PageToggleLook {
    PageType type = PageType::None;
    const char* icon = "";
    const char* nameKey = "";
    const char* englishName = "";
    const char* toastKey = "";
};

class MenuPageToggle final : public Platform::Scene::Component,
                             public Platform::Scene::IInjectable {
public:
    static constexpr float SizeSeconds = 0.2f;
    static inline const Platform::Render::Color DisabledIcon{0.78f, 0.78f, 0.78f, 0.5f};

    PageType _pageType = PageType::None;
    Platform::Scene::ComponentRef<Platform::UI::Toggle> _toggle;
    Platform::Scene::ComponentRef<Platform::UI::LayoutElement> _layoutElement;
    Platform::Scene::ComponentRef<Platform::UI::Image> _iconImage;
    Platform::Scene::NodeRef _pageNameLabel;
    Platform::Scene::ComponentRef<Platform::UI::Button> _textToastButton;
    std::string _textToastKey;

    void Inject(Platform::DI::Context& container) override;
    void Init(std::shared_ptr<Foundation::UiKit::TextToast> textToast,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization);

    Platform::Core::Event<PageType>& ToggleClicked() { return _toggleClicked; }
    PageType GetPageType() const { return _pageType; }
    void SetToggleOn(bool on);
    void SetToggleOnWithoutNotify(bool on);
    void SetToggleInteractable(bool interactable);
    void SetToastButtonActive(bool active);
    void ScaleIcon(bool selected);
    Platform::Tween::TweenPtr AnimateRectSize(Platform::Render::Vector2 size);
    void SetNameShown(bool shown);
    const std::optional<Foundation::UiKit::TextToastModel>& ToastModel() const {
        return _textToastModel;
    }

    void Awake() override;
    void OnDestroy() override;

    // An icon over the page's name, a highlight while selected, and the toast's touch area.
    static Platform::Scene::Template MakeTemplate(const PageToggleLook& look);

private:
    void MakeToastModel();
    void ShowToast();

    Platform::Core::Event<PageType> _toggleClicked;
    Platform::Tween::TweenPtr _toggleSequence;
    std::shared_ptr<Foundation::UiKit::TextToast> _textToast;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::optional<Foundation::UiKit::TextToastModel> _textToastModel;
    uint64_t _valueListener = 0, _toastListener = 0;
    Platform::Core::Subscription _languageListener;
};

class PageSelector final : public Platform::Scene::Component {
public:
    std::vector<Platform::Scene::ComponentRef<MenuPageToggle>> _pageToggles;
    Platform::Render::Vector2 _deselectedSize{300, 190};
    Platform::Render::Vector2 _selectedSize{440, 190};
    Platform::Scene::NodeRef shopButtonBadgeGo;

    Platform::Core::Event<PageType>& ToggleClicked() { return _toggleClicked; }
    // Switches that page's toggle on without raising toggle events, then restyles all.
    void SelectPageWithoutNotify(PageType pageType);
    void SetPageActive(PageType pageType, bool active);
    void ShopBadgeActivation(bool active);
    MenuPageToggle* ToggleOf(PageType pageType) const;

    void Awake() override;
    void OnDestroy() override;

    // The bar across the bottom of the screen with a toggle per look, left to right (right to
    // left in Persian), `selected` on; the shop's toggle carries the sale badge.
    static Platform::Scene::Template MakeTemplate(std::vector<PageToggleLook> toggles,
                                                  PageType selected);

private:
    void Restyle(PageType pageType);
    Platform::Core::Event<PageType> _toggleClicked;
    std::vector<std::pair<Platform::Scene::ComponentRef<MenuPageToggle>, uint64_t>> _listeners;
};

} // namespace Scenes::MainMenu
