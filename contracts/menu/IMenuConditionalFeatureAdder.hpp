#pragma once
// Queues a prompt for the menu's next run of its prompts (the avatar purchase queues the
// earn-coin prompt this way). A prompt already queued is queued once.

#include <memory>

#include "contracts/menu/MenuConditionalFeature.hpp"

namespace Scenes::MainMenu::ConditionalFeatures {

class IMenuConditionalFeatureAdder {
public:
    virtual ~IMenuConditionalFeatureAdder() = default;
    virtual void AddConditionalFeature(std::shared_ptr<MenuConditionalFeature> feature) = 0;
};

} // namespace Scenes::MainMenu::ConditionalFeatures
