/*
 * Runs the bottom bar. A toggle that turns on raises its page type through MenuPageToggle, and
 * PageSelector passes that on to its own listeners before it restyles the toggles. A selection
 * made from code takes SelectPageWithoutNotify instead, which restyles but raises nothing. For a
 * disabled page a transparent button over the toggle takes the tap and shows a toast. The
 * templates at the end build the bar already in its selected look, so it needs no opening
 * animation.
 */
#include "menu/pages/PageSelector.hpp"

#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/Screen.hpp"
#include "platform/tween/Shortcuts.hpp"

namespace Scenes::MainMenu {

using Platform::Render::Vector2;

// Each service is optional. Init gets null for an unbound one: no toast is then shown, or the
// toast's text stays English.
void MenuPageToggle::Inject(Platform::DI::Context& container) {
    std::shared_ptr<Foundation::UiKit::TextToast> toast;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization;
    if (container.HasBinding<Foundation::UiKit::TextToast>())
        toast = container.Resolve<Foundation::UiKit::TextToast>();
    if (container.HasBinding<Foundation::Localization::ILocalizationContainer>())
        localization = container.Resolve<Foundation::Localization::ILocalizationContainer>();
    Init(std::move(toast), std::move(localization));
}

void MenuPageToggle::Init(
    std::shared_ptr<Foundation::UiKit::TextToast> textToast,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization) {
    _textToast = std::move(textToast);
    _localizationContainer = std::move(localization);
}

void MenuPageToggle::Awake() {
    if (auto* toggle = _toggle.Get())
        _valueListener = toggle->OnValueChanged().Add([this](bool on) {
            // When the selection moves, the toggle that turns off changes value too; only the one
            // turning on is passed on, so a switch is reported once.
            if (on) _toggleClicked.Raise(_pageType);
        });
    if (auto* button = _textToastButton.Get()) {
        // Hidden at first, since it covers the whole toggle and would take its taps; SetPageActive
        // shows it for a disabled page.
        button->GetNode().SetActive(false);
        _toastListener = button->OnClick().Add([this] { ShowToast(); });
    }
    MakeToastModel();
    if (_localizationContainer)
        _languageListener =
            _localizationContainer->LanguageChanged().Subscribe([this](auto) { MakeToastModel(); });
}

// A listener id of 0 means none was added, and a widget that is already gone needs no removal.
void MenuPageToggle::OnDestroy() {
    if (auto* toggle = _toggle.Get(); toggle && _valueListener)
        toggle->OnValueChanged().Remove(_valueListener);
    if (auto* button = _textToastButton.Get(); button && _toastListener)
        button->OnClick().Remove(_toastListener);
}

// Works out text and place together. On a canvas 1080 wide, with the toggle's top edge at 210, the
// toast is placed at (540, 211).
void MenuPageToggle::MakeToastModel() {
    const std::string text =
        _localizationContainer
            ? _localizationContainer->GetLocalizedText(_textToastKey, "Not enough experience")
            : std::string("Not enough experience");
    // Centred across the screen, one unit above the toggle.
    const float centreX = Platform::Scene::CanvasSizeOf(GetNode()).x / 2;
    const float y = GetNode().Transform().WorldRect().yMax() + 1;
    _textToastModel.emplace(Platform::Render::Vector3{centreX, y, 0}, text, 0.0f);
}

void MenuPageToggle::ShowToast() {
    // Built again on each tap, so the toast uses the toggle's present position and not the one it
    // had in Awake.
    MakeToastModel();
    if (_textToast && _textToastModel) _textToast->Show(*_textToastModel);
}

void MenuPageToggle::SetToggleOn(bool on) {
    if (auto* toggle = _toggle.Get()) toggle->SetIsOn(on);
}

void MenuPageToggle::SetToggleOnWithoutNotify(bool on) {
    if (auto* toggle = _toggle.Get()) toggle->SetIsOnWithoutNotify(on);
}

void MenuPageToggle::SetToggleInteractable(bool interactable) {
    if (auto* toggle = _toggle.Get()) toggle->SetInteractable(interactable);
    if (auto* icon = _iconImage.Get())
        icon->SetColor(interactable ? Platform::Render::Color::White() : DisabledIcon);
}

void MenuPageToggle::SetToastButtonActive(bool active) {
    if (auto* button = _textToastButton.Get()) button->GetNode().SetActive(active);
}

void MenuPageToggle::ScaleIcon(bool selected) {
    if (auto* icon = _iconImage.Get()) {
        auto& node = icon->GetNode();
        // Stops a scale still running from the last selection, which would otherwise pull against
        // the new one. It stops the icon node's other tweens as well.
        Platform::Tween::KillTweens(node);
        Platform::Tween::DOScale(node, selected ? 1.3f : 1.0f, SizeSeconds);
    }
}

void MenuPageToggle::SetNameShown(bool shown) {
    if (auto* label = _pageNameLabel.Get()) label->SetActive(shown);
}

// Animates the layout element's minimum size, which the row's layout group turns into the toggle's
// width and height. The tween is kept so that the next call can stop it; without a layout element
// the result is null.
Platform::Tween::TweenPtr MenuPageToggle::AnimateRectSize(Vector2 size) {
    if (_toggleSequence) _toggleSequence->Kill();
    auto* element = _layoutElement.Get();
    if (!element) return nullptr;
    _toggleSequence = Platform::Tween::DOMinSize(*element, size, SizeSeconds);
    return _toggleSequence;
}

// The first toggle of that type, or null, which the callers here take as nothing to do.
MenuPageToggle* PageSelector::ToggleOf(PageType pageType) const {
    for (const auto& toggle : _pageToggles)
        if (auto* t = toggle.Get(); t && t->GetPageType() == pageType) return t;
    return nullptr;
}

void PageSelector::Awake() {
    for (const auto& toggle : _pageToggles)
        if (auto* t = toggle.Get()) {
            auto id = t->ToggleClicked().Add([this](PageType page) {
                // Listeners hear of the page before the bar is restyled.
                _toggleClicked.Raise(page);
                Restyle(page);
            });
            // The reference is stored with its id, so OnDestroy can skip toggles destroyed before
            // the bar.
            _listeners.emplace_back(toggle, id);
        }
}

void PageSelector::OnDestroy() {
    for (auto& [toggle, id] : _listeners)
        if (auto* t = toggle.Get()) t->ToggleClicked().Remove(id);
    _listeners.clear();
}

void PageSelector::SelectPageWithoutNotify(PageType pageType) {
    if (auto* toggle = ToggleOf(pageType)) toggle->SetToggleOnWithoutNotify(true);
    // Runs even if no toggle has this type; then all of them take the deselected look.
    Restyle(pageType);
}

// Goes over the whole bar and not just the two toggles that change, so the result doesn't depend
// on the earlier selection. With three toggles at the default sizes and the template's spacing,
// the row settles at 440 + 2 × 300 + 2 × 14 = 1068 units wide.
void PageSelector::Restyle(PageType pageType) {
    for (const auto& toggle : _pageToggles) {
        auto* t = toggle.Get();
        if (!t) continue;
        const bool selected = t->GetPageType() == pageType;
        t->AnimateRectSize(selected ? _selectedSize : _deselectedSize);
        t->ScaleIcon(selected);
        t->SetNameShown(selected);
    }
}

void PageSelector::SetPageActive(PageType pageType, bool active) {
    if (auto* toggle = ToggleOf(pageType)) {
        toggle->SetToggleInteractable(active);
        // Always the opposite of the toggle's own state, so a tap either selects the page or shows
        // the toast.
        toggle->SetToastButtonActive(!active);
    }
}

void PageSelector::ShopBadgeActivation(bool active) {
    if (auto* badge = shopButtonBadgeGo.Get()) badge->SetActive(active);
}

} // namespace Scenes::MainMenu

namespace Scenes::MainMenu {

namespace {

using Platform::Render::Color;
using Platform::Scene::Node;

namespace Look = Foundation::UiKit::Look;

const Color BarColor = Look::Colors::Page;
const Color ToggleColor = Color::Hex(0x1E2642);
const Color HighlightColor = Color::Hex(0x2F6F4F);

} // namespace

Platform::Scene::Template MenuPageToggle::MakeTemplate(const PageToggleLook& look) {
    // The look is copied, but its strings are plain pointers, so the text must outlive the
    // template; string literals do.
    return [look](Node& root) {
        root.Transform().SetSizeDelta({300, 190});
        auto& element = root.AddComponent<Platform::UI::LayoutElement>();
        auto& back = Look::Panel(root, ToggleColor, 40);
        Node& highlight = root.CreateChild("Highlight");
        highlight.Transform().Stretch();
        // The highlight covers the toggle, so it must not take the touches meant for it.
        Look::Panel(highlight, HighlightColor, 40).SetRaycastTarget(false);

        // The icon sits high enough to leave the name a line of Persian's height.
        Node& icon = Look::Box(root, "Icon", {0.5f, 1}, {0, -56}, {80, 80});
        auto& iconImage = Look::Picture(icon, look.icon);

        Node& name = root.CreateChild("Name");
        Look::PlaceBottomWide(name, 2, 92, 10);
        Look::Label(name, {.size = Look::Sizes::Body,
                           .color = Color::White(),
                           .bold = true,
                           .shrinkTo = Look::Sizes::Smallest})
            .SetDynamicText(look.nameKey, look.englishName);

        // Created after the icon and the name so that it lies over them and covers the whole
        // toggle.
        Node& toast = root.CreateChild("ToastButton");
        toast.Transform().Stretch();
        auto& toastArea = toast.AddComponent<Platform::UI::Image>();
        // Fully transparent: the image is there to give the button an area to touch, not to be
        // seen.
        toastArea.SetColor(Color(0, 0, 0, 0));
        auto& toastButton = toast.AddComponent<Platform::UI::Button>();

        auto& toggle = root.AddComponent<Platform::UI::Toggle>();
        toggle.SetTargetGraphic(&back);
        toggle.SetGraphic(&highlight);
        // MenuPageToggle's Awake reads these references to add its listeners and place the toast,
        // so they must be set before it runs.
        auto& view = root.AddComponent<MenuPageToggle>();
        view._pageType = look.type;
        view._toggle = &toggle;
        view._layoutElement = &element;
        view._iconImage = &iconImage;
        view._pageNameLabel = name;
        view._textToastButton = &toastButton;
        view._textToastKey = look.toastKey;
    };
}

Platform::Scene::Template PageSelector::MakeTemplate(std::vector<PageToggleLook> toggles,
                                                     PageType selected) {
    return [toggles, selected](Node& root) {
        Look::PlaceBottomWide(root, 0, 230, 0);
        root.AddComponent<Platform::UI::Image>().SetColor(BarColor);
        Node& row = root.CreateChild("Toggles");
        row.Transform().Stretch();
        row.Transform().SetOffsetMin({10, 20});
        row.Transform().SetOffsetMax({-10, -20});
        auto& layout = row.AddComponent<Platform::UI::HorizontalLayoutGroup>();
        layout.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
        layout.SetSpacing(14);
        // The group sets the children's sizes but doesn't stretch them to fill the row, so each
        // toggle keeps the minimum size that AnimateRectSize changes.
        layout.SetChildControl(true, true);
        layout.SetChildForceExpand(false, false);
        auto& mirror = row.AddComponent<Foundation::Localization::LanguageBaseRect>();
        // The row is laid out left to right; the component mirrors it for a right-to-left
        // language.
        mirror.IsBaseArrangementRTL = false;
        auto& selector = root.AddComponent<PageSelector>();
        auto& group = row.AddComponent<Platform::UI::ToggleGroup>();
        for (const auto& look : toggles) {
            Node& node = Platform::Scene::Instantiate(MenuPageToggle::MakeTemplate(look), row,
                                                      std::string("Toggle") + look.nameKey);
            auto* toggle = node.GetComponent<MenuPageToggle>();
            // From here the toggle gets the same size, name and icon scale that Restyle would give
            // it, but at once. A change to the selected look, such as the 1.3 scale, has to be
            // made in both places.
            const bool on = look.type == selected;
            auto* element = toggle->_layoutElement.Get();
            const auto size = on ? selector._selectedSize : selector._deselectedSize;
            element->SetMinWidth(size.x);
            element->SetMinHeight(size.y);
            toggle->_pageNameLabel->SetActive(on);
            if (on) toggle->_iconImage->GetNode().Transform().SetLocalScale(1.3f);
            toggle->_toggle->SetIsOnWithoutNotify(on);
            toggle->_toggle->SetGroup(&group);
            // PageSelector's Awake subscribes to the toggles in this list, so it must be filled by
            // then.
            selector._pageToggles.emplace_back(*toggle);
            // Only the shop's toggle gets a badge, hidden until ShopBadgeActivation shows it. In a
            // bar without a shop the reference stays empty and that call does nothing.
            if (look.type == PageType::Shop) {
                Node& badge = Look::Box(node, "ShopBadge", {1, 1}, {-34, -30}, {36, 36});
                Look::Disc(badge, Color::Hex(0xE74C3C));
                badge.SetActive(false);
                selector.shopButtonBadgeGo = badge;
            }
        }
    };
}

} // namespace Scenes::MainMenu
