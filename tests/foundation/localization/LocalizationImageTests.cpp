/*
 * Checks that a LocalizationImage hands its listeners the sprite of the current language and hides
 * its node when that language has none. Sprites are given with SetData, and Initialize is called
 * again after the switch to choose anew.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/localization/LocalizationImage.hpp"
#include "tests/foundation/localization/RtlTextFixture.hpp"

using namespace Foundation::Localization;
using Platform::Scene::Node;
using Tavrosk::MultiBuild::LanguageType;

namespace {

TEST_F(RtlText, LocalizationImagesPickTheLanguagesSprite) {
    auto node = Node::CreateDetached("Title");
    auto& image = node->AddComponent<LocalizationImage>(localization);
    node->SetParent(&screen->Root(), false);
    std::vector<std::string> shown;
    image.spriteSetters.Add([&](std::shared_ptr<Platform::Render::Sprite> s) {
        shown.push_back(s ? s->Name() : "none");
    });
    auto en = Platform::Render::Sprite::Create("title_en", Platform::Render::Bitmap(2, 2));
    auto fa = Platform::Render::Sprite::Create("title_fa", Platform::Render::Bitmap(2, 2));
    EXPECT_TRUE(image.SetData(LanguageType::En, en));
    EXPECT_EQ(shown, std::vector<std::string>{"title_en"})
        << "the current language's sprite is shown";
    // Giving the same sprite for the same language again returns false, as nothing changes.
    EXPECT_FALSE(image.SetData(LanguageType::En, en));
    localization->ChangeLanguage(LanguageType::Fa);
    image.Initialize();
    EXPECT_FALSE(node->ActiveSelf()) << "no Persian picture: hidden";
    // The node is inactive at this point. SetData accepts the Persian sprite, and after the
    // following Initialize the node is active again.
    EXPECT_TRUE(image.SetData(LanguageType::Fa, fa));
    image.Initialize();
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_EQ(shown.back(), "title_fa");
    image.sprites.clear();
    // Starting from an empty list, this adds one entry for each of the two languages.
    image.CheckLanguageInsert();
    EXPECT_EQ(image.sprites.size(), 2u);
}

} // namespace
