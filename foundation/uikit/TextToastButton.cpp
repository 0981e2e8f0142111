/*
 * Turns a click on a button into a toast whose text is looked up at that moment, so it follows the
 * language then current. Init must supply the toast first; until then clicks do nothing. Awake
 * subscribes to the button and OnDestroy unsubscribes.
 */
#include "foundation/uikit/TextToastButton.hpp"

#include "foundation/localization/LocalizeArg.hpp"
#include "platform/async/Log.hpp"

namespace Foundation::UiKit {

void TextToastButton::Init(
    std::shared_ptr<TextToast> textToast,
    std::shared_ptr<Localization::ILocalizationContainer> localizationContainer) {
    _textToast = std::move(textToast);
    _localizationContainer = std::move(localizationContainer);
}

// Replaces the arguments together with the key, so those of the old key are not formatted into the
// new text; nullopt clears them.
void TextToastButton::SetMessageKeyDynamically(std::string textKey,
                                               std::optional<std::vector<std::string>> textParams) {
    _messageKey = std::move(textKey);
    _textParams = std::move(textParams);
}

void TextToastButton::SetMessageKeyParams(std::optional<std::vector<std::string>> textParams) {
    _textParams = std::move(textParams);
}

void TextToastButton::Awake() {
    if (!_button)
        _button = Platform::Scene::ComponentRef(GetNode().GetComponent<Platform::UI::Button>());
    if (auto* button = _button.Get())
        _clickListener = button->OnClick().Add([this] { ShowToast(); });
}

void TextToastButton::OnDestroy() {
    // The listener holds a bare this, and the button may sit on another object that outlives this
    // one.
    if (auto* button = _button.Get()) button->OnClick().Remove(_clickListener);
}

void TextToastButton::ShowToast() {
    if (!_textToast) return;
    std::string text =
        _localizationContainer ? _localizationContainer->GetLocalizedText(_messageKey, "") : "";
    // An empty list still goes through formatting; only nullopt skips it.
    if (_textParams) {
        try {
            text = Localization::FormatComposite(text, *_textParams);
        } catch (const Localization::FormatError& e) {
            // A term that asks for more arguments than given is shown unformatted.
            Platform::Log::Error("Toast text of {} does not format: {}", _messageKey, e.what());
        }
    }
    const auto at = GetNode().Transform().Position();
    _textToast->Show(TextToastModel({at.x, at.y, 0}, text, 0, std::nullopt, _isInOverlayCanvas));
}

} // namespace Foundation::UiKit
