#pragma once
// The main menu's one entry to the in-menu tutorial: the presenter of the variant the server
// assigned. The tutorial's folder gives the menu each variant through an InMenuTutorialVariant
// bound under "New" and "Old"; without one the menu runs with no tutorial (NoInMenuTutorial).

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/async/Task.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/Node.hpp"

namespace Scenes::MainMenu {

class InMenuTutorialManager {
public:
    virtual ~InMenuTutorialManager() = default;
    // The tutorial's in-menu pages are enabled.
    virtual bool IsActive() const = 0;
    // Makes the tutorial's page under `parent` and decides what to show first.
    virtual Platform::Async::Task<void> Initialize(Platform::Scene::Node& parent) = 0;
    virtual void ResetInMenuTutorialToStepAndShow(int32_t step) = 0;
    virtual int32_t GetInGameScenariosCount() const = 0;
    virtual void LoadTutorialScene(int32_t inGameTutorialStep) = 0;
    virtual bool TutorialIsFinished() const = 0;
    // Whether the congratulations after the first tutorial were started; they call `action`
    // later, with true when the coins are to be shown at once.
    virtual bool TryDoStuffIfFirstTimeTutorialFinished(std::function<void(bool)> action) = 0;
    virtual bool IsPlayedFromSettings() const = 0;
};

// The menu without an in-menu tutorial.
class NoInMenuTutorial final : public InMenuTutorialManager {
public:
    bool IsActive() const override { return false; }
    Platform::Async::Task<void> Initialize(Platform::Scene::Node&) override {
        return Platform::Async::Task<void>::CompletedTask();
    }
    void ResetInMenuTutorialToStepAndShow(int32_t) override {}
    int32_t GetInGameScenariosCount() const override { return 0; }
    void LoadTutorialScene(int32_t) override {}
    bool TutorialIsFinished() const override { return true; }
    bool TryDoStuffIfFirstTimeTutorialFinished(std::function<void(bool)>) override { return false; }
    bool IsPlayedFromSettings() const override { return false; }
};

// One variant of the tutorial, as its folder binds it (id "New" or "Old").
struct InMenuTutorialVariant {
    static constexpr const char* New = "New";
    static constexpr const char* Old = "Old";
    // The variant's presenter, made in the menu screen's context.
    std::function<std::shared_ptr<InMenuTutorialManager>(Platform::DI::Context&)> makePresenter;
    // The replay handler's step store: where the first menu of a run starts it.
    std::function<void(int32_t)> setActiveStep;
};

// The init data's variant ("TutorialAOrBType": 0 old, 1 new).
enum class TutorialAOrBType : int32_t { Old = 0, New = 1 };

// Binds InMenuTutorialManager to the presenter of the user's variant, made as soon as the
// screen's context is ready; the first menu of a run sets the replay store's step (3 new, 8 old).
void BindInMenuTutorial(Platform::DI::Context& context);

} // namespace Scenes::MainMenu
