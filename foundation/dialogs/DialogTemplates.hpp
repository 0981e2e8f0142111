#pragma once
// The look of the dialogs: a dark card with a gold title on a dimmed backdrop, sized on a
// portrait 1080x1920 canvas, and the templates the screens bind for the generic dialogs.
// AddDialogLayer gives a screen its dialog stack, factory and button factory.

#include <memory>

#include "foundation/dialogs/DialogFactory.hpp"
#include "foundation/dialogs/DialogLook.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/dialogs/GenericDialogs.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/scene/SceneManager.hpp"

namespace Foundation::Dialogs {

// The dialogs' names for the kit's colours and sizes.
struct Look {
    static inline const Platform::Render::Color Backdrop = UiKit::Look::Colors::Backdrop;
    static inline const Platform::Render::Color Card = UiKit::Look::Colors::Card;
    static inline const Platform::Render::Color CardEdge = UiKit::Look::Colors::CardEdge;
    static inline const Platform::Render::Color Title = UiKit::Look::Colors::Title;
    static inline const Platform::Render::Color Body = UiKit::Look::Colors::Body;
    static inline const Platform::Render::Color Error = UiKit::Look::Colors::Error;
    static inline const Platform::Render::Color Field = UiKit::Look::Colors::Field;
    // The smallest a title shrinks to: still readable on a phone.
    static constexpr float TitleMinSize = UiKit::Look::Sizes::Body;
    // Body texts and button captions: as large as that, shrunk only where a text is long.
    static constexpr float TextSize = UiKit::Look::Sizes::Body;
};

Platform::Scene::Template DialogButtonTemplate();
Platform::Scene::Template MessageDialogTemplate();
Platform::Scene::Template InputFieldDialogTemplate();
Platform::Scene::Template ExpirableInputFieldDialogTemplate();
Platform::Scene::Template CheatSheetDialogTemplate();

// A factory with the generic dialogs registered (message, code entry, expirable code entry,
// cheat sheet); screens register their own dialogs on it.
std::shared_ptr<DialogFactory> MakeDialogFactory(Platform::DI::Context* container);

// The dialog layer's sorting order: above every layer a screen sorts its own objects into.
inline constexpr int kDialogLayerOrder = 100;

// Adds the dialog layer (backdrop and container, drawn above the screen's other objects, sorted
// ones included) under `root` and binds IDialogsController, IDialogFactory and
// IDialogButtonFactory in `context`.
DialogsController& AddDialogLayer(Platform::Scene::Node& root, Platform::DI::Context& context);

} // namespace Foundation::Dialogs
