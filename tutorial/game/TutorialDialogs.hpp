#pragma once
// The tutorial's dialogs at the table and in the menu: the end-of-step dialog (title,
// description, watch again, got it; no close button), the tutorial list (a row per scripted
// game and a last full-tutorial row), the tutorial's look of the message dialog, and the
// message helpers every scripted message uses.

#include <functional>
#include <memory>
#include <string>

#include "foundation/dialogs/DialogFactory.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "platform/async/Task.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"
#include "tutorial/game/InGameTutorialController.hpp"

namespace Tutorial {

class TutorialEndOfStepDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    Platform::Scene::ComponentRef<Platform::UI::Text> _titleText;
    Platform::Scene::ComponentRef<Platform::UI::Text> _descriptionText;
    Platform::Scene::ComponentRef<Platform::UI::Button> _watchAgainButton;
    Platform::Scene::ComponentRef<Platform::UI::Button> _gotItButton;

    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _model;
    }
    void Initialize(std::shared_ptr<TutorialEndOfStepDialogModel> model);
    void WatchAgainButtonClicked();
    void GotItButtonClicked();

private:
    std::shared_ptr<TutorialEndOfStepDialogModel> _model;
};

class TutorialDialogModel final : public Foundation::Dialogs::DialogBaseModel {
public:
    int32_t ScenariosCount = 0;
    std::function<void()> OnShowFullTutorialClicked;
    std::function<void(int32_t)> ShowingTutorialRequest;
    std::function<void()> OnClosed;
};

class TutorialDialogRow final : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Platform::UI::Button> _button;
    Platform::Scene::ComponentRef<Platform::UI::Text> _title;
    int32_t _step = 0;
    Platform::Core::Event<int32_t> Clicked;

    void Awake() override;
};

class TutorialDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    Platform::Scene::ComponentRef<Platform::UI::Button> _close;
    Platform::Scene::NodeRef _container;

    void Inject(Platform::DI::Context& container) override;
    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _model;
    }
    void Initialize(std::shared_ptr<TutorialDialogModel> model);
    void TutorialRowOnClicked(int32_t step);
    void FullTutorialRowOnClicked();
    const std::vector<Platform::Scene::ComponentRef<TutorialDialogRow>>& Rows() const {
        return _rows;
    }

    void OnCreated() override;

private:
    TutorialDialogRow& CreateRow(const std::string& title, int32_t step);
    std::shared_ptr<TutorialDialogModel> _model;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::vector<Platform::Scene::ComponentRef<TutorialDialogRow>> _rows;
};

// Sizes the tutorial's message card to what it shows: the text from the top (below a title only
// when there is one), the buttons below it when there are any, and no taller than the height
// its size class gave it; a text longer than that shrinks to fit.
class TutorialMessageFit final : public Platform::Scene::Component,
                                 public Platform::UI::ILayoutController {
public:
    static constexpr float Side = 64, Top = 100, TitleHeight = 90, Gap = 36, Bottom = 70,
                           ButtonRow = 116, ButtonsBottom = 48, Least = 260;
    Platform::Scene::NodeRef _title;
    Platform::Scene::NodeRef _description;
    Platform::Scene::NodeRef _buttons;

    Pass LayoutPass() const override { return Pass::Fit; }
    void ApplyLayout() override;

private:
    float _limit = 0;
};

Platform::Scene::Template TutorialEndOfStepDialogTemplate();
Platform::Scene::Template TutorialDialogTemplate();
// The message dialog of the tutorial's table: no title band or divider, as tall as its text.
Platform::Scene::Template TutorialMessageDialogTemplate();
// Registers both dialogs on a screen's factory.
void RegisterTutorialDialogs(Foundation::Dialogs::DialogFactory& factory);
// The table of a tutorial room shows its messages in the tutorial's look.
void RegisterTutorialMessageDialog(Foundation::Dialogs::DialogFactory& factory);

// The text of `key`, the key itself (or `fallback`) when it has none.
std::string TutorialText(const Foundation::Localization::ILocalizationContainer* localization,
                         const std::string& key, const std::string& fallback = {});

// Shows a message dialog with an empty title and `description`; completes when it closes (at
// once when no dialog could be shown). `shown` receives the open dialog.
Platform::Async::Task<void>
ShowMessageAndWait(Foundation::Dialogs::IDialogsController& dialogs, std::string description,
                   std::vector<Foundation::Dialogs::ButtonSetPtr> buttons,
                   Foundation::Dialogs::DialogSetting setting,
                   std::function<void(Foundation::Dialogs::IDialogContent*)> shown = {});

} // namespace Tutorial
