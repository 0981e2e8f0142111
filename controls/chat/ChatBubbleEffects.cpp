/*
 * Animates chat bubble text, either through tween sequences or by stepping glyph overrides in the
 * frame update. The two fading effects keep one value per letter in arrays built on reset, and
 * stagger the letters by comparing a running counter with their position. The wave changes only
 * the offset of an override, while the fading effects write the override whole, so the falling one
 * switches the wave off before it begins.
 */
#include "controls/chat/ChatBubbleEffects.hpp"

#include <algorithm>
#include <cmath>

#include "platform/async/Log.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/tween/Tweens.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Platform::UI::GlyphEffect;

namespace {

constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kTransparent{0, 0, 0, 0};

// The sum is cut, not rounded: from 0 toward 255 at 0.1 the first step gives 25.5, kept as 25, and
// the next 48. At that rate a rising value rests at 246, where the step is 0.9, while a falling
// one reaches 0.
uint8_t LerpByte(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(a + (int(b) - int(a)) * t);
}

} // namespace

Color32 Color32::Lerp(Color32 from, Color32 to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {LerpByte(from.r, to.r, t), LerpByte(from.g, to.g, t), LerpByte(from.b, to.b, t),
            LerpByte(from.a, to.a, t)};
}

Render::Color Color32::ToColor() const {
    return Render::Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

Tween::SequencePtr ChatPop::DoPopSequence() {
    // A bubble enabled again mid-pop would otherwise have two sequences driving its scale.
    if (_sequence) _sequence->Kill();
    auto* target = chatTransform.Get();
    if (!target) target = &GetNode();
    NodeRef node(*target);
    const float scale = targetScale;
    _sequence = Tween::Sequence::Create();
    // The start size is set when the sequence runs, not here. From a tenth of the target scale the
    // OutBack ease overshoots the target and settles on it.
    _sequence->AppendCallback([node, scale] {
        if (auto* n = node.Get()) n->Transform().SetLocalScale(0.1f * scale);
    });
    _sequence->Append(
        Tween::DOScale(*target, scale, duration)->SetEase(Tween::Ease::OutBack).Self());
    return _sequence;
}

void ChatWobble::Update(const Scene::FrameInfo& frame) {
    auto* text = textComponent.Get();
    if (!text) return;
    const auto& glyphs = text->Layout().glyphs;
    const float t = static_cast<float>(frame.time);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        GlyphEffect effect =
            i < text->GlyphEffects().size() ? text->GlyphEffects()[i] : GlyphEffect{};
        const float x = glyphs[i].x + glyphs[i].advance / 2;
        // The phase grows along the line: at 0.01 per unit, glyph middles 20 units apart differ by
        // 0.2 radians, and one whole wave covers about 628 units.
        effect.offset = {0, magnitude * std::sin(t * speedMultiplier + secondMultiplier * x)};
        text->SetGlyphEffect(i, effect);
    }
}

void ChatWobble::OnDisable() {
    if (auto* text = textComponent.Get()) {
        // Without this the letters would stay where the last frame put them; colour and scale are
        // left alone.
        const size_t count = std::min(text->GlyphEffects().size(), text->Layout().glyphs.size());
        for (size_t i = 0; i < count; ++i) {
            GlyphEffect effect = text->GlyphEffects()[i];
            effect.offset = {0, 0};
            text->SetGlyphEffect(i, effect);
        }
    }
}

void ChatContemptuous::OnEnable() {
    Reset();
    _delayTimer = 0;
}

// Hides the letters and fits the arrays to the present glyph count. The start delay is not
// touched, so only OnEnable makes the effect wait again.
void ChatContemptuous::Reset() {
    _scales.clear();
    _color32s.clear();
    if (auto* text = textComponent.Get()) {
        text->ClearGlyphEffects();
        const size_t count = text->Layout().glyphs.size();
        for (size_t i = 0; i < count; ++i) {
            GlyphEffect hidden;
            hidden.alpha = 0;
            text->SetGlyphEffect(i, hidden);
            _scales.push_back(scaleValue);
            _color32s.push_back(kTransparent);
        }
    }
    _secondTimer = 0;
    _timerCounter = 0;
}

void ChatContemptuous::Update(const Scene::FrameInfo& frame) {
    _delayTimer += frame.deltaTime;
    if (_delayTimer < startDelay) return;
    // At the default 400 the counters gain about 6.7 per frame at 60 frames a second, above the 3
    // needed, so each frame steps. The timer is zeroed rather than reduced, so a long frame still
    // gives one step.
    _timerCounter += frame.deltaTime * deltaTimeMultiply;
    _secondTimer += frame.deltaTime * deltaTimeMultiply;
    if (_secondTimer < frameDelayCount) return;
    _secondTimer = 0;
    if (auto* text = textComponent.Get()) Step(*text);
}

void ChatContemptuous::Step(UI::Text& text) {
    const auto& glyphs = text.Layout().glyphs;
    // A text changed since the reset has other glyphs: only those both know are stepped.
    const size_t count = std::min({glyphs.size(), _scales.size(), _color32s.size()});
    for (size_t k = 0; k < count; ++k) {
        // At the defaults letter 3 waits for a counter above 30, which is 0.075 seconds past the
        // delay.
        if (!(_timerCounter > static_cast<float>(frameMultiplier) * k)) continue;
        _color32s[k] = Color32::Lerp(_color32s[k], kWhite, lerpAmount);
        _scales[k] += (0 - _scales[k]) * std::clamp(lerpAmount, 0.0f, 1.0f);
        const float s = _scales[k];
        GlyphEffect effect;
        // Enlarged by s on every side.
        const float size = glyphs[k].size > 0 ? glyphs[k].size : 1;
        // At size 40 with s at 0.9 the scale is 1.045, and it nears 1 as s shrinks.
        effect.scale = 1 + 2 * s / size;
        effect.color = _color32s[k].ToColor();
        text.SetGlyphEffect(k, effect);
    }
}

void ChatHopeless::OnEnable() {
    _delayTimer = 0;
    if (auto* wobble = chatWobble.Get()) wobble->SetEnabled(true);
    Reset();
}

void ChatHopeless::Reset() {
    _offsetY.clear();
    _color32s.clear();
    if (auto* text = textComponent.Get()) {
        const size_t count = text->Layout().glyphs.size();
        _offsetY.assign(count, 0);
        _color32s.assign(count, kWhite);
    }
    _secondTimer = 0;
    _timerCounter = 0;
}

void ChatHopeless::Update(const Scene::FrameInfo& frame) {
    try {
        _delayTimer += frame.deltaTime;
        if (_delayTimer < startDelay) return;
        // Ends the wave shown during the delay, as both effects write the same offsets.
        if (auto* wobble = chatWobble.Get(); wobble && wobble->Enabled()) wobble->SetEnabled(false);
        // These count frames, not time, so the pace follows the frame rate: by default one step
        // every third frame.
        ++_secondTimer;
        ++_timerCounter;
        if (_secondTimer < frameDelayCount) return;
        _secondTimer = 0;
        if (auto* text = textComponent.Get()) Step(*text);
    } catch (const std::exception& e) {
        Async::Log::Warning("The hopeless chat effect starts again: {}", e.what());
        Reset();
    }
}

void ChatHopeless::Step(UI::Text& text) {
    const auto& glyphs = text.Layout().glyphs;
    const size_t count = std::min({glyphs.size(), _offsetY.size(), _color32s.size()});
    // The arrays follow the falling order, not the glyph order: of five letters, k = 0 is glyph 4.
    // At the defaults k = 1 needs a counter above 10 and first moves on frame 12, as steps come
    // every 3 frames.
    for (size_t k = 0; k < count; ++k) {
        const size_t glyph = count - 1 - k; // the last letter first
        if (!(static_cast<int64_t>(frameMultiplier) * static_cast<int64_t>(k) < _timerCounter))
            continue;
        _offsetY[k] -= fallingSpeed;
        _color32s[k] = Color32::Lerp(_color32s[k], kTransparent, lerpAmount);
        GlyphEffect effect;
        effect.offset = {0, _offsetY[k]};
        effect.color = _color32s[k].ToColor();
        text.SetGlyphEffect(glyph, effect);
    }
}

Tween::SequencePtr WordPopFX::DoPopSequence() {
    _textBuffer.clear();
    // Every white-space character splits; runs of them give empty words.
    std::string word;
    // Two spaces between a and b give a, an empty word and b. Bytes of multi-byte UTF-8 characters
    // match neither test and stay together.
    for (char c : targetMessage) {
        if (c == ' ' || (c >= '\t' && c <= '\r')) {
            _textBuffer.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!targetMessage.empty()) _textBuffer.push_back(word);
    _currentText.clear();
    auto sequence = Tween::Sequence::Create();
    std::weak_ptr<Component> self = weak_from_this();
    // The callbacks hold a raw this, so the link and their expired checks guard against a
    // component that is gone.
    sequence->SetLink(std::weak_ptr<const void>(self));
    const size_t words = _textBuffer.size();
    sequence->AppendCallback([this, self, words] {
        if (self.expired()) return;
        if (auto* text = textComponent.Get()) text->SetText("");
        Async::Log::Debug("word pop of {} words", words);
    });
    sequence->AppendInterval(0.4);
    for (size_t i = 0; i < words; ++i) {
        // Inserted at fixed times: word 0 shows at 0.4 seconds, word 3 at 0.7. The index is
        // checked again because another call refills the shared buffer.
        sequence->InsertCallback(0.4 + 0.1 * static_cast<double>(i), [this, self, i] {
            if (self.expired() || i >= _textBuffer.size()) return;
            _currentText += " " + _textBuffer[i];
            if (auto* text = textComponent.Get()) text->SetText(_currentText);
            if (auto* node = textTransform.Get()) {
                // Words come every 0.1 seconds but a punch lasts 0.3, so the scale returns to 1
                // before the next punch starts from it.
                node->Transform().SetLocalScale(1);
                Tween::DOPunchScale(*node, {0.1f, 0.1f}, 0.3f, 10, 1);
            }
        });
    }
    return sequence;
}

// No step is added, so the caller gets a new sequence that changes nothing on screen.
Tween::SequencePtr WordPopFX::DoDefaultSequence() { return Tween::Sequence::Create(); }
Tween::SequencePtr WordPopFX::DoPositiveSequence() { return Tween::Sequence::Create(); }
Tween::SequencePtr WordPopFX::DoAggressiveSequence() { return Tween::Sequence::Create(); }
Tween::SequencePtr WordPopFX::DoMysteriousSequence() { return Tween::Sequence::Create(); }
Tween::SequencePtr WordPopFX::DoContemptuousSequence() { return Tween::Sequence::Create(); }
Tween::SequencePtr ChatBubbleAnimator::DoDefaultSequence() { return Tween::Sequence::Create(); }
Tween::SequencePtr ChatBubbleAnimator::DoPositiveSequence() { return Tween::Sequence::Create(); }
Tween::SequencePtr ChatBubbleAnimator::DoAggressiveSequence() { return Tween::Sequence::Create(); }
Tween::SequencePtr ChatBubbleAnimator::DoMysteriousSequence() { return Tween::Sequence::Create(); }
Tween::SequencePtr ChatBubbleAnimator::DoContemptuousSequence() {
    return Tween::Sequence::Create();
}

} // namespace Scenes::Environment
