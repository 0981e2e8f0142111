/*
 * Keeps a text widget in step with the current language. The setters remember what is shown (a key
 * with its arguments, or plain or number text) and end in SetText, which applies digits, direction
 * and alignment. A language switch replays that remembered state through UpdateText. The container
 * is static and shared by all localizers, so Init has to come before their Awake, which subscribes
 * only if a container is set.
 */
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
    // Looked up on first use, so the setters also work before Awake has run.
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
    // Constant text is shown at once. Dynamic text is left alone here, because its key may not
    // have been set yet.
    UpdateText(true);
    if (_filesContainer) {
        _languageListener = _filesContainer->LanguageChanged().Subscribe(
            [this](LanguageType type) { OnLanguageChanged(type); });
        // Text set before Awake missed any switch made in between, as there was no subscription
        // yet; it is shown again if its language is no longer the current one.
        if (_shownIn && *_shownIn != _filesContainer->GetLanguage())
            OnLanguageChanged(_filesContainer->GetLanguage());
    }
}

// The listener captures `this`, so it must be dropped before the component goes away.
void RtlTmpLocalizer::OnDestroy() { _languageListener.Reset(); }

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
        // Passes the object's own key and arguments back in, so the assignments in SetDynamicText
        // become self-assignments, which std::string and std::vector allow.
        SetDynamicText(_dynamicKey, UndefinedString, _localizeArgs);
    }
}

void RtlTmpLocalizer::SetText(const std::string& text) {
    // Made before the widget is cleared: `text` may be the widget's own.
    const std::string shown = forceModifyNumbers || _numberText
                                  ? NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(text)
                                  : text;
    auto& widget = Widget();
    widget.SetText("");
    // The direction is set while the widget is empty, so the old text is not laid out in the new
    // direction.
    widget.SetRightToLeft(IsRtl());
    widget.SetText(shown);
    if (forceRealignText) ChangeAlignmentOfText();
    // Remembered for the check in Awake. Without a container it stays as it was.
    if (_filesContainer) _shownIn = _filesContainer->GetLanguage();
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
    // Stored before formatting: if FormatComposite throws, the widget keeps its old text, but the
    // next switch tries the new key and arguments.
    _dynamicKey = key;
    _localizeArgs = args;
    // NoKeyString comes back here on a switch after SetNumberText. The flag must survive that, so
    // that the digits are converted again; a real key ends number mode.
    if (key != NoKeyString) _numberText = false;
    // Without a key the widget's present text serves as the format. With one, the first argument's
    // text goes along to GetCountedText, so a count belongs in first place.
    const std::string format = key == NoKeyString ? Widget().GetText()
                               : _filesContainer
                                   ? GetCountedText(*_filesContainer, key, defaultValue,
                                                    args.empty() ? "" : args.front().arg)
                                   : defaultValue;
    std::vector<std::string> texts;
    texts.reserve(args.size());
    for (const auto& arg : args) {
        // A key argument without a translation shows the key itself. Digits are converted per
        // argument, so a number 12 appears as Persian digits in Persian, while the text argument
        // "12" stays ASCII unless SetText converts the whole line.
        if (arg.localize && _filesContainer)
            texts.push_back(_filesContainer->GetLocalizedText(arg.arg, arg.arg));
        else if (arg.number)
            texts.push_back(NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(arg.arg));
        else
            texts.push_back(arg.arg);
    }
    SetText(FormatComposite(format, texts));
}

void RtlTmpLocalizer::SetTextWithoutLocalization(const std::string& text) {
    // Drops the former key, so a language switch does not bring its text back over this one.
    _dynamicKey = NoKeyString;
    _numberText = false;
    SetText(text);
}

void RtlTmpLocalizer::SetNumberText(const std::string& text) {
    _dynamicKey = NoKeyString;
    // Set before SetText, which reads the flag to decide on conversion. On a later switch the
    // shown digits convert either way, ASCII to Persian or back.
    _numberText = true;
    SetText(text);
}

void RtlTmpLocalizer::SetDynamicTextWithNumber(const std::string& key, int64_t number) {
    // An integer LocalizeArg is marked as a number, so it appears in the language's digits.
    SetDynamicText(key, {LocalizeArg(number)});
}

void RtlTmpLocalizer::ChangeAlignmentOfText() {
    auto& widget = Widget();
    const auto horizontal = widget.Horizontal();
    // Centred and other alignments are kept. Left and Right both move to the reading side, so a
    // widget set to Right becomes Left in a left-to-right language.
    if (horizontal != HorizontalAlignment::Left && horizontal != HorizontalAlignment::Right) return;
    widget.SetAlignment(IsRtl() ? HorizontalAlignment::Right : HorizontalAlignment::Left,
                        widget.Vertical());
}

void RtlTmpLocalizer::SetMaterialPreset(Platform::UI::FontStyle material) {
    Widget().SetStyle(material);
}

void RtlTmpLocalizer::SetColor(const Platform::Render::Color& color) { Widget().SetColor(color); }

Platform::Tween::TweenerPtr<float> RtlTmpLocalizer::FadeIn(float duration) {
    // Fixes the starting point: a fade begun while another has left the widget at 0.4 still runs
    // from 0 to 1. FadeOut likewise starts from 1.
    Widget().SetAlpha(0);
    return Platform::Tween::DOFade(Widget(), 1, duration);
}

Platform::Tween::TweenerPtr<float> RtlTmpLocalizer::FadeOut(float duration) {
    Widget().SetAlpha(1);
    return Platform::Tween::DOFade(Widget(), 0, duration);
}

void RtlTmpLocalizer::FadeInImmediately() { Widget().SetAlpha(1); }
void RtlTmpLocalizer::FadeOutImmediately() { Widget().SetAlpha(0); }

// Converts the widget's digits once, using the language at that moment, and does not follow later
// switches. An assigned widget takes precedence over the one on the object, and with neither
// nothing happens.
void NumberedTextModifier::Awake() {
    if (!_text) _text = GetNode().GetComponent<Platform::UI::Text>();
    if (auto* text = _text.Get())
        text->SetText(NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(text->GetText()));
}

} // namespace Foundation::Localization
