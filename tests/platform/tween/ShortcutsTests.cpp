/*
 * Checks the helpers that build tweens straight from nodes and widgets. The tests start tweens on
 * a small node tree, advance frames and read the properties back from the transform or widget. A
 * tween made this way is tied to its object: destroying the object ends it, and KillTweens on a
 * node also reaches the tweens of its widgets.
 */
#include <gtest/gtest.h>

#include "TweenFixture.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/RectTransform.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

using namespace Platform::Tween;
using Platform::Scene::Node;

namespace {
struct ShortcutTest : TweenFixture {
    // Must stay declared before card, whose initializer creates a child of this node.
    std::shared_ptr<Node> root = Node::CreateDetached("root");
    Node& card = root->CreateChild("card");
};
} // namespace

TEST_F(ShortcutTest, TransformShortcutsReachTheirEnds) {
    card.Transform().SetLocalEulerAngles({10, 20, 350});
    DOAnchorPos(card, {100, 50}, 0.5f);
    DOSizeDelta(card, {300, 200}, 0.5f);
    DOScale(card, 2.0f, 0.5f);
    DORotate(card, 10, 0.5f); // the short way, through 360
    Frames(30);
    auto& t = card.Transform();
    EXPECT_EQ(t.AnchoredPosition(), (Vector2{100, 50}));
    EXPECT_EQ(t.SizeDelta(), (Vector2{300, 200}));
    EXPECT_EQ(t.LocalScale(), (Vector2{2, 2}));
    // From 350 the short way to 10 is +20, and the angle is kept unwrapped, so it ends at 370.
    EXPECT_FLOAT_EQ(t.LocalRotationZ(), 370);
    EXPECT_EQ(t.LocalEulerAngles().x, 10); // x and y kept
    EXPECT_EQ(t.LocalEulerAngles().y, 20);

    DOAnchorPosX(card, -20, 0.25f);
    DOLocalRotate(card, {90, 20, 370}, 0.25f);
    // The delay keeps this tween off the position until the anchor tween above has finished, 15
    // frames in.
    DOMove(card, {5, 5}, 0.25f)->SetDelay(0.25f);
    Frames(15);
    EXPECT_EQ(t.AnchoredPosition().x, -20);
    EXPECT_EQ(t.AnchoredPosition().y, 50);
    EXPECT_FLOAT_EQ(t.LocalEulerAngles().x, 90); // an edge-on flip
    Frames(15);
    EXPECT_NEAR(t.Position().x, 5, 1e-3);
    EXPECT_NEAR(t.Position().y, 5, 1e-3);

    DOPunchScale(card, {0.2f, 0.2f}, 0.2f, 1, 1);
    DOPath(card, {{5, 105}, {105, 105}}, 1.0f)->SetEase(Ease::Linear);
    Frames(60);
    EXPECT_EQ(t.LocalScale(), (Vector2{2, 2}));
    EXPECT_NEAR(t.Position().x, 105, 1e-3);
    EXPECT_NEAR(t.Position().y, 105, 1e-3);
}

TEST_F(ShortcutTest, ColourFadesOnImagesTextsAndGroups) {
    auto& image = card.AddComponent<Platform::UI::Image>();
    auto& text = root->CreateChild("label").AddComponent<Platform::UI::Text>();
    auto& group = root->AddComponent<Platform::UI::CanvasGroup>();
    DOColor(image, Color(1, 0, 0, 0.5f), 0.5f);
    DOFade(text, 0, 0.5f);
    // Has to come before From, which takes the current alpha, 0.25, as the end in place of the 0
    // passed to DOFade.
    group.SetAlpha(0.25f);
    DOFade(group, 0, 0.5f)->From(1.0f); // from 1 back to the alpha it had
    EXPECT_EQ(group.Alpha(), 1);
    DOCounter(text, 0, 40, 0.5f, [](int v) { return "x" + std::to_string(v); });
    Frames(30);
    EXPECT_EQ(image.GetColor(), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(text.Alpha(), 0);
    EXPECT_EQ(group.Alpha(), 0.25f);
    EXPECT_EQ(text.GetText(), "x40");
}

TEST_F(ShortcutTest, ATweenStopsWhenItsObjectIsDestroyed) {
    auto& child = card.CreateChild("child");
    auto& image = child.AddComponent<Platform::UI::Image>();
    auto move = DOAnchorPos(child, {100, 0}, 1.0f);
    auto fade = DOFade(image, 0, 1.0f);
    auto sequence = Sequence::Create();
    sequence->Append(DOScale(child, 3.0f, 0.5f)).AppendCallback([] {});
    Frames(10);
    child.Destroy(); // immediate, in this frame
    // The child and image references dangle from here on, so the checks go through the tween
    // pointers.
    Frames(60);
    EXPECT_FALSE(move->IsActive());
    EXPECT_FALSE(fade->IsActive());
    EXPECT_FALSE(sequence->IsActive()); // the sequence itself played on to its end
}

TEST_F(ShortcutTest, KillTweensOfAnObjectAndItsWidgets) {
    auto& image = card.AddComponent<Platform::UI::Image>();
    DOAnchorPos(card, {100, 0}, 1.0f);
    DOFade(image, 0, 1.0f);
    auto other = DOScale(*root, 2.0f, 1.0f);
    // Both tweens die before their first frame, so the position and alpha checked below are the
    // starting ones; the scale tween on root is not counted.
    EXPECT_EQ(KillTweens(card), 2u);
    Frames(60);
    EXPECT_EQ(card.Transform().AnchoredPosition(), (Vector2{0, 0}));
    EXPECT_EQ(image.Alpha(), 1);
    EXPECT_EQ(root->Transform().LocalScale(), (Vector2{2, 2}));
    EXPECT_EQ(KillTweens(image), 0u);
}
