#pragma once
// The loading screen's view: the background, the game's title, the splash picture in the
// current language, the progress slider and the version line. It only builds the widgets and
// hands the ones the controller drives over as one struct; it holds no logic.

#include <memory>

#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/LocalizationImage.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/Slider.hpp"

namespace Foundation::Startup {

struct LoadingWidgets {
    Platform::Scene::ComponentRef<Platform::UI::Slider> loadingSlider;
    Platform::Scene::ComponentRef<Localization::RtlTmpLocalizer> versionText;
    Platform::Scene::ComponentRef<Localization::LocalizationImage> splashImage;
};

LoadingWidgets BuildLoadingView(Platform::Scene::Node& root,
                                std::shared_ptr<Localization::ILocalizationContainer> localization);

} // namespace Foundation::Startup
