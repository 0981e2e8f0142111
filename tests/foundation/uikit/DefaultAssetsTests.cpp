/*
 * Checks the built-in avatar and particle assets through the containers that serve them. The
 * avatar tests look pictures up by id, compare them by pointer with the default sprite, and sample
 * pixels to tell the looks apart. The particle test builds a manager on the harness's scenes, then
 * plays, outlives and destroys each effect, so its steps depend on one another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/uikit/DefaultAssets.hpp"
#include "platform/testing/ScreenHarness.hpp"

using namespace Foundation::UiKit;

namespace {

TEST(DefaultAssets, EveryAvatarIdHasItsPictureAndOthersTheSilhouette) {
    auto avatars = MakeAvatarSprites();
    const auto fallback = avatars->GetDefaultSprite();
    ASSERT_NE(fallback, nullptr);
    for (int id = 0; id < kAvatarCount; ++id) {
        ASSERT_NE(avatars->GetSprite(id), nullptr);
        // A missing picture shows up as the default sprite and not as null, so the null check
        // alone would not notice it.
        EXPECT_NE(avatars->GetSprite(id), fallback) << id;
    }
    EXPECT_NE(avatars->GetSprite(0), avatars->GetSprite(1));
    // The ids just outside the range on either side, -1 and kAvatarCount, catch an off-by-one in
    // the lookup.
    for (int unknown : {-1, kAvatarCount, 9999})
        EXPECT_EQ(avatars->GetSprite(unknown), fallback) << unknown;
    EXPECT_EQ(avatars->GetSprite("07"), fallback) << "ids are compared as written";
    EXPECT_EQ(avatars->GetSpritesIds().size(), 16u);
}

// The offline bots are given the even ids below ten: each of them has a background and a face
// of its own, so bots at one table never look alike.
TEST(DefaultAssets, TheAvatarsOfTheBotsDifferAtAGlance) {
    auto avatars = MakeAvatarSprites();
    struct Look {
        int id;
        Platform::Render::Color back, skin;
    };
    std::vector<Look> looks;
    for (int id : {0, 2, 4, 6, 8}) {
        const auto& bitmap = *avatars->GetSprite(id)->GetBitmap();
        // Both samples lie on the column x = 128: row 8 is read as the background and row 140 as
        // the face, so a redrawn avatar must keep those areas there.
        looks.push_back({id, bitmap.GetPixel(128, 8), bitmap.GetPixel(128, 140)});
    }
    auto apart = [](Platform::Render::Color a, Platform::Render::Color b) {
        // The channel differences are summed and alpha is left out: 0.1 in red plus 0.06 in green
        // gives 0.16 and passes, while 0.1 in one channel alone does not.
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.15f;
    };
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j) {
            EXPECT_TRUE(apart(looks[i].back, looks[j].back))
                << looks[i].id << " and " << looks[j].id << " share a background";
            EXPECT_TRUE(apart(looks[i].skin, looks[j].skin))
                << looks[i].id << " and " << looks[j].id << " share a face";
        }
}

TEST(DefaultAssets, TheTablesParticleTypesBurstFromOneCachedCopyEach) {
    Platform::Testing::ScreenHarness harness;
    ParticleManager particles(MakeParticleEffects(), &harness.Scenes());
    Platform::Particles::ParticleSystem* none = nullptr;
    EXPECT_FALSE(particles.TryGetParticle(ParticleType::None, none));
    EXPECT_EQ(none, nullptr);
    for (auto type : {ParticleType::Bluff, ParticleType::SuccessfulChallenge,
                      ParticleType::ZelkPersian, ParticleType::ZelkEnglish}) {
        SCOPED_TRACE(static_cast<int>(type));
        Platform::Particles::ParticleSystem* first = nullptr;
        Platform::Particles::ParticleSystem* second = nullptr;
        ASSERT_TRUE(particles.TryGetParticle(type, first));
        ASSERT_TRUE(particles.TryGetParticle(type, second));
        EXPECT_EQ(first, second) << "one instance per type";
        first->Play();
        EXPECT_GT(first->ParticleCount(), 0u) << "playing bursts";
        // The count is read only after two seconds of stepped frames, so an effect that loops or
        // lasts longer fails here.
        harness.StepSeconds(2);
        EXPECT_EQ(first->ParticleCount(), 0u) << "and the burst ends";
        first->GetNode().Destroy();
        ASSERT_TRUE(particles.TryGetParticle(type, second));
        EXPECT_NE(second, nullptr) << "a copy destroyed with its screen is made again";
    }
}

} // namespace
