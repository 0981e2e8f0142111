#pragma once
// The app's standard text component, on the same object as its text widget: shows a
// localized or plain text, sets the widget's direction from the language, turns digits into
// the language's (numbers, number arguments, or all digits when asked), and mirrors left and
// right alignment. Every instance listens to the language switch and shows its text again in
// the new language; one that wakes after a switch catches up when it wakes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/time/CountdownFormat.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/tween/Tweener.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::Localization {

enum class LocalizeTextMode : int32_t { Constant = 0, Dynamic = 1 };

class RtlTmpLocalizer final : public Platform::Scene::Component,
                              public Foundation::Time::ICountdownText {
public:
    static constexpr const char* UndefinedString = "Undefined";
    static constexpr const char* NoKeyString = "NoKey";

    explicit RtlTmpLocalizer(LocalizeTextMode mode = LocalizeTextMode::Dynamic,
                             std::string constantKey = {});

    // The class-wide localization service (the injection operation).
    static void Init(std::shared_ptr<ILocalizationContainer> container);
    static std::shared_ptr<ILocalizationContainer> Container() { return _filesContainer; }

    bool forceModifyNumbers = false;
    bool forceRealignText = true;

    bool IsRtl() const;
    void SetText(const std::string& text);
    void SetDynamicText(const std::string& key);
    void SetDynamicText(const std::string& key, const std::string& defaultValue);
    void SetDynamicText(const std::string& key, const std::vector<LocalizeArg>& args);
    void SetDynamicText(const std::string& key, const std::string& defaultValue,
                        const std::vector<LocalizeArg>& args);
    // Shown as it is; a later language switch keeps its characters and sets its direction and
    // alignment again.
    void SetTextWithoutLocalization(const std::string& text);
    // A number, a clock or a count: shown, and at every switch shown again, in the digits of
    // the current language.
    void SetNumberText(const std::string& text) override;
    void SetDynamicTextWithNumber(const std::string& key, int64_t number) override;
    static std::string GetTextByKey(const std::string& key);
    // This text as a countdown's target (RemainTimeManager::StartTimer).
    std::weak_ptr<Foundation::Time::ICountdownText> AsCountdownText() {
        return std::static_pointer_cast<RtlTmpLocalizer>(shared_from_this());
    }
    void ClearText() { SetText(""); }

    void SetMaterialPreset(Platform::UI::FontStyle material);
    void SetColor(const Platform::Render::Color& color);
    Platform::Tween::TweenerPtr<float> FadeIn(float duration);
    Platform::Tween::TweenerPtr<float> FadeOut(float duration);
    void FadeInImmediately();
    void FadeOutImmediately();

    Platform::UI::Text& Widget() const;
    const std::string& DynamicKey() const { return _dynamicKey; }
    LocalizeTextMode Mode() const { return _localizeTextMode; }

    void Awake() override;
    void OnDestroy() override;

private:
    void UpdateText(bool onAwake);
    void OnLanguageChanged(LanguageType type);
    void ChangeAlignmentOfText();

    LocalizeTextMode _localizeTextMode;
    std::string _constantKey;
    mutable Platform::Scene::ComponentRef<Platform::UI::Text> _text;
    static std::shared_ptr<ILocalizationContainer> _filesContainer;
    std::string _dynamicKey;
    std::vector<LocalizeArg> _localizeArgs;
    bool _numberText = false;
    // The language the text was last shown in, to catch up with a switch made while asleep.
    std::optional<LanguageType> _shownIn;
    Platform::Core::Subscription _languageListener;
};

// The screens' localization marker: no fields and no behaviour of its own.
class Localization final : public Platform::Scene::Component {};

// Converts the digits of its text widget's fixed text once, when created.
class NumberedTextModifier final : public Platform::Scene::Component {
public:
    explicit NumberedTextModifier(Platform::UI::Text* text = nullptr) : _text(text) {}
    void Awake() override;

private:
    Platform::Scene::ComponentRef<Platform::UI::Text> _text;
};

} // namespace Foundation::Localization
