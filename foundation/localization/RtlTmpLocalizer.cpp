#include "foundation/localization/RtlTmpLocalizer.hpp"

#include <stdexcept>

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "platform/async/Log.hpp"
#include "platform/tween/Shortcuts.hpp"

namespace Foundation::Localization {

using Platform::UI::HorizontalAlignment;

std::shared_ptr<ILocalizationContainer> RtlTmpLocalizer::_filesContainer;

RtlTmpLocalizer::RtlTmpLocalizer(LocalizeTextMode mode, std::string constantKey)
    : _localizeTextMode(mode), _constantKey(std::move(constantKey)) {}

void RtlTmpLocalizer::Init(std::shared_ptr<ILocalizationContainer> container) {
    _filesContainer = std::move(container);
}

Platform::UI::Text& RtlTmpLocalizer::Widget() const {
    if (!_text) {
        _text = GetNode().GetComponent<Platform::UI::Text>();
        if (!_text) throw std::logic_error("RtlTmpLocalizer needs a text widget on its object");
    }
    return *_text;
}

bool RtlTmpLocalizer::IsRtl() const { return _filesContainer && _filesContainer->IsRtl(); }

std::string RtlTmpLocalizer::GetTextByKey(const std::string& key) {
    return _filesContainer ? _filesContainer->GetLocalizedText(key, UndefinedString)
                           : std::string(UndefinedString);
}

void RtlTmpLocalizer::Awake() {
    UpdateText(true);
    if (_filesContainer) {
        _listenedContainer = _filesContainer;
        _languageListener = _filesContainer->LanguageChanged().Add(
            [this](LanguageType type) { OnLanguageChanged(type); });
    }
}

void RtlTmpLocalizer::OnDestroy() {
    if (auto container = _listenedContainer.lock())
        container->LanguageChanged().Remove(_languageListener);
    _languageListener = 0;
}

void RtlTmpLocalizer::OnLanguageChanged(LanguageType) {
    try {
        UpdateText(false);
    } catch (const std::exception& e) {
        // A translation whose placeholders do not match its arguments must not stop the switch.
        Platform::Log::Error("text {} not shown in the new language: {}", GetNode().Path(),
                             e.what());
    }
}

void RtlTmpLocalizer::UpdateText(bool onAwake) {
    if (_localizeTextMode == LocalizeTextMode::Constant) {
        SetText(_filesContainer ? _filesContainer->GetLocalizedText(_constantKey, UndefinedString)
                                : std::string(UndefinedString));
    } else if (!onAwake) {
        SetDynamicText(_dynamicKey, UndefinedString, _localizeArgs);
    }
}

void RtlTmpLocalizer::SetText(const std::string& text) {
    auto& widget = Widget();
    widget.SetText("");
    widget.SetRightToLeft(IsRtl());
    widget.SetText(forceModifyNumbers ? NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(text)
                                      : text);
    if (forceRealignText) ChangeAlignmentOfText();
}

void RtlTmpLocalizer::SetDynamicText(const std::string& key) {
    SetDynamicText(key, UndefinedString, {});
}

void RtlTmpLocalizer::SetDynamicText(const std::string& key, const std::string& defaultValue) {
    SetDynamicText(key, defaultValue, {});
}

void RtlTmpLocalizer::SetDynamicText(const std::string& key, const std::vector<LocalizeArg>& args) {
    SetDynamicText(key, UndefinedString, args);
}

void RtlTmpLocalizer::SetDynamicText(const std::string& key, const std::string& defaultValue,
                                     const std::vector<LocalizeArg>& args) {
    _dynamicKey = key;
    _localizeArgs = args;
    const std::string format = key == NoKeyString ? Widget().GetText()
                               : _filesContainer
                                   ? _filesContainer->GetLocalizedText(key, defaultValue)
                                   : defaultValue;
    std::vector<std::string> texts;
    texts.reserve(args.size());
    for (const auto& arg : args)
        texts.push_back(arg.localize && _filesContainer
                            ? _filesContainer->GetLocalizedText(arg.arg, arg.arg)
                            : arg.arg);
    SetText(FormatComposite(format, texts));
}

void RtlTmpLocalizer::SetTextWithoutLocalization(const std::string& text) {
    _dynamicKey = NoKeyString;
    SetText(text);
}

void RtlTmpLocalizer::SetDynamicTextWithNumber(const std::string& key, int64_t number) {
    SetDynamicText(key, {LocalizeArg(number)});
}

void RtlTmpLocalizer::ChangeAlignmentOfText() {
    auto& widget = Widget();
    const auto horizontal = widget.Horizontal();
    if (horizontal != HorizontalAlignment::Left && horizontal != HorizontalAlignment::Right) return;
    widget.SetAlignment(IsRtl() ? HorizontalAlignment::Right : HorizontalAlignment::Left,
                        widget.Vertical());
}

void RtlTmpLocalizer::SetMaterialPreset(Platform::UI::FontStyle material) {
    Widget().SetStyle(material);
}

void RtlTmpLocalizer::SetColor(const Platform::Render::Color& color) { Widget().SetColor(color); }

Platform::Tween::TweenerPtr<float> RtlTmpLocalizer::FadeIn(float duration) {
    Widget().SetAlpha(0);
    return Platform::Tween::DOFade(Widget(), 1, duration);
}

Platform::Tween::TweenerPtr<float> RtlTmpLocalizer::FadeOut(float duration) {
    Widget().SetAlpha(1);
    return Platform::Tween::DOFade(Widget(), 0, duration);
}

void RtlTmpLocalizer::FadeInImmediately() { Widget().SetAlpha(1); }
void RtlTmpLocalizer::FadeOutImmediately() { Widget().SetAlpha(0); }

void NumberedTextModifier::Awake() {
    if (!_text) _text = GetNode().GetComponent<Platform::UI::Text>();
    if (auto* text = _text.Get())
        text->SetText(NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(text->GetText()));
}

} // namespace Foundation::Localization
