/*
 * Checks the helpers that recolour, fade and rotate nodes, on a small panel with one visible
 * image, one text under an inactive child and one child without graphics. Most colour helpers run
 * from a table that compares both the returned colour and the colours left on the graphics. The
 * animated helpers are checked after the harness has been stepped past their duration.
 */
#include <gtest/gtest.h>

#include "foundation/uikit/UiExtension.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "platform/ui/Text.hpp"

using Foundation::UiKit::UiExtension;
using Platform::Render::Color;
using Platform::Scene::Node;

namespace {

struct Graphics : ::testing::Test {
    Platform::Testing::ScreenHarness harness;
    // These references are initialised in declaration order, each from the ones above, so moving a
    // member breaks the fixture.
    Node& panel = harness.Scenes().Persistent().Root().CreateChild("Panel");
    Platform::UI::Image& back = panel.AddComponent<Platform::UI::Image>();
    Node& hidden = panel.CreateChild("Hidden");
    Platform::UI::Text& label = hidden.AddComponent<Platform::UI::Text>();
    Node& empty = panel.CreateChild("Empty");

    void SetUp() override {
        // Image and text start with different alphas, 0.5 and 0.25, which shows whether a helper
        // keeps each graphic's own alpha or writes one over both.
        back.SetColor(Color(0.2f, 0.4f, 0.6f, 0.5f));
        label.SetColor(Color(1, 1, 1, 0.25f));
        hidden.SetActive(false);
    }
};

TEST_F(Graphics, SubGraphicHelpersReachInactiveObjectsAndAnswerTheFirstColour) {
    const Color red(1, 0, 0, 1);
    struct Case {
        const char* name;
        std::function<Color(Node&)> apply;
        Color returned, back, label;
    };
    // The "colour only" helpers return alpha 0 while each graphic keeps its own. For "multiply"
    // the image goes from (0.2, 0.4, 0.6, 0.5) to (0.1, 0.4, 0.6, 0.25), and the text's alpha from
    // 0.25 to 0.125.
    const Case cases[] = {
        {"opacity", [](Node& n) { return UiExtension::SetSubGraphicsOpacity(n, 0.8f); },
         Color(0.2f, 0.4f, 0.6f, 0.8f), Color(0.2f, 0.4f, 0.6f, 0.8f), Color(1, 1, 1, 0.8f)},
        {"colour", [&](Node& n) { return UiExtension::SetSubGraphicsColor(n, red); }, red, red,
         red},
        {"colour only", [&](Node& n) { return UiExtension::SetSubGraphicsColorOnly(n, red); },
         Color(1, 0, 0, 0), Color(1, 0, 0, 0.5f), Color(1, 0, 0, 0.25f)},
        {"colour only, active ones",
         [&](Node& n) { return UiExtension::SetSubGraphicsColorOnlyIgnoringInactive(n, red); },
         Color(1, 0, 0, 0), Color(1, 0, 0, 0.5f), Color(1, 1, 1, 0.25f)},
        {"multiply",
         [](Node& n) { return UiExtension::MultiplySubGraphicsColor(n, Color(0.5f, 1, 1, 0.5f)); },
         Color(0.1f, 0.4f, 0.6f, 0.25f), Color(0.1f, 0.4f, 0.6f, 0.25f), Color(0.5f, 1, 1, 0.125f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases change the same two graphics, so the starting colours are put back before each
        // one.
        SetUp();
        EXPECT_EQ(c.apply(panel), c.returned);
        EXPECT_EQ(back.GetColor(), c.back);
        EXPECT_EQ(label.GetColor(), c.label);
        EXPECT_EQ(c.apply(empty), Color(0, 0, 0, 0)) << "no graphics: all-zero, nothing changed";
    }
}

TEST_F(Graphics, AnimatedColourAndSingleGraphicHelpers) {
    auto sequence = UiExtension::AnimateSubGraphicsColor(panel, Color(0, 0, 1, 1), 0.5f);
    EXPECT_NEAR(sequence->FullDuration(), 0.5, 1e-6) << "all tweens start together";
    harness.StepSeconds(0.6);
    EXPECT_EQ(back.GetColor(), Color(0, 0, 1, 1));
    EXPECT_EQ(label.GetColor(), Color(0, 0, 1, 1)) << "inactive ones too";

    // Both graphics are opaque blue after the animation, and the checks below build on that: the
    // 0.3 written here is the alpha that SetColorOnly must still leave in place.
    EXPECT_EQ(UiExtension::SetImageOpacity(back, 0.3f), Color(0, 0, 1, 0.3f));
    EXPECT_EQ(UiExtension::SetColorOpacity(label, 0.1f), Color(0, 0, 1, 0.1f));
    EXPECT_EQ(&UiExtension::SetColorOnly(back, Color(1, 1, 0, 1)), &back);
    EXPECT_EQ(back.GetColor(), Color(1, 1, 0, 0.3f));
}

TEST_F(Graphics, ZRotationKeepsTheTiltAndIsWorldSpace) {
    Node& child = panel.CreateChild("Child");
    // The parent's turn separates world from local: writing 90 as the local angle would give a
    // world rotation of 30 + 90 = 120.
    panel.Transform().SetLocalRotationZ(30);
    child.Transform().SetLocalEulerAngles({40, 0, 0});
    UiExtension::SetZRotation(child, 90);
    EXPECT_NEAR(child.Transform().Rotation(), 90, 1e-3);
    // The tilt about x is set on the child alone; a helper that rebuilt the whole rotation from z
    // would lose it.
    EXPECT_FLOAT_EQ(child.Transform().LocalEulerAngles().x, 40);
    auto turn = UiExtension::AnimateZRotation(child, 180, 0.5f);
    harness.StepSeconds(0.6);
    EXPECT_NEAR(child.Transform().Rotation(), 180, 1e-2);
    EXPECT_FLOAT_EQ(child.Transform().LocalEulerAngles().x, 40);
}

} // namespace
