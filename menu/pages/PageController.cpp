/*
 * Gives pages their shared coin animator and builds placeholders: a page that shows just its
 * title, and a dialog with a title and an empty body. Both take a localization key together with
 * an English title.
 */
#include "menu/pages/PageController.hpp"

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::MainMenu {

// The binding is optional: without it CoinAnimator stays null, so pages have to check it before
// use.
void PageController::Inject(Platform::DI::Context& container) {
    if (container.HasBinding<Foundation::TopBar::ICoinAnimator>())
        CoinAnimator = container.Resolve<Foundation::TopBar::ICoinAnimator>();
}

Platform::Scene::Template NamedEmptyPage::MakeTemplate(PageType type, std::string titleKey,
                                                       std::string englishTitle) {
    // Captures by value, because the template is run after this function's parameters are gone.
    return [=](Platform::Scene::Node& root) {
        root.Transform().Stretch();
        auto& title = root.CreateChild("Title");
        Foundation::UiKit::Look::PlaceTopWide(title, 300, 140, 60);
        auto& text = title.AddComponent<Platform::UI::Text>();
        text.SetFontSize(72);
        text.SetStyle(Platform::UI::FontStyle::Bold);
        text.SetColor(Platform::Render::Color::Hex(0xF4C653));
        text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
        title.AddComponent<Foundation::Localization::RtlTmpLocalizer>().SetDynamicText(
            titleKey, englishTitle);
        // The type goes in through the constructor, so GetPageType answers correctly from the
        // start, as ActivePageController needs when it indexes pages in Awake.
        root.AddComponent<NamedEmptyPage>(type);
    };
}

Foundation::Dialogs::IDialogContent*
ShowNamedEmptyDialog(Foundation::Dialogs::IDialogsController& dialogs,
                     const Foundation::Localization::ILocalizationContainer* localization,
                     const std::string& titleKey, const std::string& englishTitle) {
    // Localization may be null; the English title is then shown as it is.
    const auto title =
        localization ? localization->GetLocalizedText(titleKey, englishTitle) : englishTitle;
    return dialogs.ShowDialog(std::make_shared<Foundation::Dialogs::MessageDialogModel>(
                                  title, "", std::vector<Foundation::Dialogs::ButtonSetPtr>{},
                                  Foundation::Dialogs::DialogSetting::Identity()),
                              false);
}

} // namespace Scenes::MainMenu
