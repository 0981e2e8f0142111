#pragma once
// The run's generated pictures and effects: the avatar set (a picture per avatar id, a
// neutral silhouette for ids it does not hold) and the table's particle effects by type.

#include <functional>
#include <memory>
#include <string>

#include "foundation/uikit/UiKit.hpp"
#include "platform/render/Painter.hpp"

namespace Foundation::UiKit {

// Avatar ids 0 .. kAvatarCount - 1 have pictures.
inline constexpr int kAvatarCount = 24;

std::shared_ptr<IdSpriteContainer> MakeAvatarSprites();
// A picture painted into a transparent bitmap of `size` pixels.
std::shared_ptr<Platform::Render::Sprite>
PaintSprite(std::string name, int size,
            const std::function<void(Platform::Render::Painter&)>& paint);
// The same for a picture that its name alone decides (no data from outside): later starts
// read it from the app's cache file (Platform::Render::Art::Painted) instead of painting it.
std::shared_ptr<Platform::Render::Sprite>
PaintFixedSprite(std::string name, int size,
                 const std::function<void(Platform::Render::Painter&)>& paint);
// Bluff, SuccessfulChallenge, ZelkPersian and ZelkEnglish, each a particle system that bursts
// when played.
std::shared_ptr<IdParticleContainer> MakeParticleEffects();

} // namespace Foundation::UiKit
