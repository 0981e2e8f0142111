#pragma once
// The in-menu tutorial: the main menu's one entry to it. The base chooses the progress handler
// (the online handler while the server step is below the number of pages, else the replay
// handler), keeps the page and the message views and the step, and loads the tutorial games.
// The New variant shows one message at a time with its own buttons, offers to continue an
// unfinished game and congratulates after the finished tutorial; the Old variant first asks
// whether the player knows the rules, then shows the messages as a stack moved by one lower
// button.
//
// Change from the described behaviour: the congratulations follow only a tutorial that really
// finished (the table sets the flag only then, see InGameTutorialController).

#include <memory>
#include <vector>

#include "foundation/analytics/Analytics.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "menu/screen/InMenuTutorialManager.hpp"
#include "platform/di/SignalBus.hpp"
#include "tutorial/menu/InMenuTutorialViews.hpp"
#include "tutorial/menu/TutorialProgressHandlers.hpp"

namespace Tutorial {

class BaseInMenuTutorialPresenter : public Scenes::MainMenu::InMenuTutorialManager {
public:
    struct Services {
        std::shared_ptr<OnlineTutorialHandler> onlineTutorialHandler;
        std::shared_ptr<SettingsTutorialHandler> settingsTutorialHandler;
        std::shared_ptr<TutorialScenarioContainer> tutorialScenarioContainer;
        std::shared_ptr<Foundation::SceneControl::ScenesController> scenesController;
        std::shared_ptr<Foundation::InitData::ClientInitDataContainer> dataContainer;
        std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer;
        std::shared_ptr<Platform::DI::SignalBus> signalBus;
        // The menu's dialogs exist once the screen is built: looked up when first needed.
        std::function<std::shared_ptr<Foundation::Dialogs::IDialogsController>()> dialogs;
    };
    static constexpr const char* NextStepButtonKey = "Next";

    explicit BaseInMenuTutorialPresenter(Services services);
    ~BaseInMenuTutorialPresenter() override;

    bool IsActive() const override;
    void ResetInMenuTutorialToStepAndShow(int32_t step) override;
    int32_t GetInGameScenariosCount() const override;
    void LoadTutorialScene(int32_t inGameTutorialStep) override;
    bool TutorialIsFinished() const override;
    bool IsPlayedFromSettings() const override;

    ITutorialHandler& CurrentTutorialHandler() const { return *_current; }
    int32_t LastSeenStep() const { return _current->GetActiveScenarioStep(); }
    InMenuTutorialPage* Page() const { return _page.Get(); }
    BaseTutorialMessageView* CurrentMessageView() const { return _currentView.Get(); }
    const std::vector<ComponentRef<BaseTutorialMessageView>>& TutorialMessageViews() const {
        return _views;
    }

protected:
    virtual BaseTutorialMessageView& CreateMessage(int32_t step, const std::string& key,
                                                   bool showAnimation, float duration) = 0;
    virtual void ShowNextInMenuTutorial();
    virtual void OnTutorialFinished();
    virtual void ShowInMenuTutorial();

    bool TryShowInMenuTutorialImmediately();
    BaseTutorialMessageView& CreateInMenuTutorialScenario(int32_t step, bool showAnimation = false,
                                                          float duration = 1);
    // Shifts the current, next and previous messages one page back, then ShowPreviousMessage.
    void ShowPreviousInMenuTutorial();
    virtual void ShowPreviousMessage() = 0;
    void ClearMessages();
    void SetInMenuActiveScenarioStep(int32_t step) { _current->SetActiveScenarioStep(step); }
    void SkipInMenuTutorial();
    int32_t GetInMenuScenariosCount() const;
    void HideTutorialPage();
    void Fire(Foundation::Analytics::AnalyticsEventType type);
    Foundation::Dialogs::IDialogsController* Dialogs();
    std::string Text(const std::string& key, const std::string& fallback) const;
    BaseTutorialMessageView* ViewAt(int32_t index) const;
    // Starts the scenario of a go-to-game (or lower) button: the step, the seen flag, the load.
    void StartScenario(int32_t tutorialStep, bool advance);

    Services _s;
    ITutorialHandler* _current = nullptr;
    ComponentRef<InMenuTutorialPage> _page;
    ComponentRef<BaseTutorialMessageView> _currentView, _nextView, _previousView;
    std::vector<ComponentRef<BaseTutorialMessageView>> _views;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogs;
    // Animations that call back into the presenter are linked to this: they die with it.
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);
};

class NewInMenuGameTutorialPresenter final : public BaseInMenuTutorialPresenter {
public:
    using BaseInMenuTutorialPresenter::BaseInMenuTutorialPresenter;

    Platform::Async::Task<void> Initialize(Platform::Scene::Node& parent) override;
    bool TryDoStuffIfFirstTimeTutorialFinished(std::function<void(bool)> action) override;

    // The buttons' actions (the views' buttons call them).
    void ShowNextInMenuTutorial() override;
    void ShowPreviousMessage() override;
    void GoToGame(int32_t tutorialStep);
    void Skip();

protected:
    BaseTutorialMessageView& CreateMessage(int32_t step, const std::string& key, bool,
                                           float) override;
    void ShowInMenuTutorial() override;

private:
    void SkipToInMenuActiveScenario();
    std::function<void(bool)> _firstTimeTutorialFinishedAction;
};

class OldInMenuGameTutorialPresenter final : public BaseInMenuTutorialPresenter {
public:
    static constexpr float MessageViewScaleDownFactor = 0.8f;
    static constexpr float FadedAlpha = 0.5f;
    static constexpr float MessageGap = 20;
    using BaseInMenuTutorialPresenter::BaseInMenuTutorialPresenter;

    Platform::Async::Task<void> Initialize(Platform::Scene::Node& parent) override;
    bool TryDoStuffIfFirstTimeTutorialFinished(std::function<void(bool)>) override { return false; }
    void ShowNextInMenuTutorial() override;
    OldInMenuTutorialPage* OldPage() const;
    using BaseInMenuTutorialPresenter::ShowPreviousInMenuTutorial;

protected:
    BaseTutorialMessageView& CreateMessage(int32_t step, const std::string& key, bool showAnimation,
                                           float duration) override;
    void ShowInMenuTutorial() override;
    void ShowPreviousMessage() override;

private:
    // Ends when the rules question closed; false when it was not asked.
    Platform::Async::Task<bool> TryShowTutorialAnnounceDialog();
    void SkipToInMenuActiveScenario();
    // Makes the upcoming message (when there is a later page), sets the lower button up for
    // page `step` and moves the stack to the current message.
    Platform::Tween::TweenPtr ShowInMenuTutorialScenarioAndCreateNextStep(int32_t step,
                                                                          float duration);
    // The stack around the message at index `at`: it in the middle at full size, the ones
    // before it above, shrunk and faded, the upcoming one below, later ones hidden. Over
    // `duration` seconds (0: at once).
    Platform::Tween::TweenPtr ArrangeMessages(int32_t at, float duration);
    void SetButtonsInteractable(bool interactable);
    void SetupInMenuLowerButton(const InMenuGameTutorialScenario& page);
    // Runs `then` when `animation` ends (or is killed), unless the presenter went first.
    void WhenDone(const Platform::Tween::TweenPtr& animation, std::function<void()> then);
};

} // namespace Tutorial
