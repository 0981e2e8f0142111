#include <gtest/gtest.h>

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
        EXPECT_NE(avatars->GetSprite(id), fallback) << id;
    }
    EXPECT_NE(avatars->GetSprite(0), avatars->GetSprite(1));
    for (int unknown : {-1, kAvatarCount, 9999})
        EXPECT_EQ(avatars->GetSprite(unknown), fallback) << unknown;
    EXPECT_EQ(avatars->GetSprite("07"), fallback) << "ids are compared as written";
    EXPECT_EQ(avatars->GetSpritesIds().size(), 16u);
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
        harness.StepSeconds(2);
        EXPECT_EQ(first->ParticleCount(), 0u) << "and the burst ends";
        first->GetNode().Destroy();
        ASSERT_TRUE(particles.TryGetParticle(type, second));
        EXPECT_NE(second, nullptr) << "a copy destroyed with its screen is made again";
    }
}

} // namespace
