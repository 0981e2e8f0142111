// Sliders and input fields.
#include <algorithm>
#include <cmath>

#include "platform/text/TextLayout.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"

namespace Platform::UI {

// Accepts the bounds in either order, since std::clamp in Set needs min <= max. The current value
// is then fitted to the new range, and listeners hear of it if that moves it.
void Slider::SetRange(float min, float max) {
    _min = std::min(min, max);
    _max = std::max(min, max);
    Set(_value, true);
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify) {
    value = std::clamp(value, _min, _max);
    if (_whole) value = std::round(value);
    // Compared after clamping and rounding, so asking for 15 on a 0..10 slider already at 10
    // raises nothing. The value and visuals are updated before the event, so listeners see the new
    // state.
    const bool changed = value != _value;
    _value = value;
    UpdateVisuals();
    if (changed && notify) _onValueChanged.Raise(_value);
}

// Places the parts by anchors alone: at 0.25 the fill is anchored from 0 to 0.25 and both
// horizontal anchors of the handle sit at 0.25. The offsets are reset to zero so that they add
// nothing to this.
void Slider::UpdateVisuals() {
    const float v = NormalizedValue();
    if (auto* fill = _fill.Get()) {
        fill->Transform().SetAnchors({0, 0}, {v, 1});
        fill->Transform().SetSizeDelta({0, 0});
        fill->Transform().SetAnchoredPosition({0, 0});
    }
    if (auto* handle = _handle.Get()) {
        handle->Transform().SetAnchors({v, 0}, {v, 1});
        handle->Transform().SetAnchoredPosition({0, 0});
    }
}

void Slider::SetFromPointer(Render::Vector2 world) {
    const auto local = Transform().InverseTransformPoint(world);
    const auto r = Transform().LocalRect();
    // A rectangle without width would make the division below meaningless, so the value stays as
    // it is.
    if (r.width <= 0) return;
    // The distance from the left edge as a share of the width: local x -50 in a rectangle from
    // -100 with width 200 gives 0.25.
    SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

// Nothing to start: the press has already moved the value, and EventSystem::PointerMove sends
// OnDrag in the same move.
void Slider::OnBeginDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

namespace {
// Does not own the field, so Unfocus and OnDestroy clear it before it can dangle.
InputField* gFocused = nullptr; // one keyboard, one field at a time, on the main thread
} // namespace

InputField* InputField::Focused() { return gFocused; }

void InputField::SetTextComponent(Text* text) {
    _textComponent = text;
    // Typed markup must appear as the characters typed, not act as formatting.
    if (text) text->SetRichText(false);
    Show();
}

void InputField::SetHorizontalScroll(bool on) {
    // Repeating the same setting must stop here: a second "on" could save the alignment that Show
    // chose for long text as the resting one.
    if (on == _horizontalScroll) return;
    _horizontalScroll = on;
    auto* t = _textComponent.Get();
    if (on) {
        if (t) {
            _restingAlignment = t->Horizontal();
            t->SetWordWrap(false);
            t->SetAutoSize(false);
        }
        // Text wider than the field would otherwise be drawn outside it.
        if (!GetNode().GetComponent<Mask>()) GetNode().AddComponent<Mask>();
    } else if (t) {
        t->SetAlignment(_restingAlignment, t->Vertical());
    }
    Show();
}

void InputField::SetPlaceholder(Scene::Node* placeholder) {
    _placeholder = placeholder;
    Show();
}

void InputField::SetText(const std::string& text) { Apply(Filter(text), true); }
void InputField::SetTextWithoutNotify(const std::string& text) { Apply(Filter(text), false); }

// Works on code points, so a multi-byte character is kept or dropped whole. Characters that do not
// fit the content type are skipped silently, and the length limit applies to what remains; a limit
// of 0 or less means no limit.
std::string InputField::Filter(const std::string& utf8) const {
    const std::u32string in = Platform::Text::DecodeUtf8(utf8);
    std::u32string out;
    for (char32_t c : in) {
        if (c == '\n' || c == '\r' || c == '\t') continue;
        // Persian and Arabic-Indic digits count as digits too and are kept as typed, not turned
        // into ASCII.
        const bool digit =
            (c >= '0' && c <= '9') || (c >= 0x06F0 && c <= 0x06F9) || (c >= 0x0660 && c <= 0x0669);
        const bool letter =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || Platform::Text::IsArabicScript(c);
        switch (_contentType) {
        case ContentType::Standard:
        case ContentType::Name:
            break;
        case ContentType::IntegerNumber:
            // A minus passes only while nothing has been kept before it: "12-3" becomes "123", and
            // "a-5" becomes "-5".
            if (!digit && !(c == '-' && out.empty())) continue;
            break;
        case ContentType::DecimalNumber:
            if (!digit && c != '.' && !(c == '-' && out.empty())) continue;
            break;
        case ContentType::Alphanumeric:
            if (!digit && !letter) continue;
            break;
        case ContentType::EmailAddress:
            if (c == ' ') continue;
            break;
        }
        out.push_back(c);
    }
    if (_limit > 0 && out.size() > static_cast<size_t>(_limit))
        out.resize(static_cast<size_t>(_limit));
    return Platform::Text::EncodeUtf8(out);
}

// The common end of every text change. Text that is the same after filtering raises no event, and
// listeners run only once the new text is stored and shown.
void InputField::Apply(std::string text, bool notify) {
    if (text == _text) return;
    _text = std::move(text);
    Show();
    if (notify) _onValueChanged.Raise(_text);
}

void InputField::Show() {
    if (auto* t = _textComponent.Get()) {
        // What is typed reads in the direction of its script ("!" ends a Persian line on its left).
        if (const auto rtl = Platform::Text::FirstLetterRightToLeft(_text)) t->SetRightToLeft(*rtl);
        t->SetText(_text);
        if (_horizontalScroll) {
            // Measured after SetText, so it is the width of the new text. Once that exceeds the
            // field, the text is aligned to its reading end, which keeps the last typed characters
            // in view and clips the beginning.
            const bool wider = t->PreferredWidth() > t->GetNode().Transform().LocalRect().width;
            const auto end = t->RightToLeft() ? HorizontalAlignment::Left : HorizontalAlignment::Right;
            t->SetAlignment(wider ? end : _restingAlignment, t->Vertical());
        }
    }
    if (auto* p = _placeholder.Get()) p->SetActive(_text.empty());
}

void InputField::Focus() {
    if (!IsInteractable()) return;
    // The earlier field ends its edit first, so its end-edit listeners run before this one takes
    // the focus.
    if (gFocused && gFocused != this) gFocused->Unfocus();
    gFocused = this;
    _focused = true;
}

void InputField::Unfocus() {
    if (!_focused) return;
    // The focus is cleared before the event, so a listener that calls Unfocus again returns at
    // once and the edit ends only once.
    _focused = false;
    if (gFocused == this) gFocused = nullptr;
    _onEndEdit.Raise(_text);
}

void InputField::InsertText(const std::string& utf8) {
    if (!_focused) return;
    // The joined text is filtered, not just the new part, because the minus rule and the limit
    // depend on what is already there.
    Apply(Filter(_text + utf8), true);
}

void InputField::Backspace() {
    if (!_focused || _text.empty()) return;
    std::u32string cps = Platform::Text::DecodeUtf8(_text);
    // Removes one code point rather than one byte, which would leave broken UTF-8.
    cps.pop_back();
    Apply(Platform::Text::EncodeUtf8(cps), true);
}

void InputField::OnPointerClick(PointerEventData&) { Focus(); }
void InputField::OnDisable() {
    Selectable::OnDisable();
    // A field switched off while being edited still raises its end-edit event; OnDestroy only
    // drops the pointer.
    Unfocus();
}
void InputField::OnDestroy() {
    if (gFocused == this) gFocused = nullptr;
}

} // namespace Platform::UI
