// The chat bubbles' text effects: the pop, the word-by-word reveal, and the letters' timings of
// the contemptuous and hopeless effects, bounded by the glyphs laid out.

#include "tests/table/ChatScreen.hpp"

#include "controls/chat/ChatBubbleEffects.hpp"

namespace ChatTesting {
namespace {

using namespace Scenes::Environment;
using Platform::Scene::Node;

// A bubble: a text with the effects beside it, all switched off until the test enables one.
Platform::Scene::Template Bubble(std::string text) {
    return [text](Node& root) {
        root.Transform().SetSizeDelta({600, 120});
        Node& label = root.CreateChild("Text");
        label.Transform().Stretch();
        auto& widget = label.AddComponent<Platform::UI::Text>();
        widget.SetFontSize(40);
        widget.SetText(text);
        auto& wobble = root.AddComponent<ChatWobble>();
        wobble.textComponent = ComponentRef<Platform::UI::Text>(widget);
        auto& contemptuous = root.AddComponent<ChatContemptuous>();
        contemptuous.textComponent = ComponentRef<Platform::UI::Text>(widget);
        auto& hopeless = root.AddComponent<ChatHopeless>();
        hopeless.textComponent = ComponentRef<Platform::UI::Text>(widget);
        hopeless.chatWobble = ComponentRef<ChatWobble>(wobble);
        auto& words = root.AddComponent<WordPopFX>();
        words.textComponent = ComponentRef<Platform::UI::Text>(widget);
        words.textTransform = NodeRef(label);
        auto& pop = root.AddComponent<ChatPop>();
        pop.chatTransform = NodeRef(root);
        for (auto* c :
             std::vector<Platform::Scene::Component*>{&wobble, &contemptuous, &hopeless, &pop})
            c->SetEnabled(false);
    };
}

struct EffectsTest : ChatScreen {
    Node* bubble = nullptr;
    Platform::UI::Text* text = nullptr;
    void OpenBubble(const std::string& line) {
        bubble = &Open(Bubble(line), "Bubble", {});
        text = bubble->Find("Text")->GetComponent<Platform::UI::Text>();
    }
};

TEST_F(EffectsTest, ColoursStepTowardTheirTargetTruncated) {
    const Color32 white{255, 255, 255, 255};
    Color32 c{0, 0, 0, 0};
    c = Color32::Lerp(c, white, 0.1f);
    EXPECT_EQ(c, (Color32{25, 25, 25, 25}));
    c = Color32::Lerp(c, white, 0.1f);
    EXPECT_EQ(c, (Color32{48, 48, 48, 48}));
    EXPECT_EQ(Color32::Lerp(c, white, 5), white); // t is clamped
}

TEST_F(EffectsTest, ThePopGrowsFromATenthToTheTargetScale) {
    OpenBubble("hi");
    auto* pop = bubble->GetComponent<ChatPop>();
    pop->SetEnabled(true);
    harness->StepFrames(1);
    EXPECT_LT(bubble->Transform().LocalScale().x, 0.5f);
    Seconds(0.4);
    EXPECT_FLOAT_EQ(bubble->Transform().LocalScale().x, 1);
    // Enabled again, it starts again.
    pop->SetEnabled(false);
    pop->SetEnabled(true);
    harness->StepFrames(1);
    EXPECT_LT(bubble->Transform().LocalScale().x, 0.5f);
}

TEST_F(EffectsTest, WordsAppearOneByOneAfterAPause) {
    OpenBubble("");
    auto* words = bubble->GetComponent<WordPopFX>();
    words->targetMessage = "";
    EXPECT_DOUBLE_EQ(words->DoPopSequence()->Duration(), 0.4);
    words->targetMessage = "you  can't";
    auto sequence = words->DoPopSequence();
    harness->StepFrames(1);
    EXPECT_EQ(text->GetText(), "");
    Seconds(0.42);
    EXPECT_EQ(text->GetText(), " you");
    Seconds(0.1);
    EXPECT_EQ(text->GetText(), " you "); // the empty word between the two spaces
    Seconds(0.1);
    EXPECT_EQ(text->GetText(), " you  can't");
}

TEST_F(EffectsTest, ContemptuousLettersStartOneAfterAnotherAfterASecond) {
    OpenBubble("abcdefgh");
    auto* effect = bubble->GetComponent<ChatContemptuous>();
    effect->SetEnabled(true);
    harness->StepFrames(1);
    ASSERT_EQ(effect->Colors().size(), text->Layout().glyphs.size());
    Seconds(0.9);
    for (const auto& c : effect->Colors())
        EXPECT_EQ(c.a, 0);
    // 400 units a second, letter k once the count passes 10·k: after 0.1 s past the delay the
    // first four or so have started, the last not yet.
    Seconds(0.2);
    EXPECT_GT(effect->Colors().front().a, 0);
    EXPECT_EQ(effect->Colors().back().a, 0);
    Seconds(3);
    EXPECT_GT(effect->Colors().back().a, 200);
    EXPECT_LT(effect->Scales().front(), 0.05f);
    // The text changing under it does not step past its glyphs.
    text->SetText("ab");
    Seconds(0.2);
    EXPECT_LE(text->GlyphEffects().size(), 8u);
}

TEST_F(EffectsTest, HopelessLettersFallFromTheLastAfterTheWobble) {
    OpenBubble("abcd");
    auto* effect = bubble->GetComponent<ChatHopeless>();
    auto* wobble = bubble->GetComponent<ChatWobble>();
    effect->SetEnabled(true);
    harness->StepFrames(1);
    EXPECT_TRUE(wobble->Enabled());
    Seconds(1.05);
    EXPECT_FALSE(wobble->Enabled());
    // Position 0 is the last letter: it falls first; position 3 starts 30 frames later.
    Seconds(0.2);
    EXPECT_LT(effect->OffsetsY().at(0), 0);
    EXPECT_EQ(effect->OffsetsY().at(3), 0);
    Seconds(1);
    EXPECT_LT(effect->OffsetsY().at(3), 0);
    EXPECT_LT(effect->OffsetsY().at(0), effect->OffsetsY().at(3));
}

} // namespace
} // namespace ChatTesting
