#pragma once
// The menu's pages (the shop, the main page, the play-with-friends page): each derives from
// PageController, and the page controller switches between them. A page is initialised before
// every entry; pages that set up once guard themselves with `initialized`.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/topbar/MenuTopBar.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Injection.hpp"

namespace Scenes::MainMenu {

enum class PageType : int32_t { None = 0, Shop = 1, Main = 2, Pwf = 3 };

class PageController : public Platform::Scene::Component, public Platform::Scene::IInjectable {
public:
    bool initialized = false;
    std::shared_ptr<Foundation::TopBar::ICoinAnimator> CoinAnimator;

    // Pages that need more services extend it and call it.
    void Inject(Platform::DI::Context& container) override;

    virtual PageType GetPageType() const = 0;
    virtual void Initialize() = 0;
    virtual void OnEnteredPage() = 0;
    virtual void OnLeftPage() = 0;
};

// A page whose content a later part of the menu fills: its name, and nothing more.
class NamedEmptyPage final : public PageController {
public:
    explicit NamedEmptyPage(PageType type) : _type(type) {}
    PageType GetPageType() const override { return _type; }
    void Initialize() override { initialized = true; }
    void OnEnteredPage() override {}
    void OnLeftPage() override {}

    // A full page with its title key centred near the top.
    static Platform::Scene::Template MakeTemplate(PageType type, std::string titleKey,
                                                  std::string englishTitle);

private:
    PageType _type;
};

// A dialog whose content a later part of the menu fills: its title and a close button.
Foundation::Dialogs::IDialogContent*
ShowNamedEmptyDialog(Foundation::Dialogs::IDialogsController& dialogs,
                     const Foundation::Localization::ILocalizationContainer* localization,
                     const std::string& titleKey, const std::string& englishTitle);

} // namespace Scenes::MainMenu
