#pragma once
// A one-line text entry: tapping focuses it (typed text and keys then reach it through
// UiRuntime::TextInput and KeyDown), the text shows in a text child without reading tags (it comes
// from the user), a placeholder shows while empty, and a content type and a length limit filter
// input.

#include <string>

#include "platform/core/Event.hpp"
#include "platform/text/TextTypes.hpp"
#include "platform/ui/Selectable.hpp"

namespace Platform::UI {

class Text;
using HorizontalAlignment = ::Platform::Text::HorizontalAlignment;

class InputField : public Selectable, public IPointerClickHandler {
public:
    enum class ContentType {
        Standard,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress
    };

    const std::string& GetText() const { return _text; }
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);
    // 0 = no limit; counted in characters (code points), not bytes.
    int CharacterLimit() const { return _limit; }
    void SetCharacterLimit(int limit) { _limit = limit < 0 ? 0 : limit; }
    ContentType GetContentType() const { return _contentType; }
    void SetContentType(ContentType type) { _contentType = type; }

    void SetTextComponent(Text* text);
    void SetPlaceholder(Scene::Node* placeholder);
    // One line at the text's own size that scrolls sideways: a text wider than its box keeps
    // its end (where typing goes on) at the box's edge and runs out of the field at its start,
    // which the field clips; a text that fits keeps the text's own alignment.
    void SetHorizontalScroll(bool on);
    bool HorizontalScroll() const { return _horizontalScroll; }

    bool IsFocused() const { return _focused; }
    void Focus();
    // Ends editing: raises OnEndEdit with the text.
    void Unfocus();
    // Typed text (UTF-8) and the two keys the field knows.
    void InsertText(const std::string& utf8);
    void Backspace();
    void Submit() { Unfocus(); }

    Core::Event<const std::string&>& OnValueChanged() { return _onValueChanged; }
    Core::Event<const std::string&>& OnEndEdit() { return _onEndEdit; }

    // The field that has the keyboard now, or nullptr.
    static InputField* Focused();

    void OnPointerClick(PointerEventData& e) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::string Filter(const std::string& utf8) const;
    void Apply(std::string text, bool notify);
    void Show();

    std::string _text;
    int _limit = 0;
    ContentType _contentType = ContentType::Standard;
    Scene::ComponentRef<Text> _textComponent;
    Scene::NodeRef _placeholder;
    bool _focused = false;
    bool _horizontalScroll = false;
    HorizontalAlignment _restingAlignment = HorizontalAlignment::Center;
    Core::Event<const std::string&> _onValueChanged;
    Core::Event<const std::string&> _onEndEdit;
};

} // namespace Platform::UI
