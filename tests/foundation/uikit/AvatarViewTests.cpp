/*
 * Checks that a profile avatar shows the picture it is given and has exactly one of its two frames
 * active. The avatar is assembled by hand on the harness's persistent screen, without a template.
 */
#include <gtest/gtest.h>

#include "foundation/uikit/AvatarView.hpp"
#include "platform/render/Art.hpp"
#include "platform/testing/ScreenHarness.hpp"

using namespace Foundation::UiKit;
using Platform::Scene::Node;

namespace {

TEST(ProfileAvatar, ShowsThePictureAndSilverUntilToldGold) {
    Platform::Testing::ScreenHarness harness;
    Node& node = harness.Scenes().Persistent().Root().CreateChild("Avatar");
    Node& silver = node.CreateChild("Silver");
    Node& gold = node.CreateChild("Gold");
    auto& image = node.AddComponent<Platform::UI::Image>();
    // Keeps the avatar asleep while its references are filled in, so that waking it below finds
    // the frames to switch.
    node.SetActive(false);
    auto& avatar = node.AddComponent<ProfileAvatar>();
    avatar._avatarImage = Platform::Scene::ComponentRef(image);
    avatar._silverFrame = Platform::Scene::NodeRef(silver);
    avatar._goldFrame = Platform::Scene::NodeRef(gold);
    node.SetActive(true);
    EXPECT_TRUE(silver.ActiveSelf());
    EXPECT_FALSE(gold.ActiveSelf()) << "silver when created";

    IAvatarView& view = avatar;
    const auto picture = Platform::Render::Art::Avatar(5);
    view.SetAvatar(picture);
    EXPECT_EQ(image.GetSprite(), picture);
    // Goes to gold, back and to gold again, so both directions of the switch are covered.
    for (bool goldFrame : {true, false, true}) {
        avatar.SetFrame(goldFrame);
        EXPECT_EQ(gold.ActiveSelf(), goldFrame);
        EXPECT_EQ(silver.ActiveSelf(), !goldFrame);
    }
}

} // namespace
