/*
 * Checks how LanguageBaseRect turns a drawn layout round for the reading direction: group
 * alignments, grid corners, and the anchors, pivots and offsets of children. The layout tests
 * choose a language, build detached nodes, add the component, call SetAnchorBaseOnLanguage by hand
 * and read the geometry back. The component is handed no store, so the language reaches it through
 * the process-wide current TermStore, which the fixture installs before each test and removes
 * afterwards.
 */
#include <gtest/gtest.h>

#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/localization/TermStore.hpp"
#include "platform/ui/Layout.hpp"

using namespace Foundation::Localization;
using Platform::Scene::Node;
using Platform::UI::TextAnchor;

namespace {

// No terms are loaded into the store, because these tests depend on its current language and not
// on its texts.
struct Mirror : ::testing::Test {
    std::shared_ptr<TermStore> store = std::make_shared<TermStore>();
    std::shared_ptr<Node> root = Node::CreateDetached("Root");
    void SetUp() override {
        TermStore::SetCurrent(store);
        root->Transform().SetSizeDelta({1000, 400});
    }
    void TearDown() override { TermStore::SetCurrent(nullptr); }
    // Accepts short codes such as fa as well as names such as Persian. A failed ASSERT_TRUE
    // returns from this helper and not from the calling test, which then runs on with the failure
    // recorded.
    void Language(const char* name) { ASSERT_TRUE(store->SetCurrentLanguage(name)); }
};

// The rows of the table do not behave alike. With true, upper and lower alignments stay and middle
// ones swap sides; with false it is the other way round. So MiddleLeft gives MiddleRight for true,
// while UpperLeft gives UpperRight for false. Centred alignments stay in both directions.
TEST_F(Mirror, ChildAlignmentsFollowTheTable) {
    struct Case {
        TextAnchor in, rtl, ltr;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, TextAnchor::UpperLeft, TextAnchor::UpperRight},
        {TextAnchor::UpperRight, TextAnchor::UpperRight, TextAnchor::UpperLeft},
        {TextAnchor::MiddleLeft, TextAnchor::MiddleRight, TextAnchor::MiddleLeft},
        {TextAnchor::MiddleRight, TextAnchor::MiddleLeft, TextAnchor::MiddleRight},
        {TextAnchor::LowerLeft, TextAnchor::LowerLeft, TextAnchor::LowerRight},
        {TextAnchor::LowerRight, TextAnchor::LowerRight, TextAnchor::LowerLeft},
        {TextAnchor::UpperCenter, TextAnchor::UpperCenter, TextAnchor::UpperCenter},
        {TextAnchor::MiddleCenter, TextAnchor::MiddleCenter, TextAnchor::MiddleCenter}};
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageBaseRect::MirroredAlignment(c.in, true), c.rtl) << static_cast<int>(c.in);
        EXPECT_EQ(LanguageBaseRect::MirroredAlignment(c.in, false), c.ltr)
            << static_cast<int>(c.in);
    }
}

// The horizontal half of the corner comes from the language and the vertical half from the
// drawing: LowerLeft becomes LowerRight in Persian and stays LowerLeft in English. A corner
// already on the reading side is kept, not toggled.
TEST_F(Mirror, AGridStartsOnTheReadingSideAndKeepsItsRow) {
    using Corner = Platform::UI::GridLayoutGroup::Corner;
    struct Case {
        const char* language;
        Corner drawn, laid;
    };
    const Case cases[] = {{"fa", Corner::UpperLeft, Corner::UpperRight},
                          {"fa", Corner::LowerLeft, Corner::LowerRight},
                          {"fa", Corner::UpperRight, Corner::UpperRight},
                          {"en", Corner::UpperRight, Corner::UpperLeft},
                          {"en", Corner::LowerRight, Corner::LowerLeft},
                          {"en", Corner::LowerLeft, Corner::LowerLeft}};
    for (const auto& c : cases) {
        Language(c.language);
        auto node = Node::CreateDetached("Grid");
        auto& grid = node->AddComponent<Platform::UI::GridLayoutGroup>();
        grid.SetStartCorner(c.drawn);
        // The corner has to be set before this call, which works from the value it finds. Each
        // case gets a new node, so no result feeds the next one.
        node->AddComponent<LanguageBaseRect>().SetAnchorBaseOnLanguage();
        EXPECT_EQ(grid.StartCorner(), c.laid)
            << c.language << " drawn from " << static_cast<int>(c.drawn);
    }
}

TEST_F(Mirror, ALeftToRightLayoutMirrorsItsChildrenInPersian) {
    Language("Persian");
    auto& row = root->AddComponent<Platform::UI::HorizontalLayoutGroup>();
    row.SetChildAlignment(TextAnchor::MiddleLeft);
    Node& badge = root->CreateChild("Badge");
    auto& t = badge.Transform();
    // Anchor, pivot and position put the badge 20 from the parent's left edge. With width 100 its
    // x offsets run from 20 to 120, which must come out as -120 to -20 from the right edge.
    t.SetAnchors({0, 1}, {0, 1});
    t.SetPivot({0, 1});
    t.SetAnchoredPosition({20, -10});
    t.SetSizeDelta({100, 50});
    auto& childRow = badge.AddComponent<Platform::UI::HorizontalLayoutGroup>();
    Node& nested = badge.CreateChild("Icon");
    // The icon is a grandchild of the mirrored node, so its changed anchor shows that the pass
    // goes below direct children. Its pivot of 0.25 tells 1 - x = 0.75 apart from a plain jump to
    // the other edge.
    nested.Transform().SetAnchors({0, 0.5f}, {0, 0.5f});
    nested.Transform().SetPivot({0.25f, 0.5f});
    auto& mirror = root->AddComponent<LanguageBaseRect>();
    mirror.IsBaseArrangementRTL = false;
    mirror.symmetryChildren = true;
    mirror.flipHorizontalChild = true;
    mirror.SetAnchorBaseOnLanguage();

    EXPECT_EQ(t.AnchorMin(), (Platform::Render::Vector2{1, 1}));
    EXPECT_EQ(t.AnchorMax(), (Platform::Render::Vector2{1, 1}));
    EXPECT_EQ(t.Pivot(), (Platform::Render::Vector2{1, 1}));
    EXPECT_FLOAT_EQ(t.OffsetMax().x, -20);
    EXPECT_FLOAT_EQ(t.OffsetMin().x, -120);
    EXPECT_FLOAT_EQ(t.LocalScale().x, -1);
    EXPECT_FLOAT_EQ(nested.Transform().Pivot().x, 0.75f);
    EXPECT_EQ(nested.Transform().AnchorMin().x, 1);
    // With symmetryChildren the own rect passes both steps twice: its row is toggled back and
    // its middle-left alignment goes to middle-right and back.
    EXPECT_FALSE(row.ReverseArrangement());
    EXPECT_EQ(row.ChildAlignment(), TextAnchor::MiddleLeft);
    EXPECT_TRUE(childRow.ReverseArrangement()) << "a child's row is reversed once";
}

// IsBaseArrangementRTL keeps its default here, unlike in the test above. In Persian the group on
// the node itself still moves from middle-left to middle-right, but the child's anchor stays at 0
// although symmetryChildren is on.
TEST_F(Mirror, ALayoutDrawnForItsLanguageOnlyRealignsItsOwnGroup) {
    Language("Persian");
    auto& grid = root->AddComponent<Platform::UI::VerticalLayoutGroup>();
    grid.SetChildAlignment(TextAnchor::MiddleLeft);
    Node& child = root->CreateChild("Child");
    child.Transform().SetAnchors({0, 0}, {0, 0});
    auto& mirror = root->AddComponent<LanguageBaseRect>();
    mirror.symmetryChildren = true;
    mirror.SetAnchorBaseOnLanguage();
    EXPECT_EQ(grid.ChildAlignment(), TextAnchor::MiddleRight);
    EXPECT_EQ(child.Transform().AnchorMin().x, 0);
}

TEST_F(Mirror, AChildWithItsOwnMirrorIsLeftToIt) {
    Language("Persian");
    Node& own = root->CreateChild("Own");
    own.Transform().SetAnchors({0, 0}, {0, 0});
    // The child's own SetAnchorBaseOnLanguage is not called, so its anchor staying at 0 shows that
    // the parent's pass skipped it. The plain sibling goes from 0 to 1 in the same pass.
    own.AddComponent<LanguageBaseRect>();
    Node& plain = root->CreateChild("Plain");
    plain.Transform().SetAnchors({0, 0}, {0, 0});
    auto& mirror = root->AddComponent<LanguageBaseRect>();
    mirror.IsBaseArrangementRTL = false;
    mirror.symmetryChildren = true;
    mirror.SetAnchorBaseOnLanguage();
    EXPECT_EQ(own.Transform().AnchorMin().x, 0);
    EXPECT_EQ(plain.Transform().AnchorMin().x, 1);
}

} // namespace
