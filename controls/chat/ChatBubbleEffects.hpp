#pragma once
// Self-running text effects of chat bubbles, each a component on the bubble beside its text:
// a pop-in, a wave along the text, letters that fade in while shrinking into place
// (contemptuous), letters that drop and fade (hopeless), and a word-by-word reveal. They start
// when the bubble is enabled. The per-letter ones work on the text's glyph overrides, bounded
// by the glyphs the layout really made.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::Environment {

using Platform::Scene::ComponentRef;
using Platform::Scene::NodeRef;

// A byte colour, and its step toward another by t (0..1), truncated as integers.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    static Color32 Lerp(Color32 from, Color32 to, float t);
    Platform::Render::Color ToColor() const;
    bool operator==(const Color32&) const = default;
};

class ChatPop final : public Platform::Scene::Component {
public:
    NodeRef chatTransform;
    float duration = 0.3f;
    float targetScale = 1;

    void OnEnable() override { DoPopSequence(); }
    Platform::Tween::SequencePtr DoPopSequence();

private:
    Platform::Tween::SequencePtr _sequence;
};

class ChatWobble final : public Platform::Scene::Component {
public:
    ComponentRef<Platform::UI::Text> textComponent;
    float magnitude = 8;
    float speedMultiplier = 2;
    float secondMultiplier = 0.01f;

    void Update(const Platform::Scene::FrameInfo& frame) override;
    void OnDisable() override;
};

class ChatContemptuous final : public Platform::Scene::Component {
public:
    float scaleValue = 1;
    ComponentRef<Platform::UI::Text> textComponent;
    int frameMultiplier = 10;
    float lerpAmount = 0.1f;
    int frameDelayCount = 3;
    float startDelay = 1;
    float deltaTimeMultiply = 400;

    void OnEnable() override;
    void Update(const Platform::Scene::FrameInfo& frame) override;
    void Reset();

    const std::vector<float>& Scales() const { return _scales; }
    const std::vector<Color32>& Colors() const { return _color32s; }

private:
    void Step(Platform::UI::Text& text);

    std::vector<float> _scales;
    std::vector<Color32> _color32s;
    float _secondTimer = 0, _timerCounter = 0, _delayTimer = 0;
};

class ChatHopeless final : public Platform::Scene::Component {
public:
    NodeRef textTransform;
    ComponentRef<Platform::UI::Text> textComponent;
    float fallingSpeed = 3;
    int frameMultiplier = 10;
    float lerpAmount = 0.1f;
    int frameDelayCount = 3;
    float startDelay = 1;
    ComponentRef<ChatWobble> chatWobble;

    void OnEnable() override;
    void Update(const Platform::Scene::FrameInfo& frame) override;
    void Reset();

    const std::vector<float>& OffsetsY() const { return _offsetY; }

private:
    void Step(Platform::UI::Text& text);

    std::vector<float> _offsetY;
    std::vector<Color32> _color32s;
    int _secondTimer = 0, _timerCounter = 0;
    float _delayTimer = 0;
};

class WordPopFX final : public Platform::Scene::Component {
public:
    std::string targetMessage;
    ComponentRef<Platform::UI::Text> textComponent;
    NodeRef textTransform;

    Platform::Tween::SequencePtr DoPopSequence();
    Platform::Tween::SequencePtr DoDefaultSequence();
    Platform::Tween::SequencePtr DoPositiveSequence();
    Platform::Tween::SequencePtr DoAggressiveSequence();
    Platform::Tween::SequencePtr DoMysteriousSequence();
    Platform::Tween::SequencePtr DoContemptuousSequence();

private:
    std::vector<std::string> _textBuffer;
    std::string _currentText;
};

class ChatBubbleAnimator final : public Platform::Scene::Component {
public:
    Platform::Tween::SequencePtr DoDefaultSequence();
    Platform::Tween::SequencePtr DoPositiveSequence();
    Platform::Tween::SequencePtr DoAggressiveSequence();
    Platform::Tween::SequencePtr DoMysteriousSequence();
    Platform::Tween::SequencePtr DoContemptuousSequence();
};

} // namespace Scenes::Environment
