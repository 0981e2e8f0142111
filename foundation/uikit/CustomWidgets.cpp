/*
 * Finds images and texts on first use, reports toggle clicks without changing the picture, and
 * steps through a list of texts. In the picker, SetItems and both arrows end in PickIndex, which
 * stores the index, redraws the label and then raises the event.
 */
#include "foundation/uikit/CustomWidgets.hpp"

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/uikit/ViewKit.hpp"

namespace Foundation::UiKit {

Platform::UI::Image* CustomImage::Image() {
    if (!_image)
        _image = Platform::Scene::ComponentRef(GetNode().GetComponent<Platform::UI::Image>());
    return _image.Get();
}

void CustomImage::SetMaterial(const Platform::UI::ImageEffects& material) {
    if (auto* image = Image()) image->Effects() = material;
}

Platform::UI::Text* CustomText::Text() {
    if (!_text) {
        _text = Platform::Scene::ComponentRef(GetNode().GetComponent<Platform::UI::Text>());
        // SetColor also comes through here, so the original colour is stored before the first
        // change made by this class.
        if (auto* text = _text.Get()) _initialColor = text->GetColor();
    }
    return _text.Get();
}

void CustomText::SetColor(const Platform::Render::Color& color) {
    if (auto* text = Text()) text->SetColor(color);
}

void CustomText::RevertToDefaultColor() {
    if (auto* text = Text()) text->SetColor(_initialColor);
}

void ToggleButton::SetOn(bool on) {
    if (auto* image = _image.Get()) image->SetSprite(on ? _on : _off);
}

void ToggleButton::OnPointerClick(Platform::UI::PointerEventData&) { _clicked.Raise(); }

void TextPicker::Awake() {
    if (auto* right = _rightArrow.Get()) _rightListener = right->OnClick().Add([this] { Next(); });
    if (auto* left = _leftArrow.Get()) _leftListener = left->OnClick().Add([this] { Previous(); });
}

void TextPicker::OnDestroy() {
    if (auto* right = _rightArrow.Get()) right->OnClick().Remove(_rightListener);
    if (auto* left = _leftArrow.Get()) left->OnClick().Remove(_leftListener);
}

void TextPicker::SetItems(std::vector<std::string> items) {
    _items = std::move(items);
    if (_items.empty()) {
        // Nothing to pick: the arrows do nothing until items come.
        _currentItemIndex = 0;
        if (auto* text = _text.Get()) text->SetText("");
        return;
    }
    // This raises IndexChanged with 0 even if the index was already 0, so listeners hear about a
    // new list.
    PickIndex(0);
}

void TextPicker::Next() {
    if (_items.empty()) return;
    int32_t index = _currentItemIndex + 1;
    // With three items, stepping on from index 2 gives 3, which wraps to 0; without wrapping the
    // picker stays at 2 and raises nothing.
    if (index >= static_cast<int32_t>(_items.size())) {
        if (!_recursive) return;
        index = 0;
    }
    PickIndex(index);
}

void TextPicker::Previous() {
    if (_items.empty()) return;
    int32_t index = _currentItemIndex - 1;
    if (index < 0) {
        if (!_recursive) return;
        index = static_cast<int32_t>(_items.size()) - 1;
    }
    PickIndex(index);
}

// The index must lie inside _items; the callers see to that. It is stored before the event, so a
// listener that asks GetItemIndex gets the new value.
void TextPicker::PickIndex(int32_t index) {
    _currentItemIndex = index;
    if (auto* text = _text.Get())
        Look::SetLanguageText(*text, Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
                                         _items[static_cast<size_t>(index)]));
    _indexChanged.Raise(index);
}

} // namespace Foundation::UiKit
