#pragma once
// The room cards' pictures, looked up by the room's name: entry buttons, backgrounds and frames,
// generated at first use (the offline rooms have their own colours; any other room the
// default ones).

#include <memory>

#include "foundation/uikit/UiKit.hpp"

namespace Scenes::MainMenu::Catalog {

struct CatalogSprites {
    std::shared_ptr<Foundation::UiKit::IdSpriteContainer> entryButtons;
    std::shared_ptr<Foundation::UiKit::IdSpriteContainer> backgrounds;
    std::shared_ptr<Foundation::UiKit::IdSpriteContainer> frames;
};

const CatalogSprites& MakeCatalogSprites();

} // namespace Scenes::MainMenu::Catalog
