#pragma once
// A text widget: shaped (Persian letters joined), ordered right to left where the paragraph is,
// with the few rich-text tags, alignment, wrapping, character spacing and per-glyph effects.
// The layout is computed once per change and cached. Texts that come from users are shown
// with SetRichText(false) (or through EscapeMarkup) so that their tags stay plain text.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Sprite.hpp"
#include "platform/text/TextTypes.hpp"
#include "platform/ui/Graphic.hpp"

namespace Platform::UI {

using HorizontalAlignment = ::Platform::Text::HorizontalAlignment;
using VerticalAlignment = ::Platform::Text::VerticalAlignment;
using FontStyle = ::Platform::Text::FontStyle;

// An override for one visible glyph (pops, waves, colour sweeps).
struct GlyphEffect {
    Vector2 offset{0, 0};
    float scale = 1;
    std::optional<Color> color;
    float alpha = 1;
};

class Text : public Graphic {
public:
    Text();

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);

    float FontSize() const { return _settings.fontSize; }
    void SetFontSize(float size);
    FontStyle Style() const { return _settings.style; }
    void SetStyle(FontStyle style);
    HorizontalAlignment Horizontal() const { return _settings.horizontal; }
    VerticalAlignment Vertical() const { return _settings.vertical; }
    void SetAlignment(HorizontalAlignment h, VerticalAlignment v = VerticalAlignment::Middle);
    bool RightToLeft() const { return _settings.rightToLeft; }
    void SetRightToLeft(bool rtl);
    bool RichText() const { return _settings.richText; }
    void SetRichText(bool on);
    // Wrapped lines break after spaces and hyphens; a word wider than the box shrinks the text
    // (to half its size at most) rather than be cut.
    bool WordWrap() const { return _settings.wrap; }
    void SetWordWrap(bool on);
    float CharacterSpacing() const { return _settings.characterSpacing; }
    void SetCharacterSpacing(float spacing);
    float LineSpacing() const { return _settings.lineSpacing; }
    void SetLineSpacing(float spacing);
    // Shrinks the font (down to `minSize`) until the text fits its box.
    bool AutoSize() const { return _autoSize; }
    void SetAutoSize(bool on, float minSize = 12);
    // A plain text on one line (no word wrap, no rich text) that is still wider than its box
    // once AutoSize has shrunk it shows its first characters and "…" instead, whole clusters.
    bool Ellipsis() const { return _ellipsis; }
    void SetEllipsis(bool on);
    // What the layout shows: the text, or its cut form.
    const std::string& ShownText() const;

    // Pictures for "<sprite=N>".
    void SetSprites(std::vector<std::shared_ptr<Render::Sprite>> sprites) {
        _sprites = std::move(sprites);
    }
    const std::vector<std::shared_ptr<Render::Sprite>>& Sprites() const { return _sprites; }

    // Per visible glyph (index in the layout's glyph order), reset when the text changes.
    size_t GlyphCount() const;
    void SetGlyphEffect(size_t index, const GlyphEffect& effect);
    void ClearGlyphEffects() { _glyphEffects.clear(); }
    const std::vector<GlyphEffect>& GlyphEffects() const { return _glyphEffects; }

    // The layout for the current rectangle (cached until something changes).
    const ::Platform::Text::TextLayoutResult& Layout() const;
    // The font size actually used (smaller than FontSize when AutoSize shrank it).
    float UsedFontSize() const;
    Vector2 PreferredSize() const override;
    float PreferredWidth() const { return PreferredSize().x; }
    float PreferredHeight() const { return PreferredSize().y; }

    bool HitTest(Vector2 world) const override;
    void Draw(DrawList& list, float groupAlpha) const override;

    // "<" and ">" in `text` made harmless, for texts from users shown in a rich text.
    static std::string EscapeMarkup(std::string_view text);

private:
    void Invalidate() {
        _layoutValid = false;
        _unwrappedValid = false;
    }
    void ShrinkToWholeWords(::Platform::Text::LayoutSettings settings) const;
    void CutToWidth(::Platform::Text::LayoutSettings settings, float width) const;

    std::string _text;
    ::Platform::Text::LayoutSettings _settings;
    bool _autoSize = false;
    float _minSize = 12;
    bool _ellipsis = false;
    std::vector<std::shared_ptr<Render::Sprite>> _sprites;
    std::vector<GlyphEffect> _glyphEffects;

    mutable bool _layoutValid = false;
    mutable Vector2 _layoutBox{-1, -1};
    mutable float _usedSize = 0;
    mutable ::Platform::Text::TextLayoutResult _layout;
    mutable std::string _cut; // the shown text when it was cut, else empty
    mutable bool _unwrappedValid = false;
    mutable float _unwrappedWidth = 0;
    mutable float _unwrappedHeight = 0;
};

} // namespace Platform::UI
