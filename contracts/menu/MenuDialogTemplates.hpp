#pragma once
// The menu's own dialogs reach the screen's dialog factory through here: each folder adds its
// dialog's registration while the menu's context is installed, and the menu registers them all
// on the factory once the dialog layer exists (the layer is built after the installers run).

#include <functional>
#include <memory>
#include <vector>

#include "foundation/dialogs/DialogFactory.hpp"
#include "platform/di/Context.hpp"

namespace Scenes::MainMenu {

class MenuDialogTemplates {
public:
    using Registration = std::function<void(Foundation::Dialogs::DialogFactory&)>;

    void Add(Registration registration) { _registrations.push_back(std::move(registration)); }
    void RegisterAll(Foundation::Dialogs::DialogFactory& factory) const {
        for (const auto& registration : _registrations)
            registration(factory);
    }

    // The context's list, bound on first use.
    static MenuDialogTemplates& Of(Platform::DI::Context& context) {
        if (auto found = context.TryResolve<MenuDialogTemplates>()) return *found;
        auto made = std::make_shared<MenuDialogTemplates>();
        context.BindInstance(made);
        return *made;
    }

private:
    std::vector<Registration> _registrations;
};

} // namespace Scenes::MainMenu
